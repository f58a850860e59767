/*
 * Checks the SHA-256 and hex helpers against fixed vectors, then the codes built from an object's
 * district, village, block, serial and kind: the dotted object number, the digest text and its
 * lowercase SHA-256 digest, and the verification link. The plain-argument overloads and those
 * taking a Nop or Settings must give the same results. Blanks around any part or the year must not
 * change any result. The kind enters the digest but not the link.
 */
#include "settings.h"
#include "sha256hex.h"
#include "verifycodes.h"

#include <QTest>

using namespace pbb;

class TestVerifyCodes : public QObject
{
    Q_OBJECT

private slots:
    void sha256Vectors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        // Published FIPS 180-4 examples, and the bill of 010.002.003-0012.0 for 2021.
        QTest::newRow("empty") << QString()
                               << "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
        QTest::newRow("abc") << "abc"
                             << "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
        QTest::newRow("two blocks") << "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
                                    << "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1";
        QTest::newRow("bill digest text")
            << "202101001000200200200300300300300120012001200"
            << "22560b4274e1b86f40ecceb520aac355cbac69fb0b7c9adcda8b9098bb2db608";
    }
    void sha256Vectors()
    {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(Sha256Hex(text), hex);
        // Sha256Digest hashes the Latin-1 bytes and returns the raw 32-byte digest, and HexLower
        // must turn that into the same 64 digits Sha256Hex gives.
        QCOMPARE(Sha256Digest(text.toLatin1()).size(), 32);
        QCOMPARE(HexLower(Sha256Digest(text.toLatin1())), hex);
    }

    void hexIsLowerCaseHighNibbleFirst()
    {
        // fromRawData with an explicit length keeps the leading zero byte. Each byte becomes two
        // digits, high nibble first, with leading zeros kept, so 0x0f gives "0f".
        QCOMPARE(HexLower(QByteArray::fromRawData("\x00\x0f\xf0\xab", 4)), QStringLiteral("000ff0ab"));
    }

    void objectCodes_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QStringList>("parts"); // kec, kel, blok, urut, jns
        QTest::newRow("plain") << "2021" << QStringList{"010", "002", "003", "0012", "0"};
        // Every part and the year carry blanks, yet each result must equal that of the plain row.
        QTest::newRow("blanks around every part")
            << " 2021 " << QStringList{" 010", "002 ", "  003 ", "0012  ", " 0 "};
    }
    void objectCodes()
    {
        QFETCH(QString, year);
        QFETCH(QStringList, parts);
        const QString &k = parts[0], &l = parts[1], &b = parts[2], &u = parts[3], &j = parts[4];
        // The dotted number leaves out province and regency and puts the kind after the serial.
        QCOMPARE(KNOP(k, l, b, u, j), QStringLiteral("010.002.003-0012.0"));
        const QString text = objectDigestText(year, k, l, b, u, j);
        // After the year each part repeats a fixed number of times, as the single-digit example
        // below shows: district twice, village three times, block four times, serial three times
        // and kind twice. That gives 4 + 6 + 9 + 12 + 12 + 2 = 45 characters.
        QCOMPARE(text, QStringLiteral("202101001000200200200300300300300120012001200"));
        QCOMPARE(text.size(), 45);
        const QString digest = objectDigest(year, k, l, b, u, j);
        QCOMPARE(digest, QStringLiteral("22560b4274e1b86f40ecceb520aac355cbac69fb0b7c9adcda8b9098bb2db608"));
        // The digest contains letters, so it differs from its upper-case form only when it is
        // lowercase.
        QVERIFY(digest != digest.toUpper());
        // The suffix is the last two digits of the year, then district, village, block and serial,
        // without the kind: 21 010 002 003 0012.
        QCOMPARE(verifyLinkSuffix(year, k, l, b, u), QStringLiteral("210100020030012"));
        QCOMPARE(verifyLink(QStringLiteral("http://pbb.example.go.id/x?yz="), year, k, l, b, u),
                 QStringLiteral("http://pbb.example.go.id/x?yz=210100020030012"));
    }

    void codesTakeTheNopStruct()
    {
        // Nop::make also takes province and regency, but neither appears in the number or the
        // digest.
        const Nop nop = Nop::make("35", "19", "010", "002", "003", "0012", "0");
        QCOMPARE(KNOP(nop), QStringLiteral("010.002.003-0012.0"));
        QCOMPARE(objectDigest(QStringLiteral("2021"), nop),
                 QStringLiteral("22560b4274e1b86f40ecceb520aac355cbac69fb0b7c9adcda8b9098bb2db608"));
        Settings s;
        s.verifyLinkPrefix = QStringLiteral("http://pbb.torvankab.go.id/x?yz=");
        // The kind is not part of the link: another kind gives the same link.
        QCOMPARE(
            verifyLink(s, QStringLiteral("2021"), Nop::make("35", "19", "010", "002", "003", "0012", "7")),
            QStringLiteral("http://pbb.torvankab.go.id/x?yz=210100020030012"));
    }

    void differentYearOrKindChangesTheDigest()
    {
        const QString base = objectDigest("2021", "010", "002", "003", "0012", "0");
        QVERIFY(objectDigest("2022", "010", "002", "003", "0012", "0") != base);
        QVERIFY(objectDigest("2021", "010", "002", "003", "0012", "1") != base);
        // Single-digit parts make the repeat counts visible as 11, 222, 3333, 444 and 55.
        QCOMPARE(objectDigestText("2022", "1", "2", "3", "4", "5"), QStringLiteral("202211222333344455"));
    }
};

QTEST_GUILESS_MAIN(TestVerifyCodes)
#include "test_verifycodes.moc"
