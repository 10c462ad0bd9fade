// The tool windows that the Tools and Help menus open.

#include "app/mainwindow/Quillmate.Form.Main.Tools.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/options/Quillmate.Dialog.Execute.h"
#include "app/services/Quillmate.Form.ASCIIArtTool.h"
#include "app/services/Quillmate.Form.CharacterMap.h"
#include "app/services/Quillmate.Form.Convert.h"
#include "app/services/Quillmate.Form.LanguageEditor.h"
#include "app/services/Quillmate.Form.Shortcuts.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"
#include "platform/Keys.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>

#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The character map inserts into the active document of the window's active column.
class TMainFormCharacterMapSource : public TCharacterMapEditorSource
{
public:
    QPointer<TMainForm> Form;
    TCustomWrenpad *GetActiveEditor() override
    {
        TEditor *editor = Form ? Form->ActiveEditor() : nullptr;
        return editor ? editor->GetActiveEditor() : nullptr;
    }
    // The status bar shows the caret and the modified state after the insert.
    void Inserted(TCustomWrenpad *AEditor) override
    {
        if (Form)
            Form->UpdateStatusBar(AEditor);
    }
};

} // namespace

void TMainForm::OpenConvertForm()
{
    ConvertForm()->Open();
}

void TMainForm::OpenCharacterMap()
{
    static TMainFormCharacterMapSource source;
    source.Form = this;
    CharacterMapForm()->Open(&source);
}

void TMainForm::ShowShortcuts()
{
    TShortcutsForm::ClassShow(ActionList());
}

void TMainForm::ShowASCIIArtTool()
{
    TASCIIArtToolForm *form = ASCIIArtToolForm();
    form->show();
    form->raise();
    form->activateWindow();
}

void TMainForm::OpenLanguageEditor()
{
    LanguageEditorForm()->Open();
    // The edited file may be the one in use: the window takes its texts from it again.
    SetLanguage(AppliedLanguage());
    SetBookmarks();
}

// ---------------------------------------------------------------------------------------------------
// External tools, the terminal and the file manager

namespace {

struct TToolPlaceholder
{
    const char16_t *Name;
    QString TToolPlaceholderValues::*Value;
};

const TToolPlaceholder ToolPlaceholders[] = {
    {u"{ActiveFileDrive}", &TToolPlaceholderValues::FileDrive},
    {u"{ActiveFileExtension}", &TToolPlaceholderValues::FileExtension},
    {u"{ActiveFilename}", &TToolPlaceholderValues::Filename},
    {u"{ActiveFilenameOnly}", &TToolPlaceholderValues::FilenameOnly},
    {u"{ActiveFilePath}", &TToolPlaceholderValues::FilePath},
    {u"{CurrentWord}", &TToolPlaceholderValues::CurrentWord},
    {u"{SelectedText}", &TToolPlaceholderValues::SelectedText},
    {u"{Text}", &TToolPlaceholderValues::Text},
};

// Runs the item in the user's shell, then leaves that shell open; the item is the second positional
// argument, so it reaches the shell as it stands.
const QString ShellItemScript = QStringLiteral("\"$0\" -c \"$1\"; exec \"$0\"");
const QString ElevatedShellItemScript = QStringLiteral("pkexec \"$0\" -c \"$1\"; exec \"$0\"");

// The reads of a tool's output one turn of the event loop takes at most, each of up to a pipe's size.
constexpr qsizetype ReadsPerTurn = 4;

// The position of the first character from AFrom on that a read's lines must look at: a control
// character up to CR (line breaks and NUL among them). Eight characters at a time where the
// processor allows.
qsizetype SkipToolOutputCharacters(const char16_t *AText, qsizetype AFrom, qsizetype AEnd)
{
    qsizetype i = AFrom;
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi16(u'\r');
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= AEnd; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + i));
        // A character up to CR saturates to 0 when CR is taken away.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(chars, limit), zero)) != 0)
            break;
    }
#endif
    while (i < AEnd && AText[i] > u'\r')
        ++i;
    return i;
}

} // namespace

