// The menu bar of the running program as a user sees it: every page keeps its captions and pictures
// after the options dialog is closed with OK, and the pictures come at the size the menu-bar setting
// gives (32 pixels, or 16 with small icons); the toolbar, the roll-out menu, the side bar and the
// title bar's items show pictures too, and so do the directory pane and the output pane's tabs.

#include "tests/e2e/ProgramFixture.h"

#include <QColor>

#include <algorithm>

namespace {

using e2e::WaitMs;

// The keys that bring the pages File, Edit, Search, View, Tools and Help to the front.
const char *const PageKeys[] = {"alt+f", "alt+e", "alt+s", "alt+v", "alt+t", "alt+h"};

// The pixels of AImage within ARect that AOfPicture takes, in runs along a row of at most 40: a
// longer run is a line across (the accent under the tabs), not a picture.
template <typename TOfPicture>
int PicturePixels(const QImage &AImage, const QRect &ARect, TOfPicture AOfPicture)
{
    int count = 0;
    const QRect area = ARect.intersected(AImage.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(), run = 0; x <= area.right() + 1; ++x) {
            if (x <= area.right() && AOfPicture(AImage.pixel(x, y))) {
                ++run;
                continue;
            }
            if (run <= 40)
                count += run;
            run = 0;
        }
    return count;
}

class MenuBarLookTest : public e2e::ProgramFixture
{
protected:
    // The program on a.txt with the menu bar shown unless AOptions says otherwise; the main window,
    // sized, clicked into.
    QString StartWith(const QByteArray &AOptions)
    {
        const QString a = FilesDir() + QStringLiteral("/a.txt");
        WriteFile(a, QByteArrayLiteral("one\n"));
        EXPECT_TRUE(QDir().mkpath(SettingsFolder()));
        WriteFile(SettingsFile(),
                  "[Options]\n" +
                      (AOptions.contains("MenuBarVisible=") ? QByteArray() : "MenuBarVisible=True\n") +
                      AOptions);
        Start({a});
        const QString window = WaitForWindow();
        if (window.isEmpty())
            return window;
        XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("500"),
                 QStringLiteral("400"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
        return window;
    }

    // The top of the window down to the document tabs (the caret blinks below them), with the pointer
    // away from the bars so that no button shows it.
    QImage Top(const QString &AWindow)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QStringLiteral("500"),
                 QStringLiteral("400")});
        QThread::msleep(200);
        const QImage shot = Screenshot(AWindow);
        return shot.isNull() ? shot : shot.copy(0, 0, shot.width(), std::min(shot.height(), 104));
    }

    // The page of APage's key as it shows once two screenshots in a row agree.
    QImage Page(const QString &AWindow, const char *AKey)
    {
        Keys(AWindow, {QString::fromLatin1(AKey)});
        QImage last = Top(AWindow);
        for (int waited = 0; waited < WaitMs; waited += 300) {
            QThread::msleep(300);
            const QImage next = Top(AWindow);
            if (next == last)
                return next;
            last = next;
        }
        return last;
    }

    // Pictures are in colour; captions, dividers and the bar's own background are shades of grey.
    static bool Coloured(QRgb APixel)
    {
        const QColor colour = QColor::fromRgb(APixel);
        return colour.hsvSaturation() > 90 && colour.value() > 60;
    }

    // The coloured pixels of the window that belong to pictures: a coloured line across the window
    // (the accent under the document tabs, as long as the room beside the arrangements) is left out.
    static int ColouredPixels(const QImage &AImage) { return PicturePixels(AImage, AImage.rect(), Coloured); }

    // The tallest column of coloured pixels among the rows where two pages of the bar differ: the
    // height of the pictures on the bar; 0 when the bar shows none.
    static int PictureHeight(const QImage &APage, const QImage &AOtherPage)
    {
        if (APage.size() != AOtherPage.size())
            return -1;
        QList<int> rows;
        for (int y = 0; y < APage.height(); ++y)
            for (int x = 0; x < APage.width(); ++x)
                if (APage.pixel(x, y) != AOtherPage.pixel(x, y)) {
                    rows << y;
                    break;
                }
        int tallest = 0;
        for (int x = 0; x < APage.width(); ++x) {
            int top = -1;
            int bottom = -1;
            for (const int y : rows)
                if (Coloured(APage.pixel(x, y))) {
                    if (top < 0)
                        top = y;
                    bottom = y;
                }
            if (top >= 0)
                tallest = std::max(tallest, bottom - top + 1);
        }
        return tallest;
    }
};

TEST_F(MenuBarLookTest, EveryPageLooksTheSameAfterOptionsOk)
{
    const QString window = StartWith(QByteArray());
    ASSERT_FALSE(window.isEmpty());
    std::vector<QImage> before;
    for (const char *key : PageKeys) {
        before.push_back(Page(window, key));
        ASSERT_FALSE(before.back().isNull()) << key;
    }
    // Tools > Options, then OK (the window's default button) with nothing changed.
    Keys(window, {QStringLiteral("alt+t")});
    Click(window, 35, 77);
    const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));

    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(PageKeys[i]);
        const QImage after = Page(window, PageKeys[i]);
        ASSERT_EQ(after.size(), before[i].size());
        int differing = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                differing += after.pixel(x, y) != before[i].pixel(x, y);
        EXPECT_EQ(differing, 0);
        // The page is no empty strip: it shows pictures.
        EXPECT_GT(PictureHeight(after, before[(i + 1) % before.size()]), 0);
    }
}

