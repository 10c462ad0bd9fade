/*
 * Records editor commands as a list of event objects, replays them into an editor and stores them
 * in a little-endian binary stream. Hooked editors call HandleEditorCommand before and after a
 * command: the first call lets the record and playback shortcuts drive the state, the second turns
 * the finished command into an event through CreateMacroEvent. Playback sends the events back
 * through the editor's CommandProcessor. Loading uses the same factory, because a stored event
 * starts with its command word and that word picks the class that reads the rest. FState and
 * FCurrentEditor decide what gets recorded.
 */
#include "editor/model/Wrenpad.MacroRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

namespace {

namespace K = TKeyCommands;

// Next command id to hand out, shared by the recorders of the process so that their shortcuts get
// different ids.
TWrenpadCommand CommandCounter = 64000;

// A number of the text form; one that does not convert counts 1.
int TextNumber(const QString &AText)
{
    // Blanks around the number are dropped first, so " 3" gives 3, while "" and "x" both give 1. A
    // text event without a count is therefore played once.
    bool ok = false;
    const int value = AText.trimmed().toInt(&ok);
    return ok ? value : 1;
}

std::uint8_t RepeatOf(const QString &AText)
{
    return std::uint8_t(TextNumber(AText));
}

// Commands whose events carry a text position. CreateMacroEvent picks the class by this test, and
// HandleEditorCommand casts bookmark events to TWrenpadPositionEvent on the strength of it, so the
// bookmark range must stay the same in both.
bool IsPositionCommand(TWrenpadCommand ACommand)
{
    return ACommand == K::GoToXY || ACommand == K::SelectionGoToXY ||
           (ACommand >= K::SetBookmark1 && ACommand <= K::SetBookmark9);
}

EWrenpadMacroRecorderException Damaged()
{
    return EWrenpadMacroRecorderException(QStringLiteral("The macro file is damaged."));
}

} // namespace

// The stream

qint64 TWrenpadMacroStream::BytesLeft() const
{
    // Clamped at 0 so that callers can compare against it even when the position lies beyond the
    // end.
    return qMax<qint64>(0, FDevice->size() - FDevice->pos());
}

void TWrenpadMacroStream::Read(char *AData, int ASize)
{
    // A short read and a device error (-1) both end up here, so the typed readers never return
    // half-filled values.
    if (FDevice->read(AData, ASize) != ASize)
        throw Damaged();
}

void TWrenpadMacroStream::WriteBytes(const char *AData, int ASize)
{
    if (FDevice->write(AData, ASize) != ASize)
        throw EWrenpadMacroRecorderException(FDevice->errorString());
}

std::uint8_t TWrenpadMacroStream::ReadByte()
{
    char value = 0;
    Read(&value, 1);
    return std::uint8_t(value);
}

std::uint16_t TWrenpadMacroStream::ReadWord()
{
    char data[2];
    Read(data, 2);
    // The byte order is fixed by the format, not by the machine: the bytes 34 12 give 0x1234
    // everywhere.
    return qFromLittleEndian<std::uint16_t>(data);
}

std::int32_t TWrenpadMacroStream::ReadInteger()
{
    char data[4];
    Read(data, 4);
    return qFromLittleEndian<std::int32_t>(data);
}

void TWrenpadMacroStream::Write(std::uint8_t AValue)
{
    const char value = char(AValue);
    WriteBytes(&value, 1);
}

void TWrenpadMacroStream::Write(std::uint16_t AValue)
{
    char data[2];
    qToLittleEndian(AValue, data);
    WriteBytes(data, 2);
}

void TWrenpadMacroStream::Write(std::int32_t AValue)
{
    char data[4];
    qToLittleEndian(AValue, data);
    WriteBytes(data, 4);
}

// Basic events

void TWrenpadBasicEvent::LoadFromText(const QString &AText)
{
    // For a plain command the text holds nothing but the repeat count.
    FRepeatCount = RepeatOf(AText);
}

