// Text compare through the real program: two files whose blocks of lines moved, each selected for
// the compare window by a command file; a line typed into the right side and saved from there
// writes the file's own lines, none of the filler lines that align it with the left.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class TextCompareTest : public e2e::ProgramFixture
{
};

TEST_F(TextCompareTest, MovedBlocksAlignedAndTheRightSideSavedWithoutFillers)
{
    // Blocks of ten lines; the right file has blocks 2 and 6 moved to the end and block 4 to the
    // front of block 1, so both sides get filler lines.
    QByteArray left, right;
    auto block = [](int AIndex) {
        QByteArray lines;
        for (int i = 0; i < 10; ++i)
            lines += "block " + QByteArray::number(AIndex) + " line " + QByteArray::number(i) + "\n";
        return lines;
    };
    for (int b = 0; b < 8; ++b)
        left += block(b);
    right = block(0) + block(4) + block(1) + block(3) + block(5) + block(7) + block(2) + block(6);
    const QString dir = FilesDir();
    const QString a = dir + QStringLiteral("/left.txt"), b = dir + QStringLiteral("/right.txt");
    WriteFile(a, left);
    WriteFile(b, right);

    Start({QStringLiteral("-noini")});
    ASSERT_FALSE(WaitForWindow().isEmpty());
    // The first file selected goes to the left, the second to the right, whose editor then has the
    // focus.
    WriteFile(dir + QStringLiteral("/compare.cf"), QStringLiteral("FileOpen(\"%1\")\r\n"
                                                                  "SelectActiveFileForTextCompare\r\n"
                                                                  "FileOpen(\"%2\")\r\n"
                                                                  "SelectActiveFileForTextCompare\r\n")
                                                       .arg(a, b)
                                                       .toUtf8());
    QProcess *second = Start({QStringLiteral("-rcf"), QStringLiteral("compare.cf")}, dir);
    ASSERT_TRUE(second->waitForFinished(WaitMs));
    const QString window = WaitForNamedWindow(QStringLiteral("^Text compare$"));
    ASSERT_FALSE(window.isEmpty()) << "the compare window did not show";
    // A click into the right pane focuses it; the first row holds the first line on both sides.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("600"),
             QStringLiteral("200"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(window, {QStringLiteral("ctrl+Home")});
    Type(window, QStringLiteral("X"));
    Keys(window, {QStringLiteral("ctrl+shift+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(b, "X" + right, last)) << last.toStdString();
    QFile leftFile(a);
    ASSERT_TRUE(leftFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(leftFile.readAll(), left);
}

} // namespace
