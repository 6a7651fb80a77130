// Files dropped on the file grid, files dragged out of it, and saving a copy.
#include "app/panely/slozkypanel.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "app/dialogy/ikonysouboru.h"
#include "app/mrizky/seznam.h"
#include "app/okno/okno.h"
#include "db/Connection1.h"
#include "store/otevirani.h"
#include "store/ukladani.h"
#include "store/uloziste.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTableView>
#include <QUrl>

namespace {

// Left-button moves this far below the top of the file grid are drags; above it the titles are.
constexpr int tahodshora = 50;
// The drag image names this many files at most, then counts the rest.
constexpr int nejvicenazvu = 5;

} // namespace

// The drop target of the file grid: file lists (text/uri-list) from other programs, dropped as a copy or a
// link, never moved. Drops arrive on the grid's viewport.
class Tslozkypanel::Tdropfiletarget : public QObject {
public:
    Tdropfiletarget(Tslozkypanel* panel, QTableView* grid)
        : QObject(panel), m_panel(panel), m_grid(grid), m_viewport(grid->viewport()) {
        m_viewport->setAcceptDrops(true);
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* udalost) override {
        // The viewport as it was set up: while the grid is destroyed, its viewport's last events still come
        // here, from a grid that is no longer one to ask.
        if (objekt != m_viewport)
            return false;
        switch (udalost->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* e = static_cast<QDragMoveEvent*>(udalost);
            if (prijmout(e))
                e->accept();
            else
                e->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* e = static_cast<QDropEvent*>(udalost);
            if (!prijmout(e)) {
                e->ignore();
                return true;
            }
            e->accept();
            QStringList nazvy;
            for (const QUrl& url : e->mimeData()->urls())
                nazvy << (url.isLocalFile() ? url.toLocalFile() : url.toString());
            // Stored after the drop has been answered, so the program the files came from is not held.
            QMetaObject::invokeMethod(
                m_panel,
                [panel = m_panel, nazvy] {
                    panel->m_okno.proved([panel, nazvy] { panel->dropfiletargetDrop(nazvy); });
                },
                Qt::QueuedConnection);
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Sets the drop action and says whether the drop is taken: a list of files offered for copying or
    // linking. Rows dragged out of this same grid are not taken back as new files.
    bool prijmout(QDropEvent* e) const {
        // Files dropped while a long work runs would have to wait for it: they are not taken.
        if (m_panel->m_pracebezi)
            return false;
        if (!e->mimeData() || !e->mimeData()->hasUrls() || e->mimeData()->urls().isEmpty())
            return false;
        if (auto* zdroj = qobject_cast<QWidget*>(e->source()))
            if (zdroj == m_grid || m_grid->isAncestorOf(zdroj))
                return false;
        const Qt::DropActions mozne = e->possibleActions();
        if (e->proposedAction() == Qt::CopyAction || e->proposedAction() == Qt::LinkAction)
            e->setDropAction(e->proposedAction());
        else if (mozne & Qt::CopyAction)
            e->setDropAction(Qt::CopyAction);
        else if (mozne & Qt::LinkAction)
            e->setDropAction(Qt::LinkAction);
        else
            return false;
        return true;
    }

    Tslozkypanel* m_panel;
    QTableView* m_grid;
    QWidget* m_viewport;
};

// The drag source of the file grid: reads the grid's mouse on its viewport.
class Tslozkypanel::Tdropfilesource : public QObject {
public:
    Tdropfilesource(Tslozkypanel* panel, QTableView* grid) : QObject(panel), m_panel(panel) {
        m_viewport = grid->viewport();
        m_viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* udalost) override {
        // As for the drop target: the grid may be half destroyed when its viewport's last events come.
        if (objekt != m_viewport)
            return false;
        switch (udalost->type()) {
        case QEvent::MouseButtonPress:
            m_panel->souborygridMouseDown(static_cast<QMouseEvent*>(udalost));
            return false;
        case QEvent::MouseMove:
            return m_panel->souborygridMouseMove(static_cast<QMouseEvent*>(udalost));
        default:
            return false;
        }
    }

private:
    Tslozkypanel* m_panel;
    QWidget* m_viewport;
};

void Tslozkypanel::pripojtahy() {
    new Tdropfiletarget(this, souborygrid);
    new Tdropfilesource(this, souborygrid);
}

QString Tslozkypanel::vyberulozeni(const QString& nazev) {
    if (!sd1) {
        sd1 = new QFileDialog(window());
        sd1->setObjectName("sd1");
        sd1->setAcceptMode(QFileDialog::AcceptSave);
        sd1->setFileMode(QFileDialog::AnyFile);
        // Saving over an existing file replaces it without a question.
        sd1->setOption(QFileDialog::DontConfirmOverwrite);
        nastavdialogbezcteni(sd1);
    }
    sd1->selectFile(nazev);
    if (sd1->exec() != QDialog::Accepted || sd1->selectedFiles().isEmpty())
        return {};
    const QString cil = sd1->selectedFiles().constFirst();
    if (m_okno.connection().jesouboremdatabaze(cil)) {
        Hlaseni::show(message(61), message(2), Hlaseni::Druh::varovani);
        return {};
    }
    return cil;
}

void Tslozkypanel::ulozitsouborjako() {
    const qint64 id = aktualnisoubor();
    if (id == 0)
        return;
    const QString nazev = m_okno.uloziste().ulozenynazev(id);
    if (nazev.isNull())
        throw Chyba(message(109));
    // A name the row lost since the list was read is offered as its copy would be named ("soubor").
    const QString cil = vyberulozeni(bezpecnynazev(nazev));
    if (cil.isEmpty())
        return;
    m_okno.dlouhaprace(nazev, [id, cil](Uloziste& uloziste, const Prubeh& prubeh) {
        uloziste.ulozjako(id, cil, prubeh);
        return Zmena{};
    });
}

void Tslozkypanel::souborygridMouseDown(QMouseEvent*) {
    // The grid's own row selection applies; a new press starts a new detection.
    m_tahdetekce = false;
}

bool Tslozkypanel::souborygridMouseMove(QMouseEvent* e) {
    // The copies of a drag are a long work: moves while one runs start nothing.
    if (m_pracebezi)
        return true;
    if (!(e->buttons() & Qt::LeftButton)) {
        m_tahdetekce = false;
        return false;
    }
    const QPoint misto = e->position().toPoint();
    const QPoint vgridu = souborygrid->viewport()->mapTo(souborygrid, misto);
    if (vgridu.y() - souborygrid->contentsRect().top() <= tahodshora)
        return false;

    QItemSelectionModel* vyber = souborygrid->selectionModel();
    const QModelIndex aktualni = souborygrid->currentIndex();
    if (aktualni.isValid())
        vyber->select(aktualni, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A drag starts once the pointer leaves the drag distance around where the detection began.
    if (!m_tahdetekce) {
        m_tahdetekce = true;
        m_tahod = misto;
        return true;
    }
    if ((misto - m_tahod).manhattanLength() < QApplication::startDragDistance() || !vyber->hasSelection())
        return true;
    m_tahdetekce = false;

    m_okno.proved([this] {
        QMimeData* data = datatahusouboru();
        if (data) {
            QStringList nazvy;
            for (const QUrl& url : data->urls())
                nazvy.append(QFileInfo(url.toLocalFile()).fileName());
            // Qt deletes the drag when it is over; the drop target copies the files.
            auto* tah = new QDrag(souborygrid->viewport());
            tah->setMimeData(data);
            tah->setPixmap(DropFileSourceGetDragImage(nazvy));
            tah->setHotSpot(QPoint(-12, -12));
            tah->exec(Qt::CopyAction, Qt::CopyAction);
        }
        m_okno.setStatus(message(54));
    });
    return true;
}

QMimeData* Tslozkypanel::datatahusouboru() {
    QItemSelectionModel* vyber = souborygrid->selectionModel();
    const QModelIndexList radky = vyber->selectedRows();
    const int sloupec = souborygrid->currentIndex().isValid() ? souborygrid->currentIndex().column() : 0;
    QStringList cesty;
    for (const QModelIndex& index : radky) {
        vyber->setCurrentIndex(index.siblingAtColumn(sloupec), QItemSelectionModel::NoUpdate);
        const int radek = m_souboryq->proxy()->mapToSource(index).row();
        const qint64 id = m_souboryq->hodnota(radek, "id").toLongLong();
        m_okno.setStatus(message(53) + " " + m_souboryq->hodnota(radek, "nazevsouboru").toString() + " " +
                         message(35));
        Kopie k;
        // A file another workstation has deleted meanwhile is not offered.
        if (!kopiesouboru(id, m_souboryq->hodnota(radek, "nazevsouboru").toString(), k))
            continue;
        // Dropped copies may be read by their target long after the drop: they stay until the program ends.
        kopie()->pridejtah(k.slozka);
        cesty.append(k.cesta);
    }
    return cesty.isEmpty() ? nullptr : datatahu(cesty);
}

QPixmap Tslozkypanel::DropFileSourceGetDragImage(const QStringList& nazvy) const {
    QStringList radky;
    if (nazvy.size() <= nejvicenazvu) {
        radky = nazvy;
    } else {
        radky = nazvy.mid(0, nejvicenazvu - 1);
        radky.append(message(110).arg(nazvy.size() - (nejvicenazvu - 1)));
    }
    const QFontMetrics metriky(font());
    const int okraj = 6;
    int sirka = 0;
    for (const QString& r : std::as_const(radky))
        sirka = qMax(sirka, metriky.horizontalAdvance(r));
    sirka = qMin(sirka, 400) + 2 * okraj;
    const int vyska = static_cast<int>(radky.size()) * metriky.height() + 2 * okraj;

    const qreal dpr = devicePixelRatioF();
    QPixmap obraz(QSize(sirka, vyska) * dpr);
    obraz.setDevicePixelRatio(dpr);
    obraz.fill(Qt::transparent);
    QPainter p(&obraz);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x30, 0x30, 0x30));
    p.setBrush(QColor(0xff, 0xff, 0xff, 0xe0));
    p.drawRoundedRect(QRectF(0.5, 0.5, sirka - 1, vyska - 1), 4, 4);
    p.setFont(font());
    int y = okraj;
    for (const QString& r : std::as_const(radky)) {
        p.drawText(QRect(okraj, y, sirka - 2 * okraj, metriky.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   metriky.elidedText(r, Qt::ElideMiddle, sirka - 2 * okraj));
        y += metriky.height();
    }
    return obraz;
}
