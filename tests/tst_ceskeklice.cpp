#include "app/mrizky/filtr.h"
#include "util/ceskeklice.h"

#include <QTest>

#include <algorithm>

// The places of texts in Czech order: the same order as the collation the lists and the database compare
// by, equal texts sharing a place, empty values first.
class TestCeskeklice : public QObject {
    Q_OBJECT

    // Names of every sort the collation treats apart: "ch" after "h", letter case, accents and háčky,
    // digits, spaces and punctuation, long shared beginnings, and texts that are equal to it.
    static QStringList nazvy() {
        QStringList n = {
            "Chata",     "chata",     "CHATA",     "cHata",      "hrad",   "Hrad",   "hrát",   "chůze",
            "cibule",    "čaj",       "Čaj",       "caj",        "cAJ",    "ca",     "c",      "č",
            "h",         "ch",        "i",         "izba",       "Izba",   "íba",    "ř",      "r",
            "rum",       "řeka",      "reka",      "s",          "š",      "z",      "ž",      "zebra",
            "Žebra",     "a",         "á",         "A",          "Á",      "ab",     "áb",     "e",
            "é",         "ě",         "E",         "Ě",          "resume", "résumé", "Résumé", "1",
            "10",        "2",         "02",        "1.pdf",      "1 pdf",  "1-pdf",  "1_pdf",  "1,pdf",
            "a b",       "a-b",       "a_b",       "a.b",        "ab.",    "",       " ",      "  ",
            "-",         "_",         ".",         "(poznámka)", "[x]",    "x+y",    "x&y",    "č.j. 12/2024",
            "Účty 2024", "účty 2024", "ucty 2024", "Úvod",       "ů",      "u",      "ú",      "dž",
            "d",         "dz",        "ß",         "ss",         "æ",      "ae",     "ﬁ",      "fi",
            "Ω",         "ω",         "日本",      "🙂",       "ch1",    "c h",    "cH"};
        for (int i = 0; i < 40; ++i)
            n << QString("dokument %1.pdf").arg((i * 7919) % 1000003)
              << QString("Dokument %1.PDF").arg((i * 7907) % 1000003);
        return n;
    }

    static int znamenko(int x) { return (x > 0) - (x < 0); }

private Q_SLOTS:
    // Every pair of texts is in the same order as the collation puts it, whether the text came as UTF-16
    // or as UTF-8.
    void shodaskolaci_data() {
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("jenascii");
        QTest::newRow("UTF-16") << false << false;
        QTest::newRow("UTF-8") << true << false;
        // Texts of printable ASCII alone are ordered by their characters' places, without ICU's keys.
        QTest::newRow("UTF-16, ASCII alone") << false << true;
        QTest::newRow("UTF-8, ASCII alone") << true << true;
    }
    void shodaskolaci() {
        QFETCH(bool, utf8);
        QFETCH(bool, jenascii);
        QStringList n = nazvy();
        if (jenascii) {
            n.removeIf([](const QString& t) {
                return std::any_of(t.cbegin(), t.cend(),
                                   [](QChar c) { return c.unicode() < 0x20 || c.unicode() > 0x7e; });
            });
            // Every printable character beside every other, "c" and "h" in all their cases.
            for (char16_t a = 0x20; a < 0x7f; ++a)
                for (const char16_t b : {u'h', u'H', u'c', u'C', u'a', u'0', u' ', u'.', u'-', u'_', u'~'})
                    n << (QString(QChar(a)) + QChar(b)) << (QString(QChar(b)) + QChar(a) + QChar(u'h'));
        }
        Ceskeklice klice(n.size() + 1);
        for (const QString& t : n) {
            if (utf8)
                klice.pridejutf8(t.toUtf8());
            else
                klice.pridej(t);
        }
        klice.pridejprazdny();
        const QList<int> mista = klice.poradi();
        QCOMPARE(mista.size(), n.size() + 1);
        for (int i = 0; i < n.size(); ++i) {
            QVERIFY2(mista[n.size()] < mista[i], qPrintable(n[i]));
            for (int j = 0; j < n.size(); ++j)
                QVERIFY2(znamenko(mista[i] - mista[j]) == znamenko(porovnejcesky(n[i], n[j])),
                         qPrintable(n[i] + " / " + n[j]));
        }
    }

    // The places themselves, as a user sees the order.
    void poradi_data() {
        QTest::addColumn<QStringList>("texty");
        QTest::addColumn<QList<int>>("mista");
        // Empty values (null) take the place 0.
        QTest::newRow("ch after h") << QStringList{"Chata", "hrad", "čaj", "cibule", "izba", {}}
                                    << QList<int>{4, 3, 2, 1, 5, 0};
        QTest::newRow("case is equal")
            << QStringList{"CHATA", "chata", "Chata", "hrad", {}} << QList<int>{2, 2, 2, 1, 0};
        QTest::newRow("accents after the letter")
            << QStringList{"résumé", "resume", "reseda", "rum", {}} << QList<int>{3, 2, 1, 4, 0};
        QTest::newRow("digits one by one")
            << QStringList{"10", "9", "1", "01", {}} << QList<int>{3, 4, 2, 1, 0};
        QTest::newRow("shared beginnings")
            << QStringList{"dokument 20.pdf", "dokument 3.pdf", "dokument 2.pdf", "Dokument 2.PDF", {}}
            << QList<int>{2, 3, 1, 1, 0};
    }
    void poradi() {
        QFETCH(QStringList, texty);
        QFETCH(QList<int>, mista);
        Ceskeklice klice(texty.size());
        for (const QString& t : texty) {
            if (t.isNull())
                klice.pridejprazdny();
            else
                klice.pridej(t);
        }
        QCOMPARE(klice.poradi(), mista);
    }
};

QTEST_GUILESS_MAIN(TestCeskeklice)
#include "tst_ceskeklice.moc"
