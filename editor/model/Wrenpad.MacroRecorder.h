/*
 * Declares the events a macro is made of, the recorder that owns them and the narrow editor
 * interface both work against. One event object stands for one command together with its argument.
 * It can be filled from a live command, from text or from a stream, and it later plays itself into
 * an editor or writes itself out. Loading and saving are not mirror images: SaveToStream writes
 * the command number, but LoadFromStream starts after it, because the number has to be known
 * before an event class can be chosen.
 */
#pragma once
// The macro recorder: records the editor commands a control runs, plays them back through the
// control's command processor and keeps them in a small binary macro file.

#include "editor/model/Wrenpad.KeyCommands.h"
#include "editor/model/Wrenpad.Types.h"
#include "platform/Rtl.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

// One value rather than separate flags, so recording and playing can never both hold.
enum class TWrenpadMacroState { msStopped, msRecording, msPlaying, msPaused };

class EWrenpadMacroRecorderException : public Exception
{
public:
    using Exception::Exception;
};

// What the recorder needs of an editor it records from and plays into.
class IWrenpadMacroEditor
{
public:
    virtual ~IWrenpadMacroEditor() = default;
    // The editor as the sender of its command hooks; its destruction detaches it from recorders.
    virtual QObject *MacroEditorObject() = 0;
    virtual TWrenpadKeyCommands &KeyCommands() = 0;
    // AData is untyped and its meaning depends on ACommand, so the two must always be passed on as
    // a matching pair.
    virtual void CommandProcessor(TWrenpadCommand ACommand, QChar AChar, void *AData) = 0;
    virtual void RegisterCommandHandler(const TWrenpadHookedCommandEvent &AHookedCommandEvent,
                                        void *AHandlerData) = 0;
    virtual void UnregisterCommandHandler(const TWrenpadHookedCommandEvent &AHookedCommandEvent) = 0;
    virtual TWrenpadTextPosition TextPosition() = 0;
};

// Little-endian reads and writes of the macro file; a read past the end raises.
class TWrenpadMacroStream
{
public:
    // The device is borrowed, so it must outlive this object.
    explicit TWrenpadMacroStream(QIODevice *ADevice) : FDevice(ADevice) {}
    QIODevice *Device() const { return FDevice; }
    qint64 BytesLeft() const;
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::int32_t ReadInteger();
    void Write(std::uint8_t AValue);
    // The overload picked by the argument's type fixes the number of bytes written, so cast
    // explicitly. Write(std::uint16_t(0x1234)) stores 34 12, while a plain Write(0x1234) takes the
    // 32-bit overload and stores 34 12 00 00, which shifts everything a reader expects after it.
    void Write(std::uint16_t AValue);
    void Write(std::int32_t AValue);

private:
    void Read(char *AData, int ASize);
    void WriteBytes(const char *AData, int ASize);
    QIODevice *FDevice;
};

class TWrenpadMacroEvent
{
public:
    // Events are destroyed through base class pointers, so the destructor has to be virtual.
    virtual ~TWrenpadMacroEvent() = default;
    virtual void LoadFromText(const QString &AText) = 0;
    // The receiving class alone decides how AData is read, so the event must be of the class that
    // fits ACommand. A mismatch would reinterpret the memory as another type without any error.
    virtual void Initialize(TWrenpadCommand ACommand, QChar AChar, void *AData) = 0;
    // Reads what follows the command number.
    virtual void LoadFromStream(TWrenpadMacroStream &AStream) = 0;
    virtual void Playback(IWrenpadMacroEditor &AEditor) = 0;
    // Writes the command number and what follows it.
    virtual void SaveToStream(TWrenpadMacroStream &AStream) = 0;

    std::uint8_t RepeatCount() const { return FRepeatCount; }
    // The count is eight bits wide: 255 is the highest value, and an int of 256 passed here
    // arrives as 0.
    void SetRepeatCount(std::uint8_t AValue) { FRepeatCount = AValue; }

protected:
    std::uint8_t FRepeatCount = 1;
};

class TWrenpadBasicEvent : public TWrenpadMacroEvent
{
public:
    void LoadFromText(const QString &AText) override;
    void Initialize(TWrenpadCommand ACommand, QChar AChar, void *AData) override;
    void LoadFromStream(TWrenpadMacroStream &AStream) override;
    void Playback(IWrenpadMacroEditor &AEditor) override;
    void SaveToStream(TWrenpadMacroStream &AStream) override;
    TWrenpadCommand Command() const { return FCommand; }
    void SetCommand(TWrenpadCommand AValue) { FCommand = AValue; }

protected:
    TWrenpadCommand FCommand = 0;
};

