#pragma once
// Editor command numbers with their names, the key bindings that turn one or two keystrokes into a
// command, the default bindings and the hooks through which other objects see every command.

#include "editor/model/Wrenpad.Types.h"
#include "platform/Keys.h"
#include "platform/Rtl.h"

#include <QChar>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QObject;

// An editor command number; numbers above 1000 are user commands.
using TWrenpadCommand = std::uint16_t;

// The named command numbers.
namespace TKeyCommands {
inline constexpr TWrenpadCommand None = 0;
inline constexpr TWrenpadCommand Left = 1;
inline constexpr TWrenpadCommand Right = 2;
inline constexpr TWrenpadCommand Up = 3;
inline constexpr TWrenpadCommand Down = 4;
inline constexpr TWrenpadCommand WordLeft = 5;
inline constexpr TWrenpadCommand WordRight = 6;
inline constexpr TWrenpadCommand LineBegin = 7;
inline constexpr TWrenpadCommand LineEnd = 8;
inline constexpr TWrenpadCommand PageUp = 9;
inline constexpr TWrenpadCommand PageDown = 10;
inline constexpr TWrenpadCommand PageLeft = 11;
inline constexpr TWrenpadCommand PageRight = 12;
inline constexpr TWrenpadCommand PageTop = 13;
inline constexpr TWrenpadCommand PageBottom = 14;
inline constexpr TWrenpadCommand EditorTop = 15;
inline constexpr TWrenpadCommand EditorBottom = 16;
inline constexpr TWrenpadCommand GoToXY = 17;
inline constexpr TWrenpadCommand SelectionLeft = 101;
inline constexpr TWrenpadCommand SelectionRight = 102;
inline constexpr TWrenpadCommand SelectionUp = 103;
inline constexpr TWrenpadCommand SelectionDown = 104;
inline constexpr TWrenpadCommand SelectionWordLeft = 105;
inline constexpr TWrenpadCommand SelectionWordRight = 106;
inline constexpr TWrenpadCommand SelectionLineBegin = 107;
inline constexpr TWrenpadCommand SelectionLineEnd = 108;
inline constexpr TWrenpadCommand SelectionPageUp = 109;
inline constexpr TWrenpadCommand SelectionPageDown = 110;
inline constexpr TWrenpadCommand SelectionPageLeft = 111;
inline constexpr TWrenpadCommand SelectionPageRight = 112;
inline constexpr TWrenpadCommand SelectionPageTop = 113;
inline constexpr TWrenpadCommand SelectionPageBottom = 114;
inline constexpr TWrenpadCommand SelectionEditorTop = 115;
inline constexpr TWrenpadCommand SelectionEditorBottom = 116;
inline constexpr TWrenpadCommand SelectionGoToXY = 117;
inline constexpr TWrenpadCommand SelectionWord = 121;
inline constexpr TWrenpadCommand SelectAll = 122;
inline constexpr TWrenpadCommand ScrollUp = 211;
inline constexpr TWrenpadCommand ScrollDown = 212;
inline constexpr TWrenpadCommand ScrollLeft = 213;
inline constexpr TWrenpadCommand ScrollRight = 214;
inline constexpr TWrenpadCommand InsertMode = 221;
inline constexpr TWrenpadCommand OverwriteMode = 222;
inline constexpr TWrenpadCommand ToggleMode = 223;
inline constexpr TWrenpadCommand ToggleBookmark = 300;
inline constexpr TWrenpadCommand GoToBookmark1 = 310;
inline constexpr TWrenpadCommand GoToBookmark2 = 311;
inline constexpr TWrenpadCommand GoToBookmark3 = 312;
inline constexpr TWrenpadCommand GoToBookmark4 = 313;
inline constexpr TWrenpadCommand GoToBookmark5 = 314;
inline constexpr TWrenpadCommand GoToBookmark6 = 315;
inline constexpr TWrenpadCommand GoToBookmark7 = 316;
inline constexpr TWrenpadCommand GoToBookmark8 = 317;
inline constexpr TWrenpadCommand GoToBookmark9 = 318;
inline constexpr TWrenpadCommand SetBookmark1 = 320;
inline constexpr TWrenpadCommand SetBookmark2 = 321;
inline constexpr TWrenpadCommand SetBookmark3 = 322;
inline constexpr TWrenpadCommand SetBookmark4 = 323;
inline constexpr TWrenpadCommand SetBookmark5 = 324;
inline constexpr TWrenpadCommand SetBookmark6 = 325;
inline constexpr TWrenpadCommand SetBookmark7 = 326;
inline constexpr TWrenpadCommand SetBookmark8 = 327;
inline constexpr TWrenpadCommand SetBookmark9 = 328;
inline constexpr TWrenpadCommand GoToMatchingPair = 329;
inline constexpr TWrenpadCommand GoToNextBookmark = 330;
inline constexpr TWrenpadCommand GoToPreviousBookmark = 331;
inline constexpr TWrenpadCommand Backspace = 501;
inline constexpr TWrenpadCommand Clear = 502;
inline constexpr TWrenpadCommand DeleteBeginningOfLine = 503;
inline constexpr TWrenpadCommand DeleteChar = 504;
inline constexpr TWrenpadCommand DeleteEndOfLine = 505;
inline constexpr TWrenpadCommand DeleteLine = 506;
inline constexpr TWrenpadCommand DeleteWhitespaceBackward = 507;
inline constexpr TWrenpadCommand DeleteWhitespaceForward = 508;
inline constexpr TWrenpadCommand DeleteWord = 509;
inline constexpr TWrenpadCommand DeleteWordBackward = 510;
inline constexpr TWrenpadCommand DeleteWordForward = 511;
inline constexpr TWrenpadCommand LineBreak = 512;
inline constexpr TWrenpadCommand InsertLine = 513;
inline constexpr TWrenpadCommand Char = 514;
inline constexpr TWrenpadCommand Text = 515;
inline constexpr TWrenpadCommand ImeStr = 550;
inline constexpr TWrenpadCommand Undo = 601;
inline constexpr TWrenpadCommand Redo = 602;
inline constexpr TWrenpadCommand Copy = 603;
inline constexpr TWrenpadCommand Cut = 604;
inline constexpr TWrenpadCommand Paste = 605;
inline constexpr TWrenpadCommand BlockIndent = 610;
inline constexpr TWrenpadCommand BlockUnindent = 611;
inline constexpr TWrenpadCommand Tab = 612;
inline constexpr TWrenpadCommand ShiftTab = 613;
inline constexpr TWrenpadCommand UpperCase = 620;
inline constexpr TWrenpadCommand LowerCase = 621;
inline constexpr TWrenpadCommand AlternatingCase = 622;
inline constexpr TWrenpadCommand SentenceCase = 623;
inline constexpr TWrenpadCommand TitleCase = 624;
inline constexpr TWrenpadCommand UpperCaseBlock = 625;
inline constexpr TWrenpadCommand LowerCaseBlock = 626;
inline constexpr TWrenpadCommand AlternatingCaseBlock = 627;
inline constexpr TWrenpadCommand MoveLinesUp = 701;
inline constexpr TWrenpadCommand MoveLinesDown = 702;
inline constexpr TWrenpadCommand SearchNext = 800;
inline constexpr TWrenpadCommand SearchPrevious = 801;
inline constexpr TWrenpadCommand LineComment = 900;
inline constexpr TWrenpadCommand BlockComment = 901;
inline constexpr TWrenpadCommand FoldingCollapseLine = 910;
inline constexpr TWrenpadCommand FoldingExpandLine = 911;
inline constexpr TWrenpadCommand FoldingGoToNext = 912;
inline constexpr TWrenpadCommand FoldingGoToPrevious = 913;
inline constexpr TWrenpadCommand UserFirst = 1001;
} // namespace TKeyCommands

