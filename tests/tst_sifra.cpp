/*
 * Checks the text cipher from its parts up to whole texts: the MD5 digest, the letter and digit
 * rotation, the step for one character, the key stream, and then enciphering and deciphering. The
 * stream starts with the rotated digest of the key text and grows in blocks of 32 characters, each
 * derived from all the blocks before it; every text position takes the stream character at the
 * same index. Most checks have a slot of rows ending in _data, and Qt Test runs the slot of the
 * same name once for each row. Expected values are either fixed texts or rebuilt from the smaller
 * functions, so a fault in a small function usually shows in its own test as well as in the later
 * ones.
 */
#include "util/fce_import_so.h"
#include "util/sifra.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The key stream of the key text "abc" begins with rot13rot5 of the digest of "abc".
const QString proudAbc = QStringLiteral("455605438PQ79SO5Q1418S2Q73R62S27");

// True when each character lies in 0x20 to 0x7E, the 95 characters the cipher permutes. An empty
// text passes too, so callers that need content must check the length themselves.
bool jetisknutelneascii(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Builds delka UTF-16 units from the caller's generator, so the same seed gives the same texts.
// About half the units are printable ASCII, a quarter come from zvlastni and a quarter are
// arbitrary.
QString nahodnytext(QRandomGenerator& g, qsizetype delka) {
    static const QString zvlastni = QStringLiteral("\r\n\tčřžýáíéěůúťďňČŘŽ€\u00A0\uFFFF");
    QString text;
    for (qsizetype i = 0; i < delka; ++i) {
        switch (g.bounded(4)) {
        case 0:
            text.append(zvlastni[g.bounded(int(zvlastni.size()))]);
            break;
        case 1:
            // The bound is exclusive, so 0xFFFF can still be drawn. Lone surrogates can come up as
            // well, which means the text need not be valid UTF-16 and the cipher has to work unit
            // by unit.
            text.append(QChar(char16_t(g.bounded(0x10000))));
            break;
        default:
            text.append(QChar(char16_t(0x20 + g.bounded(95))));
        }
    }
    return text;
}

} // namespace

