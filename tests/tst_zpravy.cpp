/*
 * Checks the numbered message table by reading the same entries in three ways: the free function
 * message(), the member of a live Tdm and the static Tdm::designText(). One table-driven test
 * compares exact texts, another walks the whole index range and checks only the form of each
 * entry, and the rest cover a missing Tdm and an empty text handed to Hlaseni. The tests share no
 * fields, but Tdm::instance() and the Hlaseni record list outlive a single test. Each test
 * therefore keeps its Tdm local and puts the test mode of Hlaseni back.
 */
#include "app/Hlaseni.h"
#include "app/Tdm.h"

#include <QTest>

// Qt Test runs the private slots in the order of declaration and treats a slot ending in _data as
// the row source of its namesake. bezDatovehoModulu() relies on every Tdm made by tabulka() being
// destroyed by then, as it starts by expecting no instance.
class TestZpravy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row is named after its message number, so a failure report points straight at the
    // entry. Numbers without a row, such as 6 and 12, have no exact text checked here;
    // tvarTabulky() still checks their form.
    void tabulka_data() {
        QTest::addColumn<int>("n");
        // The column has to be QString although the rows stream plain literals: Qt Test converts a
        // const char* to QString as UTF-8. This source must stay saved as UTF-8, or the accented
        // texts stop matching.
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "chyba";
        QTest::newRow("1") << 1 << "informace";
        QTest::newRow("2") << 2 << "varování";
        QTest::newRow("3") << 3 << "otázka";
        // Adjacent literals are joined without a separator, so the space before the closing quote
        // belongs to the message. Without it "následně" and "zobrazeny" would run together and the
        // comparison would fail.
        QTest::newRow("4") << 4
                           << "Připojení k databázi se nezdařilo. Bude zobrazeno chybové hlášení a následně "
                              "zobrazeny možnosti nastavení připojení k databázi.";
        QTest::newRow("5")
            << 5
            << "Byla nalezena lokální databáze SQL 2012 LocalDB, má se použít ? Tuto možnost "
               "vyberte pouze v případě, že nemáte k dispozici SQL server. Lokální databáze se "
               "používá pro účely vyzkoušení programu nebo jednouživatelskou instalaci bez "
               "propojení přes síť.";
        QTest::newRow("7") << 7
                           << "Připojení na lokální databázi se nepodařílo vytvořit automaticky. Je možné ho "
                              "vytvořit ručně dle dokumentace.";
        QTest::newRow("8") << 8 << "Schéma neexistuje.";
        QTest::newRow("9") << 9 << "Databáze neexistuje a nepodařilo se ji vytvořit automaticky.";
        QTest::newRow("10") << 10 << "přidat složku";
        QTest::newRow("11") << 11 << "Opravdu odstranit soubor ? Tato operace je nevratná.";
        QTest::newRow("13") << 13 << "Soubor se změnil, chcete ho aktualizovat v databázi ?";
        QTest::newRow("14") << 14 << "Opravdu odstranit složku a vše co obsahuje ?";
        QTest::newRow("15") << 15 << "Není vybraná žádná složka.";
        QTest::newRow("18") << 18 << "shrink databáze";
        QTest::newRow("20") << 20 << "Chcete ji nainstalovat?";
        QTest::newRow("23") << 23 << "databáze";
        QTest::newRow("24") << 24 << "Quorvel v databázi";
        QTest::newRow("29") << 29 << "Zadejte název nové databáze:";
        QTest::newRow("30") << 30 << "Byla vytvořena nová databáze.";
        QTest::newRow("31") << 31 << "Databázi můžete vybrat v nastavení.";
        QTest::newRow("35") << 35 << "Prosím čekejte.";
        QTest::newRow("38") << 38 << "Typ uživatele musí být zadán.";
        QTest::newRow("42") << 42 << "Odstranit uživatele?";
        QTest::newRow("44") << 44 << "špatné heslo nebo pin";
        QTest::newRow("46") << 46 << "hodnoty se neshodují";
        QTest::newRow("48") << 48 << "Heslo nesplňuje minimální požadavky.";
        QTest::newRow("49")
            << 49
            << "Nebyla nalezena konfigurace s připojením k databázi. Vyčkejte dokončení detekce a "
               "zobrazení dialogu pro ruční nastavení. Tato operace může trvat asi minutu.";
        QTest::newRow("50") << 50 << "otevírání souboru";
        QTest::newRow("51") << 51 << "aktualizace záznamu";
        QTest::newRow("53") << 53 << "stahování souboru";
        QTest::newRow("54") << 54 << "stahování dokončeno";
        // Number 55 lies inside the table yet has no text, unlike the last three rows, which are
        // empty because their numbers are out of range.
        QTest::newRow("55 empty") << 55 << "";
        QTest::newRow("56")
            << 56 << "Soubor mezitím v databázi změnil jiný uživatel. Co chcete udělat se svými změnami?";
        QTest::newRow("65 settings unreadable")
            << 65
            << "Soubor s nastavením nelze přečíst, platí výchozí nastavení a správa uživatelů je zapnutá:";
        // The place markers are compared as they stand, since nothing here calls arg(). A
        // translation or edit that drops or renumbers %1 to %3 fails this row.
        QTest::newRow("66") << 66 << "Připojení k %1 „%2“ se nezdařilo: %3";
        QTest::newRow("83") << 83 << "Nastavení připojení je uloženo v souboru %1.";
        QTest::newRow("85") << 85 << "Zkouším spojení, prosím čekejte.";
        QTest::newRow("86") << 86 << "Databáze „%1“ již existuje. Zvolte jiný název databáze.";
        QTest::newRow("88") << 88 << "Přepnutí do databáze „%1“ se nezdařilo: %2";
        QTest::newRow("92") << 92 << "Dotaz na počet řádků nevrátil žádný výsledek.";
        QTest::newRow("93") << 93 << "Databáze nevrátila číslo nově přidaného souboru.";
        QTest::newRow("94") << 94 << "%1 – %2 z %3, %4/s";
        QTest::newRow("96") << 96 << "Právě probíhá přenos souboru. Chcete ho zrušit a zavřít program?";
        QTest::newRow("97")
            << 97
            << "Soubor byl mezitím v databázi odstraněn nebo nahrazen jiným, změny do něj nelze "
               "uložit. Chcete změněnou kopii uložit jinam?";
        QTest::newRow("98")
            << 98
            << "Soubor %1 se během čtení změnil: při otevření měl %2 bajtů, přečteno bylo %3. Soubor nebyl "
               "uložen.";
        QTest::newRow("99")
            << 99
            << "Hodnotu položky připojovacího řetězce %1 nelze předat ovladači FreeTDS, obsahuje "
               "„};“ nebo znak NUL.";
        QTest::newRow("100") << 100
                             << "Za heslem (Password) stojí položka bez „=“. Heslo se středníkem napište do "
                                "uvozovek.";
        QTest::newRow("101") << 101 << "Kontrola aktualizace se nezdařila: server aktualizací není dostupný.";
        QTest::newRow("102")
            << 102 << "Kontrola aktualizace se nezdařila: server aktualizací neodpověděl v časovém limitu.";
        QTest::newRow("103") << 103
                             << "Kontrola aktualizace se nezdařila: server aktualizací odpověděl chybou.";
        QTest::newRow("104")
            << 104 << "Kontrola aktualizace se nezdařila: odpověď serveru není podepsána klíčem výrobce.";
        QTest::newRow("105")
            << 105
            << "Kontrola aktualizace se nezdařila: server nabízí starší vydání, než jaké program "
               "už přijal.";
        QTest::newRow("106") << 106
                             << "Kontrola aktualizace se nezdařila: platnost odpovědi serveru vypršela.";
        QTest::newRow("107") << 107 << "Kontrola aktualizace se nezdařila: odpověď serveru je neplatná.";
        QTest::newRow("108") << 108 << "Kontrola aktualizace se nezdařila: %1";
        QTest::newRow("109") << 109 << "Soubor už v databázi není.";
        // The ellipsis is one character here, while row 125 ends in three full stops. The
        // comparison is exact, so the two forms can't be swapped.
        QTest::newRow("110") << 110 << "… a %1 dalších";
        QTest::newRow("111") << 111 << "Upravuje se v jiném programu: %1";
        QTest::newRow("112") << 112 << "změněno";
        QTest::newRow("113") << 113 << "beze změny";
        QTest::newRow("114") << 114 << "hotovo";
        QTest::newRow("115") << 115 << "Úpravy jsou hotové: změněný soubor uložit do databáze";
        QTest::newRow("116") << 116 << "zahodit";
        QTest::newRow("117") << 117 << "Zavřít úpravy a smazat dočasnou kopii";
        QTest::newRow("118") << 118 << "hledat ve všech složkách";
        QTest::newRow("119") << 119 << "složka";
        QTest::newRow("120") << 120 << "název souboru";
        QTest::newRow("121") << 121 << "filtr";
        QTest::newRow("122") << 122 << "Používáte aktuální verzi programu.";
        QTest::newRow("123") << 123 << "Aktualizace se nezdařila, zkuste to prosím později. - %1";
        QTest::newRow("124") << 124 << "chyba akualizace";
        QTest::newRow("125") << 125 << "Stahuje se aktualizace, prosím čekejte...";
        QTest::newRow("126") << 126 << "Nastala chyba:%1";
        QTest::newRow("127") << 127 << "Chyba";
        QTest::newRow("128") << 128 << "instaluje se aktualizace...";
        QTest::newRow("129") << 129 << "%1: soubor je otevřená databáze, nelze ho uložit.";
        QTest::newRow("130") << 130 << "%1: soubor je otevřená databáze, nelze ho nahradit.";
        QTest::newRow("131") << 131 << "%1: soubor skončil dřív, než udává jeho velikost";
        // The backslashes exist only in the C++ literal. The text itself holds plain double
        // quotes, which is why it also passes the ban on backslashes in tvarTabulky().
        QTest::newRow("132") << 132
                             << "Pro soubor \"%1\" (%2) není nastaven žádný program, který by ho otevřel.";
        QTest::newRow("133") << 133 << "Nelze vytvořit dočasnou složku v %1.";
        QTest::newRow("134")
            << 134
            << "%1: soubor má %2 bajtů, mnohem víc než kterýkoli soubor s připojením, a nebyl přečten.";
        QTest::newRow("135") << 135 << "Chyba při stahování z adresy %1 (%2)";
        QTest::newRow("136") << 136 << "odpověď je delší než %1 bajtů";
        QTest::newRow("137") << 137 << "server přestal posílat data";
        QTest::newRow("138") << 138 << "server neodpověděl v časovém limitu";
        QTest::newRow("139") << 139 << "požadavek byl zrušen";
        QTest::newRow("140") << 140 << "stav HTTP %1";
        QTest::newRow("141") << 141 << "žádná odpověď HTTP";
        QTest::newRow("142") << 142 << "%1: není pořadové číslo";
        QTest::newRow("143") << 143 << "Soubor %1 není uveden v podepsané aktualizaci";
        QTest::newRow("144") << 144 << "Stažený soubor %1 neodpovídá podepsané aktualizaci";
        QTest::newRow("145") << 145 << "Položka souborů aktualizace „%1“ nemá tvar vzdálený=místní";
        QTest::newRow("146") << 146 << "Název souboru aktualizace „%1“ vede mimo složku programu";
        QTest::newRow("147") << 147
                             << "Název souboru aktualizace „%1“ označuje vlastní data programu, která "
                                "aktualizace nikdy nenahrazuje";
        // Valid numbers run from 0 to 200, so 201 is the first one outside and catches a bound
        // check that is off by one. The next two rows try a number far beyond the end and one
        // below zero; all three must give an empty text.
        QTest::newRow("201 past the end") << 201 << "";
        QTest::newRow("far past the end") << 100000 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void tabulka() {
        QFETCH(int, n);
        QFETCH(QString, text);
        // With this object alive, message(n) is tested while a data module exists;
        // bezDatovehoModulu() covers the same function without one. A new Tdm is built for each
        // row.
        Tdm dm;
        QCOMPARE(message(n), text);
        QCOMPARE(dm.message(n), text);
        QCOMPARE(Tdm::designText(n), text);
    }

    // Before the data module exists (and after it is gone) message(N) still gives the design text.
    void bezDatovehoModulu() {
        // This also fails if a Tdm destroyed in an earlier test left its pointer behind.
        QCOMPARE(Tdm::instance(), nullptr);
        QCOMPARE(message(13), QStringLiteral("Soubor se změnil, chcete ho aktualizovat v databázi ?"));
        // QString compares a null and an empty string as equal, so this accepts either form.
        QCOMPARE(message(55), QString());
        {
            // The inner block sets the lifetime: the destructor runs at its closing brace, so the
            // check after it sees the state once the object is gone. Without the block, instance()
            // would still be expected to return &dm there.
            Tdm dm;
            QCOMPARE(Tdm::instance(), &dm);
        }
        QCOMPARE(Tdm::instance(), nullptr);
        QCOMPARE(message(0), QStringLiteral("chyba"));
    }

    // The shape of the whole table: the system's 56 entries (the last of them empty) and the program's own
    // after them; only entry 55 empty, single lines without escape codes or stray white space at either end.
    void tvarTabulky() {
        // The count is written out on purpose as a number, so a new message makes this line fail.
        // The rows that use 201 as the first number past the end have to move along with it.
        QCOMPARE(Tdm::pocetZprav, 201);
        for (int n = 0; n < Tdm::pocetZprav; ++n) {
            const QString text = Tdm::designText(n);
            // Works in both directions: a text appearing at 55 fails, and so does an empty entry
            // anywhere else. For n = 54 both sides are false, for n = 55 both are true.
            QCOMPARE(text.isEmpty(), n == 55);
            QCOMPARE(text, text.trimmed());
            // The number goes into the failure text because the loop runs as a single test and
            // would otherwise not tell which entry broke the rule.
            QVERIFY2(!text.contains(u'\n') && !text.contains(u'\\'), qPrintable(QString::number(n)));
        }
        QCOMPARE(Tdm::designText(Tdm::pocetZprav), QString());
    }

    // The two ways to get an empty text: an entry that is empty in the table, and a number just
    // past its end.
    void prazdneHlaseni_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("55") << 55;
        QTest::newRow("201") << 201;
    }
    // An empty message must still leave one record with its caption, not be dropped silently.
    void prazdneHlaseni() {
        QFETCH(int, n);
        Tdm dm;
        Hlaseni::setTestovaciRezim(true);
        // The record list is static, so it is emptied first; the size check below then counts this
        // call alone.
        Hlaseni::vycisti();
        Hlaseni::show(message(n), message(0), Hlaseni::Druh::chyba);
        // The records are copied and the test mode switched off before any comparison. A failing
        // QCOMPARE returns from the function at once, which would leave the mode on for whatever
        // runs next.
        const QList<Hlaseni::Zaznam> zaznamy = Hlaseni::zaznamy();
        Hlaseni::setTestovaciRezim(false);
        // The size is checked before first(), which must not be called on an empty list.
        QCOMPARE(zaznamy.size(), 1);
        QCOMPARE(zaznamy.first().text, QString());
        QCOMPARE(zaznamy.first().caption, QStringLiteral("chyba"));
    }
};

// Runs on QCoreApplication, so no display is needed, and no widget may be created in these tests.
QTEST_GUILESS_MAIN(TestZpravy)
#include "tst_zpravy.moc"
