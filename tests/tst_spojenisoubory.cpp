/*
 * Checks the connection files end to end, writing real files in temporary directories and reading
 * them back through the functions under test. Expected bytes come from a small encoder in this
 * source and from the external iconv program, so a mistake shared by reader and writer can still
 * show. The plain form carries two header lines and reads back without a line break, while the
 * ciphered form is one line that reads back with CR LF at its end. Later tests cover failed
 * writes, the choice between the two files, and the way quoted values survive preparation and
 * parsing.
 */
#include "db/initstring.h"
#include "db/spojenisoubory.h"
#include "util/chyba.h"
#include "util/fce_import_so.h"
#include "util/zpravy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString radekOledb = QStringLiteral("[oledb]");
const QString radekKomentar = QStringLiteral("; Everything after this line is an OLE DB initstring");

// The connection file formats, built here independently of the writers.
QByteArray utf16leSBom(const QStringList& radky) {
    // The encoder adds no byte-order mark by default, so the mark is put in by hand on the next
    // line. The one line "A" gives FF FE 41 00 0D 00 0A 00.
    QStringEncoder enc(QStringConverter::Utf16LE);
    QByteArray bajty("\xFF\xFE", 2);
    for (const QString& r : radky)
        bajty += enc.encode(r + QStringLiteral("\r\n"));
    return bajty;
}

// Truncate makes shorter contents leave nothing of an earlier file behind. The destructor closes
// the file, so its bytes are on disk for the reader once this returns.
bool zapissoubor(const QString& cesta, const QByteArray& obsah) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(obsah) == obsah.size();
}