// Commands that edit the text at the carets (typing, deleting, breaking lines, cutting, pasting,
// indenting): their edit may reach into a collapsed fold, and the folds are scanned again after them.
bool EditsTextAtCarets(TWrenpadCommand ACommand);

// 628 to 630 (keywords to upper, lower and title case) are executed but have no name.

// One entry of the command table.
struct TWrenpadCommandString
{
    TWrenpadCommand Value;
    const char *Name;
};

// The 110 named commands in table order.
std::span<const TWrenpadCommandString> WrenpadCommandStrings();

// The number of a command name ("TKeyCommands.Left"), letter case aside; false for an unknown name.
bool CommandIdentToId(const QString &AIdent, int &AId);
// The stored name of a command number; false when the number has no name.
bool CommandIdToIdent(int AId, QString &AIdent);
// The stored name, or the decimal number when it has none.
QString CommandIdToText(int AId);

// The registry of names for stored integer types: a stored command is written and read by its name
// through the converters registered for "TWrenpadCommand" (done once at process start).
using TIdentToIntFunction = bool (*)(const QString &AIdent, int &AValue);
using TIntToIdentFunction = bool (*)(int AValue, QString &AIdent);
struct TIntegerIdentConverters
{
    TIdentToIntFunction IdentToInt = nullptr;
    TIntToIdentFunction IntToIdent = nullptr;
};
void RegisterIntegerConsts(const QString &ATypeName, TIdentToIntFunction AIdentToInt,
                           TIntToIdentFunction AIntToIdent);