void TWrenpadBasicEvent::Initialize(TWrenpadCommand ACommand, QChar, void *)
{
    FCommand = ACommand;
}

void TWrenpadBasicEvent::LoadFromStream(TWrenpadMacroStream &AStream)
{
    // The command word is already consumed by the recorder's LoadFromStream, which needed it to
    // choose the class. The loaders therefore start right after it, although SaveToStream writes
    // it.
    FRepeatCount = AStream.ReadByte();
}

void TWrenpadBasicEvent::Playback(IWrenpadMacroEditor &AEditor)
{
    for (int i = 0; i < FRepeatCount; ++i)
        AEditor.CommandProcessor(FCommand, QChar(0), nullptr);
}

void TWrenpadBasicEvent::SaveToStream(TWrenpadMacroStream &AStream)
{
    // Three bytes, the command word and the count, make the smallest built-in event; the
    // recorder's LoadFromStream divides by this size when it reserves room. The casts pick the
    // Write overload and with it the stored width.
    AStream.Write(std::uint16_t(FCommand));
    AStream.Write(FRepeatCount);
}

// Character events

void TWrenpadCharEvent::LoadFromText(const QString &AText)
{
    // The first character is the key and the rest is the count: "x 3" gives x three times. Empty
    // text gives one space, since mid(1) is then empty too and counts 1.
    FKey = AText.isEmpty() ? QChar(u' ') : AText[0];
    FRepeatCount = RepeatOf(AText.mid(1));
}

void TWrenpadCharEvent::Initialize(TWrenpadCommand, QChar AChar, void *)
{
    FKey = AChar;
}

void TWrenpadCharEvent::LoadFromStream(TWrenpadMacroStream &AStream)
{
    // Key first, then count, in the order SaveToStream writes them after the command word.
    FKey = QChar(AStream.ReadWord());
    FRepeatCount = AStream.ReadByte();
}

void TWrenpadCharEvent::Playback(IWrenpadMacroEditor &AEditor)
{
    for (int i = 0; i < FRepeatCount; ++i)
        AEditor.CommandProcessor(K::Char, FKey, nullptr);
}

void TWrenpadCharEvent::SaveToStream(TWrenpadMacroStream &AStream)
{
    AStream.Write(std::uint16_t(K::Char));
    AStream.Write(std::uint16_t(FKey.unicode()));
    AStream.Write(FRepeatCount);
}

// Text events

void TWrenpadTextEvent::LoadFromText(const QString &AText)
{
    // The outermost quotes delimit the string, so doubled quotes inside need no scanning: 'it''s'
    // 2 is cut to it''s, unescaped to it's, and the 2 behind the last quote becomes the count.
    const qsizetype first = AText.indexOf(u'\'');
    const qsizetype last = AText.lastIndexOf(u'\'');
    if (first >= 0 && last > first) {
        FString = AText.mid(first + 1, last - first - 1);
        FString.replace(QStringLiteral("''"), QStringLiteral("'"));
        FRepeatCount = RepeatOf(AText.mid(last + 1));
    } else {
        // Without a pair of quotes there is no string; a number after the lone quote, or the whole
        // text if there is no quote, still sets the count.
        FString.clear();
        FRepeatCount = RepeatOf(first >= 0 ? AText.mid(first + 1) : AText);
    }
}

void TWrenpadTextEvent::Initialize(TWrenpadCommand, QChar, void *AData)
{
    // AData must point to a QString, which is copied, so the event doesn't depend on the caller's
    // string afterwards. Null, as passed while loading, gives an empty string.
    FString = AData ? *static_cast<const QString *>(AData) : QString();
}

