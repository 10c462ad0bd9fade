// The column layout in the real program: three files in three columns, a change in the third, the
// window's menu switches to one column, and save all writes exactly the changed file.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class ColumnLayoutTest : public e2e::ProgramFixture
{
protected:
    void Keys(const QString &AWindow, const QStringList &AKeys)
    {
        XDoTool({QStringLiteral("windowfocus"), AWindow});
        for (const QString &key : AKeys) {
            XDoTool({QStringLiteral("key"), key});
            QThread::msleep(150);
        }
    }

    // A click at a point of the window, counted from its top-left corner.
    void Click(const QString &AWindow, int AX, int AY, int AButton)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QString::number(AX),
                 QString::number(AY)});
        QThread::msleep(150);
        XDoTool({QStringLiteral("click"), QString::number(AButton)});
        QThread::msleep(300);
    }

};

TEST_F(ColumnLayoutTest, ThreeColumnsJoinIntoOneAndSaveAllWritesTheChange)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    const QString c = FilesDir() + QStringLiteral("/c.txt");
    WriteFile(a, QByteArrayLiteral("alpha\n"));
    WriteFile(b, QByteArrayLiteral("beta\n"));
    WriteFile(c, QByteArrayLiteral("gamma\n"));
    // Three columns, each with its file, as a session left them.
    const QString settings = FHome.filePath(QStringLiteral("config/quillmate"));
    ASSERT_TRUE(QDir().mkpath(settings));
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              QStringLiteral("[Options]\nLayout=2\nMenuBarVisible=True\n"
                             "[OpenFiles]\n0=%1\n[OpenFiles2]\n0=%2\n[OpenFiles3]\n0=%3\n")
                  .arg(a, b, c)
                  .toUtf8());

    QProcess *program = Start({QStringLiteral("-noskin")});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1200"), QStringLiteral("750")});
    QThread::msleep(500);

    // Into the third column's editor, at the start of its text.
    Click(window, 1000, 400, 1);
    Keys(window, {QStringLiteral("ctrl+Home")});
    XDoTool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("X")});
    QThread::msleep(300);

    // The window's menu on the header strip: Layout, then Single.
    Click(window, 600, 8, 3);
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("5"),
             QStringLiteral("740")});
    QThread::msleep(200);
    Keys(window,
         {QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("Return")});
    QThread::msleep(500);

    Keys(window, {QStringLiteral("ctrl+shift+s")});
    QByteArray last;
    EXPECT_TRUE(WaitForContent(c, QByteArrayLiteral("Xgamma\n"), last)) << last.toStdString();
    EXPECT_EQ(ReadAll(a), QByteArray("alpha\n"));
    EXPECT_EQ(ReadAll(b), QByteArray("beta\n"));
    EXPECT_EQ(program->state(), QProcess::Running);

    // One column holds the three documents now: the layout is stored as one column at the end.
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    const QString ini = QString::fromUtf8(ReadAll(settings + QStringLiteral("/quillmate.ini")));
    EXPECT_TRUE(ini.contains(QStringLiteral("Layout=0"))) << ini.toStdString();
    const qsizetype from = ini.indexOf(QStringLiteral("[OpenFiles]"));
    ASSERT_GE(from, 0) << ini.toStdString();
    const QString column1 = ini.mid(from, ini.indexOf(QLatin1Char('['), from + 1) - from);
    for (const QString &name : {a, b, c})
        EXPECT_EQ(column1.count(name), 1) << column1.toStdString();
}

} // namespace
