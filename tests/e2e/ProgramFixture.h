// The real program started on the test's own X display with a private home: starting it, finding its
// window, typing into it through xdotool and waiting for files it writes.
#pragma once

#include "tests/support/TestSupport.h"
#include "tests/support/Xvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace e2e {

inline constexpr int WaitMs = 15000;
// A start of the program on a loaded machine, which takes longer than any step after it.
inline constexpr int StartWaitMs = 60000;

// The built program (QUILLMATE_BINARY names it from the build folder).
inline QString ProgramFile()
{
    return testsupport::BuildDir() + QStringLiteral("/" QUILLMATE_BINARY);
}

class ProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLMATE_REQUIRE_XVFB();
        ASSERT_TRUE(FHome.isValid());
        ASSERT_TRUE(QDir(FHome.path()).mkpath(QStringLiteral("runtime")));
        ASSERT_TRUE(QDir(FHome.path()).mkpath(QStringLiteral("config")));
        ASSERT_TRUE(QDir(FHome.path()).mkpath(QStringLiteral("files")));
        QFile::setPermissions(RuntimeDir(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A layout with "é" on a key of its own: a character xdotool must map to a spare key first
        // can reach the program after the mapping is gone again.
        SetKeyboardLayout(QStringLiteral("fr"));
    }

    // The X keyboard layout of the test's display.
    void SetKeyboardLayout(const QString &ALayout)
    {
        QProcess layout;
        layout.setProcessEnvironment(Environment());
        layout.start(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), ALayout});
        EXPECT_TRUE(layout.waitForFinished(WaitMs)) << "setxkbmap did not end";
        EXPECT_TRUE(layout.exitStatus() == QProcess::NormalExit && layout.exitCode() == 0)
            << "setxkbmap -layout " << ALayout.toStdString() << ": "
            << layout.readAllStandardError().toStdString();
    }

    // The window as it shows now, or a null image when the screenshot fails.
    QImage Screenshot(const QString &AWindow)
    {
        QProcess import;
        import.setProcessEnvironment(Environment());
        import.start(QStringLiteral("import"), {QStringLiteral("-window"), AWindow, QStringLiteral("png:-")});
        if (!import.waitForFinished(WaitMs))
            return QImage();
        return QImage::fromData(import.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
    }

    // The window as shown once it stays put: two screenshots a moment apart agree. With a mouse
    // place, the pointer is moved there first (into the window, off what is being looked at).
    QImage SettledScreenshot(const QString &AWindow, int AMouseX = -1, int AMouseY = -1)
    {
        if (AMouseX >= 0)
            XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow,
                     QString::number(AMouseX), QString::number(AMouseY)});
        QImage last = Screenshot(AWindow);
        for (int waited = 0; waited < WaitMs; waited += 300) {
            QThread::msleep(300);
            const QImage next = Screenshot(AWindow);
            if (!next.isNull() && next == last)
                return next;
            last = next;
        }
        return last;
    }

    // The top of the output pane: the first row of the window's lower half (where the pane docks,
    // below the editor's lines) that the pane changed between two screenshots, -1 when none did.
    static int OutputPaneTop(const QImage &ABefore, const QImage &AAfter)
    {
        for (int y = ABefore.height() / 2; y < ABefore.height() && y < AAfter.height(); ++y) {
            int changed = 0;
            for (int x = 0; x < ABefore.width(); ++x)
                changed += ABefore.pixel(x, y) != AAfter.pixel(x, y);
            if (changed > ABefore.width() / 2)
                return y;
        }
        return -1;
    }

    // The top of the output pane once it shows in the window (screenshots against ABefore), -1 when
    // it did not within the wait; AShown takes the screenshot that showed it.
    int WaitForOutputPaneTop(const QString &AWindow, const QImage &ABefore, QImage *AShown = nullptr)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            const QImage now = Screenshot(AWindow);
            const int top = OutputPaneTop(ABefore, now);
            if (top >= 0) {
                if (AShown)
                    *AShown = now;
                return top;
            }
            QThread::msleep(200);
        }
        return -1;
    }

    // Every program the test started must end normally with exit code 0: those the test closed, and
    // those still running, which a terminate request ends as a hot exit. A crash at the end, or a
    // program that ignores the request, is a fault like any other. A test that makes a program end
    // otherwise on purpose says so with ExpectEnd.
    void TearDown() override
    {
        for (auto &process : FProcesses) {
            const auto expected = FExpectedEnds.find(process.get());
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(WaitMs)) {
                    ADD_FAILURE() << "a program still ran " << WaitMs << " ms after the terminate request";
                    process->kill();
                    process->waitForFinished(3000);
                    continue;
                }
            }
            if (expected != FExpectedEnds.end()) {
                if (expected->second >= 0) {
                    EXPECT_EQ(process->exitCode(), expected->second) << "a program ended with another code";
                }
                continue;
            }
            EXPECT_TRUE(EndsNormally(process.get(), 0)) << "at the test's end";
        }
    }

    // AProcess is meant to end with AExitCode, or in any way at all with -1 (killed on purpose).
    void ExpectEnd(QProcess *AProcess, int AExitCode) { FExpectedEnds[AProcess] = AExitCode; }

    QString RuntimeDir() const { return FHome.filePath(QStringLiteral("runtime")); }
    // The program's settings folder and file under the private home.
    QString SettingsFolder() const { return FHome.filePath(QStringLiteral("config/quillmate")); }
    QString SettingsFile() const { return SettingsFolder() + QStringLiteral("/quillmate.ini"); }
    static QByteArray ReadAll(const QString &AFilename) { return testsupport::ReadAll(AFilename); }
    // A left click at (AX, AY) of the window AWindow, as a user moves there and clicks.
    void Click(const QString &AWindow, int AX, int AY)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                 QString::number(AY)});
        QThread::msleep(150);
        XDoTool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(300);
    }
    QString FilesDir() const { return FHome.filePath(QStringLiteral("files")); }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), testsupport::XvfbDisplay());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FHome.filePath(QStringLiteral("config")));
        // Whatever the program proposes in the home folder stays in the test's own.
        env.insert(QStringLiteral("HOME"), FHome.path());
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        env.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
        return env;
    }

    // AUnset: variables of the environment the program starts without.
    QProcess *Start(const QStringList &AArguments, const QString &AFolder = QString(),
                    const QStringList &AUnset = {})
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = Environment();
        for (const QString &name : AUnset)
            environment.remove(name);
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(AFolder.isEmpty() ? FilesDir() : AFolder);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(e2e::ProgramFile(), AArguments);
        EXPECT_TRUE(process->waitForStarted(WaitMs));
        FProcesses.push_back(std::move(process));
        return FProcesses.back().get();
    }

    // xdotool on the test's display; its standard output, trimmed.
    QString XDoTool(const QStringList &AArguments, int ATimeoutMs = WaitMs)
    {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.start(QStringLiteral("xdotool"), AArguments);
        if (!tool.waitForFinished(ATimeoutMs)) {
            ADD_FAILURE() << "xdotool " << AArguments.join(u' ').toStdString()
                          << " did not end: " << tool.errorString().toStdString();
            tool.kill();
            tool.waitForFinished();
            return QString();
        }
        // A search that finds nothing, or a question about a window that has gone, answers with an
        // error on purpose; what the user does (keys, typing, the mouse) must reach the display.
        static const QStringList Actions = {QStringLiteral("key"),     QStringLiteral("keydown"),
                                            QStringLiteral("keyup"),   QStringLiteral("type"),
                                            QStringLiteral("click"),   QStringLiteral("mousedown"),
                                            QStringLiteral("mouseup"), QStringLiteral("mousemove")};
        if (!AArguments.isEmpty() && Actions.contains(AArguments.first()) &&
            (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0))
            ADD_FAILURE() << "xdotool " << AArguments.join(u' ').toStdString() << ": "
                          << tool.readAllStandardError().toStdString();
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    // The text of the display's clipboard (in the given MIME type), read by xclip as another program
    // pastes it; empty when it holds none.
    QByteArray ClipboardBytes(const QString &AType = QStringLiteral("UTF8_STRING"))
    {
        QProcess xclip;
        xclip.setProcessEnvironment(Environment());
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"), AType});
        if (!xclip.waitForFinished(5000))
            return QByteArray();
        return xclip.readAllStandardOutput();
    }
    QString Clipboard()
    {
        return QString::fromUtf8(ClipboardBytes()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

    // Waits for a program to end; succeeds only when it ended by itself with exit code 0.
    static ::testing::AssertionResult EndsNormally(QProcess *AProcess, int ATimeoutMs = WaitMs)
    {
        if (!AProcess->waitForFinished(ATimeoutMs) && AProcess->state() != QProcess::NotRunning)
            return ::testing::AssertionFailure() << "the program did not end within " << ATimeoutMs << " ms";
        if (AProcess->exitStatus() != QProcess::NormalExit)
            return ::testing::AssertionFailure() << "the program crashed or was killed";
        if (AProcess->exitCode() != 0)
            return ::testing::AssertionFailure()
                   << "the program ended with exit code " << AProcess->exitCode();
        return ::testing::AssertionSuccess();
    }

    // The title of AWindow once it contains AText; the last title seen when it did not within the wait.
    QString WaitForTitle(const QString &AWindow, const QString &AText)
    {
        QElapsedTimer timer;
        timer.start();
        QString title;
        while (timer.elapsed() < WaitMs) {
            title = XDoTool({QStringLiteral("getwindowname"), AWindow});
            if (title.contains(AText))
                break;
            QThread::msleep(100);
        }
        return title;
    }

    // A visible window whose name matches, empty when none showed within the wait.
    QString WaitForNamedWindow(const QString &APattern, int AWaitMs = WaitMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < AWaitMs) {
            const QString ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), APattern});
            if (!ids.isEmpty())
                return ids.split(QLatin1Char('\n')).first();
            QThread::msleep(100);
        }
        return QString();
    }

    // True once no visible window's name matches, false when one still did after the wait.
    bool WaitUntilGone(const QString &APattern)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            if (XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         APattern})
                    .isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The program's window once it has mapped, empty when it did not within the wait.
    QString WaitForWindow() { return WaitForNamedWindow(QStringLiteral("^Quillmate( - .*)?$"), StartWaitMs); }

    // The visible windows named "Quillmate".
    int WindowCount()
    {
        const QString ids = XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--name"), QStringLiteral("^Quillmate( - .*)?$")});
        return ids.isEmpty() ? 0 : int(ids.split(QLatin1Char('\n')).size());
    }

    // The program's windows that show now, by id: its main window, dialogs and open popup menus.
    QStringList ShownWindows(const QProcess *AProgram)
    {
        return XDoTool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(AProgram->processId())})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // A popup menu or drop-down list: a window the display places where it asks (override-redirect),
    // other than a tooltip that may show meanwhile.
    bool IsPopupMenu(const QString &AWindow)
    {
        const auto output = [this](const QString &AProgram, const QStringList &AArguments) {
            QProcess tool;
            tool.setProcessEnvironment(Environment());
            tool.start(AProgram, AArguments);
            return tool.waitForFinished(WaitMs) ? tool.readAllStandardOutput() : QByteArray();
        };
        return output(QStringLiteral("xwininfo"), {QStringLiteral("-id"), AWindow})
                   .contains("Override Redirect State: yes") &&
               !output(QStringLiteral("xprop"),
                       {QStringLiteral("-id"), AWindow, QStringLiteral("_NET_WM_WINDOW_TYPE")})
                    .contains("_NET_WM_WINDOW_TYPE_TOOLTIP");
    }

    // The first window of the program that shows and is none of AKnown (ShownWindows before the step
    // that opens it), with APopup only a popup menu; empty when none showed within the wait.
    QString WaitForNewWindow(const QProcess *AProgram, const QStringList &AKnown, bool APopup = false)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            for (const QString &id : ShownWindows(AProgram))
                if (!AKnown.contains(id) && (!APopup || IsPopupMenu(id)))
                    return id;
            QThread::msleep(100);
        }
        return QString();
    }
    QString WaitForPopupMenu(const QProcess *AProgram, const QStringList &AKnown)
    {
        return WaitForNewWindow(AProgram, AKnown, true);
    }

    // True once AWindow of the program no longer shows (a popup menu closed), false when it still
    // did after the wait.
    bool WaitUntilHidden(const QProcess *AProgram, const QString &AWindow)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            if (!ShownWindows(AProgram).contains(AWindow))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The window's screenshot once the pixels of ARegion (the whole window when null) differ from
    // those of ABefore; a null image when they did not within the wait.
    QImage WaitForChange(const QString &AWindow, const QImage &ABefore, const QRect &ARegion = QRect())
    {
        const QRect region = ARegion.isNull() ? ABefore.rect() : ARegion;
        const QImage before = ABefore.copy(region);
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            const QImage now = Screenshot(AWindow);
            if (!now.isNull() && now.copy(region) != before)
                return now;
            QThread::msleep(200);
        }
        return QImage();
    }

    // True once ARegion of the window holds drawn marks, more than AMarks pixels unlike its top-left
    // one (a list's row once it is filled); false when it stayed blank through the wait.
    bool WaitForMarks(const QString &AWindow, const QRect &ARegion, int AMarks = 10)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            const QImage now = Screenshot(AWindow);
            if (!now.isNull() && now.rect().contains(ARegion)) {
                const QRgb ground = now.pixel(ARegion.topLeft());
                int marks = 0;
                for (int y = ARegion.top(); y <= ARegion.bottom(); ++y)
                    for (int x = ARegion.left(); x <= ARegion.right(); ++x)
                        marks += now.pixel(x, y) != ground;
                if (marks > AMarks)
                    return true;
            }
            QThread::msleep(200);
        }
        return false;
    }

    // Waits until the file holds the bytes; false with the last content when it did not.
    static bool WaitForContent(const QString &AFilename, const QByteArray &ABytes, QByteArray &ALast)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs) {
            QFile file(AFilename);
            if (file.open(QIODevice::ReadOnly)) {
                ALast = file.readAll();
                if (ALast == ABytes)
                    return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    // The keyboard focus given to AWindow, waited for until the display reports it there. No window
    // manager hands the focus over; keys sent before it arrived would reach the window that had it.
    void Focus(const QString &AWindow)
    {
        XDoTool({QStringLiteral("windowfocus"), AWindow});
        QElapsedTimer timer;
        timer.start();
        QString focused;
        while (timer.elapsed() < WaitMs) {
            focused = XDoTool({QStringLiteral("getwindowfocus")});
            if (focused == AWindow) {
                // The program takes the focus in its own event loop, after the display has moved
                // it: keys sent at once can come before a window that has only just shown is ready.
                QThread::msleep(300);
                return;
            }
            QThread::msleep(50);
        }
        ADD_FAILURE() << "window " << AWindow.toStdString() << " did not get the keyboard focus within "
                      << WaitMs << " ms (it stayed with " << focused.toStdString() << ")";
    }

    // Keys pressed one by one in the window, with time for each to take effect.
    void Keys(const QString &AWindow, const QStringList &AKeys)
    {
        Focus(AWindow);
        for (const QString &key : AKeys) {
            XDoTool({QStringLiteral("key"), key});
            QThread::msleep(300);
        }
    }

    // Text typed into the window.
    void Type(const QString &AWindow, const QString &AText)
    {
        Focus(AWindow);
        XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), AText});
        QThread::msleep(300);
    }

    // Ctrl+Alt+D in AWindow, the dialog filled past its two position boxes (with AWithBranch the
    // branch switch turned on) with the root ARoot and closed: a directory tab on ARoot.
    ::testing::AssertionResult OpenDirectoryTab(const QString &AWindow, const QString &ARoot,
                                                bool AWithBranch = false)
    {
        Keys(AWindow, {QStringLiteral("ctrl+alt+d")});
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Open [Dd]irectory$"));
        if (dialog.isEmpty())
            return ::testing::AssertionFailure() << "Ctrl+Alt+D did not open the directory-tab dialog";
        QStringList keys{QStringLiteral("Tab"), QStringLiteral("Tab")};
        if (AWithBranch)
            keys << QStringLiteral("space");
        keys << QStringLiteral("Tab") << QStringLiteral("ctrl+a");
        Keys(dialog, keys);
        Type(dialog, ARoot);
        Keys(dialog, {QStringLiteral("Return")});
        if (!WaitUntilGone(QStringLiteral("^Open [Dd]irectory$")))
            return ::testing::AssertionFailure() << "the directory-tab dialog stayed open";
        return ::testing::AssertionSuccess();
    }

    void TypeAndSave(const QString &AWindow, const QString &AText)
    {
        Focus(AWindow);
        XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), AText});
        XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    }

    // A copy of the program in an installed layout under the test's home: bin/quillmate, and
    // share/quillmate/Languages with copies of the shipped language files and ALanguageFiles (file
    // name and text, written as UTF-16 with byte-order mark). The shipped files are never written.
    QString InstallProgram(const QList<std::pair<QString, QString>> &ALanguageFiles = {})
    {
        const QString root = InstalledRoot();
        EXPECT_TRUE(QDir().mkpath(root + QStringLiteral("/bin")));
        EXPECT_TRUE(QDir().mkpath(InstalledLanguages()));
        const QString program = root + QStringLiteral("/bin/quillmate");
        QFile::remove(program);
        EXPECT_TRUE(QFile::copy(e2e::ProgramFile(), program));
        QFile::setPermissions(program,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QDir shipped(ShippedLanguages());
        for (const QString &name : shipped.entryList(QDir::Files)) {
            const QString target = InstalledLanguages() + QLatin1Char('/') + name;
            QFile::remove(target);
            EXPECT_TRUE(QFile::copy(shipped.filePath(name), target));
            QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        for (const auto &[name, text] : ALanguageFiles)
            WriteFile(InstalledLanguages() + QLatin1Char('/') + name, Utf16Text(text));
        return program;
    }
    // The language files the build put beside the program.
    static QString ShippedLanguages()
    {
        return QFileInfo(e2e::ProgramFile()).absolutePath() + QStringLiteral("/Languages");
    }
    QString InstalledRoot() const { return FHome.filePath(QStringLiteral("installed")); }
    QString InstalledLanguages() const
    {
        return InstalledRoot() + QStringLiteral("/share/quillmate/Languages");
    }

    // Starts a copy of the program (InstallProgram) as Start starts the built one.
    QProcess *StartInstalled(const QString &AProgram, const QStringList &AArguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(Environment());
        process->setWorkingDirectory(FilesDir());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(AProgram, AArguments);
        EXPECT_TRUE(process->waitForStarted(WaitMs));
        FProcesses.push_back(std::move(process));
        return FProcesses.back().get();
    }

    static QByteArray Utf16Text(const QString &AText)
    {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return encoder.encode(AText);
    }

    static void WriteFile(const QString &AFilename, const QByteArray &ABytes)
    {
        QFile file(AFilename);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }

    QTemporaryDir FHome;
    std::vector<std::unique_ptr<QProcess>> FProcesses;
    std::map<const QProcess *, int> FExpectedEnds;
};

} // namespace e2e