class TestSifra : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void md5_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ocekavane");
        // Test vectors of RFC 1321, in upper case.
        QTest::newRow("empty") << ""
                               << "D41D8CD98F00B204E9800998ECF8427E";
        QTest::newRow("a") << "a"
                           << "0CC175B9C0F1B6A831C399E269772661";
        QTest::newRow("abc") << "abc"
                             << "900150983CD24FB0D6963F7D28E17F72";
        QTest::newRow("message digest") << "message digest"
                                        << "F96B697D7CB7938D525A2F31AAF161D0";
    }
    void md5() {
        QFETCH(QString, text);
        QFETCH(QString, ocekavane);
        QCOMPARE(getmd5(text), ocekavane);
    }

    void md5NonAsciiIsQuestionMark_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sOtaznikem");
        // Only the last character is outside ASCII here, so the expected text differs from the
        // input in just that place.
        QTest::newRow("č") << "heslo č"
                           << "heslo ?";
        QTest::newRow("several") << "Žluťoučký kůň"
                                 << "?lu?ou?k? k??";
        QTest::newRow("0x80") << QString(QChar(char16_t(0x80))) << "?";
        QTest::newRow("surrogate pair counts twice") << QString::fromUtf16(u"x\U0001F600") << "x??";
    }
    void md5NonAsciiIsQuestionMark() {
        QFETCH(QString, text);
        QFETCH(QString, sOtaznikem);
        QCOMPARE(getmd5(text), getmd5(sOtaznikem));
        // Dropping the last character must change the digest. This shows that a replaced character
        // still counts and is not skipped; for the row 0x80 the shortened text is empty.
        QVERIFY(getmd5(text) != getmd5(text.left(text.size() - 1)));
    }

    void rot13rot5Table_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ocekavane");
        QTest::newRow("digest of abc") << "900150983CD24FB0D6963F7D28E17F72" << proudAbc;
        // The two halves of the alphabet swap at their edges: A becomes N, M becomes Z, N becomes
        // A and Z becomes M, with the letter case kept.
        QTest::newRow("letter bounds") << "AMNZamnz"
                                       << "NZAMnzam";
        // Digits move by 5 modulo 10: 0 to 5, 4 to 9, 5 to 0 and 9 to 4.
        QTest::newRow("digit bounds") << "0459"
                                      << "5904";
        // These are the direct neighbours of the ranges A to Z, a to z and 0 to 9, so a bound that
        // is off by one would change one of them.
        QTest::newRow("others unchanged") << "@[`{/:č \r\n~"
                                          << "@[`{/:č \r\n~";
        QTest::newRow("empty") << ""
                               << "";
    }
    void rot13rot5Table() {
        QFETCH(QString, text);
        QFETCH(QString, ocekavane);
        QCOMPARE(rot13rot5(text), ocekavane);
        // The rotation is its own inverse, because 13 is half of 26 letters and 5 is half of 10
        // digits. There is therefore no separate function for the way back.
        QCOMPARE(rot13rot5(ocekavane), text);
    }

    void znak_data() {
        QTest::addColumn<QChar>("c");
        QTest::addColumn<QChar>("k");
        QTest::addColumn<QChar>("sifra");
        // Counted from the space, the character has index 0 and the code of "0" is 48; 0 + 48 =
        // 48, and 0x20 + 48 is "P".
        QTest::newRow("space with 0") << QChar(u' ') << QChar(u'0') << QChar(u'P');
        // This row wraps round: index 94 plus 83, the code of "S", is 177, and 177 modulo 95 is
        // 82, which gives 0x20 + 82, the letter "r".
        QTest::newRow("~ with S") << QChar(u'~') << QChar(u'S') << QChar(u'r');
        QTest::newRow("line feed") << QChar(u'\n') << QChar(u'7') << QChar(u'\n');
        QTest::newRow("carriage return") << QChar(u'\r') << QChar(u'S') << QChar(u'\r');
        QTest::newRow("č") << QChar(u'č') << QChar(u'0') << QChar(u'č');
        // DEL is 0x7F, the first code above the alphabet, so it has to pass through unchanged.
        QTest::newRow("DEL") << QChar(u'\x7F') << QChar(u'0') << QChar(u'\x7F');
    }
    void znak() {
        QFETCH(QChar, c);
        QFETCH(QChar, k);
        QFETCH(QChar, sifra);
        QCOMPARE(sifrujznak(c, k, true), sifra);
        QCOMPARE(sifrujznak(sifra, k, false), c);
    }

    // Every key-stream character permutes the alphabet, and deciphering undoes it.
    void znakIsPermutationOfAlphabet() {
        // The stream holds only these 16 characters: the rotation keeps digits as digits and turns
        // the hexadecimal letters A to F into N to S.
        const QString klicoveZnaky = QStringLiteral("0123456789NOPQRS");
        for (QChar k : klicoveZnaky) {
            QSet<char16_t> obrazy;
            for (char16_t u = 0x20; u <= 0x7E; ++u) {
                const QChar s = sifrujznak(QChar(u), k, true);
                QVERIFY(s.unicode() >= 0x20 && s.unicode() <= 0x7E);
                QCOMPARE(sifrujznak(s, k, false), QChar(u));
                obrazy.insert(s.unicode());
            }
            // 95 inputs with 95 different images, all inside the alphabet, leave no character out
            // and map no two to the same one.
            QCOMPARE(obrazy.size(), 95);
        }
    }

    void keyStreamBlocks_data() {
        QTest::addColumn<int>("delka");
        QTest::addColumn<int>("bloku");
        // Even a length of 0 gives one whole block. Otherwise the length is rounded up to full
        // blocks, so 33 gives 2 blocks, or 64 characters.
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("32") << 32 << 1;
        QTest::newRow("33") << 33 << 2;
        QTest::newRow("64") << 64 << 2;
        QTest::newRow("65") << 65 << 3;
        QTest::newRow("200 blocks") << 6400 << 200;
    }
    void keyStreamBlocks() {
        QFETCH(int, delka);
        QFETCH(int, bloku);
        const QString proud = klicovyproud(QStringLiteral("abc"), delka);
        QCOMPARE(proud.size(), 32 * bloku);
        QCOMPARE(proud.left(32), proudAbc);
        // Each further block is the rotated digest of the whole stream before it.
        for (int b = 1; b < bloku; ++b)
            QCOMPARE(proud.mid(32 * b, 32), rot13rot5(getmd5(proud.left(32 * b))));
        for (QChar c : proud)
            QVERIFY(QStringLiteral("0123456789NOPQRS").contains(c));
    }

    // With the key "abc" the stream has "0" at position 5 and "S" at position 14, so the worked steps show
    // up at those places of the output; the tabs around them keep their places and use up the stream.
    void workedStepsThroughText() {
        QString text(32, u'\t');
        // Index 4 is the fifth place, where the stream of "abc" has "0"; index 13 below is the
        // fourteenth, where it has "S".
        text[4] = u' ';
        text[13] = u'~';
        QString ocekavane(32, u'\t');
        ocekavane[4] = u'P';
        ocekavane[13] = u'r';
        QCOMPARE(sifruj(text, QStringLiteral("abc"), true), ocekavane);
        QCOMPARE(sifruj(ocekavane, QStringLiteral("abc"), false), text);
    }

    void eachPositionUsesItsKeyCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("32 characters") << QString(32, u'A');
        QTest::newRow("33 characters") << QString(33, u'A');
        // The line feed at the start stays as it is but still uses up the first stream character.
        // If it did not, every later character would be ciphered with the wrong one.
        QTest::newRow("line break first") << QStringLiteral("\nProvider=SQLite;Data Source=/tmp/x\r\n");
        QTest::newRow("diacritics between") << QStringLiteral("Initial Catalog=účtenky;User ID=ž");
    }
    void eachPositionUsesItsKeyCharacter() {
        QFETCH(QString, text);
        const QString klic = klicovytext();
        // The stream comes in whole blocks and is usually longer than the text, so proud[i] exists
        // for each index of the text.
        const QString proud = klicovyproud(klic, text.size());
        const QString sifra = sifruj(text, klic, true);
        QCOMPARE(sifra.size(), text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            QCOMPARE(sifra[i], sifrujznak(text[i], proud[i], true));
        QCOMPARE(sifruj(sifra, klic, false), text);
    }

    // The 33rd character is ciphered with the second block, not with the first one over again.
    void thirtyThirdCharacterUsesSecondBlock() {
        const QString klic = QStringLiteral("abc");
        const QString proud = klicovyproud(klic, 33);
        // The two stream characters must differ, or the last check of this test could not tell the
        // second block from the first.
        QVERIFY(proud[32] != proud[0]);
        const QString sifra = sifruj(QString(33, u'A'), klic, true);
        QCOMPARE(sifra[32], sifrujznak(u'A', proud[32], true));
        QVERIFY(sifra[32] != sifra[0]);
    }

    // Far into a long stream each block still follows from the whole stream before it, as files ciphered
    // by earlier builds were: block 1000 of the key "abc", worked out apart from the program.
    void longStreamKeepsItsBlocks() {
        const QString proud = klicovyproud(QStringLiteral("abc"), 32000);
        QCOMPARE(proud.size(), 32000);
        QCOMPARE(proud.left(32), proudAbc);
        // Block 1000 starts at 32 * 999 = 31968 and is the last one in a stream of 32000
        // characters.
        QCOMPARE(proud.mid(31968), QStringLiteral("303S306N2S9Q4SQO31S2267P34403PN5"));
    }

    void emptyText() {
        QCOMPARE(sifruj(QString(), klicovytext(), true), QString());
        QCOMPARE(sifruj(QString(), klicovytext(), false), QString());
    }

    void outsideAlphabetUnchanged() {
        const QString text = QStringLiteral("\r\nčřžŮ\tě\n");
        QCOMPARE(sifruj(text, klicovytext(), true), text);
        QCOMPARE(sifruj(text, klicovytext(), false), text);
    }

    void trailingLineBreakStays() {
        const QString text = QStringLiteral("Provider=SQLite;Data Source=/opt/qvl\r\n");
        const QString sifra = sifruj(text, klicovytext(), true);
        QVERIFY(sifra.endsWith(QStringLiteral("\r\n")));
        QVERIFY(sifra.left(text.size() - 2) != text.left(text.size() - 2));
        // The plain part is printable ASCII, so its cipher is as well and brings in no line breaks
        // of its own.
        QVERIFY(jetisknutelneascii(sifra.left(text.size() - 2)));
    }

    // Unlike the rotation, the cipher does not undo itself: a second pass shifts further in the
    // same direction, so the text comes back only after deciphering twice.
    void encipheringTwiceDiffers() {
        const QString text = QStringLiteral("Provider=PostgreSQL;Data Source=db:5432;Password=tajne");
        const QString dvakrat = sifruj(sifruj(text, klicovytext(), true), klicovytext(), true);
        QVERIFY(dvakrat != text);
        QCOMPARE(sifruj(sifruj(dvakrat, klicovytext(), false), klicovytext(), false), text);
    }

    void roundTripRandom() {
        // The fixed seed repeats the same 300 texts and keys on each run, so a failure can be
        // reproduced.
        QRandomGenerator g(20260501);
        for (int n = 0; n < 300; ++n) {
            // Lengths run from 0 to 129, which covers the empty text and streams of one to five
            // blocks.
            const QString text = nahodnytext(g, g.bounded(130));
            QString klic;
            for (int i = 0; i < 49; ++i)
                klic.append(QChar(char16_t(0x20 + g.bounded(95))));
            const QString sifra = sifruj(text, klic, true);
            QCOMPARE(sifra.size(), text.size());
            QCOMPARE(sifruj(sifra, klic, false), text);
        }
    }

    // A wrong key raises no error; the caller just gets another text of the same length and has to
    // notice that itself.
    void wrongKeyGivesGarbageOfSameLength() {
        const QString text = QStringLiteral("Provider=SQLite;Data Source=/opt/qvl");
        const QString sifra = sifruj(text, klicovytext(), true);
        const QString spatne = sifruj(sifra, QStringLiteral("jiny klic"), false);
        QCOMPARE(spatne.size(), text.size());
        QVERIFY(spatne != text);
    }

    void keyTextOfBuild() {
        const QString klic = klicovytext();
        QCOMPARE(klic.size(), 49);
        // Characters outside ASCII would all be digested as question marks, so keys that differ
        // only in them would give the same stream.
        QVERIFY(jetisknutelneascii(klic));
    }
};

// Runs without a GUI application, so these tests need no display.
QTEST_GUILESS_MAIN(TestSifra)
#include "tst_sifra.moc"
