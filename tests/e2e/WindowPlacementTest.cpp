// The window's own sections over a restart: where the user left the window, the files a second
// instance sent, and a hand-written tools list that the program reads and writes back unchanged.

#include "tests/e2e/ProgramFixture.h"

#include <QRegularExpression>

namespace {

using e2e::WaitMs;

class WindowPlacementTest : public e2e::ProgramFixture
{
protected:

    // The lines of one section of the settings text.
    static QString Section(const QString &AText, const QString &AName)
    {
        const qsizetype from = AText.indexOf(QLatin1Char('[') + AName + QLatin1Char(']'));
        if (from < 0)
            return QString();
        const qsizetype end = AText.indexOf(QStringLiteral("\n["), from + 1);
        return AText.mid(from, end < 0 ? -1 : end - from);
    }

    // "Position: 40,30 (screen: 0)" and "Geometry: 900x600" of xdotool.
    QString Geometry(const QString &AWindow)
    {
        // Position and size, without the first line's window id (another start's id may differ).
        return XDoTool({QStringLiteral("getwindowgeometry"), AWindow}).section(QLatin1Char('\n'), 1);
    }

    void Close(const QString &AWindow)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QStringLiteral("300"),
                 QStringLiteral("300")});
        XDoTool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(300);
        XDoTool({QStringLiteral("windowfocus"), AWindow});
        XDoTool({QStringLiteral("key"), QStringLiteral("alt+F4")});
    }
};

TEST_F(WindowPlacementTest, PlacementAndListsComeBackAfterARestart)
{
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString ini = settings + QStringLiteral("/quillmate.ini");
    const QByteArray tools = "[ExecuteFileItems]\r\n"
                             "0=/usr/bin/make@#/%&/src@#/%&-j4 all@#/%&Ctrl+F9@#/%&Build; all=1 ü@#/%&-1@#/%&0\r\n"
                             "1=/usr/bin/env@#/%&@#/%&ls@#/%&@#/%&List@#/%&0@#/%&-1\r\n";
    WriteFile(ini, "[Options]\r\nMenuBarVisible=True\r\n\r\n" + tools);
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    WriteFile(a, "alpha\n");

    QProcess *first = Start({QStringLiteral("-noskin")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("900"), QStringLiteral("600")});
    XDoTool({QStringLiteral("windowmove"), window, QStringLiteral("40"), QStringLiteral("30")});
    QThread::msleep(500);
    const QString placed = Geometry(window);
    EXPECT_TRUE(placed.contains(QStringLiteral("40,30"))) << placed.toStdString();
    EXPECT_TRUE(placed.contains(QStringLiteral("900x600"))) << placed.toStdString();

    // A second instance hands its file to the first and ends.
    QProcess *second = Start({QStringLiteral("-noskin"), a});
    ASSERT_TRUE(EndsNormally(second));
    EXPECT_EQ(WaitForTitle(window, QStringLiteral("a.txt")).contains(QStringLiteral("a.txt")), true);

    Close(window);
    ASSERT_TRUE(EndsNormally(first));
    const QString text = QString::fromUtf8(ReadAll(ini));
    const QRegularExpression monitor(QStringLiteral("\\[0=\\d+DPI\\(True,0,0,\\d+,\\d+\\)[^\\]]*\\]"));
    const QRegularExpressionMatch match = monitor.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    const QString section = Section(text, match.captured(0).mid(1, match.captured(0).size() - 2));
    for (const char *line : {"Left=40", "Top=30", "Width=900", "Height=600", "Maximized=False"})
        EXPECT_TRUE(section.contains(QLatin1String(line))) << line << "\n" << section.toStdString();
    EXPECT_TRUE(Section(text, QStringLiteral("FileReopenFiles")).contains(QStringLiteral("=") + a))
        << text.toStdString();

    // The second start maps the window where it was left; the tools list goes back as it came.
    QProcess *again = Start({QStringLiteral("-noskin")});
    const QString restored = WaitForWindow();
    ASSERT_FALSE(restored.isEmpty());
    QElapsedTimer timer;
    timer.start();
    QString geometry = Geometry(restored);
    while (geometry != placed && timer.elapsed() < 5000) {
        QThread::msleep(100);
        geometry = Geometry(restored);
    }
    EXPECT_EQ(geometry, placed);
    Close(restored);
    ASSERT_TRUE(EndsNormally(again));
    EXPECT_TRUE(ReadAll(ini).contains(tools)) << ReadAll(ini).toStdString();
}

} // namespace
