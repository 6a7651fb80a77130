/*
 * Edits the connection string of a data-link file: the constructor builds the controls and fills
 * them from the file, and accept writes back what connectionString composes from them. The parsed
 * string stays in m_nastaveni as the base of that composition. The database list and the
 * connection test share one worker thread, m_vlakno: spustnapozadi starts it with work that holds
 * its own copy of the string, and the finished handler brings the result back to the controls.
 * accept, reject and the destructor wait for the thread first, so it never outlives the dialog.
 */
#include "app/dialogy/Tspojenidialog.h"

#include "app/Hlaseni.h"
#include "app/Tdm.h"
#include "db/Connection1.h"
#include "db/nastroje.h"
#include "db/spojenisoubory.h"
#include "util/chyba.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace {

// The engines as the editor offers them, by the Provider it writes.
const QString sqlite = QStringLiteral("SQLite");
const QString postgresql = QStringLiteral("PostgreSQL");
const QString sqlserver = QStringLiteral("SQL Server");
// Written when SQL Server is chosen and the file did not already name a provider of that engine.
const QString sqlserverprovider = QStringLiteral("MSOLEDBSQL");

// Reads a yes-or-no item after trimming: " sspi " counts as yes, while an empty or unknown value
// counts as no.
bool ano(const QString& hodnota) {
    const QString h = hodnota.trimmed();
    return h.compare(QStringLiteral("SSPI"), Qt::CaseInsensitive) == 0 ||
           h.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           h.compare(QStringLiteral("yes"), Qt::CaseInsensitive) == 0;
}

QLabel* popisek(const char* nazev, const QString& text, QWidget* rodic) {
    auto* l = new QLabel(text, rodic);
    l->setObjectName(QString::fromLatin1(nazev));
    return l;
}

} // namespace

