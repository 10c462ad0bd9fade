// The Skin page of the options dialog in the real program: the transparency bar moved to its minimum
// makes the main window and the options window transparent at once; Cancel clears it; OK stores it,
// and a second start is transparent from the beginning.

#include "tests/e2e/ProgramFixture.h"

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

} // namespace
