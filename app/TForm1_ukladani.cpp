#include "app/TForm1.h"

#include "app/Tdm.h"
#include "store/otevirani.h"
#include "store/seznam.h"
#include "store/ukladani.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QApplication>
#include <QDrag>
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

// The drag source of the file grid: reads the grid's mouse on its viewport, which exists once the window
// is built; it registers there when the window is first polished, before it can ever be shown.
class Tdropfilesource : public QObject {
public:
    explicit Tdropfilesource(TForm1* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject* objekt, QEvent* udalost) override {
        if (objekt == m_form) {
            if (udalost->type() == QEvent::Polish && !m_viewport && m_form->souborygrid) {
                m_viewport = m_form->souborygrid->viewport();
                m_viewport->installEventFilter(this);
                m_form->removeEventFilter(this);
            }
            return false;
        }
        if (objekt != m_viewport)
            return false;
        switch (udalost->type()) {
        case QEvent::MouseButtonPress:
            m_form->souborygridMouseDown(static_cast<QMouseEvent*>(udalost));
            return false;
        case QEvent::MouseMove:
            return m_form->souborygridMouseMove(static_cast<QMouseEvent*>(udalost));
        default:
            return false;
        }
    }

private:
    TForm1* m_form;
    QWidget* m_viewport = nullptr;
};

QObject* TForm1::vytvordropfilesource() {
    return new Tdropfilesource(this);
}

QString TForm1::vyberulozeni(const QString& nazev) {
    if (!sd1) {
        sd1 = new QFileDialog(this);
        sd1->setObjectName("sd1");
        sd1->setAcceptMode(QFileDialog::AcceptSave);
        sd1->setFileMode(QFileDialog::AnyFile);
        // Saving over an existing file replaces it without a question.
        sd1->setOption(QFileDialog::DontConfirmOverwrite);
    }
    sd1->selectFile(nazev);
    if (sd1->exec() != QDialog::Accepted || sd1->selectedFiles().isEmpty())
        return {};
    return sd1->selectedFiles().constFirst();
}

void TForm1::ulozitsouborjakoaExecute() {
    if (souboryq->pocetradku() == 0)
        return;
    const qint64 id = idaktualnihosouboru();
    const int radek = souboryq->radeksid(id);
    if (id <= 0 || radek < 0 || souboryq->hodnota(radek, "nazevsouboru").toString().isEmpty())
        return;
    const QString nazev = ulozenynazev(connection(), id);
    if (nazev.isNull())
        throw Chyba(QStringLiteral("Soubor už v databázi není."));
    if (nazev.isEmpty())
        return;
    const QString cil = vyberulozeni(bezpecnynazev(nazev));
    if (cil.isEmpty())
        return;
    ulozsouborjako(connection(), id, cil);
}

void TForm1::souborygridMouseDown(QMouseEvent*) {
    // The grid's own row selection applies; a new press starts a new detection.
    m_tahdetekce = false;
}

bool TForm1::souborygridMouseMove(QMouseEvent* e) {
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

    proved([this] {
        QMimeData* data = datatahusouboru();
        if (data) {
            QStringList nazvy;
            for (const QUrl& url : data->urls())
                nazvy.append(QFileInfo(url.toLocalFile()).fileName());
            // Qt deletes the drag when it is over; the drop target copies the files.
            auto* tah = new QDrag(souborygrid->viewport());
            tah->setMimeData(data);
            const QPixmap obraz = DropFileSourceGetDragImage(nazvy);
            tah->setPixmap(obraz);
            tah->setHotSpot(QPoint(-12, -12));
            tah->exec(Qt::CopyAction, Qt::CopyAction);
        }
        setStatus(message(54));
    });
    return true;
}

QMimeData* TForm1::datatahusouboru() {
    QItemSelectionModel* vyber = souborygrid->selectionModel();
    const QModelIndexList radky = vyber->selectedRows();
    const int sloupec = souborygrid->currentIndex().isValid() ? souborygrid->currentIndex().column() : 0;
    QStringList cesty;
    for (const QModelIndex& index : radky) {
        vyber->setCurrentIndex(index.siblingAtColumn(sloupec), QItemSelectionModel::NoUpdate);
        const int radek = souboryq->proxy()->mapToSource(index).row();
        const qint64 id = souboryq->hodnota(radek, "id").toLongLong();
        setStatus(message(53) + " " + souboryq->hodnota(radek, "nazevsouboru").toString() + " " +
                  message(35));
        Kopie k;
        // A file another workstation has deleted meanwhile is not offered.
        if (!vytvorkopii(connection(), id, k))
            continue;
        // Dropped copies may be read by their target long after the drop: they stay until the program ends.
        kopie()->pridejtah(k.slozka);
        cesty.append(k.cesta);
    }
    return cesty.isEmpty() ? nullptr : datatahu(cesty);
}

QPixmap TForm1::DropFileSourceGetDragImage(const QStringList& nazvy) const {
    QStringList radky;
    if (nazvy.size() <= nejvicenazvu) {
        radky = nazvy;
    } else {
        radky = nazvy.mid(0, nejvicenazvu - 1);
        radky.append(QStringLiteral("… a %1 dalších").arg(nazvy.size() - (nejvicenazvu - 1)));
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
