#include "store/pridavani.h"

#include "db/Connection1.h"
#include "db/transakce.h"
#include "store/uloziste.h"
#include "store/velikost.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Whether the path names a file of the open database (as Connection1::jesouboremdatabaze, for a path given
// as the system's bytes).
bool jesouboremdatabaze(Connection1& spojeni, const QByteArray& cesta) {
    if (!spojeni.isOpen())
        return false;
    struct stat soubor {};
    if (::stat(cesta.constData(), &soubor) != 0)
        return false;
    for (const QString& s : spojeni.dialekt().souborydatabaze(spojeni.db())) {
        struct stat databaze {};
        if (::stat(QFile::encodeName(s).constData(), &databaze) == 0 && databaze.st_dev == soubor.st_dev &&
            databaze.st_ino == soubor.st_ino)
            return true;
    }
    return false;
}

} // namespace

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

Zmena Uloziste::pridejsoubor(const Novysoubor& soubor, const Prubeh& prubeh) {
    Zmena z;
    z.idslozky = soubor.idslozky;
    // The size goes with the file: a command that fails after the commit has stored nothing unseen.
    vratmisto([&] {
        // The insert's statement goes after the transaction is ended: a statement of an aborted transaction
        // cannot be released.
        QSqlQuery q(m_spojeni.db());
        Transakce t(m_spojeni);
        z.soubory.append(vlozsoubor(q, soubor, prubeh));
        prepocitejslozku(soubor.idslozky);
        t.potvrd();
    });
    return z;
}

Zmena Uloziste::pridejvedle(const Kopie& kopie, const QString& nazev, const QString& nahral,
                            const Prubeh& prubeh) {
    Novysoubor novy;
    novy.idslozky = kopie.idslozky;
    novy.cesta = kopie.cesta;
    novy.nazev = nazev;
    novy.nahral = nahral;
    {
        QSqlQuery q(m_spojeni.db());
        q.setForwardOnly(true);
        sql::priprav(q, "select prava from soubory where id=:pid");
        q.bindValue(":pid", kopie.id);
        sql::proved(q);
        if (q.next() && !q.value(0).isNull())
            novy.prava = q.value(0).toString();
    }
    return pridejsoubor(novy, prubeh);
}

qint64 Uloziste::vlozsoubor(QSqlQuery& q, const Novysoubor& soubor, const Prubeh& prubeh) {
    const QString nazev = QDir::toNativeSeparators(soubor.cesta);
    const QByteArray nadisku =
        soubor.cestanadisku.isEmpty() ? QFile::encodeName(soubor.cesta) : soubor.cestanadisku;
    // Closing a second descriptor of the open SQLite database would drop the process's locks on it.
    if (jesouboremdatabaze(m_spojeni, nadisku))
        throw Chyba(zprava(129).arg(nazev));
    const int fd = ::open(nadisku.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Chybasouboru(nazev + QStringLiteral(": ") +
                               QString::fromStdString(std::system_category().message(errno)),
                           soubor.cesta);
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Chybasouboru(nazev + QStringLiteral(": ") + f.errorString(), soubor.cesta);
    }
    // The size of what was opened, so that a file replaced since it was chosen is measured as read.
    const qint64 velikost = f.size();

    sql::priprav(q, m_spojeni.dialekt().prikazvlozsouboru(soubor.prava.has_value()));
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

    // A file that shrinks or grows while it is read would be stored as content that never existed: its
    // start as it was and its end as it became. It is refused, and the transaction takes the row back.
    auto zmenen = [&](qint64 precteno) {
        return Chybasouboru(zprava(98).arg(nazev).arg(velikost).arg(precteno), soubor.cesta, velikost,
                            precteno);
    };
    qint64 precteno = 0;
    m_spojeni.ulozobsah(id, f, [&](qint64 hotovo, qint64 celkem) {
        precteno = hotovo;
        // A file still growing need not be read to its new end to be refused.
        if (hotovo > velikost)
            throw zmenen(hotovo);
        if (prubeh)
            prubeh(hotovo, celkem);
    });
    if (precteno != velikost)
        throw zmenen(precteno);
    return id;
}