// A file that cannot be opened gives the same empty array as an empty file. Compare the result
// with non-empty bytes, as the callers here do, or a missing file would pass unnoticed.
QByteArray prectisoubor(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The mask drops the file type and keeps the permission bits together with setuid, setgid and
// sticky: a regular file with st_mode 0100600 gives 0600. The -1 of a failed stat equals no mode,
// so a missing file fails the comparison.
int rezim(const QString& cesta) {
    struct stat st {};
    if (::stat(QFile::encodeName(cesta).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}

// Converts bytes from encoding z to encoding na. A non-zero exit of the program clears ok, which
// is how the Windows-1250 test learns that a byte has no meaning in the code page.
QByteArray iconv(const QByteArray& vstup, const QString& z, const QString& na, bool* ok) {
    QProcess p;
    p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), z, QStringLiteral("-t"), na});
    p.write(vstup);
    // This gives iconv its end of input. Without it the program would go on waiting for more, and
    // waitForFinished would run into its time-out.
    p.closeWriteChannel();
    p.waitForFinished();
    *ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// Hidden and system entries are listed too, so a temporary file left by a failed write would show.
// Sorting by name lets two listings be compared directly.
QStringList obsahslozky(const QString& slozka) {
    return QDir(slozka).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

} // namespace

class TestSpojeniSoubory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The core words these texts from the message table; here in the English the command-line tools speak.
    void initTestCase() { nastavzdrojzprav(anglickezpravy()); }

    // Each byte is converted by its own iconv run, so a refusal belongs to exactly one byte value.
    void windows1250MatchesIconv() {
        for (int b = 0; b < 256; ++b) {
            const QByteArray bajt(1, char(b));
            bool ok = false;
            // Naming the byte order in the target keeps iconv from writing a mark, so a converted
            // byte comes back as just two bytes, one UTF-16 unit. They are read in place as
            // char16_t, which needs a little-endian machine.
            const QByteArray utf16 = iconv(bajt, QStringLiteral("CP1250"), QStringLiteral("UTF-16LE"), &ok);
            // Bytes the code page leaves undefined decode to the C1 control of the same value.
            const QString ocekavane =
                ok ? QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()),
                                        utf16.size() / 2)
                   : QString(QChar(char16_t(b)));
            // Only 0x80 to 0x9F may be refused. Otherwise a broken iconv run would pass for a byte
            // such as 0x41, because the fallback above expects the character of the same value,
            // which is the right answer for ASCII.
            if (!ok)
                QVERIFY2(b >= 0x80 && b < 0xA0, qPrintable(QString::number(b, 16)));
            QCOMPARE(zwindows1250(bajt), ocekavane);
        }
    }

    // The mark is a column of its own because iconv writes none for the names used here. Rows
    // without a mark exist for both UTF-8 and Windows-1250, so the reader has to tell those two
    // apart by the bytes alone.
    void readPlainInEveryEncoding_data() {
        QTest::addColumn<QString>("kodovani");
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<QString>("konecradku");
        QTest::newRow("UTF-8 with BOM") << "UTF-8" << QByteArray("\xEF\xBB\xBF") << "\r\n";
        QTest::newRow("UTF-8 without BOM") << "UTF-8" << QByteArray() << "\r\n";
        QTest::newRow("UTF-8 without BOM, LF") << "UTF-8" << QByteArray() << "\n";
        QTest::newRow("UTF-16 LE") << "UTF-16LE" << QByteArray("\xFF\xFE") << "\r\n";
        QTest::newRow("UTF-16 LE, CR") << "UTF-16LE" << QByteArray("\xFF\xFE") << "\r";
        QTest::newRow("UTF-16 BE") << "UTF-16BE" << QByteArray("\xFE\xFF") << "\r\n";
        QTest::newRow("Windows-1250") << "CP1250" << QByteArray() << "\r\n";
        QTest::newRow("Windows-1250, LF") << "CP1250" << QByteArray() << "\n";
    }
    void readPlainInEveryEncoding() {
        QFETCH(QString, kodovani);
        QFETCH(QByteArray, bom);
        QFETCH(QString, konecradku);
        // The Czech letters are what makes the unmarked encodings distinguishable. In Windows-1250
        // the "Úč" of "Účetnictví" is DA E8, which is not valid UTF-8; a pure ASCII string would
        // be the same bytes in both and prove nothing.
        const QString s =
            QStringLiteral("Provider=PostgreSQL;Data Source=db;Initial Catalog=Účetnictví žluťoučký kůň;"
                           "User ID=Šárka Řeháková");
        const QString text = radekOledb + konecradku + radekKomentar + konecradku + s + konecradku;
        bool ok = false;
        const QByteArray bajty = bom + iconv(text.toUtf8(), QStringLiteral("UTF-8"), kodovani, &ok);
        // If iconv failed, the file would hold a truncated text and the comparison below would
        // blame the reader.
        QVERIFY(ok);
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath(QStringLiteral("mssqlqvl.udl"));
        QVERIFY(zapissoubor(cesta, bajty));
        QCOMPARE(getconnectionstringfromudl(cesta, false), s);
    }

    // The rows fix the line rules. CR, LF and CR LF each end a line; a line starting with "[" or
    // ";" is dropped; the remaining lines are joined with nothing between them, so "A=1;", "B=2;"
    // and "C=3" become "A=1;B=2;C=3". In " [a];b" the leading space makes it an ordinary line. A
    // file without string lines gives an empty string, not an exception.
    void readPlainLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ocekavane");
        QTest::newRow("several string lines joined")
            << "[oledb]\r\n; comment\r\nProvider=SQLite;\r\nData Source=/opt/qvl\r\n"
            << "Provider=SQLite;Data Source=/opt/qvl";
        QTest::newRow("blank and comment lines first")
            << "\r\n[oledb]\r\n\r\n; one\r\n;two\r\nProvider=SQLite;Data Source=/x\r\n\r\n"
            << "Provider=SQLite;Data Source=/x";
        QTest::newRow("no line break at the end") << "[oledb]\nA=1;B=2"
                                                  << "A=1;B=2";
        QTest::newRow("mixed line ends") << "[x]\rA=1;\nB=2;\r\nC=3"
                                         << "A=1;B=2;C=3";
        QTest::newRow("bracket or semicolon inside a line is kept") << " [a];b\r\n"
                                                                    << " [a];b";
        QTest::newRow("nothing but comments") << "[oledb]\r\n; x\r\n"
                                              << "";
        QTest::newRow("empty file") << ""
                                    << "";
    }
    void readPlainLines() {
        QFETCH(QString, text);
        QFETCH(QString, ocekavane);
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath(QStringLiteral("a.udl"));
        QVERIFY(zapissoubor(cesta, text.toUtf8()));
        QCOMPARE(getconnectionstringfromudl(cesta, false), ocekavane);
    }

    // A missing file must be told apart from an empty one, which reads as an empty string. The
    // last case passes a folder where a file is expected, and that has to throw as well.
    void readMissingFileThrows() {
        QTemporaryDir slozka;
        QVERIFY_THROWS_EXCEPTION(
            Chyba, getconnectionstringfromudl(slozka.filePath(QStringLiteral("není.udl")), false));
        QVERIFY_THROWS_EXCEPTION(
            Chyba, getconnectionstringfromudl(slozka.filePath(QStringLiteral("není.sdl")), true));
        QVERIFY_THROWS_EXCEPTION(Chyba, getconnectionstringfromudl(slozka.path(), false));
    }

    // A connection file far larger than any real one is refused unread, with a message naming it; one just
    // under the limit is still read.
    void farTooLargeFileRefused_data() {
        QTest::addColumn<bool>("sifrovane");
        QTest::addColumn<qint64>("velikost");
        QTest::addColumn<bool>("odmitnut");
        QTest::newRow("ciphered 2 MiB") << true << qint64(2 * 1024 * 1024) << true;
        QTest::newRow("plain 1 MiB + 1") << false << qint64(1024 * 1024 + 1) << true;
        // Together with the row above this pins the edge: 1048576 bytes are still read, 1048577
        // are refused.
        QTest::newRow("ciphered 1 MiB") << true << qint64(1024 * 1024) << false;
    }
    void farTooLargeFileRefused() {
        QFETCH(bool, sifrovane);
        QFETCH(qint64, velikost);
        QFETCH(bool, odmitnut);
        QTemporaryDir slozka;
        const QString cesta =
            slozka.filePath(sifrovane ? QStringLiteral("mssqlqvl.sdl") : QStringLiteral("mssqlqvl.udl"));
        // Pure ASCII, so the number of characters read equals the number of bytes written. The
        // ciphered case gets the same unciphered text, since only the length of its result is
        // checked.
        QByteArray obsah("Provider=SQLite;Data Source=/tmp;");
        obsah.append(velikost - obsah.size(), 'x');
        QFile f(cesta);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(obsah) == velikost);
        // Closing flushes the buffered bytes. Read earlier, the file could still be shorter than
        // intended and slip under the limit.
        f.close();
        try {
            const QString s = getconnectionstringfromudl(cesta, sifrovane);
            QVERIFY(!odmitnut);
            // The two extra characters are the CR LF that the ciphered reader leaves at the end of
            // its result.
            QCOMPARE(s.size(), velikost + (sifrovane ? 2 : 0));
        } catch (const Chyba& e) {
            QVERIFY2(odmitnut, qPrintable(e.zprava()));
            // The whole message is compared, including the path and the exact size, so the test
            // depends on the English texts set in initTestCase.
            QCOMPARE(e.zprava(), cesta + QStringLiteral(": the file is ") + QString::number(velikost) +
                                     QStringLiteral(" bytes long, far more than any connection file, and is "
                                                    "not read."));
        }
    }

    void cipheredRoundTrip_data() {
        QTest::addColumn<QString>("s");
        QTest::newRow("SQLite") << "Provider=SQLite;Data Source=/opt/qvl";
        QTest::newRow("password and diacritics") << "Provider=PostgreSQL;Data Source=db:5432;Initial "
                                                    "Catalog=účetnictví;User ID=qvl;Password=Tajné ~heslo;";
        QTest::newRow("longer than two blocks") << QString(100, u'x') + QStringLiteral(";Password=\"a;b\"");
        // An empty string must survive too: it reads back as just CR LF, which bezkoncuradku
        // reduces to nothing.
        QTest::newRow("empty") << "";
    }
    void cipheredRoundTrip() {
        QFETCH(QString, s);
        QTemporaryDir slozka;
        QVERIFY(zapissdl(slozka.path(), s));
        const QString cesta = slozka.filePath(QStringLiteral("mssqlqvl.sdl"));
        const QString precteno = getconnectionstringfromudl(cesta, true);
        // Callers that need the bare string have to strip the line break themselves; the plain
        // reader returns none.
        QCOMPARE(precteno, s + QStringLiteral("\r\n"));
        QCOMPARE(bezkoncuradku(precteno), s);
    }

    void sdlBytesExact() {
        QTemporaryDir slozka;
        const QString s =
            QStringLiteral("Provider=PostgreSQL;Data Source=db;Initial Catalog=účty;Password=x");
        QVERIFY(zapissdl(slozka.path(), s));
        const QByteArray bajty = prectisoubor(slozka.filePath(QStringLiteral("mssqlqvl.sdl")));
        // A ciphered file has no header lines: a byte-order mark, one line of ciphered text and CR
        // LF are all of it. The search below encodes "Password" as UTF-16 LE because the file is
        // in that encoding; the ASCII bytes would not be found even in an unciphered file.
        QCOMPARE(bajty, utf16leSBom({sifruj(s, klicovytext(), true)}));
        // The password is not in the file in the clear.
        QVERIFY(!bajty.contains(
            QByteArray(QStringEncoder(QStringConverter::Utf16LE).encode(QStringLiteral("Password")))));
        QCOMPARE(rezim(slozka.filePath(QStringLiteral("mssqlqvl.sdl"))), 0600);
    }

    void udlBytesExact() {
        QTemporaryDir slozka;
        const QString s = QStringLiteral("Provider=SQLite;Data Source=/opt/qvl/účty");
        QVERIFY(zapisudl(slozka.path(), s));
        const QString cesta = slozka.filePath(QStringLiteral("mssqlqvl.udl"));
        QCOMPARE(prectisoubor(cesta), utf16leSBom({radekOledb, radekKomentar, s}));
        QCOMPARE(rezim(cesta), 0600);
        QCOMPARE(getconnectionstringfromudl(cesta, false), s);
    }

    // An older file, readable by others, is replaced by one for the owner only.
    void rewriteReplacesOldFile() {
        QTemporaryDir slozka;
        const QString cesta = slozka.filePath(QStringLiteral("mssqlqvl.udl"));
        // The old contents are far longer than the new. The new file takes 146 bytes: the mark
        // plus 72 characters of two bytes each. A write over the old bytes without truncation
        // would leave a long tail of "x".
        QVERIFY(zapissoubor(cesta, QByteArray(5000, 'x')));
        // Set explicitly, so the starting mode does not depend on the umask and the 0600 checked
        // below can only come from the writer.
        QVERIFY(::chmod(QFile::encodeName(cesta).constData(), 0644) == 0);
        QVERIFY(zapisudl(slozka.path(), QStringLiteral("A=1;B=2")));
        QCOMPARE(prectisoubor(cesta), utf16leSBom({radekOledb, radekKomentar, QStringLiteral("A=1;B=2")}));
        QCOMPARE(rezim(cesta), 0600);
        // Nothing else may stay beside the file, neither a temporary file nor a backup of the old
        // one.
        QCOMPARE(obsahslozky(slozka.path()), QStringList{QStringLiteral("mssqlqvl.udl")});
    }

    void writeFailureReturnsFalse_data() {
        QTest::addColumn<QString>("pripad");
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("folder is a file") << "file";
        QTest::newRow("target taken by a folder") << "taken";
        QTest::newRow("read-only folder") << "readonly";
    }
    // Each case makes writing impossible in another way, then expects all three writers to return
    // false and leave the directory listings unchanged. A missing folder must therefore not be
    // created on the way.
    void writeFailureReturnsFalse() {
        QFETCH(QString, pripad);
        QTemporaryDir koren;
        // The "missing" and "file" cases point this path elsewhere, while "taken" and "readonly"
        // spoil the program folder itself.
        QString slozka = koren.filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkdir(slozka));
        if (pripad == u"missing") {
            slozka = koren.filePath(QStringLiteral("není"));
        } else if (pripad == u"file") {
            slozka = koren.filePath(QStringLiteral("soubor"));
            QVERIFY(zapissoubor(slozka, "x"));
        } else if (pripad == u"taken") {
            // Both names are occupied, since the plain and the ciphered writer each need an
            // obstacle of their own.
            QVERIFY(QDir(slozka).mkdir(QStringLiteral("mssqlqvl.sdl")));
            QVERIFY(QDir(slozka).mkdir(QStringLiteral("mssqlqvl.udl")));
        } else if (pripad == u"readonly") {
            // Permission bits do not stop root, so the writes would succeed and the case would
            // fail for no fault of the code.
            if (::geteuid() == 0)
                QSKIP("the superuser writes into read-only folders");
            // Mode 0500 still lets the owner list and enter the folder, which the listings before
            // and after need; only creating entries is refused.
            QVERIFY(::chmod(QFile::encodeName(slozka).constData(), 0500) == 0);
        }
        const QStringList predtim = obsahslozky(koren.path());
        // The program folder is listed separately because the listing of the root does not descend
        // into it.
        const QStringList vProgramu = obsahslozky(koren.filePath(QStringLiteral("program")));

        QVERIFY(!zapissdl(slozka, QStringLiteral("A=1;B=2")));
        QVERIFY(!zapisudl(slozka, QStringLiteral("A=1;B=2")));
        QVERIFY(!vytvorsdlsoubor(slozka, QStringLiteral("A=1;B=2")));

        QCOMPARE(obsahslozky(koren.path()), predtim);
        QCOMPARE(obsahslozky(koren.filePath(QStringLiteral("program"))), vProgramu);
        ::chmod(QFile::encodeName(koren.filePath(QStringLiteral("program"))).constData(), 0700);
    }

    // The two strings differ, so the result shows which one was used: the contents of an existing
    // plain file win over the string passed in.
    void vytvorsdlsouborPrefersPlainFile() {
        QTemporaryDir slozka;
        const QString zUdl = QStringLiteral("Provider=PostgreSQL;Data Source=server;Initial Catalog=qvl");
        const QString aktualni = QStringLiteral("Provider=SQLite;Data Source=/opt/qvl");
        QVERIFY(zapisudl(slozka.path(), zUdl));
        QVERIFY(vytvorsdlsoubor(slozka.path(), aktualni));
        QCOMPARE(getconnectionstringfromudl(slozka.filePath(QStringLiteral("mssqlqvl.sdl")), true),
                 zUdl + QStringLiteral("\r\n"));
        // The plain file is left for the caller to delete.
        QVERIFY(QFile::exists(slozka.filePath(QStringLiteral("mssqlqvl.udl"))));
    }

    // With no plain file to convert, the string passed in is what gets ciphered, and no plain file
    // is created along the way.
    void vytvorsdlsouborWithoutPlainFile() {
        QTemporaryDir slozka;
        const QString aktualni = QStringLiteral("Provider=SQLite;Data Source=/opt/qvl");
        QVERIFY(vytvorsdlsoubor(slozka.path(), aktualni));
        QCOMPARE(getconnectionstringfromudl(slozka.filePath(QStringLiteral("mssqlqvl.sdl")), true),
                 aktualni + QStringLiteral("\r\n"));
        QCOMPARE(obsahslozky(slozka.path()), QStringList{QStringLiteral("mssqlqvl.sdl")});
    }

    // A folder under the plain file's name exists but cannot be read. The call must then fail and
    // write nothing, instead of falling back on the string passed in as it does when the name is
    // absent.
    void vytvorsdlsouborUnreadablePlainFile() {
        QTemporaryDir slozka;
        QVERIFY(QDir(slozka.path()).mkdir(QStringLiteral("mssqlqvl.udl")));
        QVERIFY(!vytvorsdlsoubor(slozka.path(), QStringLiteral("A=1;B=2")));
        QVERIFY(!QFile::exists(slozka.filePath(QStringLiteral("mssqlqvl.sdl"))));
    }

    // Any run of CR and LF at the end goes, in whatever order: "A=1\n\r\n\r" becomes "A=1".
    // Trailing spaces and line breaks inside the text stay, so a value ending in a space is not
    // altered.
    void bezkoncuradkuTable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ocekavane");
        QTest::newRow("CR LF") << "A=1;B=2\r\n"
                               << "A=1;B=2";
        QTest::newRow("several") << "A=1\n\r\n\r"
                                 << "A=1";
        QTest::newRow("none") << "A=1 "
                              << "A=1 ";
        QTest::newRow("inside kept") << "A=1\r\nB=2"
                                     << "A=1\r\nB=2";
        QTest::newRow("empty") << ""
                               << "";
    }
    void bezkoncuradkuTable() {
        QFETCH(QString, text);
        QFETCH(QString, ocekavane);
        QCOMPARE(bezkoncuradku(text), ocekavane);
    }

    // A connection file's string made ready for the connection keeps every value as written, whatever the
    // provider: a quoted password with ";" or "=" in it stays whole and never becomes other items. The empty
    // values in quotes that the data-link editor writes for a Native Client provider read as empty.
    void pripravKeepsValues_data() {
        QTest::addColumn<QString>("retezec");
        QTest::addColumn<QString>("heslo");
        QTest::addColumn<QString>("uzivatel");
        QTest::addColumn<QString>("server");
        const QString zacatek = QStringLiteral("Provider=SQLNCLI11;Data Source=srv\\SQLEXPRESS;");
        QTest::newRow("; and = in a password") << zacatek + "User ID=sa;Password=\"p;w=1\""
                                               << "p;w=1"
                                               << "sa"
                                               << "srv\\SQLEXPRESS";
        // Splitting at every semicolon would find a second User ID inside the password. The real
        // one follows it, so both the password and the user have to be compared.
        QTest::newRow("another key in a password") << zacatek + "Password=\"x;User ID=evil\";User ID=sa"
                                                   << "x;User ID=evil"
                                                   << "sa"
                                                   << "srv\\SQLEXPRESS";
        QTest::newRow("; in a password") << zacatek + "User ID=sa;Password=\"se;cret\""
                                         << "se;cret"
                                         << "sa"
                                         << "srv\\SQLEXPRESS";
        QTest::newRow("Data Source in a password")
            << "Provider=SQLNCLI11.1;Password=\"a;Data Source=evil\";User ID=sa;Data Source=db1"
            << "a;Data Source=evil"
            << "sa"
            << "db1";
        // Inside quotes a doubled quote stands for one, so "say ""hi""" in its outer quotes reads
        // as say "hi".
        QTest::newRow("quotes inside a password") << zacatek + "User ID=sa;Password=\"say \"\"hi\"\"\""
                                                  << "say \"hi\""
                                                  << "sa"
                                                  << "srv\\SQLEXPRESS";
        // The value does not start with a quote, so the one in the middle is an ordinary character
        // and needs no partner.
        QTest::newRow("a quote in a plain password") << zacatek + "User ID=sa;Password=ab\"c"
                                                     << "ab\"c"
                                                     << "sa"
                                                     << "srv\\SQLEXPRESS";
        // Either kind of quote may enclose a value, and the other kind is then plain text inside
        // it. Only the enclosing kind is doubled: 'it''s "x";y' reads as it's "x";y.
        QTest::newRow("single quotes") << zacatek + "User ID=\"o'neil\";Password='it''s \"x\";y'"
                                       << "it's \"x\";y"
                                       << "o'neil"
                                       << "srv\\SQLEXPRESS";
        QTest::newRow("dropped text in a password") << zacatek + "User ID=sa;Password=\"a;Login Prompt=b\""
                                                    << "a;Login Prompt=b"
                                                    << "sa"
                                                    << "srv\\SQLEXPRESS";
        QTest::newRow("SQLOLEDB") << "Provider=SQLOLEDB.1;Password=\"p;w=1\";User ID=sa;Data Source=db1"
                                  << "p;w=1"
                                  << "sa"
                                  << "db1";
        QTest::newRow("data-link editor, empty values in quotes")
            << "Provider=SQLNCLI11.1;Integrated Security=\"\";Persist Security Info=False;User ID=\"\";"
               "Initial Catalog=qvl;Data Source=srv\\SQLEXPRESS;Initial File Name=\"\";Server SPN=\"\""
            << ""
            << ""
            << "srv\\SQLEXPRESS";
    }
    void pripravKeepsValues() {
        QFETCH(QString, retezec);
        QFETCH(QString, heslo);
        QFETCH(QString, uzivatel);
        QFETCH(QString, server);
        QTemporaryDir slozka;
        // The plain file is built by hand and the ciphered one by its writer, so both reading
        // paths get the same string.
        QVERIFY(zapissoubor(slozka.filePath(QStringLiteral("mssqlqvl.udl")),
                            utf16leSBom({radekOledb, radekKomentar, retezec})));
        QVERIFY(zapissdl(slozka.path(), retezec));
        for (const auto& [soubor, sifrovane] : {std::pair{QStringLiteral("mssqlqvl.udl"), false},
                                                std::pair{QStringLiteral("mssqlqvl.sdl"), true}}) {
            // The ciphered string arrives here with its CR LF still on. In a row ending in "User
            // ID=sa" the user must nevertheless read as "sa", without the line break.
            const QString pripraveny =
                pripravconnectionstring(getconnectionstringfromudl(slozka.filePath(soubor), sifrovane));
            InitString s;
            try {
                // A parse failure is turned into a test failure that names the file, since the
                // loop runs over two of them and the data row alone would not say which.
                s = InitString::parse(pripraveny);
            } catch (const Chyba& e) {
                QFAIL(qPrintable(soubor + ": " + e.zprava()));
            }
            QCOMPARE(s.hodnota(klic::password), heslo);
            QCOMPARE(s.hodnota(klic::userId), uzivatel);
            QCOMPARE(s.hodnota(klic::dataSource), server);
            // These two items must be gone after preparation, even when the file gives them as
            // empty quoted values, as the last row does.
            QVERIFY(!s.obsahuje(u"Server SPN") && !s.obsahuje(u"Initial File Name"));
            // These are names that a password cut at its semicolon would leave behind as items:
            // "p;w=1" would give "w" and "se;cret" would give "cret".
            QVERIFY2(!s.obsahuje(u"evil") && !s.obsahuje(u"cret") && !s.obsahuje(u"w"),
                     qPrintable(pripraveny));
            // The string as the connection composes it back reads the same once more.
            QCOMPARE(InitString::parse(s.compose()).hodnota(klic::password), heslo);
        }
    }

    // The writers take only a folder and choose the file name themselves, while the tests above
    // spell the names out. A changed constant shows here directly instead of as a series of
    // missing files.
    void fileNames() {
        QCOMPARE(QString(sdlsoubor), QStringLiteral("mssqlqvl.sdl"));
        QCOMPARE(QString(udlsoubor), QStringLiteral("mssqlqvl.udl"));
    }
};

QTEST_GUILESS_MAIN(TestSpojeniSoubory)
#include "tst_spojenisoubory.moc"