TToolPlaceholderValues ToolPlaceholderValues(const QString &AFullFilename, const QString &ACurrentWord,
                                             const QString &ASelectedText, const QString &AText)
{
    TToolPlaceholderValues values;
    values.CurrentWord = ACurrentWord;
    values.SelectedText = ASelectedText;
    values.Text = AText;
    if (AFullFilename.isEmpty())
        return values;
    const QFileInfo info(AFullFilename);
    values.Filename = AFullFilename;
    QString folder = info.absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    values.FilePath = folder;
    // The mount point of the nearest folder that exists.
    QString existing = info.absolutePath();
    while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
        existing = QFileInfo(existing).absolutePath();
    values.FileDrive = QStorageInfo(existing).rootPath();
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    values.FileExtension = dot < 0 ? QString() : name.mid(dot);
    values.FilenameOnly = dot < 0 ? name : name.left(dot);
    return values;
}

QList<TToolArgument> SplitToolParameters(const QString &AParameters)
{
    QList<TToolArgument> arguments;
    TToolArgument current;
    bool started = false;
    bool inQuote = false;
    int quoteCount = 0;
    for (const QChar c : AParameters) {
        if (c == QLatin1Char('"')) {
            ++quoteCount;
            started = true;
            current.Quoted = true;
            if (quoteCount == 3) {
                quoteCount = 0;
                current.Text += c;
            }
            continue;
        }
        if (quoteCount) {
            if (quoteCount == 1)
                inQuote = !inQuote;
            quoteCount = 0;
        }
        if (!inQuote && c.isSpace()) {
            if (started)
                arguments << current;
            current = TToolArgument();
            started = false;
        } else {
            current.Text += c;
            started = true;
        }
    }
    if (started)
        arguments << current;
    return arguments;
}

QString ExpandToolPlaceholders(const QString &AText, const QString &ATemplate,
                               const TToolPlaceholderValues &AValues)
{
    QList<const TToolPlaceholder *> active;
    for (const TToolPlaceholder &placeholder : ToolPlaceholders)
        if (ATemplate.contains(QString::fromUtf16(placeholder.Name), Qt::CaseSensitive))
            active << &placeholder;
    if (active.isEmpty())
        return AText;
    QString result;
    result.reserve(AText.size());
    qsizetype i = 0;
    while (i < AText.size()) {
        const TToolPlaceholder *found = nullptr;
        if (AText.at(i) == QLatin1Char('{'))
            for (const TToolPlaceholder *placeholder : active) {
                const QStringView name(placeholder->Name);
                if (QStringView(AText).sliced(i).startsWith(name, Qt::CaseInsensitive)) {
                    found = placeholder;
                    break;
                }
            }
        if (found) {
            result += AValues.*(found->Value);
            i += QStringView(found->Name).size();
        } else {
            result += AText.at(i);
            ++i;
        }
    }
    return result;
}

QStringList ToolArguments(const QString &AParameters, const TToolPlaceholderValues *AValues)
{
    QStringList arguments;
    for (const TToolArgument &argument : SplitToolParameters(AParameters)) {
        const QString text =
            AValues ? ExpandToolPlaceholders(argument.Text, AParameters, *AValues) : argument.Text;
        if (text.isEmpty() && !argument.Quoted)
            continue;
        arguments << text;
    }
    return arguments;
}

QString ToolCommandLine(const QString &AFilename, const QString &AExpandedParameters)
{
    return (QLatin1Char('"') + AFilename + QStringLiteral("\" ") + AExpandedParameters).trimmed();
}

QString TerminalProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
}

QString PowerShellProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pwsh"));
}

TShellLaunch ShellItemLaunch(TShellKind AKind, const QString &ACaption, const QString &ATerminal,
                             const QString &AShell, const QString &APowerShell)
{
    const qsizetype blank = ACaption.indexOf(QLatin1Char(' '));
    QString command = blank < 0 ? ACaption : ACaption.mid(blank + 1);
    const QString marker = QStringLiteral("(admin)");
    const qsizetype at = command.indexOf(marker, 0, Qt::CaseSensitive);
    const bool elevated = at >= 0;
    if (elevated)
        command.remove(at, marker.size());
    TShellLaunch launch;
    launch.Program = ATerminal;
    launch.Arguments << QStringLiteral("-e");
    if (AKind == TShellKind::skCommandPrompt) {
        const QString shell = AShell.isEmpty() ? QStringLiteral("/bin/sh") : AShell;
        launch.Arguments << QStringLiteral("/bin/sh") << QStringLiteral("-c")
                         << (elevated ? ElevatedShellItemScript : ShellItemScript) << shell << command;
    } else {
        if (elevated)
            launch.Arguments << QStringLiteral("pkexec");
        launch.Arguments << APowerShell << QStringLiteral("-NoExit") << QStringLiteral("-Command") << command;
    }
    return launch;
}

