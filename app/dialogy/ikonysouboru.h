#pragma once

#include <QFileIconProvider>

class QFileDialog;

// Icons and type names of the file dialogs decided by the name alone. The platform's own provider reads
// the first bytes of every file it lists to guess its type; opening and closing the program's own SQLite
// database that way would drop every lock the process holds on it.
class Tikonysouboru : public QFileIconProvider {
public:
    QIcon icon(IconType typ) const override { return QFileIconProvider::icon(typ); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

// Sets a file dialog of the program up to list files without ever opening them.
void nastavdialogbezcteni(QFileDialog* dialog);