void TWrenpadTextEvent::LoadFromStream(TWrenpadMacroStream &AStream)
{
    // The length counts the closing 0; it must fit in what is left of the stream.
    const std::int32_t length = AStream.ReadInteger();
    // The product is taken in 64 bits because doubling a large 32-bit length would overflow. The
    // test comes before the string is allocated, so a wrong length cannot ask for more memory than
    // the stream could fill.
    if (length < 1 || 2 * qint64(length) > AStream.BytesLeft())
        throw Damaged();
    QString text(length, Qt::Uninitialized);
    for (std::int32_t i = 0; i < length; ++i)
        text[i] = QChar(AStream.ReadWord());
    // The string ends at the first 0, which is normally the terminator that SaveToStream adds.
    const qsizetype end = text.indexOf(QChar(0));
    FString = end >= 0 ? text.left(end) : text;
    FRepeatCount = AStream.ReadByte();
}

void TWrenpadTextEvent::Playback(IWrenpadMacroEditor &AEditor)
{
    // The text is replayed as typed characters.
    for (int i = 0; i < FRepeatCount; ++i)
        for (QChar c : std::as_const(FString))
            AEditor.CommandProcessor(K::Char, c, nullptr);
}

void TWrenpadTextEvent::SaveToStream(TWrenpadMacroStream &AStream)
{
    AStream.Write(std::uint16_t(K::Text));
    // The length is in characters, not bytes, and includes the terminator. For "ab" it is 3, and
    // the event takes 2 + 4 + 6 + 1 = 13 bytes.
    AStream.Write(std::int32_t(FString.size() + 1));
    for (QChar c : std::as_const(FString))
        AStream.Write(std::uint16_t(c.unicode()));
    AStream.Write(std::uint16_t(0));
    AStream.Write(FRepeatCount);
}

// Position events

void TWrenpadPositionEvent::LoadFromText(const QString &AText)
{
    // Reads the text as a bare count first, which stands if no complete "(char,line)" follows. The
    // count is set again below once a position has been found.
    TWrenpadBasicEvent::LoadFromText(AText);
    const QString text = AText.trimmed();
    const qsizetype open = text.indexOf(u'(');
    const qsizetype comma = open >= 0 ? text.indexOf(u',', open) : -1;
    const qsizetype close = comma >= 0 ? text.indexOf(u')', comma) : -1;
    if (close < 0)
        return;
    FPosition.Char = TextNumber(text.mid(open + 1, comma - open - 1));
    FPosition.Line = TextNumber(text.mid(comma + 1, close - comma - 1));
    FRepeatCount = RepeatOf(text.mid(close + 1));
}

void TWrenpadPositionEvent::Initialize(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    TWrenpadBasicEvent::Initialize(ACommand, AChar, AData);
    // AData must point to a TWrenpadTextPosition, which is copied.
    FPosition = AData ? *static_cast<const TWrenpadTextPosition *>(AData) : TWrenpadTextPosition{1, 0};
}

void TWrenpadPositionEvent::LoadFromStream(TWrenpadMacroStream &AStream)
{
    // The count comes before the position here, unlike in character and text events, where it
    // comes last. SaveToStream writes the same order, and changing one alone would shift the
    // fields that follow.
    FRepeatCount = AStream.ReadByte();
    FPosition.Char = AStream.ReadInteger();
    FPosition.Line = AStream.ReadInteger();
}

void TWrenpadPositionEvent::Playback(IWrenpadMacroEditor &AEditor)
{
    // A position of 0, 0 stands for no position: the editor gets a null pointer, as for a command
    // without data.
    if (FPosition.Char == 0 && FPosition.Line == 0)
        AEditor.CommandProcessor(FCommand, QChar(0), nullptr);
    else
        AEditor.CommandProcessor(FCommand, QChar(0), &FPosition);
}

void TWrenpadPositionEvent::SaveToStream(TWrenpadMacroStream &AStream)
{
    AStream.Write(std::uint16_t(FCommand));
    AStream.Write(FRepeatCount);
    AStream.Write(std::int32_t(FPosition.Char));
    AStream.Write(std::int32_t(FPosition.Line));
}

// The recorder

TWrenpadCommand TCustomEditorMacroRecorder::NewCommandID()
{
    return CommandCounter++;
}