TShellLaunch TerminalLaunch(const QString &ATerminal, const QString &AFolder, const QString &APowerShell)
{
    TShellLaunch launch;
    launch.Program = ATerminal;
    if (!APowerShell.isEmpty())
        launch.Arguments << QStringLiteral("-e") << APowerShell << QStringLiteral("-NoExit");
    launch.WorkingDirectory = AFolder;
    return launch;
}

TToolOutputRun::TToolOutputRun(TWrenpad *AEditor, const QString &AProgram, const QStringList &AArguments,
                               const QString &AWorkingDirectory)
    : QObject(AEditor), FEditor(AEditor), FProcess(new QProcess(this)),
      FDecoder(TEncoding::UTF8()->CreateDecoder())
{
    setObjectName(QStringLiteral("ToolOutputRun"));
    // Both ends close when a program starts; the program's standard output and error are copies of
    // the write end. Without a pipe the program cannot be watched and is not started.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return;
    FPipe = ends[0];
    const int writeEnd = ends[1];
    ::fcntl(FPipe, F_SETFL, ::fcntl(FPipe, F_GETFL) | O_NONBLOCK);
    const int pipeSize = ::fcntl(FPipe, F_GETPIPE_SZ);
    FPipeSize = pipeSize > 0 ? pipeSize : 65536;
    FNotifier = new QSocketNotifier(FPipe, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TToolOutputRun::ReadOutput);

    FProcess->setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess->setInputChannelMode(QProcess::ForwardedInputChannel);
    FProcess->setChildProcessModifier([writeEnd] {
        // A program started with its standard output or error closed gets the pipe there itself: a
        // copy onto itself would keep it closing on exec.
        for (const int target : {STDOUT_FILENO, STDERR_FILENO}) {
            if (writeEnd == target)
                ::fcntl(target, F_SETFD, 0);
            else
                ::dup2(writeEnd, target);
        }
    });
    if (!AWorkingDirectory.isEmpty())
        FProcess->setWorkingDirectory(AWorkingDirectory);
    connect(FProcess, &QProcess::finished, this, &TToolOutputRun::Finish);
    FProcess->start(AProgram, AArguments);
    // From here only the program holds the write end: the pipe ends when it and its children do.
    ::close(writeEnd);
}

TToolOutputRun::~TToolOutputRun()
{
    // The editor may be going already: nothing is written any more.
    QObject::disconnect(FProcess, nullptr, this, nullptr);
    if (FProcess->state() != QProcess::NotRunning) {
        FProcess->kill();
        FProcess->waitForFinished(3000);
    }
    ClosePipe();
}

TToolOutputRun *TToolOutputRun::Of(TWrenpad *AEditor)
{
    if (!AEditor)
        return nullptr;
    for (QObject *child : AEditor->children())
        if (auto *run = qobject_cast<TToolOutputRun *>(child))
            return run;
    return nullptr;
}

bool TToolOutputRun::Running() const
{
    return FProcess->state() != QProcess::NotRunning;
}

void TToolOutputRun::ReadOutput()
{
    // A few pipes' worth a turn of the event loop, so that a fast tool leaves the window working.
    if (!ReadPipe(ReadsPerTurn * FPipeSize))
        ClosePipe();
}