void UnregisterIntegerConsts(const QString &ATypeName);
std::optional<TIntegerIdentConverters> FindIntegerConsts(const QString &ATypeName);

class EWrenpadKeyCommandException : public Exception
{
public:
    using Exception::Exception;
};

class TWrenpadKeyCommands;

// One binding: a keystroke, optionally followed by a second one, and its command.
class TWrenpadKeyCommand
{
public:
    explicit TWrenpadKeyCommand(TWrenpadKeyCommands *ACollection = nullptr) : FCollection(ACollection) {}
    TWrenpadKeyCommand(const TWrenpadKeyCommand &) = delete;
    TWrenpadKeyCommand &operator=(const TWrenpadKeyCommand &) = delete;

    // Copies the command and both strokes.
    void Assign(const TWrenpadKeyCommand &ASource);
    // "TKeyCommands.Undo - Ctrl+Z", the second stroke after a blank when there is one.
    QString GetDisplayName() const;

    TWrenpadKeyCommands *Collection() const { return FCollection; }
    // The position in the collection, -1 outside one.
    int Index() const;

    TWrenpadCommand Command() const { return FCommand; }
    void SetCommand(TWrenpadCommand AValue) { FCommand = AValue; }
    std::uint16_t Key() const { return FKey; }
    void SetKey(std::uint16_t AValue) { FKey = AValue; }
    std::uint16_t SecondaryKey() const { return FSecondaryKey; }
    void SetSecondaryKey(std::uint16_t AValue) { FSecondaryKey = AValue; }
    TShiftState SecondaryShiftState() const { return FSecondaryShiftState; }
    void SetSecondaryShiftState(TShiftState AValue) { FSecondaryShiftState = AValue; }
    TShiftState ShiftState() const { return FShiftState; }
    void SetShiftState(TShiftState AValue) { FShiftState = AValue; }

    // The strokes as shortcut words. Setting one that another binding of the collection already has
    // (with the other stroke as it is) raises EWrenpadKeyCommandException and keeps the old keys.
    TShortCut ShortCut() const;
    void SetShortCut(TShortCut AValue);
    TShortCut SecondaryShortCut() const;
    void SetSecondaryShortCut(TShortCut AValue);

private:
    TWrenpadKeyCommands *FCollection;
    TWrenpadCommand FCommand = 0;
    std::uint16_t FKey = 0;
    std::uint16_t FSecondaryKey = 0;
    TShiftState FSecondaryShiftState;
    TShiftState FShiftState;
};

