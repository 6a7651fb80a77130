#pragma once

#include <QChar>
#include <QString>

// The building blocks of sifruj, kept visible so tests can check each on its own.

// The key stream for a text of delka code units: whole 32-character blocks, at least one.
QString klicovyproud(const QString& klic, qsizetype delka);

// One output character of sifruj: c moved along the printable ASCII alphabet by the code of the key-stream
// character k; characters outside the alphabet pass unchanged.
QChar sifrujznak(QChar c, QChar k, bool sifrovat);