Tspojenidialog::Tspojenidialog(const QString& udlfile, QWidget* parent) : QDialog(parent), m_soubor(udlfile) {
    setObjectName(QStringLiteral("spojenidialog"));
    // The file it edits, for whoever looks at the dialog from outside.
    setProperty("qvlSoubor", udlfile);
    setWindowTitle(QStringLiteral("nastavení připojení k databázi"));
    setModal(true);

    providercb = new QComboBox(this);
    providercb->setObjectName(QStringLiteral("providercb"));
    // The order matters: nacti selects the engine by index 0, 1 or 2. The item data, not the shown
    // text, is what the rest of the class compares and writes.
    providercb->addItem(sqlite, sqlite);
    providercb->addItem(postgresql, postgresql);
    providercb->addItem(sqlserver, sqlserver);

    serverle = new QLineEdit(this);
    serverle->setObjectName(QStringLiteral("serverle"));
    slozkab = new QPushButton(QStringLiteral("vybrat složku…"), this);
    slozkab->setObjectName(QStringLiteral("slozkab"));
    auto* serverradek = new QHBoxLayout;
    serverradek->addWidget(serverle, 1);
    serverradek->addWidget(slozkab);

    integrovanechb = new QCheckBox(QStringLiteral("integrované ověření (účet přihlášeného uživatele)"), this);
    integrovanechb->setObjectName(QStringLiteral("integrovanechb"));
    uzivatelle = new QLineEdit(this);
    uzivatelle->setObjectName(QStringLiteral("uzivatelle"));
    heslole = new QLineEdit(this);
    heslole->setObjectName(QStringLiteral("heslole"));
    heslole->setEchoMode(QLineEdit::Password);

    databazecb = new QComboBox(this);
    databazecb->setObjectName(QStringLiteral("databazecb"));
    // Editable, so a database can be named without asking the server; NoInsert keeps Enter from
    // adding the typed name to the list.
    databazecb->setEditable(true);
    databazecb->setInsertPolicy(QComboBox::NoInsert);
    nactib = new QPushButton(QStringLiteral("načíst seznam"), this);
    nactib->setObjectName(QStringLiteral("nactib"));
    auto* databazeradek = new QHBoxLayout;
    databazeradek->addWidget(databazecb, 1);
    databazeradek->addWidget(nactib);

    auto* formular = new QFormLayout;
    formular->addRow(popisek("providerl", QStringLiteral("databázový stroj (Provider):"), this), providercb);
    formular->addRow(popisek("serverl", QStringLiteral("server nebo složka (Data Source):"), this),
                     serverradek);
    formular->addRow(QString(), integrovanechb);
    formular->addRow(popisek("uzivatell", QStringLiteral("uživatel (User ID):"), this), uzivatelle);
    formular->addRow(popisek("heslol", QStringLiteral("heslo (Password):"), this), heslole);
    formular->addRow(popisek("databazel", QStringLiteral("databáze (Initial Catalog):"), this),
                     databazeradek);

    testb = new QPushButton(QStringLiteral("otestovat spojení"), this);
    testb->setObjectName(QStringLiteral("testb"));
    prubehpb = new QProgressBar(this);
    prubehpb->setObjectName(QStringLiteral("prubehpb"));
    // An empty range turns the bar into a busy indicator, since the progress of a server call
    // cannot be measured.
    prubehpb->setRange(0, 0);
    prubehpb->setTextVisible(false);
    prubehpb->setMaximumHeight(12);
    prubehpb->hide();
    auto* testradek = new QHBoxLayout;
    testradek->addWidget(testb);
    testradek->addWidget(prubehpb, 1);
    vysledekl = new QLabel(this);
    vysledekl->setObjectName(QStringLiteral("vysledekl"));
    vysledekl->setWordWrap(true);
    // Plain text shows a message that contains markup literally, and the selection flag below lets
    // the user copy it.
    vysledekl->setTextFormat(Qt::PlainText);
    vysledekl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Filled from the server's messages at run time, never from a language file.
    vysledekl->setProperty("qvlNeprekladat", true);

    okb = new QPushButton(QStringLiteral("OK"), this);
    okb->setObjectName(QStringLiteral("okb"));
    okb->setDefault(true);
    stornob = new QPushButton(QStringLiteral("storno"), this);
    stornob->setObjectName(QStringLiteral("stornob"));
    auto* tlacitka = new QDialogButtonBox(this);
    tlacitka->setObjectName(QStringLiteral("tlacitka"));
    tlacitka->addButton(okb, QDialogButtonBox::AcceptRole);
    tlacitka->addButton(stornob, QDialogButtonBox::RejectRole);

    auto* rozlozeni = new QVBoxLayout(this);
    rozlozeni->addLayout(formular);
    rozlozeni->addLayout(testradek);
    rozlozeni->addWidget(vysledekl);
    rozlozeni->addStretch(1);
    rozlozeni->addWidget(tlacitka);
    setMinimumWidth(520);

    connect(tlacitka, &QDialogButtonBox::accepted, this, &Tspojenidialog::accept);
    connect(tlacitka, &QDialogButtonBox::rejected, this, &Tspojenidialog::reject);
    connect(providercb, &QComboBox::currentIndexChanged, this, [this] { zmenastroje(); });
    connect(integrovanechb, &QCheckBox::toggled, this, [this] { zmenastroje(); });
    connect(slozkab, &QPushButton::clicked, this, [this] { vyberslozku(); });
    connect(nactib, &QPushButton::clicked, this, [this] { nactidatabaze(); });
    connect(testb, &QPushButton::clicked, this, [this] { testujspojeni(); });

    nacti();
    // Needed although the signals are connected by now: a control set to the value it already has
    // emits nothing. With a SQLite file the index is 0 before and after nacti, so no signal would
    // set the states.
    zmenastroje();
    if (Tdm* dm = Tdm::instance())
        dm->prelozOkno(this);
}

Tspojenidialog::~Tspojenidialog() {
    // Covers a dialog destroyed without passing through accept or reject; a QThread object must
    // not be destroyed while its thread runs.
    pockejnapozadi();
}

void Tspojenidialog::otevri(const QString& udlfile, QWidget* parent) {
    // exec returns only after the dialog closes, so it can live on the stack. The caller is not
    // told whether the file was saved.
    Tspojenidialog dialog(udlfile, parent);
    dialog.exec();
}

bool Tspojenidialog::jeudl(const QString& soubor) {
    return soubor.endsWith(QLatin1String(".udl"), Qt::CaseInsensitive);
}

