#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Set-up of program folders for the update and installation tests: files with their permission bits,
// and the programs running from a folder, which a test may have started only indirectly.

// Writes the file whole, making its folder, and gives it the permission bits rezim.
bool zapissoubor(const QString& cesta, const QByteArray& obsah, int rezim = 0644);
// The permission bits of the file, -1 when it is not there.
int rezimsouboru(const QString& cesta);
// The file's bytes, empty when it cannot be read.
QByteArray ctisoubor(const QString& cesta);

// The processes of this user whose program file is program (by its canonical path).
QList<int> procesyprogramu(const QString& program);
// Ends every process whose program file lies below slozka with SIGKILL, so a failed test leaves none.
void ukoncivse(const QString& slozka);

// A program run to its end: its exit code (-1 when it crashed or did not end within a minute) and output.
struct Beh {
    int kod = -1;
    QByteArray vystup;
    QByteArray chyby;
};
Beh spustprogram(const QString& program, const QStringList& argumenty);
