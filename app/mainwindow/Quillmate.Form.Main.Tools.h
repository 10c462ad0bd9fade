#pragma once
// External tools, the terminal and the file manager: how a tool's parameter template becomes the
// argument list of the program (never a shell command line), how the terminal items start, and the
// run that writes a tool's output into an output tab.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QProcess;
class QSocketNotifier;
class TEncodingDecoder;
class TWrenpad;

// What the placeholders of a tool's parameters stand for, taken from the active document.
struct TToolPlaceholderValues
{
    QString FileDrive;
    QString FileExtension;
    QString Filename;
    QString FilenameOnly;
    QString FilePath;
    QString CurrentWord;
    QString SelectedText;
    QString Text;
};

// The values for a document of that full file name (empty for an unnamed one) and editor texts.
TToolPlaceholderValues ToolPlaceholderValues(const QString &AFullFilename, const QString &ACurrentWord,
                                             const QString &ASelectedText, const QString &AText);

// One argument of a parameter template: its text without the quotes, and whether quotes stood in it.
struct TToolArgument
{
    QString Text;
    bool Quoted = false;
};

// Splits a template by QProcess::splitCommand's rules (blanks part arguments, double quotes group
// them, three quotes in a row give one quote); a quoted empty argument is kept.
QList<TToolArgument> SplitToolParameters(const QString &AParameters);

// AText with the placeholders expanded in one pass: a placeholder counts only when ATemplate holds it
// in exactly its own spelling, and then every occurrence, in any letter case, is replaced. Text a value
// brings in is never looked at again.
QString ExpandToolPlaceholders(const QString &AText, const QString &ATemplate,
                               const TToolPlaceholderValues &AValues);

// The program's arguments: the template split first, then each argument expanded (not at all without
// values); an unquoted argument that ends up empty is dropped.
QStringList ToolArguments(const QString &AParameters, const TToolPlaceholderValues *AValues);

// The line an output tab starts with: the program in double quotes, a blank and the expanded
// parameters, trimmed.
QString ToolCommandLine(const QString &AFilename, const QString &AExpandedParameters);

// A program to start for a terminal entry.
struct TShellLaunch
{
    QString Program;
    QStringList Arguments;
    QString WorkingDirectory; // empty: the current folder
};

enum class TShellKind { skCommandPrompt, skPowerShell };

// The terminal and PowerShell programs on PATH; empty when there is none.
QString TerminalProgram();
QString PowerShellProgram();

// A stored command-line entry run in the terminal. ACaption is the menu caption (its label up to the
// first blank goes); "(admin)" in exactly this case runs the command elevated and its first occurrence
// is taken out. The command is one argument of a fixed script, so none of its characters is read by a
// shell other than the one that runs it; a shell then stays open.
TShellLaunch ShellItemLaunch(TShellKind AKind, const QString &ACaption, const QString &ATerminal,
                             const QString &AShell, const QString &APowerShell);

// The terminal in AFolder (PowerShell in it when APowerShell is given).
TShellLaunch TerminalLaunch(const QString &ATerminal, const QString &AFolder, const QString &APowerShell);

// A tool's run whose merged standard output and error are appended to an output tab's editor as they
// arrive, through one decoder of the locale's encoding that keeps its state between reads. The lines
// of a read share a few pieces of text instead of a string each. The run belongs to the editor:
// closing the tab ends the program, and so does a new run into the same tab.
// The process starts and ends the program; its output comes through a pipe of the run's own, read
// straight into the run's buffer, so waiting on the process does not read it.
class TToolOutputRun : public QObject
{
    Q_OBJECT

public:
    TToolOutputRun(TWrenpad *AEditor, const QString &AProgram, const QStringList &AArguments,
                   const QString &AWorkingDirectory);
    ~TToolOutputRun() override;

    // The run writing into AEditor, if any.
    static TToolOutputRun *Of(TWrenpad *AEditor);
    QProcess *Process() const { return FProcess; }
    bool Running() const;

private:
    void ReadOutput();
    // Reads what the pipe holds, up to ALimit bytes, and appends it; false at its end or on an error.
    bool ReadPipe(qsizetype ALimit);
    void ClosePipe();
    void Finish();
    void Append(QByteArrayView ABytes, bool AFlush);

    QPointer<TWrenpad> FEditor;
    QProcess *FProcess = nullptr;
    std::unique_ptr<TEncodingDecoder> FDecoder; // the output is UTF-8, as the system's texts are
    bool FAtOutputStart = true;
    bool FSkipLF = false; // the last read ended with a CR: an LF first in the next one ends no line
    bool FAtLineStart = true;
    int FPipe = -1;                       // the read end of the program's output
    QSocketNotifier *FNotifier = nullptr; // the pipe holds output
    qsizetype FPipeSize = 0;              // the bytes the pipe holds at most
    QByteArray FRead;                     // a read's bytes, the same memory each time
    QString FDecoded;                     // a read's characters, the same memory each time
    std::vector<QString> FLines;          // the lines of a read on their way into the editor
    // Each line of a read: where it starts and ends, and where the next one starts.
    struct TLineBounds
    {
        qsizetype Start, End, Next;
    };
    std::vector<TLineBounds> FBounds;
};