// Fills the controls in guarded steps: read the file, parse the string, recognise the engine. A
// failed step shows its message and the next goes on with what there is, so an unreadable file
// gives an empty string to parse, and a later message replaces an earlier one.
void Tspojenidialog::nacti() {
    QString s;
    try {
        s = bezkoncuradku(getconnectionstringfromudl(m_soubor, false));
    } catch (const Chyba& e) {
        vysledekl->setText(e.zprava());
    }
    try {
        m_nastaveni = InitString::parse(s);
    } catch (const Chyba& e) {
        // A string that cannot be read starts the editor empty; saving writes what the controls say.
        m_nastaveni = InitString();
        vysledekl->setText(e.zprava());
    }
    // Kept as it came, so that saving can put the same SQL Server provider name back.
    m_puvodniprovider = m_nastaveni.hodnota(klic::provider).trimmed();
    // With -1 nothing is chosen and the current data reads as an empty string; connectionString
    // then leaves the Provider item untouched.
    int index = -1;
    try {
        switch (Connection1::strojprovidera(m_puvodniprovider)) {
        case Stroj::SQLite:
            index = 0;
            break;
        case Stroj::PostgreSQL:
            index = 1;
            break;
        case Stroj::SQLServer:
            index = 2;
            break;
        }
    } catch (const Chyba& e) {
        // An unknown engine stays unchosen until the user picks one.
        vysledekl->setText(e.zprava());
    }
    providercb->setCurrentIndex(index);
    serverle->setText(m_nastaveni.hodnota(klic::dataSource));
    integrovanechb->setChecked(ano(m_nastaveni.hodnota(klic::integratedSecurity)));
    uzivatelle->setText(m_nastaveni.hodnota(klic::userId));
    heslole->setText(m_nastaveni.hodnota(klic::password));
    const QString katalog = m_nastaveni.hodnota(klic::initialCatalog);
    // Sets the text alone; the list stays empty until nactidatabaze fills it.
    databazecb->setEditText(katalog);
}

// Shows the folder button for SQLite only, and opens the user name and password only for a server
// without integrated authentication. Nothing is cleared, so values typed earlier are back when the
// user switches back.
void Tspojenidialog::zmenastroje() {
    const bool soubory = providercb->currentData().toString() == sqlite;
    slozkab->setVisible(soubory);
    integrovanechb->setEnabled(!soubory);
    const bool heslo = !soubory && !integrovanechb->isChecked();
    uzivatelle->setEnabled(heslo);
    heslole->setEnabled(heslo);
}

// Works on a copy, so a test and a later save both start from the string as it was read. It
// repeats the conditions of zmenastroje, because a disabled control may still hold a value that
// must not be written.
QString Tspojenidialog::connectionString() const {
    InitString s = m_nastaveni;
    const QString stroj = providercb->currentData().toString();
    if (stroj == sqlserver) {
        // A file that already named a SQL Server provider keeps that name; one switched from
        // SQLite gets MSOLEDBSQL. A name that strojprovidera rejects counts as not SQL Server.
        bool puvodni = false;
        try {
            puvodni = Connection1::strojprovidera(m_puvodniprovider) == Stroj::SQLServer;
        } catch (const Chyba&) {
        }
        s.nastav(klic::provider.toString(), puvodni ? m_puvodniprovider : sqlserverprovider);
    } else if (!stroj.isEmpty()) {
        s.nastav(klic::provider.toString(), stroj);
    }
    s.nastav(klic::dataSource.toString(), serverle->text().trimmed());

    const bool soubory = stroj == sqlite;
    if (!soubory && integrovanechb->isChecked()) {
        // Integrated authentication replaces the stored login, so the user name and password are
        // taken out of the string and do not linger in the file.
        s.nastav(klic::integratedSecurity.toString(), QStringLiteral("SSPI"));
        s.odeber(klic::userId);
        s.odeber(klic::password);
    } else {
        s.odeber(klic::integratedSecurity);
        // An empty value removes the item instead of writing it empty. SQLite passes empty values
        // on purpose, which drops a login left over from a server engine.
        const auto nastavneboodeber = [&s](QStringView klic, const QString& hodnota) {
            if (hodnota.isEmpty())
                s.odeber(klic);
            else
                s.nastav(klic.toString(), hodnota);
        };
        nastavneboodeber(klic::userId, soubory ? QString() : uzivatelle->text().trimmed());
        // Not trimmed, unlike the user name: outer spaces may belong to the password.
        nastavneboodeber(klic::password, soubory ? QString() : heslole->text());
    }
    const QString katalog = databazecb->currentText().trimmed();
    if (katalog.isEmpty())
        s.odeber(klic::initialCatalog);
    else
        s.nastav(klic::initialCatalog.toString(), katalog);
    return s.compose();
}

