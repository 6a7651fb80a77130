#pragma once

#include "store/historie.h"

#include <QWidget>

class QPushButton;
class QTableWidget;
class Tokno;

// The tab "koš" (objectName "kosts"): what was deleted, newest first, with its folder, file, who deleted it,
// when, and the size it holds. Anybody may put an item back; deleting an item for good and emptying the
// trash are an administrator's commands.
class Tkospanel : public QWidget {
    Q_OBJECT
public:
    Tkospanel(Tokno& okno, QWidget* parent);

    // Reads the trash again, keeping the current item when it is still there.
    void nacti();
    int pocetpolozek() const;
    // Makes the item current; false when the list does not hold it.
    bool prejdinapolozku(qint64 idkose);

    // What the window allows: the administrator's commands, and any command at all (no long work runs and
    // the database is open).
    void nastavprava(bool spravce, bool smi);

    void obnovit();
    void odstranit();
    void vysypat();

Q_SIGNALS:
    // An item went back into the registry: the lists show it.
    void obnoveno(const Obnoveno& obnoveno);

private:
    void nastavtlacitka();
    QString popis(int radek) const;

    Tokno& m_okno;
    QTableWidget* kosgrid = nullptr;
    QPushButton* obnovitkosb = nullptr;
    QPushButton* odstranitkosb = nullptr;
    QPushButton* vysypatkosb = nullptr;
    bool m_spravce = false;
    bool m_smi = false;
};