// The bindings of one control.
class TWrenpadKeyCommands
{
public:
    explicit TWrenpadKeyCommands(QObject *AOwner = nullptr) : FOwner(AOwner) {}
    TWrenpadKeyCommands(const TWrenpadKeyCommands &) = delete;
    TWrenpadKeyCommands &operator=(const TWrenpadKeyCommands &) = delete;

    QObject *Owner() const { return FOwner; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // An appended empty binding.
    TWrenpadKeyCommand *NewItem();
    // An appended one-stroke binding, without the duplicate check.
    TWrenpadKeyCommand *Add(TWrenpadCommand ACommand, TShiftState AShift, std::uint16_t AKey);
    // An appended binding with both strokes, without the duplicate check.
    TWrenpadKeyCommand *Add(TWrenpadCommand ACommand, TShiftState AShift, std::uint16_t AKey,
                            TShiftState ASecondaryShift, std::uint16_t ASecondaryKey);
    // Becomes a copy of ASource's bindings, in order.
    void Assign(const TWrenpadKeyCommands &ASource);
    // Typed access; EListError outside 0 to Count - 1. SetItem assigns AValue into the binding.
    TWrenpadKeyCommand *GetItem(int AIndex) const;
    void SetItem(int AIndex, const TWrenpadKeyCommand &AValue);
    TWrenpadKeyCommand *operator[](int AIndex) const { return GetItem(AIndex); }
    void Delete(int AIndex);
    void Clear() { FItems.clear(); }
    int IndexOf(const TWrenpadKeyCommand *AItem) const;

    // Indexes of the first match, -1 for none.
    int FindCommand(TWrenpadCommand ACommand) const;
    // One-stroke bindings only.
    int FindKeyCode(std::uint16_t AKeyCode, TShiftState AShift) const;
    int FindKeyCodes(std::uint16_t AKeyCode, TShiftState AShift, std::uint16_t ASecondaryKeyCode,
                     TShiftState ASecondaryShift) const;
    // The first stroke only.
    int FindShortcut(TShortCut AShortCut) const;
    int FindShortcuts(TShortCut AShortCut, TShortCut ASecondaryShortCut) const;

    // The 92 default bindings, replacing all others.
    void ResetDefaults();

private:
    QObject *FOwner;
    std::vector<std::unique_ptr<TWrenpadKeyCommand>> FItems;
};

// (sender, after processing, var handled, var command, var character, the command's data)
using TWrenpadHookedCommandEvent =
    TWrenpadMethod<void(QObject *ASender, bool AAfterProcessing, bool &AHandled, TWrenpadCommand &ACommand,
                        QChar &AChar, void *AData)>;

// One registered command hook.
class TWrenpadHookedCommandHandler
{
public:
    TWrenpadHookedCommandHandler(TWrenpadHookedCommandEvent AEvent, void *AData)
        : FData(AData), FEvent(std::move(AEvent))
    {}
    bool Equals(const TWrenpadHookedCommandEvent &AEvent) const { return FEvent == AEvent; }
    void *Data() const { return FData; }
    const TWrenpadHookedCommandEvent &Event() const { return FEvent; }

private:
    void *FData;
    TWrenpadHookedCommandEvent FEvent;
};

// The hooks of one control, in registration order.
class TWrenpadHookedCommandHandlers
{
public:
    // Adds the event unless it is unassigned or already registered.
    void Register(const TWrenpadHookedCommandEvent &AEvent, void *AData);
    // Removes the registered equal event, if any.
    void Unregister(const TWrenpadHookedCommandEvent &AEvent);
    // The index of an equal event, searched from the last; -1 for none.
    int Find(const TWrenpadHookedCommandEvent &AEvent) const;
    int Count() const { return static_cast<int>(FItems.size()); }
    const TWrenpadHookedCommandHandler &Items(int AIndex) const { return *FItems.at(AIndex); }
    // Calls every handler in order with one shared handled flag; a handled command becomes 0.
    void Notify(QObject *ASender, bool AAfterProcessing, TWrenpadCommand &ACommand, QChar &AChar,
                void *AData) const;

private:
    std::vector<std::unique_ptr<TWrenpadHookedCommandHandler>> FItems;
};
