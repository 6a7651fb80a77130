/*
 * Feeds a table of connection strings to upravconnectionstring() and compares each result with the
 * exact text expected. Qt Test calls cisteni_data() first, then runs cisteni() once for each row,
 * which fetches the two columns by name. Together the rows fix the rule: the string is split at
 * semicolons outside quotes, an item whose key contains one of the unwanted phrases is dropped
 * whatever its case, and the other items keep their text and order. No database is opened.
 */
#include "util/fce_import_so.h"

#include <QTest>

class TestUpravConnectionString : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cisteni_data() {
        QTest::addColumn<QString>("s");
        QTest::addColumn<QString>("ocekavane");
        // Without a semicolon the result is empty, even for a well-formed single item.
        QTest::newRow("no separator") << "Provider=SQLite"
                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("kept as is") << "Provider=SQLite;Data Source=/opt/qvl"
                                    << "Provider=SQLite;Data Source=/opt/qvl";
        // One semicolon separates two empty items; both are kept, so joining them gives it back.
        QTest::newRow("only a separator") << ";"
                                          << ";";
        QTest::newRow("Server SPN") << "Provider=SQLNCLI11;Server SPN=x;Data Source=a"
                                    << "Provider=SQLNCLI11;Data Source=a";
        QTest::newRow("Initial File Name") << "A=1;Initial File Name=c:\\x.mdf;B=2"
                                           << "A=1;B=2";
        QTest::newRow("Access Token") << "Access Token=abc;A=1"
                                      << "A=1";
        QTest::newRow("Login Prompt, other case") << "A=1;LOGIN PROMPT=False;B=2"
                                                  << "A=1;B=2";
        // Dropping the last item takes the separator before it too, so no semicolon trails.
        QTest::newRow("Login Prompt, last") << "A=1;login prompt=true"
                                            << "A=1";
        // Only the key is searched: here the phrase stands in the value of Description.
        QTest::newRow("text inside a value kept") << "A=1;Description=see server spn here;B=2"
                                                  << "A=1;Description=see server spn here;B=2";
        // The phrase need not be the whole key; containing it is enough.
        QTest::newRow("text inside a key, mixed case") << "A=1;my Access TOKEN x=1"
                                                       << "A=1";
        // Splitting at the quoted semicolon would leave Y=2" behind as an item of its own.
        QTest::newRow("Extended Properties with ;") << "A=1;Extended Properties=\"X=1;Y=2\";B=3"
                                                    << "A=1;B=3";
        QTest::newRow("trailing ; kept") << "Provider=SQLite;Data Source=/opt/qvl;"
                                         << "Provider=SQLite;Data Source=/opt/qvl;";
        // Three items, the last one empty: A=1 and the empty one remain and join to "A=1;".
        QTest::newRow("trailing ; after a dropped item") << "A=1;Login Prompt=1;"
                                                         << "A=1;";
        QTest::newRow("empty items kept") << "A=1;;B=2"
                                          << "A=1;;B=2";
        QTest::newRow("everything dropped") << "Server SPN=1;Login Prompt=0"
                                            << "";
        QTest::newRow("native client") << "Provider=SQLNCLI11.1;Integrated Security=SSPI;Persist Security "
                                          "Info=False;User ID=\"\";Initial Catalog=qvl;Data "
                                          "Source=srv\\SQLEXPRESS;Initial File Name=\"\";Server SPN=\"\""
                                       << "Provider=SQLNCLI11.1;Integrated Security=SSPI;Persist Security "
                                          "Info=False;User ID=\"\";Initial Catalog=qvl;Data "
                                          "Source=srv\\SQLEXPRESS";
        // Quoted values stay whole, as written, whatever they hold.
        QTest::newRow("quoted ; in a password") << "Provider=SQLNCLI11;Password=\"p;w=1\";User ID=sa"
                                                << "Provider=SQLNCLI11;Password=\"p;w=1\";User ID=sa";
        QTest::newRow("quoted item in a password")
            << "Provider=SQLNCLI11;Password=\"x;User ID=evil\";User ID=sa"
            << "Provider=SQLNCLI11;Password=\"x;User ID=evil\";User ID=sa";
        // The same phrase rule spares the quoted text and still removes the real Server SPN item
        // after it.
        QTest::newRow("dropped text in a quoted password")
            << "Provider=SQLNCLI11;Password=\"a;Login Prompt=1\";Server SPN=\"\";User ID=sa"
            << "Provider=SQLNCLI11;Password=\"a;Login Prompt=1\";User ID=sa";
        QTest::newRow("dropped text in a plain password") << "Password=my Access Token;A=1"
                                                          << "Password=my Access Token;A=1";
        QTest::newRow("single quotes, doubled inside") << "Password='it''s;x';Server SPN=a;B=2"
                                                       << "Password='it''s;x';B=2";
        // Of the three closing quotes the first two are one literal quote and the third ends the
        // value, so the next semicolon separates again.
        QTest::newRow("doubled double quotes") << "Password=\"say \"\"a;b\"\"\";Login Prompt=0"
                                               << "Password=\"say \"\"a;b\"\"\"";
        QTest::newRow("blank before the quote") << "Password= \"a;b\";Access Token=t"
                                                << "Password= \"a;b\"";
        // With no closing quote Login Prompt=1 belongs to the password, so it stays.
        QTest::newRow("unclosed quote runs to the end") << "A=1;Password=\"a;Login Prompt=1"
                                                        << "A=1;Password=\"a;Login Prompt=1";
        // Whether the key is read as "Server SPN" or "Server SPN=x", it contains the phrase.
        QTest::newRow("doubled = in a key") << "Server SPN==x=1;A=1"
                                            << "A=1";
        QTest::newRow("diacritics") << "Provider=PostgreSQL;Initial Catalog=účetnictví"
                                    << "Provider=PostgreSQL;Initial Catalog=účetnictví";
    }
    void cisteni() {
        QFETCH(QString, s);
        QFETCH(QString, ocekavane);
        // QString counts null and empty as equal, so rows expecting "" accept either.
        QCOMPARE(upravconnectionstring(s), ocekavane);
    }
};

QTEST_GUILESS_MAIN(TestUpravConnectionString)
#include "tst_upravconnectionstring.moc"
