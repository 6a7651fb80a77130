#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class Seznam;
class Tokno;
class Trozlozeni;

// The tab "uživatelé" (objectName "uzivatelets"): the user editor above the user grid, for
// administrators. A user is added, or the one loaded by a double-click rewritten, with "přidat"; "storno"
// empties the editor; the grid's context menu deletes a user.
class Tuzivatelepanel : public QWidget {
    Q_OBJECT
public:
    Tuzivatelepanel(Tokno& okno, QWidget* parent);
    ~Tuzivatelepanel() override;

    Seznam* uquery() const { return m_uquery; }
    void otevriseznam();
    void obnovdotaz();
    void zavriseznam();
    void nactizbytek();
    int pocetuzivatelu() const;
    // While a long work writes the database, the editor does not store users: the engine may take one
    // writer at a time, and the user would meet a locked database.
    void setPracebezi(bool bezi);

    // Widths saved from a far wider window make the user list unusable: start again from even ones.
    void srovnejsirky();

    // Empties the user editor: jmenoule, hesloule, typucb, uzidl, telefonule, emailule.
    void vymazuform();

    void pridatubClick();
    void stornoubClick();
    void ugridDblClick();
    void odstranituivatele1Click();

    void obnovsplittery(const Trozlozeni& r);
    void obnovgridy(const Trozlozeni& r);
    void zapamatujrozlozeni(Trozlozeni& r) const;

Q_SIGNALS:
    // The last user has been deleted: nobody is left to log in as.
    void zadnyuzivatel();

private:
    void vytvoreditor(QWidget* upanel);
    int radekuzivatele() const;
    bool spravcesmi() const;

    Tokno& m_okno;
    Seznam* m_uquery = nullptr;
    QSplitter* usplitter = nullptr;
    QTableView* ugrid = nullptr;
    QLineEdit* jmenoule = nullptr;
    QLineEdit* hesloule = nullptr;
    QComboBox* typucb = nullptr;
    QLineEdit* telefonule = nullptr;
    QLineEdit* emailule = nullptr;
    QPushButton* pridatub = nullptr;
    QPushButton* stornoub = nullptr;
    QLabel* uzidl = nullptr;
    QMenu* upopup = nullptr;
};