// Stores no command number, unlike TWrenpadBasicEvent. The class itself has to imply the number
// that is saved, so it cannot stand for an arbitrary command.
class TWrenpadCharEvent : public TWrenpadMacroEvent
{
public:
    void LoadFromText(const QString &AText) override;
    void Initialize(TWrenpadCommand ACommand, QChar AChar, void *AData) override;
    void LoadFromStream(TWrenpadMacroStream &AStream) override;
    void Playback(IWrenpadMacroEditor &AEditor) override;
    void SaveToStream(TWrenpadMacroStream &AStream) override;
    QChar Key() const { return FKey; }
    void SetKey(QChar AValue) { FKey = AValue; }

private:
    // Holds a single UTF-16 unit, so a character outside the basic plane does not fit into one
    // event.
    QChar FKey;
};

class TWrenpadTextEvent : public TWrenpadMacroEvent
{
public:
    void LoadFromText(const QString &AText) override;
    // The data of the text command is the inserted text (a QString).
    void Initialize(TWrenpadCommand ACommand, QChar AChar, void *AData) override;
    void LoadFromStream(TWrenpadMacroStream &AStream) override;
    void Playback(IWrenpadMacroEditor &AEditor) override;
    void SaveToStream(TWrenpadMacroStream &AStream) override;
    const QString &Value() const { return FString; }
    void SetValue(const QString &AValue) { FString = AValue; }

private:
    // Held by value, so the event does not depend on the lifetime of the string it was filled
    // from.
    QString FString;
};

// Builds on the basic event because the command number stays variable here; the position is an
// addition to it.
class TWrenpadPositionEvent : public TWrenpadBasicEvent
{
public:
    void LoadFromText(const QString &AText) override;
    // The data is a TWrenpadTextPosition, or none for (1, 0).
    void Initialize(TWrenpadCommand ACommand, QChar AChar, void *AData) override;
    void LoadFromStream(TWrenpadMacroStream &AStream) override;
    void Playback(IWrenpadMacroEditor &AEditor) override;
    void SaveToStream(TWrenpadMacroStream &AStream) override;
    const TWrenpadTextPosition &Position() const { return FPosition; }
    void SetPosition(const TWrenpadTextPosition &AValue) { FPosition = AValue; }

private:
    TWrenpadTextPosition FPosition{1, 0};
};

// Declared ahead because the callback type below names the recorder before its definition. The
// callback receives the owning pointer by reference, so a handler can put an event of its own
// class into it.
class TCustomEditorMacroRecorder;
using TWrenpadUserCommandEvent =
    std::function<void(TCustomEditorMacroRecorder *ASender, TWrenpadCommand ACommand,
                       std::unique_ptr<TWrenpadMacroEvent> &AEvent)>;

// Has no Q_OBJECT macro and so no signals of its own; it reports through the std::function members
// instead. It owns its events but only refers to its editors.
class TCustomEditorMacroRecorder : public QObject
{
public:
    explicit TCustomEditorMacroRecorder(QObject *AOwner = nullptr);
    ~TCustomEditorMacroRecorder() override;

    // Process-wide command numbers from 64000; a number goes back only when it was the last one out.
    static TWrenpadCommand NewCommandID();
    // Release numbers in reverse order of NewCommandID. With 64000 and 64001 handed out, releasing
    // 64001 and then 64000 returns both, while releasing 64000 first loses that number for the
    // rest of the process.
    static void ReleaseCommandID(TWrenpadCommand AID);

    int AddEditor(IWrenpadMacroEditor *AEditor);
    int RemoveEditor(IWrenpadMacroEditor *AEditor);
    IWrenpadMacroEditor *Editor() const;
    void SetEditor(IWrenpadMacroEditor *AValue);
    // A negative index turns into a huge unsigned one, so at() raises std::out_of_range for it
    // just as for an index past the end.
    IWrenpadMacroEditor *GetEditors(int AIndex) const { return FEditors.at(std::size_t(AIndex)); }
    int EditorCount() const { return int(FEditors.size()); }

    void RecordMacro(IWrenpadMacroEditor *AEditor);
    void PlaybackMacro(IWrenpadMacroEditor *AEditor, bool AUntilEndOfFile = false);
    void Pause();
    void Resume();
    void Stop();

