/*
 * Checks that inihodnoty() turns the bytes of an INI file into the same keys and values as Qt's
 * QSettings. One test lets QSettings write a file and compares both readers on it; another feeds
 * hand-written lines straight to the parser. The last two give it damaged binary maps and expect
 * those entries to be missing while their neighbours can still be read. Qt Test runs each slot
 * once per row of the "_data" function of the same name, so a new case is usually just a new row.
 */
#include "support/soubory.h"
#include "util/inihodnoty.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The counter is an int because a char could not reach 256 and the loop would not end.
QByteArray vsechnybajty() {
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    return b;
}

} // namespace

class TestInihodnoty : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every value the layout keeps, written by Qt's settings class, reads back the same as that class reads
    // it.
    void cteconapsane_data() {
        QTest::addColumn<QVariant>("hodnota");
        QTest::newRow("bytes 0-255") << QVariant(vsechnybajty());
        QTest::newRow("empty bytes") << QVariant(QByteArray());
        // The comma would split a list and the semicolon would start a comment if the value stood
        // unquoted in the file.
        QTest::newRow("bytes with comma") << QVariant(QByteArray("a,b;c=d\"e\\"));
        QTest::newRow("number") << QVariant(271);
        QTest::newRow("negative") << QVariant(-1);
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("text") << QVariant(QStringLiteral("Žluťoučký kůň"));
        QTest::newRow("spaces around") << QVariant(QStringLiteral("  okraje  "));
        QTest::newRow("comma and quote") << QVariant(QStringLiteral("a, \"b\"; c=d"));
        // QSettings doubles a leading @ when writing, so this is stored as @@Variant(nic); the
        // reader has to take one off and not see a type tag.
        QTest::newRow("starts with @") << QVariant(QStringLiteral("@Variant(nic)"));
        QTest::newRow("control chars") << QVariant(QStringLiteral("a\tb\nc\rd\x01"));
        QTest::newRow("empty text") << QVariant(QString());
        QVariantMap filtry;
        filtry.insert(QStringLiteral("nazevsouboru"), QStringLiteral("*.pdf"));
        filtry.insert(QStringLiteral("popis"), QStringLiteral("smlouva, \"2026\" čeština"));
        // A null string inside the map is streamed with the length 0xffffffff, which must be read
        // as "no text" and not as an oversized length.
        filtry.insert(QStringLiteral("nahral"), QString());
        QTest::newRow("filters") << QVariant(filtry);
        QTest::newRow("no filters") << QVariant(QVariantMap());
    }
    // The INI format keeps no type for numbers and booleans, so 271 comes back as the text "271";
    // the last comparisons therefore convert both sides to bytes, map or text first.
    void cteconapsane() {
        QFETCH(QVariant, hodnota);
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath(QStringLiteral("pos.ini"));
        {
            // The destructor of s writes the file at the end of this block; without the block,
            // precti() would run before there was anything to read.
            QSettings s(cesta, QSettings::IniFormat);
            s.setValue(QStringLiteral("souborygrid/hodnota"), hodnota);
            s.setValue(QStringLiteral("horni"), QStringLiteral("nahore"));
            // QSettings puts ungrouped keys such as "horni" under [General] and a group really
            // called General under [%General]; the reader must keep the two apart.
            s.setValue(QStringLiteral("General/skupina"), 1);
        }
        QSettings qt(cesta, QSettings::IniFormat);
        const QMap<QString, QVariant> nase = inihodnoty(precti(cesta));
        // Comparing the whole key lists also catches a surplus key, which the loop below, going by
        // Qt's keys, would miss.
        QCOMPARE(nase.keys(), qt.allKeys());
        for (const QString& k : qt.allKeys())
            QCOMPARE(nase.value(k), qt.value(k));
        // And what the layout asks of it.
        if (hodnota.typeId() == QMetaType::QByteArray)
            QCOMPARE(nase.value(QStringLiteral("souborygrid/hodnota")).toByteArray(), hodnota.toByteArray());
        else if (hodnota.typeId() == QMetaType::QVariantMap)
            QCOMPARE(nase.value(QStringLiteral("souborygrid/hodnota")).toMap(), hodnota.toMap());
        else
            QCOMPARE(nase.value(QStringLiteral("souborygrid/hodnota")).toString(), hodnota.toString());
    }

    // Hand-written files: escapes, quotes, lists, comments and groups as Qt's reader takes them.
    void ctezapsaneruckou_data() {
        QTest::addColumn<QByteArray>("radek");
        QTest::addColumn<QVariant>("ocekavano");
        QTest::newRow("plain") << QByteArray("k=abc") << QVariant(QStringLiteral("abc"));
        QTest::newRow("trimmed") << QByteArray("k =  abc  ") << QVariant(QStringLiteral("abc"));
        QTest::newRow("quoted spaces") << QByteArray("k=\" abc \"") << QVariant(QStringLiteral(" abc "));
        // A hex escape takes all the hex digits that follow: \x10d is U+010D, and the next
        // backslash ends it before \x41, which is "A".
        QTest::newRow("hex escape") << QByteArray("k=a\\x10d\\x41") << QVariant(QStringLiteral("a\u010dA"));
        QTest::newRow("octal escape") << QByteArray("k=\\101\\0") << QVariant(QStringLiteral("A") + QChar(0));
        QTest::newRow("list") << QByteArray("k=a, b ,\"c,d\"")
                              << QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b"),
                                                       QStringLiteral("c,d")});
        // The length 3 is needed because the expected bytes begin with a zero, where a plain
        // literal would end.
        QTest::newRow("byte array") << QByteArray("k=\"@ByteArray(\\0\\xff,)\"")
                                    << QVariant(QByteArray("\0\xff,", 3));
        QTest::newRow("at at") << QByteArray("k=@@x") << QVariant(QStringLiteral("@x"));
        QTest::newRow("string") << QByteArray("k=@String(a)") << QVariant(QStringLiteral("a"));
        QTest::newRow("continued line") << QByteArray("k=ab\\\ncd") << QVariant(QStringLiteral("abcd"));
        // The key decodes to U+010D followed by "k", so "mrizka/k" is absent and its value
        // invalid; the test looks up the decoded key separately.
        QTest::newRow("escaped key") << QByteArray("%U010Dk=1") << QVariant();
        QTest::newRow("date time left out") << QByteArray("k=@DateTime(\\0\\0\\0\\x10\\0)") << QVariant();
        QTest::newRow("rect left out") << QByteArray("k=@Rect(1 2 3 4)") << QVariant();
        QTest::newRow("variant of another type")
            << QByteArray("k=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)") << QVariant();
    }
    void ctezapsaneruckou() {
        QFETCH(QByteArray, radek);
        QFETCH(QVariant, ocekavano);
        // The row stands between a comment and "konec=1", so a value that ran on into the next
        // line would show in the second check.
        const QMap<QString, QVariant> h = inihodnoty("; comment\n[mrizka]\n" + radek + "\nkonec=1\n");
        QCOMPARE(h.value(QStringLiteral("mrizka/k")), ocekavano);
        QCOMPARE(h.value(QStringLiteral("mrizka/konec")), QVariant(QStringLiteral("1")));
        if (radek.startsWith('%'))
            QCOMPARE(h.value(QStringLiteral("mrizka/\u010dk")), QVariant(QStringLiteral("1")));
    }

    // A map whose counts or lengths claim more than the file holds is left out at once, costing nothing,
    // and the values around it stay.
    void odmitnevelkepocty_data() {
        QTest::addColumn<QByteArray>("variant");
        // type 8 (map), count, then key length, key, value type 10 (text), value length, value
        QTest::newRow("count 2^32-1") << QByteArray("\\0\\0\\0\\b\\xff\\xff\\xff\\xff");
        // 0x80000000 turns negative if it is held in a signed 32-bit number, so a plain "greater
        // than what is left" check could let it through.
        QTest::newRow("key length 2^31") << QByteArray("\\0\\0\\0\\b\\0\\0\\0\\x1\\x80\\0\\0\\0");
        // Lengths count bytes and a UTF-16 character takes two, so 3 cannot be a whole key.
        QTest::newRow("odd key length") << QByteArray("\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x3\\0\\x61\\0");
        // The escape \t is byte 9, the type of a list, where 10 (\n) would be text.
        QTest::newRow("value not text") << QByteArray("\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x61"
                                                      "\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\x62");
        QTest::newRow("value length beyond") << QByteArray("\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x61"
                                                           "\\0\\0\\0\\n\\x7f\\xff\\xff\\xff");
        // Seven bytes: the four of the type and only three of the four that make up the count.
        QTest::newRow("cut short") << QByteArray("\\0\\0\\0\\b\\0\\0\\0");
    }
    void odmitnevelkepocty() {
        QFETCH(QByteArray, variant);
        const QMap<QString, QVariant> h =
            inihodnoty("[souborygrid]\nfiltry=@Variant(" + variant + ")\nsloupce=@ByteArray(ab)\n");
        // contains() is asked because value() gives an invalid QVariant for a missing key and for
        // a stored invalid one alike.
        QVERIFY(!h.contains(QStringLiteral("souborygrid/filtry")));
        QCOMPARE(h.value(QStringLiteral("souborygrid/sloupce")), QVariant(QByteArray("ab")));
    }

    // The input that made the old reader ask the system for gigabytes.
    void nalezfuzzeru() {
        QFile f(QStringLiteral(QVL_FUZZ_KORPUS "/rozlozeni/variant-velky-pocet"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QMap<QString, QVariant> h = inihodnoty(f.readAll());
        // "@Bytid]" matches no known type tag, so it is expected back unchanged as text.
        QCOMPARE(h.value(QStringLiteral("TForm1/geometrie")), QVariant(QStringLiteral("@Bytid]")));
        QVERIFY(!h.value(QStringLiteral("splitter/stav")).isValid());
    }
};

QTEST_GUILESS_MAIN(TestInihodnoty)
#include "tst_inihodnoty.moc"
