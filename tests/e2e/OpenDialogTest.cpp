// The Open dialog in the real program: Enter on a typed name opens the file and leaves no completion
// list behind, so the next keys reach the editor without a click; shown again, the name box starts
// with the previous name selected, so typing replaces it.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class OpenDialogTest : public e2e::ProgramFixture
{
protected:
    // Waits until the window's name is AExpected; the name seen last.
    QString WaitForName(const QString &AWindow, const QString &AExpected)
    {
        QElapsedTimer timer;
        timer.start();
        QString name = XDoTool({QStringLiteral("getwindowname"), AWindow});
        while (name != AExpected && timer.elapsed() < WaitMs) {
            QThread::msleep(100);
            name = XDoTool({QStringLiteral("getwindowname"), AWindow});
        }
        return name;
    }

    // Opens AFilename by typing its name into the Open dialog and pressing Enter.
    ::testing::AssertionResult OpenByName(const QString &AWindow, const QString &AFilename)
    {
        Keys(AWindow, {QStringLiteral("ctrl+o")});
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Open$"));
        if (dialog.isEmpty())
            return ::testing::AssertionFailure() << "Ctrl+O showed no Open dialog";
        Type(dialog, AFilename);
        Keys(dialog, {QStringLiteral("Return")});
        if (!WaitUntilGone(QStringLiteral("^Open$")))
            return ::testing::AssertionFailure() << "the Open dialog stayed after Enter on " << AFilename.toStdString();
        const QString expected = QStringLiteral("Quillmate - ") + AFilename;
        const QString name = WaitForName(AWindow, expected);
        if (name != expected)
            return ::testing::AssertionFailure() << "window title " << name.toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST_F(OpenDialogTest, EnterLeavesTheKeyboardToTheEditorAndTheNextNameReplacesThePrevious)
{
    const QString folder = QFileInfo(FilesDir()).canonicalFilePath();
    const QString alpha = folder + QStringLiteral("/alpha.txt");
    const QString beta = folder + QStringLiteral("/beta.txt");
    WriteFile(alpha, QByteArrayLiteral("alpha\n"));
    // A second name with the same beginning, so that typing brings the completion list up.
    WriteFile(folder + QStringLiteral("/alpha2.txt"), QByteArrayLiteral("2\n"));
    WriteFile(beta, QByteArrayLiteral("beta\n"));
    QProcess *program = Start({QStringLiteral("-noini")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());

    ASSERT_TRUE(OpenByName(window, alpha));
    // No focus is given to any window: the keys go wherever the program left the keyboard.
    QThread::msleep(300);
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("X")});
    XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(alpha, QByteArrayLiteral("Xalpha\n"), last)) << last.toStdString();

    // The previous name is selected: the typed one replaces it rather than being appended.
    EXPECT_TRUE(OpenByName(window, beta));

    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
