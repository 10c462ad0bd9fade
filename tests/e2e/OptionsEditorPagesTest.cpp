// Editor pages of the options dialog in the real program: Tools > Options opens on the page stored
// last, a click checks its first box, OK; the open document follows at once, the settings file
// keeps the setting, and a second start works the same way.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class OptionsEditorPagesTest : public e2e::ProgramFixture
{
protected:
    // A settings file that shows the menu bar and opens the options dialog on the page of ATag, with
    // the page tree 200 pixels wide.
    void WriteSettings(int ATag)
    {
        ASSERT_TRUE(QDir().mkpath(SettingsFolder()));
        WriteFile(SettingsFile(), QStringLiteral("[Options]\nMenuBarVisible=True\nOptionsSelectedIndex=%1\n"
                                                 "[OptionsSize]\nWidth=775\nHeight=658\nTreeWidth=200\n")
                                      .arg(ATag)
                                      .toUtf8());
    }
    // Tools > Options, a click on the first check box of the page, OK.
    void CheckFirstBoxOfThePage(const QString &AWindow)
    {
        Keys(AWindow, {QStringLiteral("alt+t")});
        Click(AWindow, 35, 77);
        const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
        ASSERT_FALSE(options.isEmpty()) << "Tools > Options showed no options window";
        // The page starts right of the tree (200 pixels, the window's margin and the splitter).
        Click(options, PageX, PageY);
        Keys(options, {QStringLiteral("Return")});
        ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    }
    QString StartOn(const QString &AFile, QProcess *&AProgram)
    {
        AProgram = Start({QStringLiteral("-noskin"), AFile});
        const QString window = WaitForWindow();
        if (!window.isEmpty()) {
            XDoTool({QStringLiteral("windowsize"), window, QStringLiteral("1000"), QStringLiteral("700")});
            QThread::msleep(500);
        }
        return window;
    }

    static constexpr int PageX = 225;
    static constexpr int PageY = 16;
    static constexpr int SecondRow = 24;
};

TEST_F(OptionsEditorPagesTest, BackupActiveKeepsTheFileAsItWasBeforeEachSave)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString bak = FilesDir() + QStringLiteral("/a.bak");
    WriteFile(a, QByteArrayLiteral("one\n"));
    WriteSettings(10);

    QProcess *program = nullptr;
    const QString window = StartOn(a, program);
    ASSERT_FALSE(window.isEmpty());
    CheckFirstBoxOfThePage(window);
    Click(window, 400, 300);
    Keys(window, {QStringLiteral("ctrl+Home")});
    TypeAndSave(window, QStringLiteral("x"));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("xone\n"), last)) << last.toStdString();
    EXPECT_TRUE(WaitForContent(bak, QByteArrayLiteral("one\n"), last)) << last.toStdString();
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    const QString stored = QString::fromUtf8(ReadAll(SettingsFile()));
    EXPECT_TRUE(stored.contains(QStringLiteral("\nBackupActive=True"))) << stored.toStdString();

    QProcess *second = nullptr;
    const QString again = StartOn(a, second);
    ASSERT_FALSE(again.isEmpty());
    Click(again, 400, 300);
    Keys(again, {QStringLiteral("ctrl+Home")});
    TypeAndSave(again, QStringLiteral("x"));
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("xxone\n"), last)) << last.toStdString();
    EXPECT_TRUE(WaitForContent(bak, QByteArrayLiteral("xone\n"), last)) << last.toStdString();
    Keys(again, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(second));
}

TEST_F(OptionsEditorPagesTest, MatchingPairAutoCompleteClosesTheBracket)
{
    const QString a = FilesDir() + QStringLiteral("/a.txt");
    const QString b = FilesDir() + QStringLiteral("/b.txt");
    WriteFile(a, QByteArrayLiteral("one\n"));
    WriteFile(b, QByteArrayLiteral("one\n"));
    WriteSettings(22);

    QProcess *program = nullptr;
    const QString window = StartOn(a, program);
    ASSERT_FALSE(window.isEmpty());
    // "Active" is the first box of the page and is checked already: "Auto complete" is the second.
    Keys(window, {QStringLiteral("alt+t")});
    Click(window, 35, 77);
    const QString options = WaitForNamedWindow(QStringLiteral("^Options  >  "));
    ASSERT_FALSE(options.isEmpty());
    Click(options, PageX, PageY + SecondRow);
    Keys(options, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Options  >  ")));
    Click(window, 400, 300);
    Keys(window, {QStringLiteral("ctrl+Home")});
    TypeAndSave(window, QStringLiteral("("));
    QByteArray last;
    EXPECT_TRUE(WaitForContent(a, QByteArrayLiteral("()one\n"), last)) << last.toStdString();
    Keys(window, {QStringLiteral("alt+F4")});
    ASSERT_TRUE(EndsNormally(program));
    const QString stored = QString::fromUtf8(ReadAll(SettingsFile()));
    EXPECT_TRUE(stored.contains(QStringLiteral("\nMatchingPairAutoComplete=True"))) << stored.toStdString();

    QProcess *second = nullptr;
    const QString again = StartOn(b, second);
    ASSERT_FALSE(again.isEmpty());
    Click(again, 400, 300);
    Keys(again, {QStringLiteral("ctrl+Home")});
    TypeAndSave(again, QStringLiteral("("));
    EXPECT_TRUE(WaitForContent(b, QByteArrayLiteral("()one\n"), last)) << last.toStdString();
    Keys(again, {QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(second));
}

} // namespace