bool TToolOutputRun::ReadPipe(qsizetype ALimit)
{
    // Each read goes into the same memory and is appended while it is still in the cache.
    if (FRead.size() < FPipeSize)
        FRead.resize(FPipeSize);
    qsizetype total = 0;
    while (total < ALimit) {
        const ssize_t count = ::read(FPipe, FRead.data(), std::min(FPipeSize, ALimit - total));
        if (count > 0) {
            total += count;
            Append(QByteArrayView(FRead.constData(), count), false);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // Nothing more for now, or the end of the output (or a failed read, which ends it too).
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

void TToolOutputRun::ClosePipe()
{
    if (FNotifier) {
        FNotifier->setEnabled(false);
        FNotifier->deleteLater();
        FNotifier = nullptr;
    }
    if (FPipe >= 0) {
        ::close(FPipe);
        FPipe = -1;
    }
}

void TToolOutputRun::Finish()
{
    // The program has ended: what it wrote is in the pipe, which holds no more than its size. What
    // a program it started writes later is not waited for.
    if (FPipe >= 0) {
        ReadPipe(FPipeSize);
        ClosePipe();
    }
    // A sequence cut by the end: its replacement character.
    Append(QByteArrayView(), true);
}

void TToolOutputRun::Append(QByteArrayView ABytes, bool AFlush)
{
    FDecoded.resize(0);
    FDecoder->Decode(ABytes.constData(), ABytes.size(), FDecoded, AFlush);
    const qsizetype size = FDecoded.size();
    if (size == 0 || !FEditor)
        return;
    char16_t *const text = reinterpret_cast<char16_t *>(FDecoded.data());
    qsizetype i = 0;
    // A byte-order mark at the start of the output marks it and is no character of it.
    if (FAtOutputStart) {
        FAtOutputStart = false;
        if (text[0] == 0xFEFF)
            ++i;
    }
    // The LF of a CR LF that the reads cut in two.
    if (FSkipLF && i < size) {
        FSkipLF = false;
        if (text[i] == u'\n')
            ++i;
    }
    if (i == size)
        return;

    // The lines: CR LF, CR or LF end one; a final break adds no line. The scan stops at every tab
    // too: a read without one has its lines measured by their lengths.
    FBounds.clear();
    qsizetype start = i;
    bool tabs = false;
    for (;;) {
        i = SkipToolOutputCharacters(text, i, size);
        if (i == size)
            break;
        const char16_t c = text[i];
        if (c == 0) {
            // A zero byte does not end the text: it shows as the substitute character.
            text[i++] = 26;
            continue;
        }
        if (c != u'\r' && c != u'\n') {
            tabs = tabs || c == u'\t';
            ++i;
            continue;
        }
        const qsizetype end = i++;
        if (c == u'\r') {
            if (i == size)
                FSkipLF = true;
            else if (text[i] == u'\n')
                ++i;
        }
        FBounds.push_back({start, end, i});
        start = i;
    }
    const bool lineOpen = start < size;
    if (lineOpen)
        FBounds.push_back({start, size, size});

    // The lines are slices of pieces of the text of about 8 KiB, each slice followed by a terminator
    // written over its break. A slice that is changed later gets a string of its own that keeps the
    // room before it in its piece, which the size of the pieces bounds.
    constexpr qsizetype PieceChars = 4096;
    FLines.clear();
    FLines.reserve(FBounds.size());
    std::size_t first = 0;
    while (first < FBounds.size()) {
        const qsizetype from = FBounds[first].Start;
        std::size_t last = first + 1;
        while (last < FBounds.size() && FBounds[last].Next - from <= PieceChars)
            ++last;
        const qsizetype to = FBounds[last - 1].Next;
        QString piece(reinterpret_cast<const QChar *>(text + from), to - from);
        char16_t *const pieceText = reinterpret_cast<char16_t *>(piece.data());
        QTypedArrayData<char16_t> *const shared = piece.data_ptr().d_ptr();
        for (std::size_t k = first; k < last; ++k) {
            const TLineBounds &line = FBounds[k];
            if (line.End < line.Next)
                pieceText[line.End - from] = 0;
            if (line.End == line.Start) {
                FLines.emplace_back();
                continue;
            }
            shared->ref();
            FLines.emplace_back(
                QStringPrivate(shared, pieceText + (line.Start - from), line.End - line.Start));
        }
        first = last;
    }

    TWrenpadLines *lines = FEditor->Lines();
    lines->BeginUpdate();
    std::span<QString> added(FLines);
    // The first piece goes on the line the last read left open.
    if (!FAtLineStart && lines->Count() > 0) {
        const int last = lines->Count() - 1;
        lines->SetStrings(last, lines->GetTextLines(last) + added.front());
        added = added.subspan(1);
    }
    lines->InsertLines(lines->Count(), added, false, !tabs);
    lines->EndUpdate();
    FLines.clear();
    FAtLineStart = !lineOpen;
    FEditor->MoveCaretToEnd();
    FEditor->update();
}

void TMainForm::CreateToolsActions(QHash<QString, std::function<void()>> &ADirect)
{
    ADirect.insert(QStringLiteral("ActionToolsExecuteConfigure"),
                   [this] { ActionToolsExecuteConfigureExecute(); });
    ADirect.insert(QStringLiteral("ActionFileOpenCommandPrompt"),
                   [this] { ActionFileOpenCommandPromptExecute(); });
    ADirect.insert(QStringLiteral("ActionFileOpenPowerShell"), [this] { ActionFileOpenPowerShellExecute(); });
    ADirect.insert(QStringLiteral("ActionFileOpenFileExplorer"),
                   [this] { ActionFileOpenFileExplorerExecute(); });
    // The item menus' entries hand themselves over in the select action's data.
    const auto senderCaption = [this](const char *AAction) {
        QAction *action = Action(QString::fromLatin1(AAction));
        auto *item = action ? qobject_cast<QAction *>(action->data().value<QObject *>()) : nullptr;
        return item ? item->property("Caption").toString() : QString();
    };
    ADirect.insert(QStringLiteral("ActionSelectCommandPrompt"), [this, senderCaption] {
        const QString caption = senderCaption("ActionSelectCommandPrompt");
        if (!caption.isEmpty())
            RunShellItem(QStringLiteral("cmd.exe"), caption);
    });
    ADirect.insert(QStringLiteral("ActionSelectPowerShell"), [this, senderCaption] {
        const QString caption = senderCaption("ActionSelectPowerShell");
        if (!caption.isEmpty())
            RunShellItem(QStringLiteral("powershell.exe"), caption);
    });
}

void TMainForm::CreateToolsExecuteList()
{
    // The tools' actions of the last build go first, the last one first.
    QList<QAction *> old;
    for (QAction *action : actions())
        if (action->property("Tag").toInt() == 888)
            old << action;
    for (qsizetype i = old.size() - 1; i >= 0; --i)
        delete old[i];
    QList<QMenu *> menus;
    for (QMenu *menu : findChildren<QMenu *>())
        if (menu->objectName() == QLatin1String("MenuToolsExecute") ||
            menu->objectName() == QLatin1String("PopupMenuToolsExecute"))
            menus << menu;
    for (QMenu *menu : menus)
        menu->clear();
    const QList<TExecuteFileLine> &tools = OptionsContainer()->ExecuteFileStrings();
    for (const TExecuteFileLine &tool : tools) {
        auto *action = new QAction(tool.Name, this);
        action->setObjectName(QStringLiteral("ActionToolsExecuteItem"));
        action->setProperty("Tag", 888);
        action->setData(888);
        action->setShortcut(ShortCutToKeySequence(TextToShortCut(tool.Item.Shortcut)));
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, action] { ActionSelectToolsExecuteExecute(action); });
        addAction(action);
        for (QMenu *menu : menus)
            menu->addAction(action);
    }
    QAction *configure = Action(QStringLiteral("ActionToolsExecuteConfigure"));
    for (QMenu *menu : menus) {
        if (!tools.isEmpty())
            menu->addSeparator();
        if (configure)
            menu->addAction(configure);
    }

    // The terminal entries show only where a terminal (and for PowerShell, pwsh) is installed.
    const bool terminal = !TerminalProgram().isEmpty();
    const bool powerShell = terminal && !PowerShellProgram().isEmpty();
    static const char *const commandPromptActions[] = {
        "ActionFileOpenCommandPrompt", "ActionFileOpenCommandPromptItems",
        "ActionFileOpenCommandPromptProperties", "ActionSelectCommandPrompt"};
    static const char *const powerShellActions[] = {
        "ActionFileOpenPowerShell", "ActionFileOpenPowerShellItems", "ActionFileOpenPowerShellProperties",
        "ActionSelectPowerShell"};
    for (const char *name : commandPromptActions)
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setVisible(terminal);
    for (const char *name : powerShellActions)
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setVisible(powerShell);
    for (const auto &[menuName, shown] : {std::pair{"MenuFileOpenCommandPromptItems", terminal},
                                          std::pair{"MenuFileOpenPowerShellItems", powerShell}})
        for (QMenu *menu : findChildren<QMenu *>(QString::fromLatin1(menuName)))
            menu->menuAction()->setVisible(shown);
}

void TMainForm::ActionToolsExecuteConfigureExecute()
{
    if (TExecuteDialog::ClassShowModal(this))
        CreateToolsExecuteList();
}

void TMainForm::ActionSelectToolsExecuteExecute(QAction *ASender)
{
    if (!ASender)
        return;
    const QString name = ASender->text().remove(QLatin1Char('&'));
    const QList<TExecuteFileLine> &tools = OptionsContainer()->ExecuteFileStrings();
    const auto found = std::find_if(tools.begin(), tools.end(), [&name](const TExecuteFileLine &ALine) {
        return ALine.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == tools.end())
        return;
    const TExecuteFileLine tool = *found;

    TWrenpad *active = FEditor ? FEditor->GetActiveEditor() : nullptr;
    std::optional<TToolPlaceholderValues> values;
    if (active)
        values = ToolPlaceholderValues(active->FullFilename(), active->WordAtCursor(), active->SelectedText(),
                                       active->Text());
    const QString &parameters = tool.Item.Parameters;
    const QStringList arguments = ToolArguments(parameters, values ? &*values : nullptr);
    const QString expanded = values ? ExpandToolPlaceholders(parameters, parameters, *values) : parameters;

    if (tool.Item.SaveActiveFile)
        ProcessCommand(TEditorCommand::ecFileSave);

    if (tool.Item.ShowOutput) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct TRestoreCursor
        {
            ~TRestoreCursor() { QApplication::restoreOverrideCursor(); }
        } restoreCursor;
        TWrenpad *output = nullptr;
        AddOutputTab(name, output);
        if (!output)
            return;
        // A run still writing into the tab ends before the new one starts.
        delete TToolOutputRun::Of(output);
        output->SetText(ToolCommandLine(tool.Item.Filename, expanded) + QStringLiteral("\r\n\r\n"));
        new TToolOutputRun(output, tool.Item.Filename, arguments, tool.Item.WorkingDirectory);
        return;
    }
    const QString program = QStandardPaths::findExecutable(tool.Item.Filename);
    const QFileInfo info(tool.Item.Filename);
    if (!program.isEmpty() || (info.isFile() && info.isExecutable()))
        QProcess::startDetached(program.isEmpty() ? tool.Item.Filename : program, arguments,
                                tool.Item.WorkingDirectory);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(tool.Item.Filename));
}

