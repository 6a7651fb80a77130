#pragma once

#include <QCryptographicHash>
#include <QIODevice>

// A device that counts the bytes written to it and takes their SHA-256, so a stored content can be measured
// and compared while it streams out of the database in chunks. It keeps nothing itself; given dal, it
// passes every byte on to that device.
class Otiskzapisu : public QIODevice {
public:
    explicit Otiskzapisu(QIODevice* dal = nullptr);

    qint64 bajtu() const { return m_bajtu; }
    // The SHA-256 of everything written so far.
    QByteArray vysledek() const { return m_hash.result(); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 delka) override;

private:
    QIODevice* m_dal;
    QCryptographicHash m_hash;
    qint64 m_bajtu = 0;
};
