/*
 * Program entry. It answers --version without creating any Qt application. Batch subcommands run
 * through runCli under a GUI application that needs no display. Otherwise it opens the import
 * window on an IBMaster whose errors appear as message boxes.
 */
#include "cli.h"
#include "ibmaster.h"
#include "settings.h"
#include "tfimpspop.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(PBB_VERSION));
    // Answered before any application object exists: no display needed.
    if (argc == 2 && qstrcmp(argv[1], "--version") == 0) {
        std::printf("pbb-import %s\n", PBB_VERSION);
        return 0;
    }
    bool batch = false;
    // Any argument that is a subcommand switches to batch mode, wherever it stands.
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
    // "--config PATH" replaces the INI path; a trailing "--config" without a path is ignored.
    const int c = args.indexOf(QStringLiteral("--config"));
    if (c >= 0 && c + 1 < args.size())
        iniPath = args.at(c + 1);

    pbb::IBMaster master(iniPath, QCoreApplication::applicationFilePath(), [](const QString &message) {
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), message);
    });
    // master is declared before window, so the window is destroyed first and never outlives the
    // module it uses.
    pbb::TFImpSPOP window(master);
    window.show();
    return app.exec();
}
