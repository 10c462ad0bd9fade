// The directory pane as a user reaches it: Ctrl+Alt+D opens the directory-tab dialog, the typed root
// becomes a tab that lists it, and a slow second click on a file renames it on disk.

#include "tests/e2e/ProgramFixture.h"

namespace {

using DirectoryPaneTest = e2e::ProgramFixture;

// The middle of the first row of the pane's tree, from the top of the window: the menu bar, the
// pane's top margin and tab row, half a row.
constexpr int RowTop = 137;

QByteArray ReadBytes(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST_F(DirectoryPaneTest, OpenedTabRenamesAFileBySlowSecondClick)
{
    const QString root = FilesDir() + QStringLiteral("/tree");
    ASSERT_TRUE(QDir().mkpath(root));
    const QByteArray bytes("alpha\r\n\x01\xff bytes\n");
    WriteFile(root + QStringLiteral("/a.txt"), bytes);
    Start({QStringLiteral("-noini")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(window, {QStringLiteral("ctrl+alt+d")});
    const QString dialog = WaitForNamedWindow(QStringLiteral("^Open [Dd]irectory$"));
    ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+Alt+D did not open the directory-tab dialog";
    // Past the two position boxes and the branch switch to the root field.
    Keys(dialog, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("ctrl+a")});
    Type(dialog, root);
    Keys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Open [Dd]irectory$")));

    // The tab lists the root: a.txt is its first row, at the top of the pane left of the columns.
    const QString geometry = XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    int left = 0, top = 0;
    for (const QString &line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            left = line.mid(2).toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            top = line.mid(2).toInt();
    }
    const QString x = QString::number(left + 60);
    const QString y = QString::number(top + RowTop);
    // Select, then a second click after the double-click time starts the renaming.
    XDoTool({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(1200);
    XDoTool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(1200);
    XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("b.txt")});
    XDoTool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString question = WaitForNamedWindow(QStringLiteral("^Confirm"));
    ASSERT_FALSE(question.isEmpty()) << "the rename did not ask";
    Keys(question, {QStringLiteral("alt+y")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(root + QStringLiteral("/b.txt"), bytes, last)) << last.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a.txt")));
    EXPECT_EQ(ReadBytes(root + QStringLiteral("/b.txt")), bytes);
}

} // namespace
