// The highlight-line and snippet pages of the options dialog in the real program, used as a user
// would: a rule for "TODO" paints its line yellow at once, and a snippet typed into its dialog expands
// after its keyword and a space, in this run and in the next one.

#include "tests/e2e/ProgramFixture.h"

#include <QImage>

#include <functional>

namespace {

using e2e::WaitMs;

class OptionsSnippetsTest : public e2e::ProgramFixture
{
protected:
    void Click(const QString &AWindow, int AX, int AY)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                 QString::number(AY)});
        QThread::msleep(150);
        XDoTool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(400);
    }
    void TypeInto(const QString &AWindow, const QString &AText)
    {
        XDoTool({QStringLiteral("type"), QStringLiteral("--window"), AWindow, QStringLiteral("--delay"),
                 QStringLiteral("40"), AText});
        QThread::msleep(300);
    }
    QString StartOn(const QString &AFile, QProcess *&AProgram)
    {
        AProgram = Start({QStringLiteral("-noskin"), AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
            QThread::msleep(500);
        }
        return window;
    }
    // Tools > Options.
    QString OpenOptions(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("alt+t")});
        Click(AWindow, 35, 77);
        return WaitForNamedWindow(QStringLiteral("^Options  >  "));
    }
    // The rows of the text area that hold a pixel of AColour, as runs [first, last].
    static QList<std::pair<int, int>> Bands(const QImage &AImage, QRgb AColour)
    {
        QList<std::pair<int, int>> bands;
        for (int y = TextTop; y < std::min(AImage.height(), TextBottom); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
            bool found = false;
            for (int x = TextLeft; x < std::min(AImage.width(), TextRight) && !found; ++x)
                found = (line[x] & 0xFFFFFF) == (AColour & 0xFFFFFF);
            if (!found)
                continue;
            if (!bands.isEmpty() && bands.last().second == y - 1)
                bands.last().second = y;
            else
                bands.append({y, y});
        }
        return bands;
    }

    // The text area of a 1000 x 700 window with the menu bar: below the document tabs, right of the
    // line numbers, above the status bar. Its first line starts at the top, one line is 15 pixels.
    static constexpr int TextLeft = 60;
    static constexpr int TextRight = 990;
    static constexpr int TextTop = 118;
    static constexpr int TextBottom = 670;
    static constexpr int SecondLineY = 147;
};

TEST_F(OptionsSnippetsTest, HighlightLineRuleAndSnippetTypedInTheirDialogs)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    WriteFile(a, QByteArrayLiteral("x\nTODO y\n"));
    WriteFile(b, QByteArrayLiteral("one\n"));
    // The options dialog opens on "Editor" > "Highlight line", the page tree 200 pixels wide.
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFolder() + QStringLiteral("/quillmate.ini"),
              QByteArrayLiteral("[Options]\nMenuBarVisible=True\nOptionsSelectedIndex=18\n"
                                "[OptionsSize]\nWidth=775\nHeight=658\nTreeWidth=200\n"));

    QProcess *program = nullptr;
    const QString window = StartOn(a, program);
    ASSERT_FALSE(window.isEmpty());
    Click(window, 400, 300);

    // Add, Pattern "TODO", Background color "Yellow", OK, OK.
    QString options = OpenOptions(window);
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    Click(options, 240, 15);
    const QString rule = WaitForNamedWindow(QStringLiteral("^Highlight line$"));
    ASSERT_FALSE(rule.isEmpty()) << "Add showed no highlight-line dialog";
    TypeInto(rule, QStringLiteral("TODO"));
    Keys(rule, {QStringLiteral("Tab")});
    TypeInto(rule, QStringLiteral("Yellow"));
    Click(rule, 227, 232);
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Highlight line$")));
    Click(options, 642, 636);
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));

    // Only the second line's row is yellow.
    QList<std::pair<int, int>> bands;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs) {
        bands = Bands(Screenshot(window), qRgb(0xFF, 0xFF, 0x00));
        if (!bands.isEmpty())
            break;
        QThread::msleep(300);
    }
    ASSERT_EQ(bands.size(), 1) << "yellow bands: " << bands.size();
    EXPECT_LE(bands.first().first, SecondLineY);
    EXPECT_GE(bands.first().second, SecondLineY);
    const int height = bands.first().second - bands.first().first + 1;
    EXPECT_GE(height, 10);
    EXPECT_LE(height, 30);

    // Snippets: the page under "Completion proposal", opened by its arrow; Add, keyword "sig",
    // Execute with "Space", the text "Best regards", OK, OK.
    options = OpenOptions(window);
    ASSERT_FALSE(options.isEmpty());
    Click(options, 37, 119);
    Click(options, 95, 133);
    ASSERT_FALSE(
        WaitForNamedWindow(QStringLiteral("^Options  >  Editor  >  Completion proposal  >  Snippets$"))
            .isEmpty());
    Click(options, 240, 15);
    const QString snippet = WaitForNamedWindow(QStringLiteral("^Snippet$"));
    ASSERT_FALSE(snippet.isEmpty()) << "Add showed no snippet dialog";
    TypeInto(snippet, QStringLiteral("sig"));
    Keys(snippet,
         {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    TypeInto(snippet, QStringLiteral("Space"));
    Click(snippet, 285, 500);
    TypeInto(snippet, QStringLiteral("Best regards"));
    Click(snippet, 437, 602);
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Snippet$")));
    Click(options, 642, 636);
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));

    Click(window, 400, 300);
    Keys(window, {QStringLiteral("ctrl+End")});
    TypeInto(window, QStringLiteral("sig "));
    Keys(window, {QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("x\nTODO y\nBest regards"), last)) << last.toStdString();
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));

    // The next start reads the snippet back: it expands in another document too.
    QProcess *second = nullptr;
    const QString again = StartOn(b, second);
    ASSERT_FALSE(again.isEmpty());
    Click(again, 400, 300);
    Keys(again, {QStringLiteral("ctrl+End")});
    TypeInto(again, QStringLiteral("sig "));
    Keys(again, {QStringLiteral("ctrl+s")});
    EXPECT_TRUE(WaitForContent(b, QByteArrayLiteral("one\nBest regards"), last)) << last.toStdString();
    Keys(again, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(second));
}

} // namespace
