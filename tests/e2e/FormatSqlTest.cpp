// An SQL document formatted from the Edit menu of the running program, saved, then undone and saved
// again.

#include "app/framework/Vimbrel.IniFile.h"
#include "tests/e2e/ProgramFixture.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

namespace {

using e2e::WaitMs;

class FormatSqlTest : public e2e::ProgramFixture
{
protected:
    QString SettingsFile() const { return FHome.filePath(QStringLiteral("settings/quillmate.ini")); }

    // The program with the classic menu: its settings folder holds only that choice.
    QString StartWithMenu(const QString &AFile)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(SettingsFile()).absolutePath()));
        WriteFile(SettingsFile(), QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
        Start({QStringLiteral("-inipath=") + QFileInfo(SettingsFile()).absolutePath(), AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            // No window manager gives the focus: a click into the text does.
            XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
                     QStringLiteral("300"), QStringLiteral("click"), QStringLiteral("1")});
            QThread::msleep(500);
        }
        return window;
    }

    static QByteArray ReadAll(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Waits until the file differs from ABytes; its content then (or the last one read).
    static QByteArray WaitForChange(const QString &AFilename, const QByteArray &ABytes)
    {
        QElapsedTimer timer;
        timer.start();
        QByteArray last;
        while (timer.elapsed() < WaitMs) {
            last = ReadAll(AFilename);
            if (last != ABytes)
                return last;
            QThread::msleep(100);
        }
        return last;
    }
};

TEST_F(FormatSqlTest, FormatSqlFromTheEditMenuThenUndo)
{
    const QString a = FilesDir() + QStringLiteral("/a.sql");
    const QByteArray old = QByteArrayLiteral(
        "select c.id, c.name, o.total from customers c inner join orders o on o.customer_id = c.id "
        "left join notes n on n.order_id = o.id where o.total > 10 and c.name like 'A%' order by o.total desc");
    WriteFile(a, old);
    const QString window = StartWithMenu(a);
    ASSERT_FALSE(window.isEmpty());

    // Edit (Alt enters the menu bar at File, Right goes to Edit, Down opens it), then Up from the top
    // wraps to the last items: Translate, HTML Tidy, and Format SQL above them (Validate XML is
    // hidden for an SQL document).
    Keys(window, {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Up"),
                  QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("Return")});
    Keys(window, {QStringLiteral("ctrl+s")});

    // The formatter with the same settings: the program's settings file has no section of its own.
    TIniFile ini(SettingsFile());
    SQLFormatterOptionsContainer().ReadIniFile(ini);
    QStringList lines = FormatSQL(QString::fromUtf8(old), TDatabase::dbStandard, TDBObjectList())
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                            .split(QLatin1Char('\n'));
    for (QString &line : lines)
        while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t')))
            line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    ASSERT_GT(lines.size(), 3);

    QByteArray saved = WaitForChange(a, old);
    EXPECT_FALSE(saved.replace("\r\n", "").contains('\n')) << "the document's line breaks";
    saved = ReadAll(a);
    while (saved.endsWith("\r\n"))
        saved.chop(2);
    EXPECT_EQ(saved, lines.join(QStringLiteral("\r\n")).toUtf8());

    Keys(window, {QStringLiteral("ctrl+z"), QStringLiteral("ctrl+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, old, last)) << last.constData();
}

} // namespace
