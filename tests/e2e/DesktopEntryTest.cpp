// The desktop's "open with" entry of the real program, in a folder whose name needs every quoting
// rule of an Exec line: the desktop's launcher starts the program with a file from it, the MIME
// lookup names the entry, and the user's own associations stay as they were.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class DesktopEntryLaunchTest : public e2e::ProgramFixture
{
protected:
    // The program's environment with data and configuration folders of the test alone.
    QProcessEnvironment EntryEnvironment() const
    {
        QProcessEnvironment environment = Environment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), FHome.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), FHome.filePath(QStringLiteral("system")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), FHome.filePath(QStringLiteral("system")));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.remove(QStringLiteral("DESKTOP_SESSION"));
        return environment;
    }

    // A tool's standard output, trimmed, and its exit code.
    QString Run(const QString &AProgram, const QStringList &AArguments, int *AExitCode = nullptr)
    {
        QProcess tool;
        tool.setProcessEnvironment(EntryEnvironment());
        tool.start(AProgram, AArguments);
        if (!tool.waitForFinished(WaitMs)) {
            tool.kill();
            tool.waitForFinished();
        }
        if (AExitCode)
            *AExitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
        return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError()).trimmed();
    }

    static QByteArray ReadEntryFile(const QString &AFileName)
    {
        QFile file(AFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
};

TEST_F(DesktopEntryLaunchTest, TheLauncherOpensAFileInTheProgramOfAnOddlyNamedFolder)
{
    // The program and its icon in a folder named with a blank, "$", "%" and a double quote.
    const QString folder = FHome.filePath(QStringLiteral("a b $c %d \"e"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/Icons")));
    const QString program = folder + QStringLiteral("/quillmate");
    ASSERT_TRUE(QFile::copy(e2e::ProgramFile(), program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(QFile::copy(testsupport::SourceDir() + QStringLiteral("/resources/Icons/Quillmate.svg"),
                            folder + QStringLiteral("/Icons/Quillmate.svg")));
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              "[Options]\nAddProgramOpeningToContextMenu=True\n");
    // The user's own associations, which the entry must leave alone.
    const QString mimeApps = FHome.filePath(QStringLiteral("config/mimeapps.list"));
    const QByteArray associations = "[Default Applications]\nimage/png=viewer.desktop\n";
    WriteFile(mimeApps, associations);
    const QString text = folder + QStringLiteral("/x y.txt");
    WriteFile(text, "opened through the desktop\n");

    // The first start writes the entry; the program ends again.
    const QString entry = FHome.filePath(QStringLiteral("data/applications/quillmate-open-with.desktop"));
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(EntryEnvironment());
        process->setWorkingDirectory(FilesDir());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, {QStringLiteral("-noskin")});
        ASSERT_TRUE(process->waitForStarted(WaitMs));
        QProcess *first = process.get();
        FProcesses.push_back(std::move(process));
        const QString window = WaitForWindow();
        ASSERT_FALSE(window.isEmpty());
        ASSERT_TRUE(QFileInfo::exists(entry));
        Keys(window, {QStringLiteral("alt+F4")});
        ASSERT_TRUE(EndsNormally(first));
    }
    int code = -1;
    const QString validation = Run(QStringLiteral("desktop-file-validate"), {entry}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(validation, QString());
    EXPECT_EQ(Run(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/plain")}),
              QStringLiteral("quillmate-open-with.desktop"));

    // The desktop's launcher starts the copy with the file.
    Run(QStringLiteral("gio"), {QStringLiteral("launch"), entry, text}, &code);
    EXPECT_EQ(code, 0);
    const QString window = WaitForNamedWindow(QStringLiteral("^Quillmate - .*/x y\\.txt$"));
    EXPECT_FALSE(window.isEmpty());
    if (!window.isEmpty()) {
        const QString pid = XDoTool({QStringLiteral("getwindowpid"), window});
        QFile exe(QStringLiteral("/proc/%1/exe").arg(pid));
        EXPECT_EQ(exe.symLinkTarget(), program);
        Keys(window, {QStringLiteral("alt+F4")});
        EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Quillmate - .*/x y\\.txt$")));
    }
    EXPECT_EQ(ReadEntryFile(mimeApps), associations);
}

} // namespace