void TCustomEditorMacroRecorder::ReleaseCommandID(TWrenpadCommand AID)
{
    // Only the id handed out last can be taken back; another one leaves the counter alone, since
    // later ids may still be in use. The cast brings the sum back to the command type before the
    // comparison.
    if (TWrenpadCommand(AID + 1) == CommandCounter)
        CommandCounter = AID;
}

TCustomEditorMacroRecorder::TCustomEditorMacroRecorder(QObject *AOwner)
    : QObject(AOwner), FPlaybackShortCut(TShortCut(scCtrl | scShift | 'P')),
      FRecordShortCut(TShortCut(scCtrl | scShift | 'R'))
{
    FRecordCommandID = NewCommandID();
    FPlaybackCommandID = NewCommandID();
}

TCustomEditorMacroRecorder::~TCustomEditorMacroRecorder()
{
    // Editors go first, because unhooking finds their bindings by the command ids released below.
    // RemoveEditor takes the front entry off the list, so the loop ends.
    while (!FEditors.empty())
        RemoveEditor(FEditors.front());
    FEvents.clear();
    // Ids are released in the reverse order of the constructor. With 64000 and 64001 taken last,
    // the counter goes from 64002 to 64001 and then to 64000; the other way round, 64000 would
    // stay lost.
    ReleaseCommandID(FPlaybackCommandID);
    ReleaseCommandID(FRecordCommandID);
}

void TCustomEditorMacroRecorder::SetState(TWrenpadMacroState AValue)
{
    // The field is set before the callback, so the callback sees the new state and may itself
    // change it again. Callers that go on after SetState must not assume that the state is still
    // AValue.
    FState = AValue;
    if (OnStateChange)
        OnStateChange(this);
}

IWrenpadMacroEditor *TCustomEditorMacroRecorder::EditorOf(QObject *ASender) const
{
    for (IWrenpadMacroEditor *editor : FEditors)
        if (editor->MacroEditorObject() == ASender)
            return editor;
    // An editor passed straight to RecordMacro need not be in the list, so the current one is
    // tried as well.
    if (FCurrentEditor && FCurrentEditor->MacroEditorObject() == ASender)
        return FCurrentEditor;
    return nullptr;
}

int TCustomEditorMacroRecorder::AddEditor(IWrenpadMacroEditor *AEditor)
{
    // Null and an editor already in the list are refused with -1; a second entry would hook it
    // twice.
    if (!AEditor || std::find(FEditors.begin(), FEditors.end(), AEditor) != FEditors.end())
        return -1;
    // Hooked before it is listed, so an exception while binding the shortcuts leaves the list
    // unchanged.
    HookEditor(AEditor);
    FEditors.push_back(AEditor);
    // A freed editor leaves the list; it is past unhooking then.
    FDestroyedConnections.push_back(
        connect(AEditor->MacroEditorObject(), &QObject::destroyed, this, [this, AEditor] {
            // By now the editor is partly destroyed, so its pointer is only compared and never
            // called through.
            const auto it = std::find(FEditors.begin(), FEditors.end(), AEditor);
            if (it == FEditors.end())
                return;
            // FEditors and FDestroyedConnections run in parallel: entry i of one belongs to entry
            // i of the other. The index must be taken before erase() invalidates the iterator.
            const auto index = std::size_t(it - FEditors.begin());
            FEditors.erase(it);
            FDestroyedConnections.erase(FDestroyedConnections.begin() + std::ptrdiff_t(index));
            if (FCurrentEditor == AEditor)
                FCurrentEditor = nullptr;
        }));
    return int(FEditors.size()) - 1;
}

