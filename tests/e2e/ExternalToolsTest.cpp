// An external tool run from its shortcut on the open document: its output tab holds the command
// line, an empty line and what the program printed for the file name and the selected word; a second
// tool added through Tools > Execute > Configure... is in the settings file after the program ends.

#include "tests/e2e/ProgramFixture.h"

#include <QDir>
#include <QFile>

namespace {

class ExternalToolsTest : public e2e::ProgramFixture
{
protected:
    void ClickAt(const QString &AWindow, int AX, int AY)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                 QString::number(AY)});
        QThread::msleep(200);
        XDoTool({QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(400);
    }

    // The values of one section of the settings file, in file order.
    static QStringList SectionValues(const QString &AFile, const QString &ASection)
    {
        QFile file(AFile);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<no settings file>")};
        QStringList values;
        bool inside = false;
        for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.startsWith(QChar(0xFEFF)))
                line.remove(0, 1);
            if (line.startsWith(QLatin1Char('[')))
                inside = line == QLatin1Char('[') + ASection + QLatin1Char(']');
            else if (inside && line.contains(QLatin1Char('=')))
                values << line.section(QLatin1Char('='), 1);
        }
        return values;
    }
};

TEST_F(ExternalToolsTest, AToolRunsOnTheDocumentAndConfigureAddsAnother)
{
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    const QString ini = settings + QStringLiteral("/quillmate.ini");
    const QByteArray tool =
        "0=/usr/bin/printf@#/%&@#/%&\"[%s]\\n\" {ActiveFilename} {SelectedText}@#/%&Ctrl+Alt+E"
        "@#/%&Print@#/%&-1@#/%&0";
    // The Tools page of the menu bar starts with Configure...
    WriteFile(ini, "[ExecuteFileItems]\r\n" + tool +
                       "\r\n\r\n[MenuBarItems]\r\n0=TabSheetTools:ActionToolsExecuteConfigure\r\n");
    const QString file = FilesDir() + QStringLiteral("/a b.txt");
    WriteFile(file, "hello world\n");

    QProcess *program = Start({file});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("900"), QStringLiteral("600")});
    QThread::msleep(500);
    ClickAt(window, 400, 200);
    Keys(window,
         {QStringLiteral("ctrl+Home"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right"),
          QStringLiteral("shift+Right"), QStringLiteral("shift+Right"), QStringLiteral("shift+Right")});
    const QImage before = SettledScreenshot(window);
    Keys(window, {QStringLiteral("ctrl+alt+e")});
    const int top = WaitForOutputPaneTop(window, before);
    ASSERT_GE(top, 0) << "no output pane showed";

    const QString expected = QStringLiteral("\"/usr/bin/printf\" \"[%s]\\n\" ") + file +
                             QStringLiteral(" hello\n\n[") + file + QStringLiteral("]\n[hello]");
    // The output tab lies above the status bar at the window's foot: a click gives it the focus, and
    // then Ctrl+A and Ctrl+C select and copy its text, not the document's. The tool's lines come in
    // while it runs.
    QString copied;
    QElapsedTimer timer;
    timer.start();
    do {
        for (int y : {530, 510, 550}) {
            ClickAt(window, 400, y);
            Keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
            copied = Clipboard();
            if (copied.startsWith(QStringLiteral("\"/usr/bin/printf\"")))
                break;
        }
    } while (copied.trimmed() != expected && timer.elapsed() < WaitMs);
    EXPECT_EQ(copied.trimmed(), expected);

    // Tools > Execute > Configure...: Insert, a title, Tab, a program, OK twice.
    Keys(window, {QStringLiteral("alt+t")});
    ClickAt(window, 30, 77);
    const QString list = WaitForNamedWindow(QStringLiteral("^Execute items$"));
    ASSERT_FALSE(list.isEmpty());
    Keys(list, {QStringLiteral("Insert")});
    const QString item = WaitForNamedWindow(QStringLiteral("^Execute item$"));
    ASSERT_FALSE(item.isEmpty());
    Type(item, QStringLiteral("Second"));
    Keys(item, {QStringLiteral("Tab")});
    Type(item, QStringLiteral("/bin/echo"));
    Keys(item, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Execute item$")));
    Keys(list, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Execute items$")));

    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    const QStringList tools = SectionValues(ini, QStringLiteral("ExecuteFileItems"));
    ASSERT_EQ(tools.size(), 2) << tools.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tools[0], QString::fromUtf8(tool.mid(2)));
    EXPECT_EQ(tools[1], QStringLiteral("/bin/echo@#/%&@#/%&@#/%&@#/%&Second@#/%&-1@#/%&0"));
}

} // namespace
