/*
 * Checks the Indonesian wording helpers: GroupToWords spells one three-digit group, AmountToWords
 * spells a rupiah amount with its sen and sign, and DateToText writes a date with the month
 * spelled out. The tables pin the special forms for one (Sepuluh, Sebelas, Seratus, Seribu) and
 * the cut at twelve spoken digits.
 */
#include "words.h"

#include <QTest>

using namespace pbb;

class TestWords : public QObject
{
    Q_OBJECT

private slots:
    // Each spelled group ends with a blank and an all-zero group gives nothing, as do a
    // two-character or empty string. A one in the tens place gives Sepuluh, Sebelas or a Belas
    // form, and a one in the hundreds place gives Seratus.
    void groupToWords_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("words");
        QTest::newRow("000") << "000"
                             << "";
        QTest::newRow("001") << "001"
                             << "Satu ";
        QTest::newRow("010") << "010"
                             << "Sepuluh ";
        QTest::newRow("011") << "011"
                             << "Sebelas ";
        QTest::newRow("019") << "019"
                             << "Sembilan Belas ";
        QTest::newRow("100") << "100"
                             << "Seratus ";
        QTest::newRow("110") << "110"
                             << "Seratus Sepuluh ";
        QTest::newRow("115") << "115"
                             << "Seratus Lima Belas ";
        QTest::newRow("121") << "121"
                             << "Seratus Dua Puluh Satu ";
        QTest::newRow("200") << "200"
                             << "Dua Ratus ";
        QTest::newRow("999") << "999"
                             << "Sembilan Ratus Sembilan Puluh Sembilan ";
        QTest::newRow("too short") << "12"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void groupToWords()
    {
        QFETCH(QString, group);
        QFETCH(QString, words);
        QCOMPARE(GroupToWords(group), words);
    }

    // Amounts are rounded to cents first: 10.999 becomes 11 and -0.001 becomes zero, losing its
    // minus sign. Sen are spelled only when non-zero, and the rupiah part is left out when the
    // whole part is 0 but sen remain (0.5 gives Lima Puluh Sen). A thousands group of exactly one
    // reads Seribu, while millions read Satu Juta.
    void amountToWords_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << 0.0 << "Nol Rupiah";
        QTest::newRow("10") << 10.0 << "Sepuluh Rupiah";
        QTest::newRow("11") << 11.0 << "Sebelas Rupiah";
        QTest::newRow("21") << 21.0 << "Dua Puluh Satu Rupiah";
        QTest::newRow("110") << 110.0 << "Seratus Sepuluh Rupiah";
        QTest::newRow("121") << 121.0 << "Seratus Dua Puluh Satu Rupiah";
        QTest::newRow("1000") << 1000.0 << "Seribu Rupiah";
        QTest::newRow("1100") << 1100.0 << "Seribu Seratus Rupiah";
        QTest::newRow("1250") << 1250.0 << "Seribu Dua Ratus Lima Puluh Rupiah";
        QTest::newRow("2000000") << 2000000.0 << "Dua Juta Rupiah";
        QTest::newRow("1001000") << 1001000.0 << "Satu Juta Seribu Rupiah";
        QTest::newRow("11000") << 11000.0 << "Sebelas Ribu Rupiah";
        QTest::newRow("-1500") << -1500.0 << "Minus Seribu Lima Ratus Rupiah";
        QTest::newRow("0.5") << 0.5 << "Lima Puluh Sen";
        QTest::newRow("1500.25") << 1500.25 << "Seribu Lima Ratus Rupiah Dua Puluh Lima Sen";
        QTest::newRow("cents rounded") << 10.999 << "Sebelas Rupiah";
        QTest::newRow("1.05") << 1.05 << "Satu Rupiah Lima Sen";
        QTest::newRow("-0.5") << -0.5 << "Minus Lima Puluh Sen";
        QTest::newRow("-0.001 is zero") << -0.001 << "Nol Rupiah";
        QTest::newRow("one billion") << 1e9 << "Satu Milyar Rupiah";
        QTest::newRow("billion and thousand") << 1000001000.0 << "Satu Milyar Seribu Rupiah";
        QTest::newRow("2.5 billion") << 2500000000.0 << "Dua Milyar Lima Ratus Juta Rupiah";
        QTest::newRow("largest spoken")
            << 999999999999.0
            << "Sembilan Ratus Sembilan Puluh Sembilan Milyar Sembilan Ratus Sembilan Puluh Sembilan Juta "
               "Sembilan Ratus Sembilan Puluh Sembilan Ribu Sembilan Ratus Sembilan Puluh Sembilan Rupiah";
        QTest::newRow("twelve digits with cents")
            << 123456789012.5
            << "Seratus Dua Puluh Tiga Milyar Empat Ratus Lima Puluh Enam Juta Tujuh Ratus Delapan Puluh "
               "Sembilan Ribu Dua Belas Rupiah Lima Puluh Sen";
        // Only twelve digits are spoken: a trillion loses its leading digit.
        QTest::newRow("one trillion") << 1e12 << "Nol Rupiah";
        // 1234567890123 has thirteen digits; dropping the leading 1 leaves 234567890123, spelled
        // as 234 Milyar, 567 Juta, 890 Ribu and 123.
        QTest::newRow("trillion cut") << 1234567890123.0
                                      << "Dua Ratus Tiga Puluh Empat Milyar Lima Ratus Enam Puluh Tujuh Juta "
                                         "Delapan Ratus Sembilan Puluh Ribu Seratus Dua Puluh Tiga Rupiah";
        QTest::newRow("negative billion") << -3000000000.0 << "Minus Tiga Milyar Rupiah";
    }
    void amountToWords()
    {
        QFETCH(double, amount);
        QFETCH(QString, words);
        QCOMPARE(AmountToWords(amount), words);
    }

    // The day has no leading zero, months are spelled as in the expected strings (Pebruari,
    // Nopember), and an invalid QDate gives an empty string.
    void dateToText_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("5 Jan 2021") << QDate(2021, 1, 5) << "5 Januari 2021";
        QTest::newRow("1 Feb 2021") << QDate(2021, 2, 1) << "1 Pebruari 2021";
        QTest::newRow("30 Nov 2020") << QDate(2020, 11, 30) << "30 Nopember 2020";
        QTest::newRow("31 Dec 1999") << QDate(1999, 12, 31) << "31 Desember 1999";
        QTest::newRow("invalid") << QDate() << "";
    }
    void dateToText()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(DateToText(date), text);
    }

    // Uses the 9th of every month so each of the twelve names is compared, not only the months
    // dateToText_data covers.
    void allMonthNames()
    {
        const QStringList months{"Januari", "Pebruari", "Maret",     "April",   "Mei",      "Juni",
                                 "Juli",    "Agustus",  "September", "Oktober", "Nopember", "Desember"};
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(DateToText(QDate(2024, m, 9)), QStringLiteral("9 %1 2024").arg(months.at(m - 1)));
    }
};

QTEST_GUILESS_MAIN(TestWords)
#include "test_words.moc"
