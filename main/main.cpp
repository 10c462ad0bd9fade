// The program's entry: the command-list mode, a first instance that runs the window, or a second
// instance that hands its parameters to the running one and ends without showing anything.

#include "app/files/Quillmate.FindInFiles.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/mainwindow/Quillmate.Form.Main.CommandLanguage.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "platform/MessageDialog.h"
#include "platform/Rtl.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// How long a second instance keeps trying while the first one holds the lock but is still starting.
constexpr int ForwardWaitMs = 15000;

QStringList ProgramParameters(int argc, char **argv)
{
    QStringList params;
    for (int i = 1; i < argc; ++i)
        params << QString::fromLocal8Bit(argv[i]);
    return params;
}

QList<singleinstance::TFrame> ForwardFrames(const QStringList &AParams)
{
    using namespace singleinstance;
    QList<TFrame> frames{{TFrameKind::Restore, QString()}};
    for (const char *name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QByteArray token = qgetenv(name);
        if (!token.isEmpty()) {
            frames << TFrame{TFrameKind::ActivationToken, QString::fromUtf8(token)};
            break;
        }
    }
    for (const QString &payload : ForwardPayloads(AParams, QDir::currentPath()))
        frames << TFrame{TFrameKind::Parameter, payload};
    return frames;
}

int RunFirstInstance(int &argc, char **argv, const QStringList &AParams, const QString &ARuntimeFolder)
{
    QApplication app(argc, argv);
    // No display name: the window system would append it to every window title, and the main
    // window's caption already begins with the program's name.
    QApplication::setApplicationName(QStringLiteral("Quillmate"));
    QApplication::setQuitOnLastWindowClosed(true);
    InstallMessageBoxes();
    // The API keys of the settings file go through the secret store from the first read on.
    AssignSettingSecretHooks();

    // The shared image lists come before the window, which takes its images from them.
    TDataModuleImages images;
    auto form = std::make_unique<TMainForm>(AParams);
    singleinstance::TInstanceServer server;
    if (!ARuntimeFolder.isEmpty()) {
        server.OnFrame = [&form](const singleinstance::TFrame &AFrame) { form->HandleInstanceFrame(AFrame); };
        server.Listen(ARuntimeFolder);
    }
    form->show();
    app.exec();
    form.reset();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    FindInFilesBoundHeaps();
    // The command list comes from the word table alone: no lock, no display, no settings.
    if (argc > 1 && (std::strcmp(argv[1], "-showcommandlist") == 0 || std::strcmp(argv[1], "-scl") == 0)) {
        try {
            commandlanguage::PrintCommandList();
        } catch (const Exception &e) {
            std::fprintf(stderr, "quillmate: %s\n", e.what());
        }
        return 0;
    }
    const QStringList params = ProgramParameters(argc, argv);
    try {
        {
            // The settings file's path needs the program's own path; a second instance must not need a
            // display, so this part runs under a plain core application.
            QCoreApplication core(argc, argv);
            ReadAppParams(params);
            if (AppParams.UseIni && !AppParams.AllowMultipleInstances) {
                TIniFile ini(GetSettingsFileName(2));
                AppParams.AllowMultipleInstances = ini.ReadBoolean(
                    QStringLiteral("Options"), QStringLiteral("AllowMultipleInstances"), false);
            }
        }
        if (AppParams.AllowMultipleInstances)
            return RunFirstInstance(argc, argv, params, QString());

        QString folder;
        singleinstance::TInstanceLock lock;
        bool held = false;
        try {
            folder = singleinstance::RuntimeFolder();
            held = lock.TryAcquire(folder);
        } catch (const Exception &e) {
            // Without a private folder there is no safe channel between instances: this one runs on
            // its own rather than not at all.
            std::fprintf(stderr, "quillmate: %s Running without the single-instance channel.\n", e.what());
            return RunFirstInstance(argc, argv, params, QString());
        }
        if (!held) {
            bool acquired = false;
            if (singleinstance::ForwardToRunningInstance(folder, lock, ForwardFrames(params), ForwardWaitMs,
                                                         acquired) ||
                !acquired)
                return 0;
        }
        return RunFirstInstance(argc, argv, params, folder);
    } catch (const Exception &e) {
        std::fprintf(stderr, "quillmate: %s\n", e.what());
        return 0;
    }
}
