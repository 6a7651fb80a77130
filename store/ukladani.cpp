/*
 * Writes stored content or an existing copy to a target path, and packs copies for dragging.
 * ulozjako() takes its bytes from the database, ulozkopiijako() from a file on disk. Both write
 * through QSaveFile, so a throw before commit() leaves the target as it was.
 */
#include "store/ukladani.h"

#include "db/Connection1.h"
#include "store/uloziste.h"
#include "util/chyba.h"
#include "util/zpravy.h"

#include <QFile>
#include <QList>
#include <QMimeData>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUrl>

QString Uloziste::ulozenynazev(qint64 id) {
    QSqlQuery q(m_spojeni.db());
    q.setForwardOnly(true);
    sql::priprav(q, "select nazevsouboru from soubory where id=:pid");
    q.bindValue(":pid", id);
    sql::proved(q);
    if (!q.next())
        return {};
    const QString nazev = q.value(0).toString();
    // A null result means that no row was found, so a NULL name in an existing row is returned as
    // empty instead.
    return nazev.isNull() ? QStringLiteral("") : nazev;
}

void Uloziste::ulozjako(qint64 id, const QString& cil, const Prubeh& prubeh) {
    // Checked before anything is opened, because commit() would put the saved content in place of
    // the database file.
    if (m_spojeni.jesouboremdatabaze(cil))
        throw Chyba(zprava(130).arg(cil));
    QSaveFile soubor(cil);
    if (!soubor.open(QIODevice::WriteOnly))
        throw Chyba(soubor.errorString() + " (" + cil + ")");
    // The temporary file beside cil exists from here on; it goes unless the whole content arrives.
    if (prubeh)
        prubeh(0, -1);
    m_spojeni.nactiobsah(id, soubor, prubeh);
    if (!soubor.commit())
        throw Chyba(soubor.errorString() + " (" + cil + ")");
}

void ulozkopiijako(const QString& zdroj, const QString& cil) {
    QFile vstup(zdroj);
    if (!vstup.open(QIODevice::ReadOnly))
        throw Chyba(vstup.errorString() + " (" + zdroj + ")");
    QSaveFile soubor(cil);
    if (!soubor.open(QIODevice::WriteOnly))
        throw Chyba(soubor.errorString() + " (" + cil + ")");
    QByteArray blok(velikostdilu, Qt::Uninitialized);
    for (;;) {
        // The last block is usually short, so only n bytes are written: with blocks of 4 bytes, a
        // file of 10 gives 4, 4, 2 and then 0, the end.
        const qint64 n = vstup.read(blok.data(), blok.size());
        if (n < 0)
            throw Chyba(vstup.errorString() + " (" + zdroj + ")");
        if (n == 0)
            break;
        if (soubor.write(blok.constData(), n) != n)
            throw Chyba(soubor.errorString() + " (" + cil + ")");
    }
    if (!soubor.commit())
        throw Chyba(soubor.errorString() + " (" + cil + ")");
}

// The result has no parent, so the caller must take ownership. It carries addresses, not content:
// the copies must stay on disk until the receiver has read them.
QMimeData* datatahu(const QStringList& cesty) {
    QList<QUrl> adresy;
    for (const QString& cesta : cesty)
        adresy.append(QUrl::fromLocalFile(cesta));
    auto* data = new QMimeData;
    data->setUrls(adresy);
    return data;
}
