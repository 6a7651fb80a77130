#include "app/mrizky/rozlozeni.h"

#include "util/atomickyzapis.h"
#include "util/chyba.h"
#include "util/inihodnoty.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>

namespace {

QString klic(const QString& objekt, const QString& nazev) {
    return objekt + u'/' + nazev;
}

const QString geometrie = QStringLiteral("geometrie");
const QString stav = QStringLiteral("stav");
const QString sloupce = QStringLiteral("sloupce");
const QString pocetsloupcu = QStringLiteral("pocetsloupcu");
const QString razenisloupec = QStringLiteral("razenisloupec");
const QString razenisestupne = QStringLiteral("razenisestupne");

} // namespace

void Trozlozeni::nacti(const QString& cesta) {
    m_hodnoty.clear();
    QFile soubor(cesta);
    // A layout is a few kilobytes; a file far larger is not one, and is not read into memory.
    constexpr qint64 nejvetsi = 4 * 1024 * 1024;
    if (!QFileInfo(cesta).isFile() || QFileInfo(cesta).size() > nejvetsi || !soubor.open(QIODevice::ReadOnly))
        return;
    nactidata(soubor.read(soubor.size()));
}

void Trozlozeni::nactidata(const QByteArray& data) {
    m_hodnoty = inihodnoty(data);
}

void Trozlozeni::zapis(const QString& cesta) const {
    // QSettings writes its own files in place; it writes into a private folder, and the bytes go to the
    // program folder atomically.
    QTemporaryDir docasna;
    if (!docasna.isValid())
        throw Chyba(docasna.errorString());
    const QString pomocny = docasna.filePath(rozlozenisoubor);
    {
        QSettings soubor(pomocny, QSettings::IniFormat);
        for (auto it = m_hodnoty.cbegin(); it != m_hodnoty.cend(); ++it)
            soubor.setValue(it.key(), it.value());
        soubor.sync();
        if (soubor.status() != QSettings::NoError)
            throw Chyba(QStringLiteral("%1: QSettings").arg(pomocny));
    }
    QFile f(pomocny);
    QByteArray data;
    if (QFileInfo::exists(pomocny)) {
        if (!f.open(QIODevice::ReadOnly))
            throw Chyba(QStringLiteral("%1: %2").arg(pomocny, f.errorString()));
        data = f.readAll();
    }
    zapisatomicky(cesta, data);
}

void Trozlozeni::obnovokno(QWidget* okno) const {
    const QByteArray data = hodnota(okno->objectName(), geometrie).toByteArray();
    if (data.isEmpty() || !okno->restoreGeometry(data))
        return;
    if (okno->isMaximized() || okno->isFullScreen())
        return;
    // restoreGeometry only keeps a corner of the window reachable; the whole window is kept inside the
    // screen it lies on, shrunk to it when larger. A size saved below what the window's layouts allow now
    // grows to that first, or the layouts would widen it past the screen's edge afterwards.
    QRect g = okno->geometry();
    g.setSize(g.size().expandedTo(okno->minimumSizeHint()));
    QScreen* obrazovka = QGuiApplication::screenAt(g.center());
    if (!obrazovka)
        obrazovka = QGuiApplication::primaryScreen();
    if (!obrazovka)
        return;
    const QRect plocha = obrazovka->availableGeometry();
    g.setSize(g.size().boundedTo(plocha.size()));
    g.moveLeft(qBound(plocha.left(), g.left(), plocha.right() - g.width() + 1));
    g.moveTop(qBound(plocha.top(), g.top(), plocha.bottom() - g.height() + 1));
    if (g != okno->geometry())
        okno->setGeometry(g);
}

void Trozlozeni::ulozokno(const QWidget* okno) {
    nastavhodnotu(okno->objectName(), geometrie, okno->saveGeometry());
}

void Trozlozeni::obnovsplitter(QSplitter* splitter) const {
    const QByteArray data = hodnota(splitter->objectName(), stav).toByteArray();
    if (!data.isEmpty())
        splitter->restoreState(data);
}

void Trozlozeni::ulozsplitter(const QSplitter* splitter) {
    nastavhodnotu(splitter->objectName(), stav, splitter->saveState());
}

void Trozlozeni::obnovgrid(QTableView* grid) const {
    QHeaderView* hlavicka = grid->horizontalHeader();
    const QString jmeno = grid->objectName();
    const QByteArray data = hodnota(jmeno, sloupce).toByteArray();
    if (data.isEmpty() || hlavicka->count() == 0 || hodnota(jmeno, pocetsloupcu).toInt() != hlavicka->count())
        return;
    hlavicka->restoreState(data);

    const QVariant razeni = hodnota(jmeno, razenisloupec);
    bool ok = false;
    const int sloupec = razeni.toInt(&ok);
    if (ok && sloupec >= 0 && sloupec < hlavicka->count()) {
        grid->sortByColumn(sloupec, hodnota(jmeno, razenisestupne).toBool() ? Qt::DescendingOrder
                                                                            : Qt::AscendingOrder);
    }
}

void Trozlozeni::ulozgrid(const QTableView* grid) {
    const QHeaderView* hlavicka = grid->horizontalHeader();
    if (hlavicka->count() == 0)
        return;
    const QString jmeno = grid->objectName();
    nastavhodnotu(jmeno, sloupce, hlavicka->saveState());
    nastavhodnotu(jmeno, pocetsloupcu, hlavicka->count());
    // The sorting in force is the proxy's; the header's indicator may show a column the rows were
    // never sorted by.
    int sloupec = -1;
    Qt::SortOrder poradi = Qt::AscendingOrder;
    if (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(grid->model())) {
        sloupec = proxy->sortColumn();
        poradi = proxy->sortOrder();
    }
    nastavhodnotu(jmeno, razenisloupec, sloupec);
    nastavhodnotu(jmeno, razenisestupne, poradi == Qt::DescendingOrder);
}

QVariant Trozlozeni::hodnota(const QString& objekt, const QString& nazev) const {
    return m_hodnoty.value(klic(objekt, nazev));
}

void Trozlozeni::nastavhodnotu(const QString& objekt, const QString& nazev, const QVariant& hodnota) {
    if (hodnota.isValid())
        m_hodnoty.insert(klic(objekt, nazev), hodnota);
    else
        m_hodnoty.remove(klic(objekt, nazev));
}
