/*
 * Puts a file into the database for a test by way of the real store. The content is first written
 * to a temporary folder, added from there through Uloziste, and the new row is then adjusted where
 * the test wants a name or time that adding cannot give. Each failure ends in 0.
 */
#include "support/ulozene.h"

#include "db/Connection1.h"
#include "store/uloziste.h"
#include "support/soubory.h"
#include "util/chyba.h"
#include "util/tempadresar.h"

#include <QDebug>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

qint64 ulozsoubor(Connection1& spojeni, qint64 idslozky, const QString& nazev, const QByteArray& obsah,
                  const std::optional<QDateTime>& nahrano) {
    // Removed with its content on return, so the file on disk lasts only for the adding.
    QTemporaryDir disk;
    const QString cesta = QDir(disk.path()).filePath(bezpecnynazev(nazev));
    if (!disk.isValid() || !zapis(cesta, obsah))
        return 0;
    qint64 id = 0;
    try {
        Uloziste uloziste(spojeni);
        // value(0) gives 0 when the list of new ids is empty, which skips the update below and is
        // returned as failure.
        id =
            uloziste.pridejsoubory(idslozky, {cesta}, QStringLiteral("admin"), std::nullopt).soubory.value(0);
    } catch (const Chyba& e) {
        qWarning() << e.zprava();
        return 0;
    }
    // The row is touched only when the name was altered to fit the disk or a time was given.
    if (id > 0 && (nazev != bezpecnynazev(nazev) || nahrano)) {
        QSqlQuery q(spojeni.db());
        // The nahrano part enters the statement only with a time, and its value is bound under the
        // same condition, so placeholders and values match.
        q.prepare("update soubory set nazevsouboru=:pnazevsouboru" +
                  QString(nahrano ? ",nahrano=:pnahrano" : "") + " where id=:pid");
        q.bindValue(":pnazevsouboru", nazev);
        if (nahrano)
            q.bindValue(":pnahrano", *nahrano);
        q.bindValue(":pid", id);
        if (!q.exec()) {
            qWarning() << q.lastError().text();
            return 0;
        }
    }
    return id;
}
