// Where the save dialogs start in the real program, started in a folder of its own: beside the
// document they save from (Tools > Macro > Save as, File > HTML export, File > Save as), so that a bare
// name typed into them lands there and not in the program's working folder.

#include "tests/e2e/ProgramFixture.h"

namespace {

using e2e::WaitMs;

class SaveDialogFolderTest : public e2e::ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        SetKeyboardLayout(QStringLiteral("us"));
    }
};

TEST_F(SaveDialogFolderTest, SaveDialogsStartInTheDocumentsFolder)
{
    struct TCase
    {
        const char *What;
        const char *Commands; // a command file run first, or none
        QStringList Keys;     // the keys that open the dialog
        const char *Typed;    // the name typed into it
        const char *Saved;    // the file that appears beside the document
    };
    // Tools is the fifth menu: Down opens it at Options; five more reach Macro (the AI chat without a
    // key is passed over), whose Record is first; five more pass Pause, the two Playbacks and Open to
    // Save as (Stop is off while nothing is recorded). File's HTML export is eight below New (Save and
    // Save all are off for an unmodified document).
    const TCase cases[] = {
        {"Tools > Macro > Save as",
         "MacroRecord\r\nMacroStop\r\n",
         {"alt", "Right", "Right", "Right", "Right", "Down", "Down", "Down", "Down", "Down", "Down", "Right",
          "Down", "Down", "Down", "Down", "Down", "Return"},
         "recorded",
         "recorded.mcr"},
        {"File > HTML export",
         nullptr,
         {"alt", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Down", "Return"},
         "page",
         "page.html"},
        {"File > Save as", nullptr, {"ctrl+alt+s"}, "copy.txt", "copy.txt"},
    };
    int run = 0;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TearDown();
        FProcesses.clear();
        const QString root = FilesDir() + QStringLiteral("/run%1").arg(++run);
        const QString docs = root + QStringLiteral("/docs"), work = root + QStringLiteral("/work");
        const QString settings = root + QStringLiteral("/settings");
        for (const QString &folder : {docs, work, settings})
            ASSERT_TRUE(QDir().mkpath(folder));
        WriteFile(settings + QStringLiteral("/quillmate.ini"),
                  "[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n");
        const QString doc = docs + QStringLiteral("/doc.txt");
        WriteFile(doc, "hello\n");
        Start({QStringLiteral("-inipath=") + settings, doc}, work);
        const QString window = WaitForWindow();
        ASSERT_FALSE(window.isEmpty());
        if (c.Commands) {
            const QString job = root + QStringLiteral("/job.cf");
            WriteFile(job, c.Commands);
            QProcess *second = Start({QStringLiteral("-rcf"), job}, work);
            ASSERT_TRUE(second->waitForFinished(WaitMs));
        }
        Click(window, 400, 300);
        Keys(window, c.Keys);
        const QString dialog = WaitForNamedWindow(QStringLiteral("^Save as$"));
        ASSERT_FALSE(dialog.isEmpty());
        Type(dialog, QString::fromLatin1(c.Typed));
        Keys(dialog, {QStringLiteral("Return")});
        const QString saved = docs + QLatin1Char('/') + QString::fromLatin1(c.Saved);
        QElapsedTimer timer;
        timer.start();
        while (!QFileInfo::exists(saved) && timer.elapsed() < WaitMs)
            QThread::msleep(100);
        EXPECT_TRUE(QFileInfo::exists(saved))
            << "in the working folder: "
            << QDir(work).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    }
}

} // namespace
