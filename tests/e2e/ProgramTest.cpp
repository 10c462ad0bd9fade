// The real program on the test's own X display: its window maps, a second start hands its file to the
// running one and ends, and what the user types is written byte for byte.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class ProgramTest : public e2e::ProgramFixture
{
};

TEST_F(ProgramTest, WindowMapsWithTheDesignedSizeAndAPrivateRuntimeFolder)
{
    Start({QStringLiteral("-noini")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty()) << "no window named Quillmate mapped";
    const QString geometry = XDoTool({QStringLiteral("getwindowgeometry"), window});
    EXPECT_TRUE(geometry.contains(QStringLiteral("1199x748"))) << geometry.toStdString();
    const QFileInfo folder(RuntimeDir() + QStringLiteral("/quillmate"));
    ASSERT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                      QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST_F(ProgramTest, TypedTextIsSavedByteForByte)
{
    // A UTF-8 file (its byte-order mark says so) keeps its encoding and its mark.
    const QString name = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(name, testsupport::Hex("EF BB BF"));
    Start({QStringLiteral("-noini"), name});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    // The keys come as soon as the window shows, as a user types at once: none may be lost.
    TypeAndSave(window, QStringLiteral("héllo"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(name, testsupport::Hex("EF BB BF 68 C3 A9 6C 6C 6F"), last))
        << last.toHex(' ').toStdString();
}

TEST_F(ProgramTest, SecondStartForwardsItsFileRelativeToItsOwnFolderAndEnds)
{
    const QString first = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(first, QByteArrayLiteral("first"));
    QProcess *running = Start({QStringLiteral("-noini"), first});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());

    const QString other = FHome.filePath(QStringLiteral("other"));
    ASSERT_TRUE(QDir().mkpath(other));
    WriteFile(other + QStringLiteral("/b.txt"), QByteArray());
    QProcess *second = Start({QStringLiteral("b.txt")}, other);
    ASSERT_TRUE(EndsNormally(second));
    EXPECT_EQ(WindowCount(), 1);
    EXPECT_EQ(running->state(), QProcess::Running);
    const QString title = WaitForTitle(window, QStringLiteral("b.txt"));
    EXPECT_TRUE(title.contains(QStringLiteral("b.txt"))) << title.toStdString();

    // The forwarded file is the active tab: what is typed now, at once, goes into it, not into a.txt.
    TypeAndSave(window, QStringLiteral("b"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(other + QStringLiteral("/b.txt"), QByteArrayLiteral("b"), last))
        << last.toHex(' ').toStdString();
    EXPECT_TRUE(WaitForContent(first, QByteArrayLiteral("first"), last));
}

} // namespace