int TCustomEditorMacroRecorder::RemoveEditor(IWrenpadMacroEditor *AEditor)
{
    const auto it = std::find(FEditors.begin(), FEditors.end(), AEditor);
    if (it == FEditors.end())
        return -1;
    const auto index = std::size_t(it - FEditors.begin());
    FEditors.erase(it);
    // Without this the lambda would stay connected to an editor the recorder no longer tracks.
    disconnect(FDestroyedConnections[index]);
    FDestroyedConnections.erase(FDestroyedConnections.begin() + std::ptrdiff_t(index));
    UnhookEditor(AEditor);
    if (FCurrentEditor == AEditor)
        FCurrentEditor = nullptr;
    return int(index);
}

IWrenpadMacroEditor *TCustomEditorMacroRecorder::Editor() const
{
    return FEditors.empty() ? nullptr : FEditors.front();
}

void TCustomEditorMacroRecorder::SetEditor(IWrenpadMacroEditor *AValue)
{
    // Replaces the editor only when exactly one is hooked. With several, the new one is added to
    // them, and null changes nothing.
    if (FEditors.size() == 1)
        RemoveEditor(FEditors.front());
    if (AValue)
        AddEditor(AValue);
}

void TCustomEditorMacroRecorder::HookEditor(IWrenpadMacroEditor *AEditor)
{
    // An old shortcut of 0 means there is no binding to move, so a new one is created.
    AddEditorShortCut(AEditor, FRecordCommandID, 0, FRecordShortCut);
    AddEditorShortCut(AEditor, FPlaybackCommandID, 0, FPlaybackShortCut);
}

void TCustomEditorMacroRecorder::UnhookEditor(IWrenpadMacroEditor *AEditor)
{
    RemoveEditorShortCut(AEditor, FRecordCommandID, FRecordShortCut);
    RemoveEditorShortCut(AEditor, FPlaybackCommandID, FPlaybackShortCut);
}

void TCustomEditorMacroRecorder::AddEditorShortCut(IWrenpadMacroEditor *AEditor, TWrenpadCommand ACommand,
                                                   TShortCut AOldShortCut, TShortCut AShortCut)
{
    if (AShortCut == 0)
        throw EAssertionFailed(QStringLiteral("A macro shortcut must not be 0"));
    TWrenpadKeyCommands &bindings = AEditor->KeyCommands();
    if (AOldShortCut != 0) {
        const int index = bindings.FindShortcut(AOldShortCut);
        // The binding found must also carry this command, since the same keys may belong to
        // something else. When it does, only its shortcut changes and the handler registration is
        // left as it is.
        if (index >= 0 && bindings.GetItem(index)->Command() == ACommand) {
            bindings.GetItem(index)->SetShortCut(AShortCut);
            return;
        }
    }
    TWrenpadKeyCommand *binding = bindings.NewItem();
    try {
        binding->SetShortCut(AShortCut);
    } catch (...) {
        // The new item is already in the list when SetShortCut throws; it is removed so that no
        // binding without a command stays behind.
        bindings.Delete(bindings.IndexOf(binding));
        throw;
    }
    binding->SetCommand(ACommand);
    const TWrenpadHookedCommandEvent hook(this, &TCustomEditorMacroRecorder::HandleEditorCommand);
    // One handler serves both command ids and HookEditor comes through here twice, so the handler
    // is taken off before it is put on; otherwise it would be registered twice.
    AEditor->UnregisterCommandHandler(hook);
    AEditor->RegisterCommandHandler(hook, this);
}

void TCustomEditorMacroRecorder::RemoveEditorShortCut(IWrenpadMacroEditor *AEditor, TWrenpadCommand ACommand,
                                                      TShortCut AShortCut)
{
    if (!AEditor)
        return;
    AEditor->UnregisterCommandHandler(
        TWrenpadHookedCommandEvent(this, &TCustomEditorMacroRecorder::HandleEditorCommand));
    TWrenpadKeyCommands &bindings = AEditor->KeyCommands();
    const int index = bindings.FindShortcut(AShortCut);
    // Deletes the binding only if it still runs this command; keys that have since been given to
    // another command are left alone.
    if (index >= 0 && bindings.GetItem(index)->Command() == ACommand)
        bindings.Delete(index);
}

