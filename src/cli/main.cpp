#include "cli.h"
#include "ibmaster.h"
#include "qttranslations.h"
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
    QCoreApplication::setApplicationVersion(QStringLiteral(PBB_VERSION));
    // SIGTERM and SIGINT stop a run at its next commit instead of killing it mid-row.
    pbb::StopRequest::install();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);

    // Help, the version and a bad line are answered before any application object exists, so
    // they need no display (and a typo never opens the desktop program).
    const pbb::CliParse parsed = pbb::parseCommandLine(args);
    if (parsed.finished)
        return parsed.exitCode;

    if (!parsed.desktop) {
        // Batch work paints reports but never needs a display, whatever the shell's settings
        // say (a remote shell may name one that is not there).
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        return pbb::runParsed(parsed, QCoreApplication::applicationFilePath());
    }

    QApplication app(argc, argv);
    pbb::installQtTranslations(app);
    const QString iniPath = parsed.iniPath.isEmpty()
                                ? pbb::Settings::iniPathFor(QCoreApplication::applicationFilePath())
                                : parsed.iniPath;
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
