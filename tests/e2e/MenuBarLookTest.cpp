// The menu bar of the running program as a user sees it: every page keeps its captions and pictures
// after the options dialog is closed with OK, and the pictures come at the size the menu-bar setting
// gives (32 pixels, or 16 with small icons); the toolbar, the roll-out menu, the side bar and the
// title bar's items show pictures too.

#include "tests/e2e/ProgramFixture.h"

#include <QColor>

#include <algorithm>

namespace {

using e2e::WaitMs;

// The keys that bring the pages File, Edit, Search, View, Tools and Help to the front.
const char *const PageKeys[] = {"alt+f", "alt+e", "alt+s", "alt+v", "alt+t", "alt+h"};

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
    static int ColouredPixels(const QImage &AImage)
    {
        int count = 0;
        for (int y = 0; y < AImage.height(); ++y)
            for (int x = 0, run = 0; x <= AImage.width(); ++x) {
                if (x < AImage.width() && Coloured(AImage.pixel(x, y))) {
                    ++run;
                    continue;
                }
                if (run <= 40)
                    count += run;
                run = 0;
            }
        return count;
    }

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

} // namespace
