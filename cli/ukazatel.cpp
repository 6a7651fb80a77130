/*
 * Keeps one progress line on a terminal up to date. The caller reports the current file's bytes
 * through bajty() and closes each file with souborhotov(); both update the counters and let
 * kresli() decide whether to redraw. radek() builds the text from its arguments alone, and konec()
 * or the destructor ends the line.
 */
#include "cli/ukazatel.h"

#include <cstdio>
#include <unistd.h>

namespace {

QString mib(qint64 bajtu) {
    return QString::number(double(bajtu) / (1024.0 * 1024.0), 'f', 1);
}

// 3725 seconds give "1:02:05", 75 give "1:15".
QString doba(qint64 sekund) {
    if (sekund >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(sekund / 3600)
            .arg(sekund / 60 % 60, 2, 10, QChar(u'0'))
            .arg(sekund % 60, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2").arg(sekund / 60).arg(sekund % 60, 2, 10, QChar(u'0'));
}

} // namespace

Ukazatel::Ukazatel(const QString& popis, qint64 celkembajtu, qint64 celkemsouboru)
    : m_popis(popis), m_celkembajtu(celkembajtu), m_celkemsouboru(celkemsouboru),
      m_terminal(isatty(STDERR_FILENO) == 1) {
    m_cas.start();
}

Ukazatel::~Ukazatel() {
    konec();
}

QString Ukazatel::radek(const QString& popis, qint64 bajtu, qint64 celkembajtu, qint64 souboru,
                        qint64 celkemsouboru, qint64 milisekund) {
    QString text = QStringLiteral("%1: %2/%3 files, %4/%5 MiB")
                       .arg(popis)
                       .arg(souboru)
                       .arg(celkemsouboru)
                       .arg(mib(bajtu), mib(celkembajtu));
    // Rate and time left only once there is something to measure them by.
    if (milisekund >= 1000 && bajtu > 0) {
        // With 10 of 30 MiB done in 4000 ms the rate is 2.5 MiB/s, and the remaining 20 MiB give
        // "0:08 left".
        const double zasekundu = double(bajtu) * 1000.0 / double(milisekund);
        text += QStringLiteral(", %1 MiB/s").arg(mib(qint64(zasekundu)));
        if (celkembajtu > bajtu)
            text +=
                QStringLiteral(", %1 left").arg(doba(qint64(double(celkembajtu - bajtu) / zasekundu + 0.5)));
    }
    return text;
}

void Ukazatel::kresli(bool vzdy) {
    if (!m_terminal)
        return;
    const qint64 ted = m_cas.elapsed();
    // m_naposledy starts at -1000, so the first call draws without waiting out the 200 ms.
    if (!vzdy && ted - m_naposledy < 200)
        return;
    m_naposledy = ted;
    const QString text =
        radek(m_popis, m_hotovo + m_rozpracovano, m_celkembajtu, m_souboru, m_celkemsouboru, ted);
    // "\r" back to the line's start, "\x1b[K" clears what a longer line before left.
    std::fprintf(stderr, "\r%s\x1b[K", text.toLocal8Bit().constData());
    std::fflush(stderr);
    m_nakresleno = true;
}

void Ukazatel::bajty(qint64 hotovosouboru) {
    // The argument is a running total for the file, so it replaces the old value instead of being
    // added.
    m_rozpracovano = hotovosouboru;
    kresli(false);
}

void Ukazatel::souborhotov(qint64 velikost) {
    m_hotovo += velikost;
    // The file's bytes now stand in m_hotovo; left here as well, they would be counted twice.
    m_rozpracovano = 0;
    ++m_souboru;
    // The last file is drawn regardless of the interval, so the line does not stop short of the
    // final count.
    kresli(m_souboru == m_celkemsouboru);
}

void Ukazatel::konec() {
    if (m_terminal && m_nakresleno) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
    }
    // Lets konec() run again, as it does from the destructor, without a second line end.
    m_nakresleno = false;
}
