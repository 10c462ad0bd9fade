// Line commands of the Edit menu on a large document in the running program: a sort long enough to
// show the progress dialog, whose Cancel leaves the text as it was, and the deletion of the
// duplicate lines, done beside the window as well, whose result is saved.

#include "tests/e2e/ProgramFixture.h"

#include <QSet>

namespace {

using e2e::WaitMs;

class LongLineWorkTest : public e2e::ProgramFixture
{
protected:
    // The program with the classic menu, AFile open and the focus in its text.
    QString StartWithMenu(const QString &AFile)
    {
        const QString settings = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(settings));
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
        Start({QStringLiteral("-inipath=") + settings, AFile});
        const QString window =
            WaitForNamedWindow(QStringLiteral("^Quillmate - .*big\\.txt"), e2e::StartWaitMs);
        if (!window.isEmpty())
            Click(window, 400, 300);
        return window;
    }

    // Edit > the sub-menu AFromLast places above the menu's end ("Translate" the first) > its item
    // at AItem, by keys from the menu bar: Alt enters it at File, Right goes to Edit, Down opens it
    // (the undo items may be enabled or not), Up goes round to its last item.
    void EditMenu(const QString &AWindow, int AFromLast, int AItem)
    {
        QStringList keys{QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down")};
        for (int i = 0; i < AFromLast; ++i)
            keys << QStringLiteral("Up");
        keys << QStringLiteral("Right");
        for (int i = 0; i < AItem; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        Keys(AWindow, keys);
    }
};

TEST_F(LongLineWorkTest, ACancelledSortLeavesTheTextAndDuplicateLinesGoBesideTheWindow)
{
    // 2,000,000 lines of words and numbers, many of them repeated.
    static const char *const words[] = {"delta",   "Alpha",   "echo", "bravo",
                                        "Charlie", "foxtrot", "golf", "hotel"};
    QByteArrayList lines;
    std::uint32_t seed = 20261218;
    for (int i = 0; i < 2000000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        lines << QByteArray(words[(seed >> 24) % 8]) + ' ' + QByteArray::number(seed % 250007) +
                     " and some words that make the line longer";
    }
    QByteArrayList unique;
    QSet<QByteArray> seen;
    for (const QByteArray &line : lines)
        if (!seen.contains(line)) {
            seen.insert(line);
            unique << line;
        }
    ASSERT_LT(unique.size(), lines.size());
    const QString big = FilesDir() + QStringLiteral("/big.txt");
    WriteFile(big, lines.join("\r\n") + "\r\n");
    const QString window = StartWithMenu(big);
    ASSERT_FALSE(window.isEmpty());

    // Edit > Sort > Ascending: the order takes long, the dialog shows and the window paints it.
    EditMenu(window, 6, 0);
    const QString dialog = WaitForNamedWindow(QStringLiteral("^Please wait$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the sort showed no progress dialog";
    // Its Cancel button has the focus.
    Keys(dialog, {QStringLiteral("space")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Please wait$")));

    // Edit > Delete > Delete duplicate lines, then save: the lines in their first order, each once.
    // The keys wait while the work runs; a save asked for meanwhile is asked for again.
    EditMenu(window, 14, 3);
    const QByteArray expected = unique.join("\r\n") + "\r\n";
    QByteArray last;
    bool saved = false;
    for (int attempt = 0; attempt < 6 && !saved; ++attempt) {
        Keys(window, {QStringLiteral("ctrl+s")});
        saved = WaitForContent(big, expected, last);
    }
    EXPECT_TRUE(saved) << last.size() << " bytes of " << expected.size() << ", beginning "
                       << last.left(80).toStdString();
}

} // namespace