void TCustomEditorMacroRecorder::SetRecordShortCut(TShortCut AValue)
{
    if (AValue == FRecordShortCut)
        return;
    for (IWrenpadMacroEditor *editor : FEditors) {
        if (AValue != 0)
            AddEditorShortCut(editor, FRecordCommandID, FRecordShortCut, AValue);
        else
            RemoveEditorShortCut(editor, FRecordCommandID, FRecordShortCut);
    }
    // Assigned last, because the loop needs the old shortcut to find the existing bindings.
    FRecordShortCut = AValue;
}

void TCustomEditorMacroRecorder::SetPlaybackShortCut(TShortCut AValue)
{
    if (AValue == FPlaybackShortCut)
        return;
    for (IWrenpadMacroEditor *editor : FEditors) {
        if (AValue != 0)
            AddEditorShortCut(editor, FPlaybackCommandID, FPlaybackShortCut, AValue);
        else
            RemoveEditorShortCut(editor, FPlaybackCommandID, FPlaybackShortCut);
    }
    // As with the record shortcut, the old value must last until the editors have been updated.
    FPlaybackShortCut = AValue;
}

void TCustomEditorMacroRecorder::HandleEditorCommand(QObject *ASender, bool AAfterProcessing, bool &AHandled,
                                                     TWrenpadCommand &ACommand, QChar &AChar, void *AData)
{
    IWrenpadMacroEditor *editor = EditorOf(ASender);
    if (!editor)
        return;
    // Before the command runs, only the recorder's own two ids matter, and their meaning depends
    // on the state: the playback key plays when stopped, pauses while recording and resumes when
    // paused. During playback neither is handled.
    if (!AAfterProcessing) {
        switch (FState) {
        case TWrenpadMacroState::msStopped:
            if (ACommand == FRecordCommandID) {
                RecordMacro(editor);
                AHandled = true;
            } else if (ACommand == FPlaybackCommandID) {
                PlaybackMacro(editor);
                AHandled = true;
            }
            break;
        case TWrenpadMacroState::msRecording:
            if (ACommand == FPlaybackCommandID) {
                Pause();
                AHandled = true;
            } else if (ACommand == FRecordCommandID) {
                Stop();
                AHandled = true;
            }
            break;
        case TWrenpadMacroState::msPaused:
            if (ACommand == FPlaybackCommandID) {
                Resume();
                AHandled = true;
            }
            break;
        default:
            break;
        }
        return;
    }
    // The recorder's own keys start and stop it (a handled command arrives here as no command);
    // they are not part of the macro.
    if (editor != FCurrentEditor || FState != TWrenpadMacroState::msRecording || AHandled ||
        ACommand == K::None || ACommand == FRecordCommandID || ACommand == FPlaybackCommandID)
        return;
    std::unique_ptr<TWrenpadMacroEvent> event = CreateMacroEvent(ACommand);
    if (!event)
        return;
    event->Initialize(ACommand, AChar, AData);
    // A bookmark set without data takes the caret position, if FSaveMarkerPos asks for it. The
    // cast relies on CreateMacroEvent making a TWrenpadPositionEvent for this range.
    if (FSaveMarkerPos && !AData && ACommand >= K::SetBookmark1 && ACommand <= K::SetBookmark9)
        static_cast<TWrenpadPositionEvent *>(event.get())->SetPosition(editor->TextPosition());
    AddCustomEvent(std::move(event));
}

std::unique_ptr<TWrenpadMacroEvent> TCustomEditorMacroRecorder::CreateMacroEvent(TWrenpadCommand ACommand)
{
    if (IsPositionCommand(ACommand)) {
        auto event = std::make_unique<TWrenpadPositionEvent>();
        event->SetCommand(ACommand);
        return event;
    }
    if (ACommand == K::Char)
        return std::make_unique<TWrenpadCharEvent>();
    if (ACommand == K::Text)
        return std::make_unique<TWrenpadTextEvent>();
    // The callback may supply its own event class; if it leaves the pointer null, a basic event is
    // used. Loading comes through here too, so the callback must return the same class then as
    // while recording, or the bytes that follow would be misread.
    if (ACommand >= K::UserFirst && OnUserCommand) {
        std::unique_ptr<TWrenpadMacroEvent> event;
        OnUserCommand(this, ACommand, event);
        if (event)
            return event;
    }
    auto event = std::make_unique<TWrenpadBasicEvent>();
    event->SetCommand(ACommand);
    return event;
}

