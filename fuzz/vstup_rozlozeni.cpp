#include "fuzz/vstupy.h"

#include "app/rozlozeni.h"

#include <QFile>
#include <QTemporaryDir>

bool fuzz::rozlozeni(const QByteArray& data) {
    static QTemporaryDir slozka;
    static quint64 poradi = 0;
    if (!slozka.isValid())
        return false;
    // A new name for every input: QSettings keeps the files it has read, by name.
    const QString cesta = slozka.filePath(QStringLiteral("pos%1.ini").arg(++poradi));
    {
        QFile soubor(cesta);
        if (!soubor.open(QIODevice::WriteOnly) || soubor.write(data) != data.size())
            return false;
    }
    Trozlozeni rozlozeni;
    rozlozeni.nacti(cesta);
    rozlozeni.hodnota(QStringLiteral("TForm1"), QStringLiteral("geometrie"));
    rozlozeni.hodnota(QStringLiteral("souborygrid"), QStringLiteral("sloupce"));
    QFile::remove(cesta);
    return true;
}