void Tspojenidialog::vyberslozku() {
    // A cancelled choice returns an empty string and leaves the field as it was.
    const QString slozka = QFileDialog::getExistingDirectory(this, slozkab->text(), serverle->text());
    if (!slozka.isEmpty())
        serverle->setText(QDir::toNativeSeparators(slozka));
}

bool Tspojenidialog::pracuje() const {
    // The pointer itself is the state, set and cleared on the window's thread. Work that has ended
    // still counts as running until the thread object is deleted.
    return m_vlakno != nullptr;
}

// Allows one job at a time: a request made while m_vlakno is set is dropped. prace runs off the
// window's thread and must not touch widgets; hotovo may, and gets an empty chyba on success.
void Tspojenidialog::spustnapozadi(std::function<QStringList()> prace,
                                   std::function<void(const QStringList&, const QString&)> hotovo) {
    if (m_vlakno)
        return;
    struct Vysledek {
        QStringList seznam;
        QString chyba;
    };
    // Owned jointly by the worker and the handler. It needs no lock: the worker writes before it
    // finishes, and the handler reads after waiting for it.
    auto vysledek = std::make_shared<Vysledek>();
    m_vlakno = QThread::create([prace = std::move(prace), vysledek] {
        // An exception leaving the thread's function would end the program, so it is turned into
        // text for hotovo.
        try {
            vysledek->seznam = prace();
        } catch (const Chyba& e) {
            vysledek->chyba = e.zprava();
        } catch (const std::exception& e) {
            vysledek->chyba = QString::fromUtf8(e.what());
        }
    });
    m_vlakno->setObjectName(QStringLiteral("spojenidialog-server"));
    // With this as the context the handler is queued to the window's thread. It deletes the
    // finished thread before calling hotovo, so hotovo could already start another job.
    connect(m_vlakno, &QThread::finished, this, [this, vysledek, hotovo = std::move(hotovo)] {
        pockejnapozadi();
        nactib->setEnabled(true);
        testb->setEnabled(true);
        prubehpb->hide();
        hotovo(vysledek->seznam, vysledek->chyba);
    });
    nactib->setEnabled(false);
    testb->setEnabled(false);
    prubehpb->show();
    vysledekl->setText(message(85));
    m_vlakno->start();
}

// Blocks until the worker ends, then deletes it. The queued finished handler may arrive after
// accept has already waited here; the null check makes that second call do nothing.
void Tspojenidialog::pockejnapozadi() {
    if (!m_vlakno)
        return;
    // The work gives up after the login time-out, so this wait ends.
    m_vlakno->wait();
    delete m_vlakno;
    m_vlakno = nullptr;
}

void Tspojenidialog::nactidatabaze() {
    // Read here because widgets belong to the window's thread; the worker gets its own copy.
    const QString s = connectionString();
    spustnapozadi([s] { return seznamdatabazi(s); },
                  [this](const QStringList& seznam, const QString& chyba) {
                      // Success clears the waiting message; an error replaces it and leaves the
                      // old list in place.
                      vysledekl->setText(chyba);
                      if (!chyba.isEmpty())
                          return;
                      // Clearing and refilling the list changes the edit text, so the name is put
                      // back afterwards, even when the server does not list it.
                      const QString vybrana = databazecb->currentText();
                      databazecb->clear();
                      databazecb->addItems(seznam);
                      databazecb->setEditText(vybrana);
                  });
}

void Tspojenidialog::testujspojeni() {
    const QString s = connectionString();
    spustnapozadi(
        [s] {
            // Only an exception counts as failure here; the empty list merely fits the signature
            // of spustnapozadi.
            zkusspojeni(s);
            return QStringList();
        },
        [this](const QStringList&, const QString& chyba) {
            vysledekl->setText(chyba.isEmpty() ? message(84) : chyba);
        });
}

// A running request is waited for before saving. If writing fails, the early return keeps the
// dialog open with its values, since QDialog::accept is what closes it.
void Tspojenidialog::accept() {
    pockejnapozadi();
    try {
        zapisudlsoubor(m_soubor, connectionString());
    } catch (const Chyba& e) {
        Hlaseni::show(e.zprava(), message(0), Hlaseni::Druh::chyba);
        return;
    }
    QDialog::accept();
}

// Escape and closing the window also come through here in a QDialog, so the worker is waited for
// on those ways out too.
void Tspojenidialog::reject() {
    pockejnapozadi();
    QDialog::reject();
}