// The state machine

void TCustomEditorMacroRecorder::RecordMacro(IWrenpadMacroEditor *AEditor)
{
    if (FState != TWrenpadMacroState::msStopped)
        throw EWrenpadMacroRecorderException(
            QStringLiteral("Cannot record macro; already recording or playing"));
    // Recording starts a new macro: the previous events are gone even if nothing is recorded
    // afterwards.
    FEvents.clear();
    FEvents.reserve(512);
    // Set before the state changes, so OnStateChange already finds the current editor.
    FCurrentEditor = AEditor;
    SetState(TWrenpadMacroState::msRecording);
}

void TCustomEditorMacroRecorder::Pause()
{
    if (FState != TWrenpadMacroState::msRecording)
        throw EWrenpadMacroRecorderException(QStringLiteral("Can only pause when recording"));
    SetState(TWrenpadMacroState::msPaused);
}

void TCustomEditorMacroRecorder::Resume()
{
    if (FState != TWrenpadMacroState::msPaused)
        throw EWrenpadMacroRecorderException(QStringLiteral("Can only resume when paused"));
    SetState(TWrenpadMacroState::msRecording);
}

void TCustomEditorMacroRecorder::Stop()
{
    // Stopping twice is harmless and sends no second notification; LoadFromStream relies on this
    // when it calls Stop() unconditionally.
    if (FState == TWrenpadMacroState::msStopped)
        return;
    FCurrentEditor = nullptr;
    // Gives back the room RecordMacro reserved for 512 events when nothing was recorded.
    if (FEvents.empty())
        FEvents.shrink_to_fit();
    SetState(TWrenpadMacroState::msStopped);
}

void TCustomEditorMacroRecorder::PlaybackMacro(IWrenpadMacroEditor *AEditor, bool AUntilEndOfFile)
{
    if (FState != TWrenpadMacroState::msStopped)
        throw EWrenpadMacroRecorderException(
            QStringLiteral("Cannot playback macro; already playing or recording"));
    if (!AEditor)
        return;
    for (;;) {
        // The starting line is kept to measure the progress of this pass.
        const int line = AEditor->TextPosition().Line;
        SetState(TWrenpadMacroState::msPlaying);
        try {
            // Indexed, with the size read anew each time, because a replayed command can run code
            // that changes the list; no iterator is held across it.
            for (std::size_t i = 0; i < FEvents.size(); ++i) {
                FEvents[i]->Playback(*AEditor);
                // A command may have called Stop(), which changes the state; the remaining events
                // of this pass are then skipped.
                if (FState != TWrenpadMacroState::msPlaying)
                    break;
            }
        } catch (...) {
            // Left in msPlaying, the recorder would refuse to record or play again. The state is
            // reset only if nobody else has changed it, and the exception goes on to the caller.
            if (FState == TWrenpadMacroState::msPlaying)
                SetState(TWrenpadMacroState::msStopped);
            throw;
        }
        if (FState == TWrenpadMacroState::msPlaying)
            SetState(TWrenpadMacroState::msStopped);
        if (!AUntilEndOfFile || AEditor->TextPosition().Line <= line)
            break;
    }
}

// Events

void TCustomEditorMacroRecorder::AddEvent(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    InsertEvent(EventCount(), ACommand, AChar, AData);
}

