// View > Hex editor (Ctrl+H) in the real program: bytes typed in the hex view reach the file when the
// way back says Yes, and a text with unsaved edits keeps them when the way in says No. While the hex
// view is shown the window's Save, Undo and Copy act on its bytes.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class HexViewTest : public e2e::ProgramFixture
{
protected:
    // The title of AWindow once it no longer contains AText; the last title seen when it still did.
    QString WaitForTitleWithout(const QString &AWindow, const QString &AText)
    {
        QElapsedTimer timer;
        timer.start();
        QString title;
        while (timer.elapsed() < WaitMs) {
            title = XDoTool({QStringLiteral("getwindowname"), AWindow}, 3000);
            if (!title.contains(AText))
                break;
            QThread::msleep(100);
        }
        return title;
    }

    // The X clipboard once it holds AText; the last text seen when it did not.
    QString WaitForClipboard(const QString &AText)
    {
        QElapsedTimer timer;
        timer.start();
        QString text;
        while (timer.elapsed() < WaitMs) {
            text = Clipboard();
            if (text == AText)
                break;
            QThread::msleep(100);
        }
        return text;
    }
};

QByteArray Counting16()
{
    QByteArray bytes;
    for (int i = 0; i < 16; ++i)
        bytes.append(char(i));
    return bytes;
}

TEST_F(HexViewTest, BytesTypedInTheHexViewAreWrittenOnTheWayBack)
{
    const QString file = FilesDir() + QStringLiteral("/hex.bin");
    WriteFile(file, Counting16());
    Start({QStringLiteral("-noini"), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+h")});
    Type(window, QStringLiteral("41"));
    Keys(window, {QStringLiteral("ctrl+h")});
    const QString question = WaitForNamedWindow(QStringLiteral("^Confirmation$"));
    ASSERT_FALSE(question.isEmpty()) << "the modified hex view did not ask";
    Keys(question, {QStringLiteral("alt+y")});

    QByteArray expected = Counting16();
    expected[0] = 0x41;
    QByteArray last;
    EXPECT_TRUE(WaitForContent(file, expected, last)) << last.toHex(' ').toStdString();
    const QString model = FilesDir() + QStringLiteral("/expected.bin");
    WriteFile(model, expected);
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {file, model}), 0);
}

TEST_F(HexViewTest, AnsweringNoKeepsTheUnsavedText)
{
    const QString file = FilesDir() + QStringLiteral("/text.txt");
    WriteFile(file, QByteArrayLiteral("hello\n"));
    Start({QStringLiteral("-noini"), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Type(window, QStringLiteral("abc"));
    Keys(window, {QStringLiteral("ctrl+h")});
    const QString question = WaitForNamedWindow(QStringLiteral("^Confirmation$"));
    ASSERT_FALSE(question.isEmpty()) << "the modified text did not ask";
    Keys(question, {QStringLiteral("alt+n")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Confirmation$")));
    Keys(window, {QStringLiteral("ctrl+h")});
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(file, QByteArrayLiteral("abchello\n"), last)) << last.toStdString();
}

TEST_F(HexViewTest, CtrlSWritesTheByteTypedInTheHexView)
{
    const QString file = FilesDir() + QStringLiteral("/hex.bin");
    WriteFile(file, Counting16());
    Start({QStringLiteral("-noini"), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+h")});
    Type(window, QStringLiteral("41"));
    const QString title = WaitForTitle(window, QStringLiteral("hex.bin~"));
    ASSERT_TRUE(title.contains(QStringLiteral("hex.bin~"))) << title.toStdString();
    Keys(window, {QStringLiteral("ctrl+s")});

    QByteArray expected = Counting16();
    expected[0] = 0x41;
    QByteArray last;
    EXPECT_TRUE(WaitForContent(file, expected, last)) << last.toHex(' ').toStdString();
    EXPECT_FALSE(
        WaitForTitleWithout(window, QStringLiteral("hex.bin~")).contains(QStringLiteral("hex.bin~")));
}

TEST_F(HexViewTest, CtrlZTakesTheByteBackAndCtrlSLeavesTheFileAsItWas)
{
    const QString file = FilesDir() + QStringLiteral("/hex.bin");
    WriteFile(file, Counting16());
    const QString model = FilesDir() + QStringLiteral("/model.bin");
    WriteFile(model, Counting16());
    Start({QStringLiteral("-noini"), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    Keys(window, {QStringLiteral("ctrl+h")});
    Type(window, QStringLiteral("41"));
    const QString title = WaitForTitle(window, QStringLiteral("hex.bin~"));
    ASSERT_TRUE(title.contains(QStringLiteral("hex.bin~"))) << title.toStdString();
    // Each typed digit is one step back.
    Keys(window, {QStringLiteral("ctrl+z"), QStringLiteral("ctrl+z")});
    EXPECT_FALSE(WaitForTitleWithout(window, QStringLiteral("hex.bin~")).contains(QStringLiteral("hex.bin~")))
        << "the typed byte was not taken back";
    Keys(window, {QStringLiteral("ctrl+s")});
    // Leave the program: whatever it would still write is written by then.
    Keys(window, {QStringLiteral("alt+F4")});
    WaitUntilGone(QStringLiteral("^Quillmate( - .*)?$"));
    EXPECT_EQ(QProcess::execute(QStringLiteral("/usr/bin/cmp"), {file, model}), 0);
}

TEST_F(HexViewTest, CtrlCPutsTheSelectedBytesOnTheClipboardAsHexDigits)
{
    const QString file = FilesDir() + QStringLiteral("/text.txt");
    WriteFile(file, QByteArrayLiteral("ABCDEFGH"));
    Start({QStringLiteral("-noini"), file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // Four characters selected in the text are four bytes selected in the hex view.
    Keys(window, {QStringLiteral("shift+Right"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
                  QStringLiteral("shift+Right"), QStringLiteral("ctrl+h"), QStringLiteral("ctrl+c")});
    EXPECT_EQ(WaitForClipboard(QStringLiteral("41424344")), QStringLiteral("41424344"));
}

} // namespace
