#pragma once

#include <QLatin1String>
#include <QMap>
#include <QString>
#include <QVariant>

class QSplitter;
class QTableView;
class QWidget;

// The window layout kept in "pos.ini" in the program folder: the window's geometry (with its maximised
// state), splitter positions, and for each grid its header (column order, widths, hidden columns), its
// sorting and its filters. The file is QSettings' INI format, one group per object name, written by
// QSettings and read by a reader of our own that never decodes more than the program writes.
//
// Values are read once into memory; what is taken from the window replaces them, everything else (a grid
// that never got its columns in this run, groups of other windows) is written back as it was read.
inline constexpr QLatin1String rozlozenisoubor("pos.ini");

class Trozlozeni {
public:
    // Reads the file; a missing or unreadable one gives an empty layout.
    void nacti(const QString& cesta);
    // The same from the file's bytes.
    void nactidata(const QByteArray& data);
    // Writes the layout atomically (owner-only). Throws Chyba.
    void zapis(const QString& cesta) const;

    // Puts the saved geometry back on a top-level window, moved (and shrunk when needed) so that it lies
    // wholly inside the screen it is on; the maximised state comes back too.
    void obnovokno(QWidget* okno) const;
    void ulozokno(const QWidget* okno);

    void obnovsplitter(QSplitter* splitter) const;
    void ulozsplitter(const QSplitter* splitter);

    // A grid's columns and sorting; only when the grid has its model's columns (a header without sections
    // keeps nothing, and a state saved for another number of columns is not applied).
    void obnovgrid(QTableView* grid) const;
    void ulozgrid(const QTableView* grid);

    // Any further value of an object, for example a grid's filters.
    QVariant hodnota(const QString& objekt, const QString& klic) const;
    void nastavhodnotu(const QString& objekt, const QString& klic, const QVariant& hodnota);

    bool prazdne() const { return m_hodnoty.isEmpty(); }

private:
    QMap<QString, QVariant> m_hodnoty; // "object/key"
};
