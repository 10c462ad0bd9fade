// View > Hex editor (Ctrl+H) in the real program: bytes typed in the hex view reach the file when the
// way back says Yes, and a text with unsaved edits keeps them when the way in says No.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

using HexViewTest = e2e::ProgramFixture;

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

} // namespace
