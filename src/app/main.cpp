#include "cli.h"
#include "ibmaster.h"
#include "settings.h"
#include "stoprequest.h"
#include "tfimpspop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include <cstdio>

int main(int argc, char **argv)
{
    // SIGTERM and SIGINT stop a run at its next commit instead of killing it mid-row.
    pbb::StopRequest::install();
    bool batch = false;
    for (int i = 1; i < argc; ++i)
        if (pbb::isSubcommand(QString::fromLocal8Bit(argv[i])))
            batch = true;

    if (batch) {
        // Batch work paints reports but needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        QStringList args = app.arguments();
        args.removeFirst();
        return pbb::runCli(args, QCoreApplication::applicationFilePath());
    }

    QApplication app(argc, argv);
    QStringList args = app.arguments();
    args.removeFirst();
    QString iniPath = pbb::Settings::iniPathFor(QCoreApplication::applicationFilePath());
    const int c = args.indexOf(QStringLiteral("--config"));
    if (c >= 0 && c + 1 < args.size())
        iniPath = args.at(c + 1);

    pbb::IBMaster master(iniPath, QCoreApplication::applicationFilePath(), [](const QString &message) {
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), message);
    });
    pbb::TFImpSPOP window(master);
    window.show();
    // Asked to stop: every event loop ends (also a dialog's); a run in progress stops at its next
    // commit and shows its message without a modal box, and the connections close as usual.
    QSocketNotifier stop(pbb::StopRequest::wakeDescriptor(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [&stop] {
        stop.setEnabled(false);
        std::fprintf(stderr, "%s\n", pbb::StopRequest::message().toLocal8Bit().constData());
        QCoreApplication::exit(1);
    });
    return app.exec();
}
