#pragma once

#include <QList>
#include <QString>

class Connection1;

// Finding stored files across all folders.

// One file found: its folder's name (empty when the folder row is gone), its stored name and id.
struct Nalez {
    QString slozka;
    QString nazevsouboru;
    qint64 id = 0;
    qint64 idslozky = 0;
};

// The statement of hledej: files whose name or description contains :pnazevsouboru and :ppopis (both
// bound to the text), by folder name, file name and id.
QString prikazhledani(Connection1& spojeni);

// Every file whose name or description contains text, letter case ignored and accents kept apart as the
// Czech collation compares; one statement the database answers. An empty text finds nothing; nejvice
// stops after that many files (all of them when negative). Throws Chyba.
QList<Nalez> hledej(Connection1& spojeni, const QString& text, int nejvice = -1);
