#include "store/pridavani.h"

#include "db/Connection1.h"
#include "db/transakce.h"
#include "store/velikost.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

QString nazevcasti(const QString& cesta) {
    return QFileInfo(cesta).fileName();
}

QString nazevkopie(const QString& nazev, const QString& slovo) {
    // A leading dot starts a hidden name, not an extension.
    const qsizetype tecka = nazev.lastIndexOf(u'.');
    const QString pridavek = QStringLiteral(" (") + slovo + u')';
    if (tecka <= 0)
        return nazev + pridavek;
    return nazev.left(tecka) + pridavek + nazev.mid(tecka);
}

QString odvodprava(const QString& pravaslozky) {
    QString prava = pravaslozky;
    const qsizetype d = prava.indexOf(u'd');
    if (d >= 0)
        prava[d] = u'-';
    return prava;
}

qint64 vlozsoubor(Connection1& spojeni, const Novysoubor& soubor, const Prubeh& prubeh) {
    // Closing a second descriptor of the open SQLite database would drop the process's locks on it.
    if (spojeni.jesouboremdatabaze(soubor.cesta))
        throw Chyba(QDir::toNativeSeparators(soubor.cesta) +
                    QStringLiteral(": the file is the open database and cannot be stored."));
    QFile f(soubor.cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QDir::toNativeSeparators(soubor.cesta) + ": " + f.errorString());
    // The size of what was opened, so that a file replaced since it was chosen is measured as read.
    const qint64 velikost = f.size();

    // The statement goes after the transaction is ended: a statement of an aborted transaction cannot
    // be released.
    QSqlQuery q(spojeni.db());
    Transakce transakce(spojeni);
    sql::priprav(q, spojeni.dialekt().prikazvlozsouboru(soubor.prava.has_value()));
    q.bindValue(":pidslozky", soubor.idslozky);
    q.bindValue(":pnazevsouboru", soubor.nazev.isEmpty() ? nazevcasti(soubor.cesta) : soubor.nazev);
    q.bindValue(":ppopis", QString(""));
    q.bindValue(":pnahral", soubor.nahral);
    q.bindValue(":pnahrano", soubor.nahrano);
    q.bindValue(":pvelikost", velikostkb(velikost));
    if (soubor.prava)
        q.bindValue(":pprava", *soubor.prava);
    q.bindValue(":pdatasouboru", QByteArray(""));
    sql::proved(q);
    if (!q.next())
        throw Chyba(q.lastError().isValid() ? q.lastError().text() : zprava(93));
    const qint64 id = q.value(0).toLongLong();
    // An insert that returns rows stays open until finished, and an open write statement blocks the commit.
    q.finish();
    // The row is in: a stop asked for from here on takes it back with the content.
    if (prubeh)
        prubeh(0, velikost);

    qint64 precteno = 0;
    spojeni.ulozobsah(id, f, [&](qint64 hotovo, qint64 celkem) {
        precteno = hotovo;
        if (prubeh)
            prubeh(hotovo, celkem);
    });
    // A file that grew or shrank while it was read is recorded with the size that was stored.
    if (precteno != velikost) {
        sql::priprav(q, "update soubory set velikost=:pvelikost where id=:pid");
        q.bindValue(":pvelikost", velikostkb(precteno));
        q.bindValue(":pid", id);
        sql::proved(q);
    }
    transakce.potvrd();
    return id;
}
