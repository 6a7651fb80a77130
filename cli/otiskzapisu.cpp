/*
 * Passes each write on to dal, when there is one, before hashing and counting it, so a failed
 * write adds nothing to the digest.
 */
#include "cli/otiskzapisu.h"

Otiskzapisu::Otiskzapisu(QIODevice* dal) : m_dal(dal), m_hash(QCryptographicHash::Sha256) {
    open(QIODevice::WriteOnly);
}

qint64 Otiskzapisu::writeData(const char* data, qint64 delka) {
    if (m_dal) {
        // write() may take only part, so the rest is offered again.
        for (qint64 zapsano = 0; zapsano < delka;) {
            const qint64 n = m_dal->write(data + zapsano, delka - zapsano);
            if (n <= 0) {
                setErrorString(m_dal->errorString());
                return -1;
            }
            zapsano += n;
        }
    }
    m_hash.addData(QByteArrayView(data, delka));
    m_bajtu += delka;
    return delka;
}