void TMainForm::RunShellItem(const QString &AProgram, const QString &ACaption)
{
    const QString terminal = TerminalProgram();
    if (terminal.isEmpty())
        return;
    const bool powerShell = AProgram.compare(QLatin1String("cmd.exe"), Qt::CaseInsensitive) != 0;
    const QString pwsh = powerShell ? PowerShellProgram() : QString();
    if (powerShell && pwsh.isEmpty())
        return;
    const TShellLaunch launch =
        ShellItemLaunch(powerShell ? TShellKind::skPowerShell : TShellKind::skCommandPrompt, ACaption,
                        terminal, qEnvironmentVariable("SHELL"), pwsh);
    QProcess::startDetached(launch.Program, launch.Arguments, launch.WorkingDirectory);
}

namespace {

QString ToolsActiveDocumentFolder(TEditor *AEditor)
{
    TWrenpad *editor = AEditor ? AEditor->GetActiveEditor() : nullptr;
    if (!editor || editor->FullFilename().isEmpty())
        return QString();
    return QFileInfo(editor->FullFilename()).absolutePath();
}

} // namespace

void TMainForm::ActionFileOpenCommandPromptExecute()
{
    const QString terminal = TerminalProgram();
    if (terminal.isEmpty())
        return;
    const TShellLaunch launch = TerminalLaunch(terminal, ToolsActiveDocumentFolder(FEditor), QString());
    QProcess::startDetached(launch.Program, launch.Arguments, launch.WorkingDirectory);
}

void TMainForm::ActionFileOpenPowerShellExecute()
{
    const QString terminal = TerminalProgram();
    const QString pwsh = PowerShellProgram();
    if (terminal.isEmpty() || pwsh.isEmpty())
        return;
    const TShellLaunch launch = TerminalLaunch(terminal, QString(), pwsh);
    QProcess::startDetached(launch.Program, launch.Arguments, launch.WorkingDirectory);
}

void TMainForm::ActionFileOpenFileExplorerExecute()
{
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    const QString filename = editor ? editor->FullFilename() : QString();
    if (filename.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::currentPath()));
    else
        OpenInExplorer(filename);
}
