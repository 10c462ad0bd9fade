// Line commands of the Edit menu on a large document in the running program: a sort long enough to
// show the progress dialog while it runs beside the window, whose result is saved. (A cancel and the
// other line transforms beside the window are the transforms' tests: here a Cancel pressed by keys
// races the end of the work.)

#include "tests/e2e/ProgramFixture.h"

#include <algorithm>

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

TEST_F(LongLineWorkTest, ALongSortShowsTheProgressDialogAndItsResultIsSaved)
{
    // 2,000,000 lines, many of them repeated, that every order of lines puts alike: lower-case
    // words that differ in their first letter, numbers of one width.
    static const char *const words[] = {"delta",   "alpha",   "echo", "bravo",
                                        "charlie", "foxtrot", "golf", "hotel"};
    QByteArrayList lines;
    std::uint32_t seed = 20261218;
    for (int i = 0; i < 2000000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        lines << QByteArray(words[(seed >> 24) % 8]) + ' ' +
                     QByteArray::number(seed % 250007).rightJustified(6, '0') +
                     " and some words that make the line longer";
    }
    const QString big = FilesDir() + QStringLiteral("/big.txt");
    // No line break after the last line: no empty line to sort.
    WriteFile(big, lines.join("\r\n"));
    QByteArrayList sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    const QByteArray expected = sorted.join("\r\n");
    const QString window = StartWithMenu(big);
    ASSERT_FALSE(window.isEmpty());

    // Edit > Sort > Ascending: the order takes long, the dialog shows while the window paints it
    // and goes once the lines are in their order.
    EditMenu(window, 6, 0);
    const QString dialog = WaitForNamedWindow(QStringLiteral("^Please wait$"));
    ASSERT_FALSE(dialog.isEmpty()) << "the sort showed no progress dialog";
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Please wait$")));

    // Saved: the lines in their order. A save asked for while the window still takes the order in
    // is asked for again (on a machine running many such tests at once, for minutes).
    QByteArray last;
    bool saved = false;
    for (int attempt = 0; attempt < 20 && !saved; ++attempt) {
        Keys(window, {QStringLiteral("ctrl+s")});
        saved = WaitForContent(big, expected, last) || last == expected + "\r\n";
    }
    EXPECT_TRUE(saved) << last.size() << " bytes of " << expected.size() << ", beginning "
                       << last.left(80).toStdString();
}

} // namespace
