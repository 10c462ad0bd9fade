#pragma once
// The textual command language: short words such as "FileSave" or "FormatFile(JSON)" that drive the
// running editor from a command line, a command file or a second instance. One table of the words
// serves the parser, the printed command list and the check against the command-file highlighter.
// Command files and the command list live in Quillmate.Form.Main.CommandFile.cpp.

#include "app/framework/Quillmate.Types.h"
#include "app/mainwindow/Quillmate.Form.Main.Dispatch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

class QObject;
class TMainForm;

namespace commandlanguage {

// How a word reads its parameter.
enum class TCommandParameter {
    cpNone,    // none: the whole text is the word
    cpInteger, // a 32-bit integer inside parentheses
    cpPlain,   // the text inside parentheses as it stands
    cpQuoted   // a text in double quotes inside parentheses
};

// When a word hands its command on, and with what.
enum class TCommandDataRule {
    drNone,      // always, with no datum
    drAlways,    // always, with the parameter (an empty text or 0 leaves the choice to the target)
    drNameOrNil, // always: the file name, or no datum after an invalid parameter
    drAboveZero, // the integer, only when it is above 0
    drNotEmpty,  // the text, only when it is not empty
    drKnown,     // the value of a listed word, only when the word is known
    drFixed,     // always, with the row's fixed integer
    drSpecial    // the word acts on its own (ClickButton, Sleep, SelectActiveMenuPage, InsertChar)
};

// The lists of words a plain parameter is matched against.
enum class TCommandWordList {
    wlNone,
    wlCoding,
    wlFormat,
    wlCase,
    wlDirection,
    wlMenuPage,
    wlControlCharacter
};

struct TCommandWord
{
    QStringView Word;
    TCommandParameter Parameter = TCommandParameter::cpNone;
    std::optional<TEditorCommand> Command; // none for ClickButton and Sleep
    TCommandDataRule Rule = TCommandDataRule::drNone;
    TCommandWordList Words = TCommandWordList::wlNone;
    int Fixed = 0;     // the datum of drFixed
    QStringView Entry; // the command list's entry; the word itself when empty
    QStringView Description;

    QString EntryText() const { return (Entry.isEmpty() ? Word : Entry).toString(); }
};

// Every word of the language, in the order of the command list's vocabulary.
const std::vector<TCommandWord> &CommandWords();

// The maker's addresses named by the feedback and homepage commands.
inline constexpr QStringView FeedbackEmailAddress = u"feedback@quillmate.org";
inline constexpr QStringView HomepageAddress = u"https://quillmate.org";

// What the language needs of the window it drives. Unset members do nothing; WriteLine falls back to
// WriteConsoleLine.
struct TCommandTarget
{
    // The dispatcher: one command and its datum.
    std::function<void(TEditorCommand, const TCommandData &)> ProcessCommand;
    // The page control of a menu page (0 File ... 5 Help, -1 an unknown word) on the visible menu bar
    // or roll-out menu; nothing when neither is visible.
    std::function<std::optional<QObject *>(int APage)> MenuPage;
    std::function<void(const QString &ALine)> WriteLine;
};

// Runs one command text. Errors are written as lines; an exception of the command reaches the caller.
void RunCommand(const TCommandTarget &ATarget, const QString &ACommand);

// The parameter readers, on the command text as received. The plain and quoted readers report an
// empty result through AWriteLine (WriteConsoleLine when unset).
qint32 GetIntegerParameter(const QString &ACommand);
QString GetTextParameter(const QString &ACommand,
                         const std::function<void(const QString &)> &AWriteLine = {});
QString GetFileParameter(const QString &ACommand,
                         const std::function<void(const QString &)> &AWriteLine = {});

// The words of a list matched as command words are (ASCII letters without case); -1 when unknown.
// For wlControlCharacter the result is the character's code.
int WordListValue(TCommandWordList AList, const QString &AWord);
// The words of a list in their order.
QList<QStringView> WordListWords(TCommandWordList AList);

// The text without the characters of code 32 or below at either end.
QString TrimControls(const QString &AText);

// Whether two words are equal with the case of the ASCII letters A to Z ignored.
bool SameWord(QStringView A, QStringView B);

// The window the language drives: its dispatcher and its menu pages.
TCommandTarget MainFormCommandTarget(TMainForm &AForm);
// Gives the window its hooks for forwarded commands and command files (and the run-command-file
// actions, which go through them).
void AssignCommandHooks(TMainForm &AForm);

// Whether the standard output leads somewhere a user can read: a terminal, a pipe or a file.
bool StandardOutputUsable();
// Writes the bytes to the standard output; false when the write fails.
bool WriteStandardOutput(const QByteArray &ABytes);

// Writes the line and a line break to the standard output when it is a terminal, a pipe or a file;
// otherwise (or when the write fails) shows the line in the "Error" box.
void WriteConsoleLine(const QString &ALine);

// ---- Command files and the command list ----

// Runs the commands of a file, one line each; the name may begin with one "~". A line runs when its
// first non-blank character is a letter. The first exception ends the file and reaches the caller.
void RunCommandFile(const TCommandTarget &ATarget, const QString &AFilename);

// Appends one line of the command list: the entry, blanks up to column 41, the description, CR LF.
void AddCommandHelpLine(QString &AText, const QString &AEntry, const QString &ADescription);
// The whole list, one line per word in the ordinal order of the entries.
QString CommandListText();
// Writes the list to the standard output the program was started with (nothing without one).
void PrintCommandList();
// Clears the terminal and writes the text; nothing without a terminal, pipe or file on standard output.
void WriteToParentConsole(const QString &AText);
// Clears the terminal's screen when standard output is one.
void ClearConsole();

} // namespace commandlanguage
