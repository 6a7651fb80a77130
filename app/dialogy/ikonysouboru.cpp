#include "app/dialogy/ikonysouboru.h"

#include <QFileDialog>
#include <QMimeDatabase>

namespace {

QMimeType typpodlenazvu(const QFileInfo& info) {
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

} // namespace

QIcon Tikonysouboru::icon(const QFileInfo& info) const {
    if (info.isDir())
        return QFileIconProvider::icon(Folder);
    const QMimeType typ = typpodlenazvu(info);
    return QIcon::fromTheme(typ.iconName(),
                            QIcon::fromTheme(typ.genericIconName(), QFileIconProvider::icon(File)));
}

QString Tikonysouboru::type(const QFileInfo& info) const {
    // Qt names folders and drives without reading anything.
    if (info.isDir())
        return QFileIconProvider::type(info);
    return typpodlenazvu(info).comment();
}

void nastavdialogbezcteni(QFileDialog* dialog) {
    // The dialog owns no provider: one for the whole program, kept until its end (its icons must not
    // outlive the application object).
    static Tikonysouboru* ikony = new Tikonysouboru;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog->setOption(QFileDialog::DontResolveSymlinks);
    dialog->setIconProvider(ikony);
}
