// The Menu key brings the spelling suggestions for the word at the caret, the encoding picker of
// Alt+F9 gives the file a byte-order mark, and Ctrl+D keeps it among the favourites over the exit.

#include "tests/e2e/ProgramFixture.h"

#include <QDirIterator>

namespace {

using e2e::WaitMs;

class PopupMenusE2ETest : public e2e::ProgramFixture
{
protected:
    QString SettingsFile() const
    {
        QDirIterator it(FHome.filePath(QStringLiteral("config")), {QStringLiteral("*.ini")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!file.endsWith(QLatin1String("Uni.ini")))
                return file;
        }
        return QString();
    }

    // A key to whatever holds the keyboard now (an open popup included).
    void Key(const QString &AKey)
    {
        XDoTool({QStringLiteral("key"), AKey});
        QThread::msleep(500);
    }

    // The first suggestion of the system's hunspell for AWord, from the dictionary the program uses
    // by default.
    static QString FirstSuggestion(const QString &AWord)
    {
        QProcess hunspell;
        hunspell.start(
            QStringLiteral("hunspell"),
            {QStringLiteral("-d"), QStringLiteral("/usr/share/hunspell/en_GB"), QStringLiteral("-a")});
        if (!hunspell.waitForStarted(WaitMs))
            return QString();
        hunspell.write(AWord.toUtf8() + '\n');
        hunspell.closeWriteChannel();
        hunspell.waitForFinished(WaitMs);
        // "& word count offset: first, second, ..."
        for (const QString &line :
             QString::fromUtf8(hunspell.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("& ")))
                return line.section(QLatin1String(": "), 1).section(QLatin1String(", "), 0, 0).trimmed();
        return QString();
    }
};

TEST_F(PopupMenusE2ETest, SuggestionFromTheMenuKeyEncodingPickerAndFavourite)
{
    const QString suggestion = FirstSuggestion(QStringLiteral("teh"));
    ASSERT_FALSE(suggestion.isEmpty()) << "hunspell gave no suggestion for \"teh\"";
    const QString name = FilesDir() + QStringLiteral("/teh.txt");
    WriteFile(name, QByteArray("teh caf\xc3\xa9"));
    QProcess *program = Start({name});
    const QString window = WaitForWindow();
    ASSERT_FALSE(window.isEmpty());
    WaitForTitle(window, QStringLiteral("teh.txt"));
    // A click into the window gives it the focus, then the caret goes to the start of "teh".
    XDoTool({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QStringLiteral("300"),
             QStringLiteral("300")});
    XDoTool({QStringLiteral("click"), QStringLiteral("1")});
    QThread::msleep(500);
    Keys(window, {QStringLiteral("ctrl+Home")});
    // Spell checking on, the Menu key at the caret: the first suggestion replaces "teh".
    Key(QStringLiteral("F6"));
    QThread::msleep(1000);
    Key(QStringLiteral("Menu"));
    Key(QStringLiteral("Down"));
    Key(QStringLiteral("Return"));
    // The encoding picker: the entry above "UTF-8 without BOM" is UTF-8 with its mark.
    Key(QStringLiteral("alt+F9"));
    Key(QStringLiteral("Up"));
    Key(QStringLiteral("Return"));
    const QString question = WaitForNamedWindow(QStringLiteral("^Confirm(ation)?$"));
    ASSERT_FALSE(question.isEmpty()) << "choosing the encoding did not ask to reopen the file";
    Keys(question, {QStringLiteral("alt+n")});
    ASSERT_TRUE(WaitUntilGone(QStringLiteral("^Confirm(ation)?$")));
    Keys(window, {QStringLiteral("ctrl+s")});

    const QByteArray expected = QByteArray("\xef\xbb\xbf") + suggestion.toUtf8() + QByteArray(" caf\xc3\xa9");
    QByteArray last;
    EXPECT_TRUE(WaitForContent(name, expected, last)) << last.toHex(' ').toStdString();

    Keys(window, {QStringLiteral("ctrl+d"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(EndsNormally(program));
    QFile settings(SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "no settings file";
    const QString text = QString::fromUtf8(settings.readAll());
    const qsizetype section = text.indexOf(QLatin1String("[FileFavouriteFiles]"));
    ASSERT_GE(section, 0);
    const QString rest = text.mid(section + 20);
    EXPECT_TRUE(rest.section(QLatin1Char('['), 0, 0).contains(name)) << text.toStdString();
}

} // namespace
