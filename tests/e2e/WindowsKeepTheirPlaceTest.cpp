// The windows that keep their place, under a window manager that frames them: each opens where it
// was closed, time after time, and the settings file keeps the place it was given; a stored place
// with the title bar above the screen comes back onto the screen.

#include "tests/e2e/ProgramFixture.h"

#include <QRegularExpression>

namespace {

using e2e::WaitMs;

struct TKeptWindow
{
    const char *Section;
    const char *Title;
    // The command of a command file that opens the window; none for a window opened by AKey.
    const char *Command;
    const char *Key;
};

const TKeptWindow KeptWindows[] = {
    {"OptionsPosition", "^Options  >  ", "Options", nullptr},
    {"CharacterMapPosition", "^Unicode Character Map$", "CharacterMap", nullptr},
    {"ConvertPosition", "^Convert Between Numerical Units$", "Convert", nullptr},
    {"ComparePosition", "^Text compare$", "TextCompare", nullptr},
    {"AIChatPosition", "^AI Chat$", nullptr, "ctrl+shift+alt+c"},
};

class WindowsKeepTheirPlaceTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        // A window manager that frames every window with a title bar and a border.
        FManager.setProcessEnvironment(Environment());
        FManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FManager.start(QStringLiteral("/usr/bin/openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(FManager.waitForStarted(WaitMs)) << "openbox (Debian package \"openbox\") did not start";
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < WaitMs &&
               !XProp({QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id")))
            QThread::msleep(100);
    }

    void TearDown() override
    {
        ProgramFixture::TearDown();
        FManager.terminate();
        if (!FManager.waitForFinished(3000)) {
            FManager.kill();
            FManager.waitForFinished(3000);
        }
    }

    QString XProp(const QStringList &AArguments)
    {
        QProcess xprop;
        xprop.setProcessEnvironment(Environment());
        xprop.start(QStringLiteral("xprop"), AArguments);
        xprop.waitForFinished(WaitMs);
        return QString::fromUtf8(xprop.readAllStandardOutput());
    }

    // The window's place on the screen as xdotool reports it ("Position: 301,220 (screen: 0)").
    QString Place(const QString &AWindow)
    {
        const QString geometry = XDoTool({QStringLiteral("getwindowgeometry"), AWindow});
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Position: (-?\\d+,-?\\d+)")).match(geometry);
        return match.hasMatch() ? match.captured(1) : geometry;
    }

    // The window's place once the window manager has framed it and it no longer moves: the same in
    // six looks over a second and a half (a busy program puts its frame in place a little later).
    QString SettledPlace(const QString &AWindow)
    {
        QString last = Place(AWindow);
        int same = 0;
        for (int waited = 0; waited < WaitMs && same < 5; waited += 300) {
            QThread::msleep(300);
            const QString next = Place(AWindow);
            same = next == last ? same + 1 : 0;
            last = next;
        }
        return last;
    }

    QString Open(const QString &AMain, const TKeptWindow &AWindow)
    {
        if (AWindow.Command) {
            WriteFile(FilesDir() + QStringLiteral("/open.cf"), QByteArray(AWindow.Command) + "\r\n");
            // A modal window holds the second start until it closes.
            Start({QStringLiteral("-rcf"), QStringLiteral("open.cf")});
        } else {
            XDoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), AMain});
            Click(AMain, 400, 300);
            XDoTool({QStringLiteral("key"), QString::fromLatin1(AWindow.Key)});
        }
        return WaitForNamedWindow(QString::fromLatin1(AWindow.Title));
    }

    // Closed from the window manager's title bar key.
    bool Close(const QString &AWindow, const char *ATitle)
    {
        XDoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), AWindow});
        QThread::msleep(300);
        XDoTool({QStringLiteral("key"), QStringLiteral("alt+F4")});
        return WaitUntilGone(QString::fromLatin1(ATitle));
    }

    // The Left and Top lines of a section of the settings file.
    QString StoredPlace(const char *ASection)
    {
        const QString text =
            QString::fromUtf8(ReadAll(SettingsFile())).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const qsizetype from = text.indexOf(QLatin1Char('[') + QLatin1String(ASection) + QLatin1Char(']'));
        if (from < 0)
            return QString();
        const qsizetype end = text.indexOf(QStringLiteral("\n["), from + 1);
        const QString section = text.mid(from, end < 0 ? -1 : end - from);
        const QRegularExpressionMatch left =
            QRegularExpression(QStringLiteral("\nLeft=(-?\\d+)")).match(section);
        const QRegularExpressionMatch top =
            QRegularExpression(QStringLiteral("\nTop=(-?\\d+)")).match(section);
        return left.captured(1) + QLatin1Char(',') + top.captured(1);
    }

    QProcess FManager;
};

TEST_F(WindowsKeepTheirPlaceTest, EachWindowReopensWhereItWasClosed)
{
    QByteArray places;
    for (const TKeptWindow &kept : KeptWindows)
        places += "[" + QByteArray(kept.Section) + "]\r\nLeft=260\r\nTop=150\r\n";
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    // The chat's command is there once a service is set up; no question is asked here.
    WriteFile(SettingsFile(),
              "[Options]\r\nMenuBarVisible=True\r\nAIChatAPI=OpenAI\r\nAIChatAPIKeyOpenAI=c2stZTJl\r\n"
              "AIChatOpenAIModel=gpt-4o\r\nAIChatOpenAIBaseUrl=http://127.0.0.1:9/v1\r\n"
              "[OptionsSize]\r\nWidth=700\r\nHeight=560\r\n[CompareSize]\r\nWidth=700\r\nHeight=560\r\n" +
                  places);
    QProcess *program = Start({});
    const QString main = WaitForWindow();
    ASSERT_FALSE(main.isEmpty());

    for (const TKeptWindow &kept : KeptWindows) {
        SCOPED_TRACE(kept.Section);
        QString first;
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            const QString window = Open(main, kept);
            ASSERT_FALSE(window.isEmpty()) << "the window did not open";
            const QString place = SettledPlace(window);
            if (round == 0)
                first = place;
            EXPECT_EQ(place, first);
            ASSERT_TRUE(Close(window, kept.Title));
        }
    }
    XDoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    QThread::msleep(300);
    XDoTool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    for (const TKeptWindow &kept : KeptWindows)
        EXPECT_EQ(StoredPlace(kept.Section), QStringLiteral("260,150")) << kept.Section;
}

TEST_F(WindowsKeepTheirPlaceTest, APlaceAboveTheScreenComesBackOntoIt)
{
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFile(),
              "[Options]\r\nMenuBarVisible=True\r\n[CharacterMapPosition]\r\nLeft=300\r\nTop=-110\r\n");
    QProcess *program = Start({});
    const QString main = WaitForWindow();
    ASSERT_FALSE(main.isEmpty());
    const TKeptWindow &map = KeptWindows[1];
    const QString window = Open(main, map);
    ASSERT_FALSE(window.isEmpty());
    // The frame's top edge on the screen's: the title bar can be reached.
    const QString place = SettledPlace(window);
    const QStringList xy = place.split(QLatin1Char(','));
    ASSERT_EQ(xy.size(), 2) << place.toStdString();
    EXPECT_GE(xy[1].toInt(), 0);
    EXPECT_LT(xy[1].toInt(), 60);
    ASSERT_TRUE(Close(window, map.Title));
    XDoTool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), main});
    QThread::msleep(300);
    XDoTool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    EXPECT_EQ(StoredPlace(map.Section).section(QLatin1Char(','), 1).toInt(), 0);
}

} // namespace
