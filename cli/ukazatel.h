#pragma once

#include <QElapsedTimer>
#include <QString>

// Progress of long work on standard error: files and bytes done of the total, the rate and the time left,
// redrawn in place at most a few times a second. It shows nothing when standard error is no terminal, so
// scripts and logs get only the messages.
class Ukazatel {
public:
    // celkembajtu and celkemsouboru: what the whole work moves; popis names it ("import", "copy-to").
    Ukazatel(const QString& popis, qint64 celkembajtu, qint64 celkemsouboru);
    ~Ukazatel();
    Ukazatel(const Ukazatel&) = delete;
    Ukazatel& operator=(const Ukazatel&) = delete;

    // Bytes of the current file done so far (as the content interface reports them).
    void bajty(qint64 hotovosouboru);
    // The current file is done, with its full size.
    void souborhotov(qint64 velikost);
    // Ends the line, so that messages after it start on a line of their own.
    void konec();

    // The line drawn for the numbers given.
    static QString radek(const QString& popis, qint64 bajtu, qint64 celkembajtu, qint64 souboru,
                         qint64 celkemsouboru, qint64 milisekund);

private:
    void kresli(bool vzdy);

    QString m_popis;
    qint64 m_celkembajtu;
    qint64 m_celkemsouboru;
    qint64 m_hotovo = 0;       // bytes of finished files
    qint64 m_rozpracovano = 0; // bytes of the current file
    qint64 m_souboru = 0;
    qint64 m_naposledy = -1000;
    bool m_terminal;
    bool m_nakresleno = false;
    QElapsedTimer m_cas;
};
