/*
 * Checks that WindowSink::guard runs a body, returns true when the body finishes and false when it
 * throws, and passes the exception's text to the message handler as a critical message. Each data
 * row names what the body throws and the texts expected to reach the handler.
 */
#include "errors.h"
#include "windowsink.h"

#include <QTest>
#include <stdexcept>

using namespace pbb;

class TestWindowSink : public QObject
{
    Q_OBJECT

private slots:
    // What a window's handler throws reaches the user as one critical message, whatever its type.
    void guardShowsWhatTheBodyThrows_data()
    {
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QStringList>("shown");
        // An empty name throws nothing, so the body runs to its end and no message is shown.
        QTest::newRow("nothing") << "" << true << QStringList();
        QTest::newRow("error") << "Error" << false << QStringList{"File tidak dapat dibaca: Ø.xls"};
        // For a DbError only its first text, the driver's message, is expected, not the statement
        // passed second.
        QTest::newRow("driver text, not the statement") << "DbError" << false << QStringList{"lock conflict"};
        QTest::newRow("input") << "InputError" << false << QStringList{"Baris 3: tanggal salah"};
        QTest::newRow("standard exception") << "runtime_error" << false << QStringList{"zip: bad header"};
        // bad_alloc carries no text of its own, so the expected message is what it reports,
        // std::bad_alloc.
        QTest::newRow("out of memory") << "bad_alloc" << false << QStringList{"std::bad_alloc"};
    }
    void guardShowsWhatTheBodyThrows()
    {
        QFETCH(QString, thrown);
        QFETCH(bool, ran);
        QFETCH(QStringList, shown);
        // Built with null arguments; only guard and the message handler are used here.
        WindowSink sink(nullptr, nullptr, nullptr, nullptr);
        QStringList messages;
        QList<RunSink::MessageKind> kinds;
        // The handler records each text and kind instead of showing them, so the test can compare
        // them.
        sink.setMessageHandler([&](const QString &text, RunSink::MessageKind kind) {
            messages << text;
            kinds << kind;
        });
        bool reached = false;
        // `reached` is set only past every throw, so it is true exactly when the body ran through.
        const bool result = sink.guard([&] {
            if (thrown == QLatin1String("Error"))
                throw Error(QStringLiteral("File tidak dapat dibaca: Ø.xls"));
            if (thrown == QLatin1String("DbError"))
                throw DbError(QStringLiteral("lock conflict"), QStringLiteral("UPDATE SPPT SET X=1"));
            if (thrown == QLatin1String("InputError"))
                throw InputError(QStringLiteral("Baris 3: tanggal salah"));
            if (thrown == QLatin1String("runtime_error"))
                throw std::runtime_error("zip: bad header");
            if (thrown == QLatin1String("bad_alloc"))
                throw std::bad_alloc();
            reached = true;
        });
        QCOMPARE(result, ran);
        QCOMPARE(reached, ran);
        QCOMPARE(messages, shown);
        // When nothing is thrown the list is empty and this loop checks nothing.
        for (RunSink::MessageKind kind : std::as_const(kinds))
            QVERIFY(kind == RunSink::MessageKind::Critical);
    }
};

QTEST_MAIN(TestWindowSink)
#include "test_windowsink.moc"
