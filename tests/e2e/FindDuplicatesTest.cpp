// Search > Find duplicates over the open files, its report in a "Results" tab saved under a typed
// name; and View > Files over the directory pane's folder, a filtered row opened by a double click.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class FindDuplicatesTest : public e2e::ProgramFixture
{
protected:
    // The program with the classic menu: its settings folder holds only that choice.
    QString StartWithMenu(const QStringList &AFiles)
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
        Start(QStringList{QStringLiteral("-inipath=") + settings} + AFiles);
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            // No window manager gives the focus: a click into the text does.
            XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
                     QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(500);
        }
        return window;
    }
};

TEST_F(FindDuplicatesTest, ReportOfTheOpenFilesIsSavedFromItsTab)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    WriteFile(a, "alpha only here\nshared line one\nshared line two\nshared line three\n");
    WriteFile(b, "beta only here\nbeta again here\nshared line one\nshared line two\nshared line three\n");
    const QString window = StartWithMenu({a, b});
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(WaitForTitle(window, QStringLiteral("b.txt")).contains(QStringLiteral("b.txt")));
    // Search is the third menu; Down opens it at "Search", the first item it enables; past
    // "Replace..." and "Find in files..." (the three find commands wait for a search text) stands
    // "Find duplicates".
    Keys(window,
         {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Down"),
          QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down")});
    Keys(window, {QStringLiteral("Return")});
    const QString dialog = WaitForNamedWindow(QStringLiteral("^Find duplicates$"));
    ASSERT_FALSE(dialog.isEmpty()) << "Search > Find duplicates showed no dialog";
    Keys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Find duplicates$")));
    Keys(window, {QStringLiteral("ctrl+s")});
    const QString save = WaitForNamedWindow(QStringLiteral("^Save [Aa]s$"));
    ASSERT_FALSE(save.isEmpty()) << "no save dialog";
    const QString report = FilesDir() + QStringLiteral("/report.txt");
    Keys(save, {QStringLiteral("ctrl+a")});
    Type(save, report);
    Keys(save, {QStringLiteral("Return")});
    const QByteArray expected =
        (a + QStringLiteral(" (Line 2)\n") + b +
         QStringLiteral(" (Line 3)\nshared line one\nshared line two\nshared line three"))
            .toUtf8();
    QByteArray last;
    EXPECT_TRUE(WaitForContent(report, expected, last)) << last.toHex(' ').constData();
}

TEST_F(FindDuplicatesTest, FilesWindowOpensTheFilteredRow)
{
    const QString root = FilesDir() + QStringLiteral("/tree");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
    const QByteArray bytes("notes\n");
    WriteFile(root + QStringLiteral("/readme.md"), "readme\n");
    WriteFile(root + QStringLiteral("/sub/notes.txt"), bytes);
    WriteFile(root + QStringLiteral("/sub/other.txt"), "other\n");
    Start({QStringLiteral("-noini")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    // The branch switch on: the tab shows the whole branch below the root.
    ASSERT_TRUE(OpenDirectoryTab(window, root, true));

    Keys(window, {QStringLiteral("ctrl+F12")});
    const QString search = WaitForNamedWindow(QStringLiteral("^Search for Files - "));
    ASSERT_FALSE(search.isEmpty()) << "Ctrl+F12 showed no search window";
    QThread::msleep(500);
    Type(search, QStringLiteral("notes"));
    // The one row left, just below the filter box.
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), search, QStringLiteral("60"),
             QStringLiteral("48"), QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("1")});
    EXPECT_TRUE(WaitForTitle(window, QStringLiteral("notes.txt")).contains(QStringLiteral("notes.txt")));
    Keys(search, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Search for Files - ")));
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("700"),
             QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
    Keys(window, {QStringLiteral("ctrl+Home")});
    TypeAndSave(window, QStringLiteral("X"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(root + QStringLiteral("/sub/notes.txt"), "X" + bytes, last))
        << last.toStdString();
}

} // namespace
