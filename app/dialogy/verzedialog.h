#pragma once

#include "store/uloziste.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class Tokno;

// The versions of one stored file (objectName "verzedialog"), newest first: when each content was written
// and by whom, its size, and when and by whom it was replaced. A version opens as a read-only copy that is
// never written back, saves elsewhere, becomes the file's content again (the current content is kept as a
// version first), and an administrator may delete it for good.
class Tverzedialog : public QDialog {
    Q_OBJECT
public:
    // vyberulozeni asks where to save (the window's save dialog); empty when the user cancels.
    Tverzedialog(Tokno& okno, qint64 idsouboru, const QString& nazev,
                 std::function<QString(const QString&)> vyberulozeni, QWidget* parent);

    // Reads the versions again.
    void nacti();

    void otevrit();
    void ulozitjako();
    void obnovit();
    void odstranit();

Q_SIGNALS:
    // The file's content changed: the lists re-read it.
    void obnoveno(const Zmena& zmena);

private:
    void nastavtlacitka();
    QString popis(qint64 idverze) const;

    Tokno& m_okno;
    qint64 m_idsouboru;
    QString m_nazev;
    std::function<QString(const QString&)> m_vyberulozeni;
    QTableWidget* verzegrid = nullptr;
    QLabel* zadneverzel = nullptr;
    QPushButton* otevritverzib = nullptr;
    QPushButton* ulozitverzijakob = nullptr;
    QPushButton* obnovitverzib = nullptr;
    QPushButton* odstranitverzib = nullptr;
    QPushButton* zavritverzeb = nullptr;
};
