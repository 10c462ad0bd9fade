// The directory pane as a user reaches it: Ctrl+Alt+D opens the directory-tab dialog, the typed root
// becomes a tab that lists it, a slow second click on a file renames it on disk, a double click opens
// a file, and the tab comes back after a restart.

#include "tests/e2e/ProgramFixture.h"

namespace {

class DirectoryPaneTest : public e2e::ProgramFixture
{
protected:
    // The window's position on the screen.
    QPoint WindowOrigin(const QString &AWindow)
    {
        const QString geometry =
            XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), AWindow});
        QPoint origin;
        for (const QString &line : geometry.split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1String("X=")))
                origin.setX(line.mid(2).toInt());
            else if (line.startsWith(QLatin1String("Y=")))
                origin.setY(line.mid(2).toInt());
        }
        return origin;
    }
};

// The middle of the first row of the pane's tree, from the top of the window: the menu bar, the
// pane's top margin and tab row, half a row.
constexpr int RowTop = 137;
// The height of a row of the tree.
constexpr int RowHeight = 20;
// The name's part of the tree's first row, in the window.
QRect FirstRow()
{
    return QRect(20, RowTop - 6, 120, 12);
}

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
    ASSERT_TRUE(OpenDirectoryTab(window, root));

    // The tab lists the root: a.txt is its first row, at the top of the pane left of the columns.
    const QString geometry =
        XDoTool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    int left = 0, top = 0;
    for (const QString &line : geometry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("X=")))
            left = line.mid(2).toInt();
        else if (line.startsWith(QLatin1String("Y=")))
            top = line.mid(2).toInt();
    }
    const QString x = QString::number(left + 60);
    const QString y = QString::number(top + RowTop);
    ASSERT_TRUE(WaitForMarks(window, FirstRow())) << "the tab did not list the root";
    // Select, then a second click after the double-click time starts the renaming.
    XDoTool({QStringLiteral("mousemove"), x, y, QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(1200);
    const QImage selected = Screenshot(window);
    XDoTool({QStringLiteral("click"), QStringLiteral("1")});
    // The name's edit box opens on the row.
    ASSERT_FALSE(WaitForChange(window, selected, FirstRow()).isNull())
        << "the second click opened no edit box";
    XDoTool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    XDoTool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("b.txt")});
    XDoTool({QStringLiteral("key"), QStringLiteral("Return")});
    const QString question = WaitForNamedWindow(QStringLiteral("^Confirm"));
    ASSERT_FALSE(question.isEmpty()) << "the rename did not ask";
    Keys(question, {QStringLiteral("alt+y")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(root + QStringLiteral("/b.txt"), bytes, last)) << last.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/a.txt")));
    EXPECT_EQ(ReadBytes(root + QStringLiteral("/b.txt")), bytes);
}

TEST_F(DirectoryPaneTest, DoubleClickOpensAFileAndTheTabComesBack)
{
    const QString root = FilesDir() + QStringLiteral("/tree");
    ASSERT_TRUE(QDir().mkpath(root));
    const QByteArray bytes("alpha\n");
    WriteFile(root + QStringLiteral("/a.txt"), bytes);
    WriteFile(root + QStringLiteral("/b.txt"), QByteArray("beta\n"));
    QProcess *program = Start({});
    QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(OpenDirectoryTab(window, root));

    // A double click on a.txt, the first row, opens it in a tab: the title names it.
    ASSERT_TRUE(WaitForMarks(window, FirstRow())) << "the tab did not list the root";
    QPoint origin = WindowOrigin(window);
    XDoTool({QStringLiteral("mousemove"), QString::number(origin.x() + 60),
             QString::number(origin.y() + RowTop), QStringLiteral("click"), QStringLiteral("--repeat"),
             QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_TRUE(WaitForTitle(window, QStringLiteral("a.txt")).contains(QStringLiteral("a.txt")));
    // Into the editor, at the start of the text: "X", then Ctrl+S.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("700"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(window, {QStringLiteral("ctrl+Home")});
    TypeAndSave(window, QStringLiteral("X"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(root + QStringLiteral("/a.txt"), "X" + bytes, last)) << last.toStdString();

    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    const QString ini =
        QString::fromUtf8(ReadBytes(FHome.filePath(QStringLiteral("config/quillmate/quillmate.ini"))));
    EXPECT_TRUE(ini.contains(QStringLiteral("[LastPaths]"))) << ini.toStdString();

    // Restarted: the pane shows the tab again; a double click on b.txt, the second row, opens it.
    program = Start({});
    window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(WaitForMarks(window, FirstRow().translated(0, RowHeight)))
        << "the restored tab did not list the root";
    origin = WindowOrigin(window);
    XDoTool({QStringLiteral("mousemove"), QString::number(origin.x() + 60),
             QString::number(origin.y() + RowTop + RowHeight), QStringLiteral("click"),
             QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("1")});
    EXPECT_TRUE(WaitForTitle(window, QStringLiteral("b.txt")).contains(QStringLiteral("b.txt")))
        << "the restored tab did not list the root";
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
}

} // namespace