TEST_F(MenuBarLookTest, PicturesComeAtTheSizeTheSettingGives)
{
    const struct
    {
        const char *Setting;
        int Least;
        int Most;
    } sizes[] = {{"MenuBarIconSizeSmall=False\n", 24, 32}, {"MenuBarIconSizeSmall=True\n", 10, 16}};
    for (const auto &size : sizes) {
        SCOPED_TRACE(size.Setting);
        const QString window = StartWith(QByteArray(size.Setting));
        ASSERT_FALSE(window.isEmpty());
        const QImage file = Page(window, "alt+f");
        const QImage edit = Page(window, "alt+e");
        for (const int height : {PictureHeight(file, edit), PictureHeight(edit, file)}) {
            EXPECT_GE(height, size.Least);
            EXPECT_LE(height, size.Most);
        }
        Keys(window, {QStringLiteral("alt+F4")});
        ASSERT_TRUE(EndsNormally(FProcesses.back().get()));
    }
}

TEST_F(MenuBarLookTest, TheToolbarRollOutMenuAndSideBarShowPictures)
{
    // The window with the classic menu alone, then with each arrangement beside it: what an
    // arrangement adds in colour is its pictures (captions and dividers are grey).
    const char *const arrangements[] = {"", "ToolbarVisible=True\n", "RollOutMenuVisible=True\n",
                                        "SidebarMenuVisible=True\n"};
    int plain = -1;
    for (const char *arrangement : arrangements) {
        SCOPED_TRACE(arrangement);
        const QString window =
            StartWith("MenuBarVisible=False\nMainMenuVisible=True\n" + QByteArray(arrangement));
        ASSERT_FALSE(window.isEmpty());
        const int coloured = ColouredPixels(SettledScreenshot(window, 500, 400));
        if (plain < 0)
            plain = coloured;
        else
            EXPECT_GT(coloured - plain, 150);
        Keys(window, {QStringLiteral("alt+F4")});
        ASSERT_TRUE(EndsNormally(FProcesses.back().get()));
    }
}

TEST_F(MenuBarLookTest, TheTitleBarItemsShowPictures)
{
    // The menu item and the favourite star of the window's own title bar, beside its
    // caption: pictures of the icon theme, the star's in colour, where characters in the caption's
    // grey stood before.
    const QString window = StartWith(QByteArray());
    ASSERT_FALSE(window.isEmpty());
    const QImage shot = SettledScreenshot(window, 500, 400);
    ASSERT_FALSE(shot.isNull());
    const QImage items = shot.copy(0, 0, shot.width(), 22);
    int coloured = 0;
    for (int y = 0; y < items.height(); ++y)
        for (int x = 0; x < items.width(); ++x)
            coloured += Coloured(items.pixel(x, y));
    EXPECT_GT(coloured, 20);
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(FProcesses.back().get()));
}

// The pixels of AImage within ARect in the blue of the theme's folder and magnifier pictures; the
// captions are grey and the tabs' close buttons red; a blue line across (the accent under the tabs)
// is left out.
int BluePixels(const QImage &AImage, const QRect &ARect)
{
    return PicturePixels(AImage, ARect, [](QRgb APixel) {
        const QColor colour = QColor::fromRgb(APixel);
        return colour.hsvSaturation() > 90 && colour.value() > 60 && colour.hsvHue() >= 180 &&
               colour.hsvHue() <= 260;
    });
}

TEST_F(MenuBarLookTest, TheOutputPanesTabsAndTheDirectoryPaneShowPictures)
{
    const QString root = FilesDir() + QStringLiteral("/tree");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
    WriteFile(root + QStringLiteral("/b.txt"), QByteArrayLiteral("one\n"));
    const QString window = StartWith("MenuBarVisible=False\nOutputShowImage=True\nOutputSaveTabs=False\n");
    ASSERT_FALSE(window.isEmpty());
    const QImage plain = SettledScreenshot(window, 900, 100);
    ASSERT_FALSE(plain.isNull());

    // A search of the current file: its result tab and the find-in-files button show the magnifier.
    Keys(window, {QStringLiteral("ctrl+shift+f")});
    const QString find = WaitForNamedWindow(QStringLiteral("^Find in Files"));
    ASSERT_FALSE(find.isEmpty()) << "Ctrl+Shift+F showed no find-in-files dialog";
    Keys(find, {QStringLiteral("ctrl+a")});
    Type(find, QStringLiteral("one"));
    // "In current file", the third choice of the Search group.
    Click(find, 358, 253);
    Keys(find, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Find in Files")));
    int top = -1;
    QImage withOutput;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs && top < 0) {
        QThread::msleep(300);
        withOutput = SettledScreenshot(window, 900, 100);
        top = OutputPaneTop(plain, withOutput);
    }
    ASSERT_GE(top, 0) << "no output pane showed";
    // The first row the pane changed across the window is the edge below its tab row, whose room
    // beside the tabs has the editor's colour.
    const QRect tabs(0, top - 26, withOutput.width(), 30);
    EXPECT_GT(BluePixels(withOutput, tabs), BluePixels(plain, tabs) + 8)
        << "the output pane's result tab shows no picture";

    // A directory tab on the tree: the tab, the folder box and the folder row show folder pictures.
    Click(window, 700, 150);
    ASSERT_TRUE(OpenDirectoryTab(window, root));
    // Above the output pane, in the left part of the window where the directory pane comes.
    const QRect pane(0, 0, withOutput.width() / 3, top);
    const int before = BluePixels(withOutput, pane);
    int blue = 0;
    timer.restart();
    while (timer.elapsed() < WaitMs && blue <= before + 3 * 40) {
        QThread::msleep(300);
        blue = BluePixels(SettledScreenshot(window, 900, 100), pane);
    }
    EXPECT_GT(blue, before + 3 * 40) << "the directory pane shows no folder pictures";
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(FProcesses.back().get()));
}

} // namespace
