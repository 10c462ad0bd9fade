// The window title names the program once and follows the active document at once, also when a
// second start hands over a file; a file named relative to the start's folder is kept by its full
// path, so that a start from another folder brings it back.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class WindowTitleTest : public e2e::ProgramFixture
{
protected:
    QString WindowName(const QString &AWindow) { return XDoTool({QStringLiteral("getwindowname"), AWindow}); }

    // Waits until the window's name is AExpected; the name seen last.
    QString WaitForName(const QString &AWindow, const QString &AExpected)
    {
        QElapsedTimer timer;
        timer.start();
        QString name = WindowName(AWindow);
        while (name != AExpected && timer.elapsed() < WaitMs) {
            QThread::msleep(100);
            name = WindowName(AWindow);
        }
        return name;
    }
};

TEST_F(WindowTitleTest, TitleNamesTheProgramOnceAndFollowsAForwardedFile)
{
    const QString folder = QFileInfo(FilesDir()).canonicalFilePath();
    const QString a = folder + QStringLiteral("/a.txt");
    const QString b = folder + QStringLiteral("/b.cpp");
    WriteFile(a, QByteArrayLiteral("a\n"));
    WriteFile(b, QByteArrayLiteral("int b;\n"));
    Start({QStringLiteral("-noini"), a});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(WaitForName(window, QStringLiteral("Quillmate - ") + a), QStringLiteral("Quillmate - ") + a);

    // No key is pressed after the hand-over.
    QProcess *second = Start({b});
    ASSERT_TRUE(second->waitForFinished(WaitMs));
    EXPECT_EQ(WaitForName(window, QStringLiteral("Quillmate - ") + b), QStringLiteral("Quillmate - ") + b);
}

TEST_F(WindowTitleTest, RelativeFileNameIsKeptByItsFullPath)
{
    const QString folder = QFileInfo(FilesDir()).canonicalFilePath();
    const QString hello = folder + QStringLiteral("/hello.cpp");
    WriteFile(hello, QByteArrayLiteral("int main() {}\n"));

    // Started from the home folder with "files/hello.cpp".
    QProcess *first = Start({QStringLiteral("files/hello.cpp")}, QFileInfo(FHome.path()).canonicalFilePath());
    QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(WaitForName(window, QStringLiteral("Quillmate - ") + hello), QStringLiteral("Quillmate - ") + hello);
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(first->waitForFinished(WaitMs));

    // Started again from another folder without parameters: the session brings the file back.
    const QString other = FHome.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    QProcess *second = Start({}, other);
    window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    EXPECT_EQ(WaitForName(window, QStringLiteral("Quillmate - ") + hello), QStringLiteral("Quillmate - ") + hello);
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(second->waitForFinished(WaitMs));
}

} // namespace
