#include "app/TForm1.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "store/pridavani.h"
#include "store/seznam.h"
#include "users/tuzivatel.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QTableView>
#include <QUrl>

namespace {

// Keeps the window painting while a file is stored, without letting the user start anything inside the
// command: the store runs inside a transaction of the one connection.
void nechokno(qint64, qint64) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// The file grid is disabled while files are added and enabled again however the command ends; a command
// that ends by an error also takes its "please wait" text off the status bar.
class Zamcenigridu {
public:
    Zamcenigridu(TForm1& form, QTableView* grid) : m_form(form), m_grid(grid) { m_grid->setEnabled(false); }
    ~Zamcenigridu() {
        m_grid->setEnabled(true);
        m_grid->viewport()->update();
        if (!m_hotovo)
            m_form.setStatus({});
    }
    Zamcenigridu(const Zamcenigridu&) = delete;
    Zamcenigridu& operator=(const Zamcenigridu&) = delete;
    void hotovo() { m_hotovo = true; }

private:
    TForm1& m_form;
    QTableView* m_grid;
    bool m_hotovo = false;
};

// Spaces and control characters (everything up to U+0020) off both ends.
QString orizni(const QString& text) {
    qsizetype zacatek = 0;
    qsizetype konec = text.size();
    while (zacatek < konec && text.at(zacatek).unicode() <= 0x20)
        ++zacatek;
    while (konec > zacatek && text.at(konec - 1).unicode() <= 0x20)
        --konec;
    return text.mid(zacatek, konec - zacatek);
}

} // namespace

// The drop target of the file grid: file lists (text/uri-list) from other programs, dropped as a copy or a
// link, never moved. Drops arrive on the grid's viewport, which exists once the window is built; the
// target registers there when the window is first polished, before it can ever be shown.
class Tdropfiletarget : public QObject {
public:
    explicit Tdropfiletarget(TForm1* form) : QObject(form), m_form(form) { form->installEventFilter(this); }

    void registruj() {
        if (m_viewport || !m_form->souborygrid)
            return;
        m_viewport = m_form->souborygrid->viewport();
        m_viewport->setAcceptDrops(true);
        m_viewport->installEventFilter(this);
        m_form->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objekt, QEvent* udalost) override {
        if (objekt == m_form) {
            if (udalost->type() == QEvent::Polish)
                registruj();
            return false;
        }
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
                m_form,
                [form = m_form, nazvy] { form->proved([form, nazvy] { form->dropfiletargetDrop(nazvy); }); },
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
        if (!e->mimeData() || !e->mimeData()->hasUrls() || e->mimeData()->urls().isEmpty())
            return false;
        if (auto* zdroj = qobject_cast<QWidget*>(e->source()))
            if (zdroj == m_form->souborygrid || m_form->souborygrid->isAncestorOf(zdroj))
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

    TForm1* m_form;
    QWidget* m_viewport = nullptr;
};

QObject* TForm1::vytvordropfiletarget() {
    return new Tdropfiletarget(this);
}

QFileDialog* TForm1::dialogsouboru() {
    if (!souboryDialog) {
        souboryDialog = new QFileDialog(this);
        souboryDialog->setObjectName("souboryDialog");
        souboryDialog->setFileMode(QFileDialog::ExistingFiles);
        souboryDialog->setAcceptMode(QFileDialog::AcceptOpen);
        souboryDialog->setSizeGripEnabled(true);
    }
    return souboryDialog;
}

void TForm1::pridatsouboraExecute() {
    const qint64 idslozky = idaktualnislozky();
    if (idslozky <= 0) {
        Hlaseni::show(message(15), message(2), Hlaseni::Druh::varovani);
        return;
    }
    const qint64 idsouboru = idaktualnihosouboru();
    Zamcenigridu zamceni(*this, souborygrid);
    const int radek = slozkyq->radeksid(idslozky);
    const QString prava = odvodprava(radek >= 0 ? slozkyq->hodnota(radek, "prava").toString() : QString());

    qint64 posledni = 0;
    QFileDialog* dialog = dialogsouboru();
    if (dialog->exec() == QDialog::Accepted) {
        const QStringList soubory = dialog->selectedFiles();
        if (!soubory.isEmpty())
            setStatus(message(21));
        // The folder is the one chosen when the command began: the window does not take input meanwhile.
        for (const QString& cesta : soubory) {
            Novysoubor novy;
            novy.idslozky = idslozky;
            novy.cesta = cesta;
            novy.nahral = aktualniuzivatel().jmeno;
            novy.prava = prava;
            posledni = vlozsoubor(connection(), novy, nechokno);
            nechokno(0, 0);
        }
        prepocitejslozku(int(idslozky));
        // Re-opening the folder list re-queries the file list as well.
        obnovdotaz(slozkyq);
    }
    prejdinasoubor(posledni > 0 ? posledni : idsouboru);
    zamceni.hotovo();
    setStatus(message(22));
}

void TForm1::dropfiletargetDrop(const QStringList& soubory) {
    const qint64 idslozky = idaktualnislozky();
    if (idslozky <= 0) {
        Hlaseni::show(message(15), message(2), Hlaseni::Druh::varovani);
        return;
    }
    const qint64 idsouboru = idaktualnihosouboru();
    Zamcenigridu zamceni(*this, souborygrid);

    QStringList seznam;
    for (const QString& nazev : soubory) {
        const QString cesta = orizni(nazev);
        const QFileInfo info(cesta);
        if (info.isAbsolute() && info.isFile())
            seznam << cesta;
        else
            Hlaseni::show(message(34), message(0), Hlaseni::Druh::varovani);
    }
    setStatus(message(21));
    m_poslednipridany = 0;
    if (!seznam.isEmpty())
        souborydodb(seznam, int(idslozky));

    prepocitejslozku(int(idslozky));
    obnovdotaz(slozkyq);
    prejdinasoubor(m_poslednipridany > 0 ? m_poslednipridany : idsouboru);
    zamceni.hotovo();
    setStatus(message(22));
}

void TForm1::souborydodb(const QStringList& seznam, int idslozky) {
    m_poslednipridany = 0;
    for (const QString& cesta : seznam) {
        setStatus(message(52) + ' ' + nazevcasti(cesta) + ' ' + message(35));
        nechokno(0, 0);
        Novysoubor novy;
        novy.idslozky = idslozky;
        novy.cesta = cesta;
        novy.nahral = aktualniuzivatel().jmeno;
        m_poslednipridany = vlozsoubor(connection(), novy, nechokno);
    }
    setStatus(message(22));
}
