/*
 * Puts the given program file in the main program's place by copying it to a temporary file beside
 * it and renaming that over the target. Until the rename the old program stays untouched, and a
 * failed step throws a Chyba.
 */
#include "update/aktualizacnirezim.h"

#include "update/novaverze.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

[[noreturn]] void chybasouboru(const QString& cesta, const QString& zprava) {
    throw Chyba(QDir::toNativeSeparators(cesta) + QStringLiteral(": ") + zprava);
}

} // namespace

bool jeaktualizacnirezim(const QString& program) {
    return QFileInfo(program).fileName() == aktualizacniprogram();
}

void nahradprogram(const QString& program, int cekanims) {
    // A negative wait counts as 0; cast to unsigned it would become a huge sleep.
    QThread::msleep(static_cast<unsigned long>(qMax(0, cekanims)));
    const QFileInfo info(program);
    const QString cil = QDir(info.absolutePath()).filePath(hlavniprogram());
    // An existing main program keeps its permissions; a first install takes those of the source.
    const QFile::Permissions prava =
        QFileInfo::exists(cil) ? QFile::permissions(cil) : QFile::permissions(program);

    // Created in the target's folder because rename cannot cross file systems.
    QTemporaryFile novy(QDir(info.absolutePath()).filePath(QStringLiteral(".qvlnovy.XXXXXX")));
    if (!novy.open())
        chybasouboru(novy.fileTemplate(), novy.errorString());
    QFile zdroj(program);
    if (!zdroj.open(QIODevice::ReadOnly))
        chybasouboru(program, zdroj.errorString());
    while (!zdroj.atEnd()) {
        const QByteArray kus = zdroj.read(1 << 16);
        if (kus.isEmpty() && zdroj.error() != QFileDevice::NoError)
            chybasouboru(program, zdroj.errorString());
        if (novy.write(kus) != kus.size())
            chybasouboru(novy.fileName(), novy.errorString());
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (!novy.flush() || ::fsync(novy.handle()) != 0)
        chybasouboru(novy.fileName(), novy.errorString());
    novy.close();
    if (!QFile::setPermissions(novy.fileName(), prava))
        chybasouboru(novy.fileName(), novy.errorString());
    if (std::rename(QFile::encodeName(novy.fileName()).constData(), QFile::encodeName(cil).constData()) != 0)
        chybasouboru(cil, QString::fromLocal8Bit(std::strerror(errno)));
    novy.setAutoRemove(false);
}