    void AddEvent(TWrenpadCommand ACommand, QChar AChar, void *AData);
    void InsertEvent(int AIndex, TWrenpadCommand ACommand, QChar AChar, void *AData);
    // Takes over an event that is already built, whereas AddEvent starts from the raw command
    // arguments. The caller has to move its pointer in.
    void AddCustomEvent(std::unique_ptr<TWrenpadMacroEvent> AEvent);
    void InsertCustomEvent(int AIndex, std::unique_ptr<TWrenpadMacroEvent> AEvent);
    void DeleteEvent(int AIndex);
    // The recorder keeps ownership, so the pointer dangles once the event is deleted or the list
    // is cleared.
    TWrenpadMacroEvent *GetEvent(int AIndex) const { return FEvents.at(std::size_t(AIndex)).get(); }
    int EventCount() const { return int(FEvents.size()); }
    bool IsEmpty() const { return FEvents.empty(); }
    void Clear();

    void SaveToStream(QIODevice *AStream);
    // Damaged data raises EWrenpadMacroRecorderException; the events read before it stay.
    void LoadFromStream(QIODevice *AStream, bool AClear = true);
    void SaveToFile(const QString &AFileName);
    void LoadFromFile(const QString &AFileName);

    const QString &MacroName() const { return FMacroName; }
    void SetMacroName(const QString &AValue) { FMacroName = AValue; }
    TWrenpadMacroState State() const { return FState; }
    TWrenpadCommand RecordCommandID() const { return FRecordCommandID; }
    TWrenpadCommand PlaybackCommandID() const { return FPlaybackCommandID; }
    TShortCut RecordShortCut() const { return FRecordShortCut; }
    void SetRecordShortCut(TShortCut AValue);
    TShortCut PlaybackShortCut() const { return FPlaybackShortCut; }
    void SetPlaybackShortCut(TShortCut AValue);
    bool SaveMarkerPos() const { return FSaveMarkerPos; }
    void SetSaveMarkerPos(bool AValue) { FSaveMarkerPos = AValue; }

    // May be empty, and calling an empty std::function throws, so test it before each call.
    std::function<void(TCustomEditorMacroRecorder *ASender)> OnStateChange;
    TWrenpadUserCommandEvent OnUserCommand;

protected:
    std::unique_ptr<TWrenpadMacroEvent> CreateMacroEvent(TWrenpadCommand ACommand);

private:
    void HookEditor(IWrenpadMacroEditor *AEditor);
    void UnhookEditor(IWrenpadMacroEditor *AEditor);
    // Handles a single editor, so a changed shortcut has to be applied to each registered editor
    // in turn.
    void AddEditorShortCut(IWrenpadMacroEditor *AEditor, TWrenpadCommand ACommand, TShortCut AOldShortCut,
                           TShortCut AShortCut);
    void RemoveEditorShortCut(IWrenpadMacroEditor *AEditor, TWrenpadCommand ACommand, TShortCut AShortCut);
    // The handled flag, command and character come by reference, so whatever is assigned to them
    // here reaches the caller. AAfterProcessing tells the call after a command from the one before
    // it.
    void HandleEditorCommand(QObject *ASender, bool AAfterProcessing, bool &AHandled,
                             TWrenpadCommand &ACommand, QChar &AChar, void *AData);
    void SetState(TWrenpadMacroState AValue);
    // Hooks name their sender as a QObject, which IWrenpadMacroEditor does not derive from;
    // MacroEditorObject is the link between the two.
    IWrenpadMacroEditor *EditorOf(QObject *ASender) const;

    QString FMacroName = QStringLiteral("unnamed");
    TShortCut FPlaybackShortCut;
    TShortCut FRecordShortCut;
    bool FSaveMarkerPos = false;
    IWrenpadMacroEditor *FCurrentEditor = nullptr;
    // Plain pointers that are not owned, so an editor must leave this list before it is gone.
    std::vector<IWrenpadMacroEditor *> FEditors;
    // Kept because a lambda or functor connection can only be cut individually through its handle.
    std::vector<QMetaObject::Connection> FDestroyedConnections;
    // Growing the vector moves the pointers and not the events, so a pointer from GetEvent
    // survives later additions.
    std::vector<std::unique_ptr<TWrenpadMacroEvent>> FEvents;
    TWrenpadCommand FPlaybackCommandID = 0;
    TWrenpadCommand FRecordCommandID = 0;
    TWrenpadMacroState FState = TWrenpadMacroState::msStopped;
};

class TWrenpadMacroRecorder : public TCustomEditorMacroRecorder
{
public:
    using TCustomEditorMacroRecorder::TCustomEditorMacroRecorder;
};
