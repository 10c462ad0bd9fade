// Languages in the running program: a language picked from the window's own menu translates the
// dialogs, is kept in the settings file and comes back at the next start; and the language editor
// edits a copy of the shipped English file so that an independent reader finds only that change.

#include "tests/e2e/ProgramFixture.h"

#include <QElapsedTimer>

namespace {

using e2e::WaitMs;

class LanguageSwitchTest : public e2e::ProgramFixture
{
protected:
    QString SettingsFolder()
    {
        const QString folder = FHome.filePath(QStringLiteral("settings"));
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    QString StartAndFocus(const QString &AProgram, const QString &ASettings)
    {
        StartInstalled(AProgram, {QStringLiteral("-inipath=") + ASettings});
        const QString window = WaitForWindow();
        if (window.isEmpty())
            return window;
        // No window manager gives the focus: a click into the text does.
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("400"),
                 QStringLiteral("400"), QStringLiteral("click"), QStringLiteral("1")});
        QThread::msleep(500);
        return window;
    }

    // The window's own menu, by a right click on the menu bar, then its Language sub-menu's entry
    // AEntry (counted from 0).
    void PickLanguage(const QString &AWindow, int AEntry)
    {
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QStringLiteral("600"),
                 QStringLiteral("80"), QStringLiteral("click"), QStringLiteral("3")});
        QThread::msleep(700);
        // The pointer out of the way, so that only the keys choose.
        XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), AWindow, QStringLiteral("20"),
                 QStringLiteral("600")});
        QThread::msleep(300);
        QStringList keys{QStringLiteral("Down"), QStringLiteral("Right")};
        for (int i = 0; i < AEntry; ++i)
            keys << QStringLiteral("Down");
        keys << QStringLiteral("Return");
        for (const QString &key : keys) {
            XDoTool({QStringLiteral("key"), key});
            QThread::msleep(300);
        }
        QThread::msleep(500);
    }

    // Ctrl+Shift+F and the find-in-files dialog under the caption (the dialog adds the search kind to
    // it); closed again with Esc.
    bool FindInFilesShowsAs(const QString &AWindow, const QString &ACaption)
    {
        Keys(AWindow, {QStringLiteral("ctrl+shift+f")});
        const QString dialog = XDoTool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QLatin1Char('^') + ACaption},
                                       WaitMs);
        if (dialog.isEmpty())
            return false;
        Keys(dialog.split(QLatin1Char('\n')).first(), {QStringLiteral("Escape")});
        WaitUntilGone(QLatin1Char('^') + ACaption);
        return true;
    }

    static QByteArray FileBytes(const QString &AFileName)
    {
        QFile file(AFileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(LanguageSwitchTest, ALanguageFromTheMenuTranslatesDialogsAndStays)
{
    const QString program = InstallProgram(
        {{QStringLiteral("Testish.lng"), QStringLiteral("[FindInFilesDialog]\r\nCaption=Suchen in Dateien\r\n")}});
    const QString settings = SettingsFolder();
    const QString settingsFile = settings + QStringLiteral("/quillmate.ini");
    QString window = StartAndFocus(program, settings);
    ASSERT_FALSE(window.isEmpty());

    // English, Testish: the second entry.
    PickLanguage(window, 1);
    EXPECT_TRUE(FindInFilesShowsAs(window, QStringLiteral("Suchen in Dateien"))) << "Testish was not applied";
    EXPECT_TRUE(FileBytes(settingsFile).contains("Language=Testish")) << FileBytes(settingsFile).constData();

    // The next start speaks Testish again.
    FProcesses.back()->terminate();
    ASSERT_TRUE(FProcesses.back()->waitForFinished(WaitMs));
    window = StartAndFocus(program, settings);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(FindInFilesShowsAs(window, QStringLiteral("Suchen in Dateien")));

    PickLanguage(window, 0);
    EXPECT_TRUE(FindInFilesShowsAs(window, QStringLiteral("Find in Files"))) << "English was not applied";
    EXPECT_TRUE(FileBytes(settingsFile).contains("Language=English"));
}

TEST_F(LanguageSwitchTest, TheLanguageEditorChangesOnlyTheEditedTextOfTheShippedFile)
{
    const QString program = InstallProgram();
    const QString copy = InstalledLanguages() + QStringLiteral("/English.lng");
    const QString original = FHome.filePath(QStringLiteral("English.original.lng"));
    ASSERT_TRUE(QFile::copy(copy, original));
    const QString settings = SettingsFolder();
    WriteFile(settings + QStringLiteral("/quillmate.ini"),
              QByteArrayLiteral("[Options]\r\nMainMenuVisible=True\r\nMenuBarVisible=False\r\n"));
    const QString window = StartAndFocus(program, settings);
    ASSERT_FALSE(window.isEmpty());
    // Tools is the fifth menu; its last item is the language editor.
    Keys(window,
         {QStringLiteral("alt"), QStringLiteral("Right"), QStringLiteral("Right"), QStringLiteral("Right"),
          QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Up"), QStringLiteral("Return")});
    const QString editor = WaitForNamedWindow(QStringLiteral("^Language Editor - "));
    ASSERT_FALSE(editor.isEmpty()) << "Tools > Language editor showed no editor";
    // The first section, expanded; its first object; that object's caption, edited.
    Keys(editor, {QStringLiteral("Right"), QStringLiteral("Down"), QStringLiteral("Right"), QStringLiteral("ctrl+a")});
    Type(editor, QStringLiteral("Edited text"));
    Keys(editor, {QStringLiteral("Return"), QStringLiteral("ctrl+s"), QStringLiteral("Escape")});
    EXPECT_TRUE(WaitUntilGone(QStringLiteral("^Language Editor - ")));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WaitMs && FileBytes(copy) == FileBytes(original))
        QThread::msleep(100);
    ASSERT_NE(FileBytes(copy), FileBytes(original)) << "nothing was saved";
    EXPECT_EQ(FileBytes(ShippedLanguages() + QStringLiteral("/English.lng")), FileBytes(original));

    // An independent reader: the first object of the first section (sorted without case) holds the
    // edit, its translation mark gone; everything else as it was, each other line verbatim in its
    // section.
    const char *script = R"(
import configparser, sys
def read(path):
    p = configparser.ConfigParser(delimiters=('=',), interpolation=None, comment_prefixes=(), strict=False)
    p.optionxform = str
    p.read_string(open(path, encoding='utf-16').read())
    return {s: dict(p[s]) for s in p.sections()}
def lines(path):
    result, section = {}, None
    for line in open(path, encoding='utf-16', newline='').read().split('\r\n'):
        if line.startswith('[') and line.endswith(']'):
            section = line[1:-1]
            result.setdefault(section, set())
        elif '=' in line:
            result[section].add(line)
    return result
a, b = read(sys.argv[1]), read(sys.argv[2])
section = sorted(a, key=str.casefold)[0]
key = next(iter(a[section])).split(':')[0]
a[section][key] = 'Edited text'
a[section].pop(key + ':t', None)
if a != b:
    print('differ', section, key, {s: (a[s], b.get(s)) for s in a if a[s] != b.get(s)})
    sys.exit()
before, after = lines(sys.argv[1]), lines(sys.argv[2])
for s, ls in before.items():
    for l in ls:
        if not l.startswith(key + '=') and not l.startswith(key + ':t=') and l not in after.get(s, set()):
            print('line lost', s, l)
            sys.exit()
print('same')
)";
    QByteArray output;
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("python3"),
                                     {QStringLiteral("-c"), QString::fromUtf8(script), original, copy},
                                     QByteArray(), "python3", output));
    EXPECT_EQ(output.trimmed(), QByteArray("same"));
}

} // namespace
