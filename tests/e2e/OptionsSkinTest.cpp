// The Skin page of the options dialog in the real program: the transparency bar moved to its minimum
// makes the main window and the options window transparent at once; Cancel clears it; OK stores it,
// and a second start is transparent from the beginning. A light skin tried on the page shows the main
// window's title bar and status bar readable at once.

#include "tests/e2e/ProgramFixture.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace {

using e2e::WaitMs;

class OptionsSkinTest : public e2e::ProgramFixture
{
protected:

    // The window's opacity property as xprop tells it: the number, or empty when the window has none.
    static QString Opacity(const QString &AWindow)
    {
        QProcess xprop;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), testsupport::XvfbDisplay());
        xprop.setProcessEnvironment(env);
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), AWindow, QStringLiteral("_NET_WM_WINDOW_OPACITY")});
        if (!xprop.waitForFinished(WaitMs))
            return QStringLiteral("<xprop hangs>");
        const QString out = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
        const qsizetype at = out.indexOf(QStringLiteral(" = "));
        return at < 0 ? QString() : out.mid(at + 3).trimmed();
    }
    // Waits until the window's opacity property reads AExpected (empty: no property, or fully opaque).
    static bool WaitForOpacity(const QString &AWindow, const QString &AExpected, QString &ALast)
    {
        for (int waited = 0; waited < WaitMs; waited += 100) {
            ALast = Opacity(AWindow);
            const bool opaque = ALast.isEmpty() || ALast == QLatin1String("4294967295");
            if (AExpected.isEmpty() ? opaque : ALast == AExpected)
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // Tools > Options, opened on the Skin page; then the transparency bar, reached from the " Active"
    // box (clicked twice, so that it keeps its state) with the Tab key, goes to its minimum.
    QString OpenAndSetMinimumTransparency(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("alt+t")});
        Click(AWindow, 35, 77);
        const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
        if (options.isEmpty())
            return options;
        Click(options, 225, 16);
        Click(options, 225, 16);
        Keys(options,
             {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"),
              QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Home")});
        return options;
    }

    // How far the text of a strip of the window stands out from the strip's ground: the largest
    // difference in lightness between the strip's commonest colour and any of its pixels.
    static int Contrast(const QImage &AImage, const QRect &AStrip, QRgb *AGround = nullptr)
    {
        QHash<QRgb, int> counts;
        const QRect strip = AStrip.intersected(AImage.rect());
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                ++counts[AImage.pixel(x, y)];
        QRgb ground = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                ground = it.key();
            }
        if (AGround)
            *AGround = ground;
        int contrast = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            contrast = std::max(contrast, std::abs(qGray(it.key()) - qGray(ground)));
        return contrast;
    }

    // 50 of 255 of the property's full scale.
    static inline const QString Fifty = QString::number(quint64(0xFFFFFFFFu) / 255 * 50);
};

TEST_F(OptionsSkinTest, TransparencyActsAtOnceOnBothWindowsCancelClearsItOkStoresIt)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("one\n"));
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\nMenuBarVisible=True\nOptionsSelectedIndex=58\n"
                                                "[OptionsSize]\nWidth=775\nHeight=658\nTreeWidth=200\n"));

    QProcess *program = Start({a});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    QThread::msleep(500);
    QString last;
    ASSERT_TRUE(WaitForOpacity(window, QString(), last)) << last.toStdString();

    QString options = OpenAndSetMinimumTransparency(window);
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    EXPECT_TRUE(WaitForOpacity(window, Fifty, last)) << "main window: " << last.toStdString();
    EXPECT_TRUE(WaitForOpacity(options, Fifty, last)) << "options window: " << last.toStdString();
    Keys(options, {QStringLiteral("Escape")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    EXPECT_TRUE(WaitForOpacity(window, QString(), last)) << "after Cancel: " << last.toStdString();

    options = OpenAndSetMinimumTransparency(window);
    ASSERT_FALSE(options.isEmpty());
    EXPECT_TRUE(WaitForOpacity(window, Fifty, last)) << last.toStdString();
    // OK is the window's default button.
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    EXPECT_TRUE(WaitForOpacity(window, Fifty, last)) << "after OK: " << last.toStdString();
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    const QString stored = QString::fromUtf8(ReadAll(SettingsFile()));
    EXPECT_TRUE(stored.contains(QStringLiteral("\nAlphaBlendValue=50"))) << stored.toStdString();

    QProcess *second = Start({a});
    const QString again = WaitForWindow();
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(WaitForOpacity(again, Fifty, last)) << "second start: " << last.toStdString();
    Keys(again, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(second));
}

TEST_F(OptionsSkinTest, ALightSkinTriedOnThePageLeavesTheTitleAndStatusBarsReadable)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, QByteArrayLiteral("one\n"));
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\nMenuBarVisible=True\nOptionsSelectedIndex=58\n"
                                                "[OptionsSize]\nWidth=775\nHeight=658\nTreeWidth=200\n"));
    Start({a});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
    QThread::msleep(500);
    // The title bar's caption at the left of the window and the status bar's first fields at its foot:
    // the parts of them that the options window leaves in view.
    const QRect title(0, 0, 120, 20);
    const QRect status(0, 700 - 20, 110, 20);
    const QImage dark = Screenshot(window);
    ASSERT_FALSE(dark.isNull());
    EXPECT_GT(Contrast(dark, title), 100);
    EXPECT_GT(Contrast(dark, status), 100);

    Keys(window, {QStringLiteral("alt+t")});
    Click(window, 35, 77);
    const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    // From the " Active" box (clicked twice, so that it keeps its state) to the skin list, whose
    // second skin is the light "Fluent White".
    Click(options, 225, 16);
    Click(options, 225, 16);
    Keys(options, {QStringLiteral("Tab"), QStringLiteral("Home"), QStringLiteral("Down")});
    int titleContrast = 0;
    int statusContrast = 0;
    QRgb ground = 0;
    for (int waited = 0; waited < WaitMs && (titleContrast <= 100 || statusContrast <= 100); waited += 300) {
        QThread::msleep(300);
        const QImage light = Screenshot(window);
        titleContrast = Contrast(light, title);
        statusContrast = Contrast(light, status, &ground);
    }
    // The skin took effect: the status bar's ground is light.
    EXPECT_GT(qGray(ground), 180);
    EXPECT_GT(titleContrast, 100);
    EXPECT_GT(statusContrast, 100);
    Keys(options, {QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
}

} // namespace