void TCustomEditorMacroRecorder::InsertEvent(int AIndex, TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    std::unique_ptr<TWrenpadMacroEvent> event = CreateMacroEvent(ACommand);
    // Initialize interprets AData by the class chosen for ACommand: a QString for text, a position
    // for jumps and bookmarks. The caller must pass a pointer of the matching type or null.
    event->Initialize(ACommand, AChar, AData);
    InsertCustomEvent(AIndex, std::move(event));
}

void TCustomEditorMacroRecorder::AddCustomEvent(std::unique_ptr<TWrenpadMacroEvent> AEvent)
{
    InsertCustomEvent(EventCount(), std::move(AEvent));
}

void TCustomEditorMacroRecorder::InsertCustomEvent(int AIndex, std::unique_ptr<TWrenpadMacroEvent> AEvent)
{
    // An index equal to the count is valid and appends, which is how AddCustomEvent uses it. The
    // list takes ownership; on a bad index the event is destroyed as the exception leaves.
    if (AIndex < 0 || AIndex > EventCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    FEvents.insert(FEvents.begin() + AIndex, std::move(AEvent));
}

void TCustomEditorMacroRecorder::DeleteEvent(int AIndex)
{
    // Unlike insertion, deletion needs an existing event, so the count itself is out of range.
    if (AIndex < 0 || AIndex >= EventCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    FEvents.erase(FEvents.begin() + AIndex);
}

void TCustomEditorMacroRecorder::Clear()
{
    while (!FEvents.empty())
        FEvents.pop_back();
}

// The macro file

void TCustomEditorMacroRecorder::SaveToStream(QIODevice *AStream)
{
    TWrenpadMacroStream stream(AStream);
    // The event count comes first as 32 bits, then the events back to back with no lengths of
    // their own. A loader must therefore consume exactly what its SaveToStream wrote after the
    // command word. A macro of one typed character takes 4 + 5 = 9 bytes.
    stream.Write(std::int32_t(FEvents.size()));
    for (const auto &event : FEvents)
        event->SaveToStream(stream);
}

void TCustomEditorMacroRecorder::LoadFromStream(QIODevice *AStream, bool AClear)
{
    // Ends a running recording first, so typed commands don't mix with the loaded events. Without
    // AClear the loaded events are appended to those already there.
    Stop();
    if (AClear)
        Clear();
    TWrenpadMacroStream stream(AStream);
    const std::int32_t count = stream.ReadInteger();
    if (count < 0)
        throw Damaged();
    // The count is the file's word: no more room than the bytes could hold (three per event).
    FEvents.reserve(FEvents.size() + std::size_t(qMin<qint64>(count, stream.BytesLeft() / 3)));
    // Also stops when the stream ends exactly between two events, even if the count promised more;
    // an end inside an event throws instead.
    for (std::int32_t i = 0; i < count && stream.BytesLeft() > 0; ++i) {
        const TWrenpadCommand command = stream.ReadWord();
        std::unique_ptr<TWrenpadMacroEvent> event = CreateMacroEvent(command);
        // Gives the event its command and default data before the stream fills in the rest.
        event->Initialize(command, QChar(0), nullptr);
        event->LoadFromStream(stream);
        // Added only once completely read, so a damaged event never enters the list; those read
        // before it stay.
        FEvents.push_back(std::move(event));
    }
}

void TCustomEditorMacroRecorder::SaveToFile(const QString &AFileName)
{
    // The old file stays until the new one is complete.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EWrenpadMacroRecorderException(
            QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, file.errorString()));
    // If this throws, commit() is not reached and QSaveFile drops its temporary file.
    SaveToStream(&file);
    if (!file.commit())
        throw EWrenpadMacroRecorderException(
            QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, file.errorString()));
}

void TCustomEditorMacroRecorder::LoadFromFile(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EWrenpadMacroRecorderException(
            QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    LoadFromStream(&file, true);
    // Set only after a successful load, so a failed one keeps the former name. Just the last
    // suffix is removed: "a.b.txt" gives "a.b".
    FMacroName = QFileInfo(AFileName).completeBaseName();
}
