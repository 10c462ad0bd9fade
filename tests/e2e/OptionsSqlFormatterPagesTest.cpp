// The SQL formatter's option pages in the real program: Tools > Options on "Capitalization" with
// keywords in lower case, then on "Indentation" with an indent of four; Format SQL from the Edit menu
// then formats as the formatter does with those values, the settings file keeps them, and a second
// start formats another script the same way.

#include "app/framework/Vimbrel.IniFile.h"
#include "tests/e2e/ProgramFixture.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <QRegularExpression>

namespace {

using e2e::WaitMs;

class OptionsSqlFormatterPagesTest : public e2e::ProgramFixture
{
protected:
    QString SettingsFolder() const { return FHome.filePath(QStringLiteral("settings")); }
    QString SettingsFile() const { return SettingsFolder() + QStringLiteral("/quillmate.ini"); }
    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Sets a key of [Options] in the settings file between two runs of the program.
    void SetOption(const QString &AKey, const QString &AValue)
    {
        QString text = QString::fromUtf8(ReadAll(SettingsFile()));
        const QRegularExpression line(QStringLiteral("\\r?\\n") + AKey + QStringLiteral("=[^\\r\\n]*"));
        const QString replacement = QStringLiteral("\r\n") + AKey + QLatin1Char('=') + AValue;
        if (text.contains(line))
            text.replace(line, replacement);
        else
            text.replace(QStringLiteral("[Options]"), QStringLiteral("[Options]") + replacement);
        WriteFile(SettingsFile(), text.toUtf8());
    }
    QString StartOn(const QString &AFile)
    {
        Start({QStringLiteral("-inipath=") + SettingsFolder(), QStringLiteral("-noskin"), AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
            QThread::msleep(500);
            Click(window, 400, 300);
        }
        return window;
    }
    // Tools > Options: Alt+T shows the Tools page of the button menu bar, whose first button is
    // "Options...".
    QString OpenOptions(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("alt+t")});
        Click(AWindow, 35, 77);
        return WaitForNamedWindow(QStringLiteral("^Options  >  "));
    }
    // Edit > Format SQL (third from the end of the Edit menu for an SQL document), then Ctrl+S.
    void FormatAndSave(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Up"),
                       QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
        Keys(AWindow, {QStringLiteral("ctrl+s")});
    }
    // What the formatter gives for AText with the settings of the settings file, lines as saved.
    QByteArray Expected(const QByteArray &AText)
    {
        TIniFile ini(SettingsFile());
        SQLFormatterOptionsContainer().ReadIniFile(ini);
        QStringList lines = FormatSQL(QString::fromUtf8(AText), TDatabase::dbStandard, TDBObjectList())
                                .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                .split(QLatin1Char('\n'));
        for (QString &line : lines)
            while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t')))
                line.chop(1);
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines.join(QStringLiteral("\r\n")).toUtf8();
    }
    static QByteArray WaitForChange(const QString &AFilename, const QByteArray &ABytes)
    {
        QElapsedTimer timer;
        timer.start();
        QByteArray last;
        while (timer.elapsed() < WaitMs) {
            last = ReadAll(AFilename);
            if (last != ABytes)
                break;
            QThread::msleep(100);
        }
        QThread::msleep(300);
        last = ReadAll(AFilename);
        while (last.endsWith("\r\n"))
            last.chop(2);
        return last;
    }

    // Where the page's first control stands: right of the 200 pixels of the tree, below its label.
    static constexpr int PageX = 225;
    static constexpr int FirstControlY = 38;
};

TEST_F(OptionsSqlFormatterPagesTest, CapitalizationAndIndentationReachFormatSql)
{
    const QString a = FilesDir() + QStringLiteral("/a.sql");
    const QString b = FilesDir() + QStringLiteral("/b.sql");
    const QByteArray oldA = QByteArrayLiteral("SELECT a,b FROM t WHERE x=1");
    const QByteArray oldB = QByteArrayLiteral("SELECT c, d FROM u WHERE y = 2 ORDER BY c");
    WriteFile(a, oldA);
    WriteFile(b, oldB);
    ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
    WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\r\nMenuBarVisible=True\r\nOptionsSelectedIndex=69\r\n"
                                                "[OptionsSize]\r\nWidth=775\r\nHeight=658\r\nTreeWidth=200\r\n"));

    // "Keywords": the list drops down on a click; the item below "Upper case" is "Lower case".
    QString window = StartOn(a);
    ASSERT_FALSE(window.isEmpty());
    QString options = OpenOptions(window);
    ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
    Click(options, PageX, FirstControlY);
    // The open list has the keyboard: no window is focused for these two keys.
    for (const char *key : {"Down", "Return"}) {
        XDoTool({QStringLiteral("key"), QLatin1String(key)});
        QThread::msleep(300);
    }
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(FProcesses.back().get()));
    EXPECT_TRUE(ReadAll(SettingsFile()).contains("CapitalizationKeywords=1")) << ReadAll(SettingsFile()).constData();

    // "Indent length": the edit's text replaced by 4.
    SetOption(QStringLiteral("OptionsSelectedIndex"), QStringLiteral("70"));
    window = StartOn(a);
    ASSERT_FALSE(window.isEmpty());
    options = OpenOptions(window);
    ASSERT_FALSE(options.isEmpty());
    Click(options, PageX, FirstControlY);
    Keys(options, {QStringLiteral("ctrl+a")});
    Type(options, QStringLiteral("4"));
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(FProcesses.back().get()));

    const QByteArray ini = ReadAll(SettingsFile());
    EXPECT_TRUE(ini.contains("CapitalizationKeywords=1")) << ini.constData();
    EXPECT_TRUE(ini.contains("IndentLength=4")) << ini.constData();
    const QByteArray expectedA = Expected(oldA);
    EXPECT_TRUE(expectedA.contains("select")) << expectedA.constData();
    EXPECT_TRUE(expectedA.contains("\r\n    ")) << expectedA.constData();

    // Format SQL from the Edit menu of the classic menu, in a new run of the program.
    SetOption(QStringLiteral("MenuBarVisible"), QStringLiteral("False"));
    SetOption(QStringLiteral("MainMenuVisible"), QStringLiteral("True"));
    window = StartOn(a);
    ASSERT_FALSE(window.isEmpty());
    FormatAndSave(window);
    EXPECT_EQ(WaitForChange(a, oldA), expectedA);
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(FProcesses.back().get()));

    window = StartOn(b);
    ASSERT_FALSE(window.isEmpty());
    FormatAndSave(window);
    EXPECT_EQ(WaitForChange(b, oldB), Expected(oldB));
    Keys(window, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(FProcesses.back().get()));
}

} // namespace
