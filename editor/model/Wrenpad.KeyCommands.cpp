/*
 * Holds the editor's command names and default key bindings, the list of bindings that users can
 * change, and the list of hooks called around a command. The name table serves both directions of
 * conversion, and a static object registers these converters under the type name so that other
 * code can look them up. Key commands find their own position through the collection that owns
 * them, which is also how the shortcut setters detect a clash. The searches walk their lists in
 * order and return an index or -1, so when several entries fit, position decides which one is
 * found. ResetDefaults rebuilds the bindings from the default table.
 */
#include "editor/model/Wrenpad.KeyCommands.h"

#include <QHash>

#include <array>

namespace {

// Names are matched against this table when text is read and taken from it when text is written,
// so renaming an entry makes text that holds the old name unreadable. The size must equal the
// number of rows: more rows do not compile, while too few leave blank entries with a null name at
// the end.
constexpr std::array<TWrenpadCommandString, 110> CommandStrings{{
    {TKeyCommands::None, "TKeyCommands.None"},
    {TKeyCommands::Left, "TKeyCommands.Left"},
    {TKeyCommands::Right, "TKeyCommands.Right"},
    {TKeyCommands::Up, "TKeyCommands.Up"},
    {TKeyCommands::Down, "TKeyCommands.Down"},
    {TKeyCommands::WordLeft, "TKeyCommands.WordLeft"},
    {TKeyCommands::WordRight, "TKeyCommands.WordRight"},
    {TKeyCommands::LineBegin, "TKeyCommands.LineBegin"},
    {TKeyCommands::LineEnd, "TKeyCommands.LineEnd"},
    {TKeyCommands::PageUp, "TKeyCommands.PageUp"},
    {TKeyCommands::PageDown, "TKeyCommands.PageDown"},
    {TKeyCommands::PageLeft, "TKeyCommands.PageLeft"},
    {TKeyCommands::PageRight, "TKeyCommands.PageRight"},
    {TKeyCommands::PageTop, "TKeyCommands.PageTop"},
    {TKeyCommands::PageBottom, "TKeyCommands.PageBottom"},
    {TKeyCommands::EditorTop, "TKeyCommands.EditorTop"},
    {TKeyCommands::EditorBottom, "TKeyCommands.EditorBottom"},
    {TKeyCommands::GoToXY, "TKeyCommands.GoToXY"},
    {TKeyCommands::SelectionLeft, "TKeyCommands.SelectionLeft"},
    {TKeyCommands::SelectionRight, "TKeyCommands.SelectionRight"},
    {TKeyCommands::SelectionUp, "TKeyCommands.SelectionUp"},
    {TKeyCommands::SelectionDown, "TKeyCommands.SelectionDown"},
    {TKeyCommands::SelectionWordLeft, "TKeyCommands.SelectionWordLeft"},
    {TKeyCommands::SelectionWordRight, "TKeyCommands.SelectionWordRight"},
    {TKeyCommands::SelectionLineBegin, "TKeyCommands.SelectionLineBegin"},
    {TKeyCommands::SelectionLineEnd, "TKeyCommands.SelectionLineEnd"},
    {TKeyCommands::SelectionPageUp, "TKeyCommands.SelectionPageUp"},
    {TKeyCommands::SelectionPageDown, "TKeyCommands.SelectionPageDown"},
    {TKeyCommands::SelectionPageLeft, "TKeyCommands.SelectionPageLeft"},
    {TKeyCommands::SelectionPageRight, "TKeyCommands.SelectionPageRight"},
    {TKeyCommands::SelectionPageTop, "TKeyCommands.SelectionPageTop"},
    {TKeyCommands::SelectionPageBottom, "TKeyCommands.SelectionPageBottom"},
    {TKeyCommands::SelectionEditorTop, "TKeyCommands.SelectionEditorTop"},
    {TKeyCommands::SelectionEditorBottom, "TKeyCommands.SelectionEditorBottom"},
    {TKeyCommands::SelectionGoToXY, "TKeyCommands.SelectionGoToXY"},
    {TKeyCommands::SelectionWord, "TKeyCommands.SelectionWord"},
    {TKeyCommands::SelectAll, "TKeyCommands.SelectAll"},
    {TKeyCommands::ScrollUp, "TKeyCommands.ScrollUp"},
    {TKeyCommands::ScrollDown, "TKeyCommands.ScrollDown"},
    {TKeyCommands::ScrollLeft, "TKeyCommands.ScrollLeft"},
    {TKeyCommands::ScrollRight, "TKeyCommands.ScrollRight"},
    {TKeyCommands::InsertMode, "TKeyCommands.InsertMode"},
    {TKeyCommands::OverwriteMode, "TKeyCommands.OverwriteMode"},
    {TKeyCommands::ToggleMode, "TKeyCommands.ToggleMode"},
    {TKeyCommands::ToggleBookmark, "TKeyCommands.ToggleBookmark"},
    {TKeyCommands::GoToBookmark1, "TKeyCommands.GoToBookmark1"},
    {TKeyCommands::GoToBookmark2, "TKeyCommands.GoToBookmark2"},
    {TKeyCommands::GoToBookmark3, "TKeyCommands.GoToBookmark3"},
    {TKeyCommands::GoToBookmark4, "TKeyCommands.GoToBookmark4"},
    {TKeyCommands::GoToBookmark5, "TKeyCommands.GoToBookmark5"},
    {TKeyCommands::GoToBookmark6, "TKeyCommands.GoToBookmark6"},
    {TKeyCommands::GoToBookmark7, "TKeyCommands.GoToBookmark7"},
    {TKeyCommands::GoToBookmark8, "TKeyCommands.GoToBookmark8"},
    {TKeyCommands::GoToBookmark9, "TKeyCommands.GoToBookmark9"},
    {TKeyCommands::SetBookmark1, "TKeyCommands.SetBookmark1"},
    {TKeyCommands::SetBookmark2, "TKeyCommands.SetBookmark2"},
    {TKeyCommands::SetBookmark3, "TKeyCommands.SetBookmark3"},
    {TKeyCommands::SetBookmark4, "TKeyCommands.SetBookmark4"},
    {TKeyCommands::SetBookmark5, "TKeyCommands.SetBookmark5"},
    {TKeyCommands::SetBookmark6, "TKeyCommands.SetBookmark6"},
    {TKeyCommands::SetBookmark7, "TKeyCommands.SetBookmark7"},
    {TKeyCommands::SetBookmark8, "TKeyCommands.SetBookmark8"},
    {TKeyCommands::SetBookmark9, "TKeyCommands.SetBookmark9"},
    {TKeyCommands::GoToMatchingPair, "TKeyCommands.GoToMatchingPair"},
    {TKeyCommands::GoToNextBookmark, "TKeyCommands.GoToNextBookmark"},
    {TKeyCommands::GoToPreviousBookmark, "TKeyCommands.GoToPreviousBookmark"},
    {TKeyCommands::Backspace, "TKeyCommands.Backspace"},
    {TKeyCommands::Clear, "TKeyCommands.Clear"},
    {TKeyCommands::DeleteBeginningOfLine, "TKeyCommands.DeleteBeginningOfLine"},
    {TKeyCommands::DeleteChar, "TKeyCommands.DeleteChar"},
    {TKeyCommands::DeleteEndOfLine, "TKeyCommands.DeleteEndOfLine"},
    {TKeyCommands::DeleteLine, "TKeyCommands.DeleteLine"},
    {TKeyCommands::DeleteWhitespaceBackward, "TKeyCommands.DeleteWhitespaceBackward"},
    {TKeyCommands::DeleteWhitespaceForward, "TKeyCommands.DeleteWhitespaceForward"},
    {TKeyCommands::DeleteWord, "TKeyCommands.DeleteWord"},
    {TKeyCommands::DeleteWordBackward, "TKeyCommands.DeleteWordBackward"},
    {TKeyCommands::DeleteWordForward, "TKeyCommands.DeleteWordForward"},
    {TKeyCommands::LineBreak, "TKeyCommands.LineBreak"},
    {TKeyCommands::InsertLine, "TKeyCommands.InsertLine"},
    {TKeyCommands::Char, "TKeyCommands.Char"},
    {TKeyCommands::Text, "TKeyCommands.Text"},
    {TKeyCommands::ImeStr, "TKeyCommands.ImeStr"},
    {TKeyCommands::Undo, "TKeyCommands.Undo"},
    {TKeyCommands::Redo, "TKeyCommands.Redo"},
    {TKeyCommands::Copy, "TKeyCommands.Copy"},
    {TKeyCommands::Cut, "TKeyCommands.Cut"},
    {TKeyCommands::Paste, "TKeyCommands.Paste"},
    {TKeyCommands::BlockIndent, "TKeyCommands.BlockIndent"},
    {TKeyCommands::BlockUnindent, "TKeyCommands.BlockUnindent"},
    {TKeyCommands::Tab, "TKeyCommands.Tab"},
    {TKeyCommands::ShiftTab, "TKeyCommands.ShiftTab"},
    {TKeyCommands::UpperCase, "TKeyCommands.UpperCase"},
    {TKeyCommands::LowerCase, "TKeyCommands.LowerCase"},
    {TKeyCommands::AlternatingCase, "TKeyCommands.AlternatingCase"},
    {TKeyCommands::SentenceCase, "TKeyCommands.SentenceCase"},
    {TKeyCommands::TitleCase, "TKeyCommands.TitleCase"},
    {TKeyCommands::UpperCaseBlock, "TKeyCommands.UpperCaseBlock"},
    {TKeyCommands::LowerCaseBlock, "TKeyCommands.LowerCaseBlock"},
    {TKeyCommands::AlternatingCaseBlock, "TKeyCommands.AlternatingCaseBlock"},
    {TKeyCommands::MoveLinesUp, "TKeyCommands.MoveLinesUp"},
    {TKeyCommands::MoveLinesDown, "TKeyCommands.MoveLinesDown"},
    {TKeyCommands::SearchNext, "TKeyCommands.SearchNext"},
    {TKeyCommands::SearchPrevious, "TKeyCommands.SearchPrevious"},
    {TKeyCommands::LineComment, "TKeyCommands.LineComment"},
    {TKeyCommands::BlockComment, "TKeyCommands.BlockComment"},
    {TKeyCommands::FoldingCollapseLine, "TKeyCommands.FoldingCollapseLine"},
    {TKeyCommands::FoldingExpandLine, "TKeyCommands.FoldingExpandLine"},
    {TKeyCommands::FoldingGoToNext, "TKeyCommands.FoldingGoToNext"},
    {TKeyCommands::FoldingGoToPrevious, "TKeyCommands.FoldingGoToPrevious"},
    {TKeyCommands::UserFirst, "TKeyCommands.UserFirst"},
}};

// One row of the default table: a command with the single key and shift state that start it. There
// is no secondary key, so the defaults are all one-stroke bindings.
struct TDefaultBinding
{
    TWrenpadCommand Command;
    TShiftState Shift;
    std::uint16_t Key;
};

// The row order becomes the item order after ResetDefaults, and searches return the first fit. A
// command with two shortcuts has two rows, as Copy has with 0x43 and 0x2D, both with Ctrl. A pair
// of shift state and key should occur once only, since FindKeyCode would never reach a second row
// with the same pair. As above, the array size must follow the number of rows, or blank bindings
// would be added.
constexpr std::array<TDefaultBinding, 92> DefaultBindings{{
    {TKeyCommands::Down, ssNone, 0x28},
    {TKeyCommands::EditorBottom, ssCtrlOnly, 0x23},
    {TKeyCommands::EditorTop, ssCtrlOnly, 0x24},
    {TKeyCommands::Left, ssNone, 0x25},
    {TKeyCommands::LineBegin, ssNone, 0x24},
    {TKeyCommands::LineEnd, ssNone, 0x23},
    {TKeyCommands::PageBottom, ssCtrlOnly, 0x22},
    {TKeyCommands::PageDown, ssNone, 0x22},
    {TKeyCommands::PageTop, ssCtrlOnly, 0x21},
    {TKeyCommands::PageUp, ssNone, 0x21},
    {TKeyCommands::Right, ssNone, 0x27},
    {TKeyCommands::ScrollDown, ssCtrlOnly, 0x28},
    {TKeyCommands::ScrollUp, ssCtrlOnly, 0x26},
    {TKeyCommands::SelectionDown, ssAltOnly, 0x28},
    {TKeyCommands::SelectionDown, ssShiftOnly, 0x28},
    {TKeyCommands::SelectionEditorBottom, ssCtrlShift, 0x23},
    {TKeyCommands::SelectionEditorTop, ssCtrlShift, 0x24},
    {TKeyCommands::SelectionLeft, ssAltOnly, 0x25},
    {TKeyCommands::SelectionLeft, ssShiftOnly, 0x25},
    {TKeyCommands::SelectionLineBegin, ssShiftOnly, 0x24},
    {TKeyCommands::SelectionLineEnd, ssShiftOnly, 0x23},
    {TKeyCommands::SelectionPageBottom, ssCtrlShift, 0x22},
    {TKeyCommands::SelectionPageDown, ssShiftOnly, 0x22},
    {TKeyCommands::SelectionPageTop, ssCtrlShift, 0x21},
    {TKeyCommands::SelectionPageUp, ssShiftOnly, 0x21},
    {TKeyCommands::SelectionRight, ssAltOnly, 0x27},
    {TKeyCommands::SelectionRight, ssShiftOnly, 0x27},
    {TKeyCommands::SelectionUp, ssAltOnly, 0x26},
    {TKeyCommands::SelectionUp, ssShiftOnly, 0x26},
    {TKeyCommands::SelectionWordLeft, ssCtrlShift, 0x25},
    {TKeyCommands::SelectionWordRight, ssCtrlShift, 0x27},
    {TKeyCommands::Up, ssNone, 0x26},
    {TKeyCommands::WordLeft, ssCtrlOnly, 0x25},
    {TKeyCommands::WordRight, ssCtrlOnly, 0x27},
    {TKeyCommands::ToggleMode, ssNone, 0x2D},
    {TKeyCommands::DeleteChar, ssNone, 0x2E},
    {TKeyCommands::Backspace, ssNone, 0x08},
    {TKeyCommands::Backspace, ssShiftOnly, 0x08},
    {TKeyCommands::SearchNext, ssNone, 0x72},
    {TKeyCommands::SearchPrevious, ssShiftOnly, 0x72},
    {TKeyCommands::LineBreak, ssNone, 0x0D},
    {TKeyCommands::Tab, ssNone, 0x09},
    {TKeyCommands::ShiftTab, ssShiftOnly, 0x09},
    {TKeyCommands::Undo, ssCtrlOnly, 0x5A},
    {TKeyCommands::Redo, ssCtrlShift, 0x5A},
    {TKeyCommands::Cut, ssCtrlOnly, 0x58},
    {TKeyCommands::Cut, ssShiftOnly, 0x2E},
    {TKeyCommands::Copy, ssCtrlOnly, 0x43},
    {TKeyCommands::Copy, ssCtrlOnly, 0x2D},
    {TKeyCommands::Paste, ssCtrlOnly, 0x56},
    {TKeyCommands::Paste, ssShiftOnly, 0x2D},
    {TKeyCommands::SelectAll, ssCtrlOnly, 0x41},
    {TKeyCommands::BlockIndent, ssCtrlShift, 0x49},
    {TKeyCommands::BlockUnindent, ssCtrlShift, 0x55},
    {TKeyCommands::DeleteWord, ssCtrlOnly, 0x57},
    {TKeyCommands::DeleteWhitespaceBackward, ssCtrlShift, 0x08},
    {TKeyCommands::DeleteWhitespaceForward, ssCtrlShift, 0x2E},
    {TKeyCommands::DeleteWordBackward, ssCtrlOnly, 0x08},
    {TKeyCommands::DeleteWordForward, ssCtrlOnly, 0x2E},
    {TKeyCommands::InsertLine, ssCtrlOnly, 0x0D},
    {TKeyCommands::MoveLinesUp, ssCtrlShiftAlt, 0x26},
    {TKeyCommands::MoveLinesDown, ssCtrlShiftAlt, 0x28},
    {TKeyCommands::DeleteLine, ssCtrlOnly, 0x59},
    {TKeyCommands::DeleteEndOfLine, ssCtrlShift, 0x59},
    {TKeyCommands::ToggleBookmark, ssCtrlOnly, 0x71},
    {TKeyCommands::GoToBookmark1, ssCtrlOnly, 0x31},
    {TKeyCommands::GoToBookmark2, ssCtrlOnly, 0x32},
    {TKeyCommands::GoToBookmark3, ssCtrlOnly, 0x33},
    {TKeyCommands::GoToBookmark4, ssCtrlOnly, 0x34},
    {TKeyCommands::GoToBookmark5, ssCtrlOnly, 0x35},
    {TKeyCommands::GoToBookmark6, ssCtrlOnly, 0x36},
    {TKeyCommands::GoToBookmark7, ssCtrlOnly, 0x37},
    {TKeyCommands::GoToBookmark8, ssCtrlOnly, 0x38},
    {TKeyCommands::GoToBookmark9, ssCtrlOnly, 0x39},
    {TKeyCommands::SetBookmark1, ssCtrlShift, 0x31},
    {TKeyCommands::SetBookmark2, ssCtrlShift, 0x32},
    {TKeyCommands::SetBookmark3, ssCtrlShift, 0x33},
    {TKeyCommands::SetBookmark4, ssCtrlShift, 0x34},
    {TKeyCommands::SetBookmark5, ssCtrlShift, 0x35},
    {TKeyCommands::SetBookmark6, ssCtrlShift, 0x36},
    {TKeyCommands::SetBookmark7, ssCtrlShift, 0x37},
    {TKeyCommands::SetBookmark8, ssCtrlShift, 0x38},
    {TKeyCommands::SetBookmark9, ssCtrlShift, 0x39},
    {TKeyCommands::GoToMatchingPair, ssCtrlOnly, 0x4D},
    {TKeyCommands::GoToNextBookmark, ssNone, 0x71},
    {TKeyCommands::GoToPreviousBookmark, ssShiftOnly, 0x71},
    {TKeyCommands::LineComment, ssCtrlOnly, 0xBF},
    {TKeyCommands::BlockComment, ssCtrlShift, 0xBF},
    {TKeyCommands::FoldingCollapseLine, ssCtrlAlt, 0x25},
    {TKeyCommands::FoldingExpandLine, ssCtrlAlt, 0x27},
    {TKeyCommands::FoldingGoToNext, ssCtrlAlt, 0x28},
    {TKeyCommands::FoldingGoToPrevious, ssCtrlAlt, 0x26},
}};

// Maps a type name to its pair of converters. Being a local static, it is built on first use, so
// it is ready even when another static object registers during start-up.
QHash<QString, TIntegerIdentConverters> &IntegerConsts()
{
    static QHash<QString, TIntegerIdentConverters> registry;
    return registry;
}

// Must stay above CommandNamesRegistration: statics of one source file are built in order of
// definition, and that object's constructor already uses this name.
const QString CommandTypeName = QStringLiteral("TWrenpadCommand");

// Registers the command names once for the whole process, however many units start it.
struct TCommandNamesRegistration
{
    static inline int StartCount = 0;
    TCommandNamesRegistration()
    {
        // Only the step from 0 to 1 registers, and only the step back to 0 in the destructor
        // removes the entry, so further instances in between change nothing.
        if (StartCount++ == 0)
            RegisterIntegerConsts(CommandTypeName, CommandIdentToId, CommandIdToIdent);
    }
    ~TCommandNamesRegistration()
    {
        if (--StartCount == 0)
            UnregisterIntegerConsts(CommandTypeName);
    }
};
// Its constructor fills the registry before it finishes, so the registry is complete first and is
// destroyed after this object. The destructor can therefore still remove the entry at exit.
const TCommandNamesRegistration CommandNamesRegistration;

// Letter case matters only for ASCII letters, as the stored names are compared.
bool SameAsciiText(const QString &AText, const char *AName)
{
    const QLatin1String name(AName);
    // Equal length is required, so a prefix never matches, and the loop can index both texts with
    // the same i.
    if (AText.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char16_t a = AText[i].unicode();
        // Going through unsigned char keeps a character above 127 from turning into a large value
        // by sign extension.
        char16_t b = static_cast<unsigned char>(name[i].toLatin1());
        // Both sides are folded to upper case, so "tkeycommands.left" equals "TKeyCommands.Left":
        // 't' is 116, less 32 gives 84, which is 'T'. Non-ASCII letters must match exactly.
        if (a >= u'a' && a <= u'z')
            a = static_cast<char16_t>(a - 32);
        if (b >= u'a' && b <= u'z')
            b = static_cast<char16_t>(b - 32);
        if (a != b)
            return false;
    }
    return true;
}

// Shared by the index checks of the key command list. It does not return, so callers go on to the
// element access only with a valid index.
[[noreturn]] void ListIndexError(int AIndex)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const TWrenpadCommandString> WrenpadCommandStrings()
{
    return CommandStrings;
}

// Needs the full name with its "TKeyCommands." prefix, in any ASCII letter case. For an unknown
// name it returns false and leaves AId as it was, so a caller must check the result before using
// the value.
bool CommandIdentToId(const QString &AIdent, int &AId)
{
    for (const TWrenpadCommandString &entry : CommandStrings) {
        if (SameAsciiText(AIdent, entry.Name)) {
            AId = entry.Value;
            return true;
        }
    }
    return false;
}

// The reverse of CommandIdentToId. If two rows had the same value, the first would give the name.
// On failure AIdent is left unchanged.
bool CommandIdToIdent(int AId, QString &AIdent)
{
    for (const TWrenpadCommandString &entry : CommandStrings) {
        if (entry.Value == AId) {
            AIdent = QLatin1String(entry.Name);
            return true;
        }
    }
    return false;
}

// Falls back to the decimal number, so a command without a table entry still gets a readable text.
// CommandIdentToId does not accept that number, so whoever reads such text back has to convert it
// separately.
QString CommandIdToText(int AId)
{
    QString result;
    if (!CommandIdToIdent(AId, result))
        result = QString::number(AId);
    return result;
}

void RegisterIntegerConsts(const QString &ATypeName, TIdentToIntFunction AIdentToInt,
                           TIntToIdentFunction AIntToIdent)
{
    // Inserting under a name that is already present replaces its converters; there is one pair
    // for each type name, and the last registration counts.
    IntegerConsts().insert(ATypeName, TIntegerIdentConverters{AIdentToInt, AIntToIdent});
}

void UnregisterIntegerConsts(const QString &ATypeName)
{
    IntegerConsts().remove(ATypeName);
}

std::optional<TIntegerIdentConverters> FindIntegerConsts(const QString &ATypeName)
{
    const auto it = IntegerConsts().constFind(ATypeName);
    if (it == IntegerConsts().constEnd())
        return std::nullopt;
    // Returns a copy of the pair, so the result stays usable when the registry changes later. Type
    // names are compared exactly, with letter case.
    return *it;
}

// TWrenpadKeyCommand

void TWrenpadKeyCommand::Assign(const TWrenpadKeyCommand &ASource)
{
    FCommand = ASource.FCommand;
    FKey = ASource.FKey;
    FSecondaryKey = ASource.FSecondaryKey;
    FShiftState = ASource.FShiftState;
    FSecondaryShiftState = ASource.FSecondaryShiftState;
}

// Builds the command name, " - " and the primary shortcut, then a space and the secondary shortcut
// if there is one. For the Left command the text starts with "TKeyCommands.Left - ". A command
// without a name shows its number there.
QString TWrenpadKeyCommand::GetDisplayName() const
{
    QString result = CommandIdToText(FCommand) + QLatin1String(" - ") + ShortCutToText(ShortCut());
    if (SecondaryShortCut() != 0)
        result += QLatin1Char(' ') + ShortCutToText(SecondaryShortCut());
    return result;
}

// Searches the owning list on each call, so the result follows insertions and deletions but costs
// a walk over the items. It is -1 for an item without a collection.
int TWrenpadKeyCommand::Index() const
{
    return FCollection ? FCollection->IndexOf(this) : -1;
}

TShortCut TWrenpadKeyCommand::ShortCut() const
{
    return ::ShortCut(FKey, FShiftState);
}

TShortCut TWrenpadKeyCommand::SecondaryShortCut() const
{
    return ::ShortCut(FSecondaryKey, FSecondaryShiftState);
}

// A clash means that another item has the same primary and the same secondary shortcut; sharing
// just the primary is allowed, as two-stroke bindings need it. The order of the setters therefore
// matters. If one item has X alone and a new one is to get X then Y, set the secondary Y first:
// setting X first would look for X alone and throw. A value of 0 and an item without a collection
// skip the search.
void TWrenpadKeyCommand::SetShortCut(TShortCut AValue)
{
    if (AValue != 0 && FCollection) {
        const int found = FCollection->FindShortcuts(AValue, SecondaryShortCut());
        if (found >= 0 && found != Index())
            throw EWrenpadKeyCommandException(QStringLiteral("Shortcut already exists"));
    }
    // Reached only after the search has passed, so an exception leaves the old shortcut in place.
    std::uint16_t key;
    TShiftState shift;
    ShortCutToKey(AValue, key, shift);
    if (key != FKey || shift != FShiftState) {
        FKey = key;
        FShiftState = shift;
    }
}

// Mirrors SetShortCut: the new secondary is searched for together with the present primary. The
// item's own entry is no clash, so setting the value it already has is accepted. A value of 0,
// which removes the second stroke, is taken without a search.
void TWrenpadKeyCommand::SetSecondaryShortCut(TShortCut AValue)
{
    if (AValue != 0 && FCollection) {
        const int found = FCollection->FindShortcuts(ShortCut(), AValue);
        if (found >= 0 && found != Index())
            throw EWrenpadKeyCommandException(QStringLiteral("Shortcut already exists"));
    }
    std::uint16_t key;
    TShiftState shift;
    ShortCutToKey(AValue, key, shift);
    if (key != FSecondaryKey || shift != FSecondaryShiftState) {
        FSecondaryKey = key;
        FSecondaryShiftState = shift;
    }
}

// TWrenpadKeyCommands

TWrenpadKeyCommand *TWrenpadKeyCommands::NewItem()
{
    // The item gets this list as its collection, which Index and the shortcut setters rely on.
    // Items are held by pointer, so the returned address stays valid while the list grows, until
    // the item is deleted or the list cleared.
    FItems.push_back(std::make_unique<TWrenpadKeyCommand>(this));
    return FItems.back().get();
}

// Fills the item through its plain setters and not through SetShortCut, so no search for an
// existing shortcut is made here. A caller that needs unique bindings has to look with FindKeyCode
// or FindShortcuts first.
TWrenpadKeyCommand *TWrenpadKeyCommands::Add(TWrenpadCommand ACommand, TShiftState AShift, std::uint16_t AKey)
{
    TWrenpadKeyCommand *item = NewItem();
    item->SetKey(AKey);
    item->SetShiftState(AShift);
    item->SetCommand(ACommand);
    return item;
}

// For two-stroke bindings: the first stroke is set as in the shorter form, then the second is
// added. The list owns the returned item.
TWrenpadKeyCommand *TWrenpadKeyCommands::Add(TWrenpadCommand ACommand, TShiftState AShift, std::uint16_t AKey,
                                             TShiftState ASecondaryShift, std::uint16_t ASecondaryKey)
{
    TWrenpadKeyCommand *item = Add(ACommand, AShift, AKey);
    item->SetSecondaryKey(ASecondaryKey);
    item->SetSecondaryShiftState(ASecondaryShift);
    return item;
}

void TWrenpadKeyCommands::Assign(const TWrenpadKeyCommands &ASource)
{
    // Without this test, assigning a list to itself would clear the items before they could be
    // copied.
    if (&ASource == this)
        return;
    Clear();
    // New items are made in this list and then filled, so they keep this list as their collection.
    // Pointers to the former items are no longer valid after the Clear above.
    for (const auto &item : ASource.FItems)
        NewItem()->Assign(*item);
}

TWrenpadKeyCommand *TWrenpadKeyCommands::GetItem(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        ListIndexError(AIndex);
    return FItems[static_cast<std::size_t>(AIndex)].get();
}

// Copies into the item already at AIndex, so its address and position stay the same. GetItem
// raises EListError for a bad index before anything is changed.
void TWrenpadKeyCommands::SetItem(int AIndex, const TWrenpadKeyCommand &AValue)
{
    GetItem(AIndex)->Assign(AValue);
}

// Destroys the item and moves the later ones down by one, so pointers to it and stored indexes
// behind it become invalid. The check comes first because erase on a position outside the vector
// is undefined.
void TWrenpadKeyCommands::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        ListIndexError(AIndex);
    FItems.erase(FItems.begin() + AIndex);
}

// Compares addresses, not contents: a copy with the same command and keys is not found.
int TWrenpadKeyCommands::IndexOf(const TWrenpadKeyCommand *AItem) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems[static_cast<std::size_t>(i)].get() == AItem)
            return i;
    }
    return -1;
}

// Returns the first binding only. In a list holding just the defaults, SelectionDown gives 13, the
// Alt binding, although the Shift binding follows at 14.
int TWrenpadKeyCommands::FindCommand(TWrenpadCommand ACommand) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems[static_cast<std::size_t>(i)]->Command() == ACommand)
            return i;
    }
    return -1;
}

// Finds one-stroke bindings only: an item with the same first stroke but a secondary key is passed
// over. The shift state must match exactly. With just the defaults, 0x28 without shift gives Down
// at 0, and 0x28 with Ctrl gives ScrollDown at 11.
int TWrenpadKeyCommands::FindKeyCode(std::uint16_t AKeyCode, TShiftState AShift) const
{
    for (int i = 0; i < Count(); ++i) {
        const TWrenpadKeyCommand &item = *FItems[static_cast<std::size_t>(i)];
        if (item.Key() == AKeyCode && item.ShiftState() == AShift && item.SecondaryKey() == 0)
            return i;
    }
    return -1;
}

// Looks for a complete two-stroke binding; both keys and both shift states must be equal. It takes
// keys already split up, while FindShortcuts does the same search with packed shortcuts.
int TWrenpadKeyCommands::FindKeyCodes(std::uint16_t AKeyCode, TShiftState AShift,
                                      std::uint16_t ASecondaryKeyCode, TShiftState ASecondaryShift) const
{
    for (int i = 0; i < Count(); ++i) {
        const TWrenpadKeyCommand &item = *FItems[static_cast<std::size_t>(i)];
        if (item.Key() == AKeyCode && item.ShiftState() == AShift &&
            item.SecondaryKey() == ASecondaryKeyCode && item.SecondaryShiftState() == ASecondaryShift)
            return i;
    }
    return -1;
}

// Unlike FindKeyCode, this ignores the secondary shortcut, so it can also return an item for which
// the given shortcut is just the first of two strokes.
int TWrenpadKeyCommands::FindShortcut(TShortCut AShortCut) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FItems[static_cast<std::size_t>(i)]->ShortCut() == AShortCut)
            return i;
    }
    return -1;
}

// The duplicate test behind both shortcut setters. It can return the asking item itself, which is
// why they compare the result with their own index.
int TWrenpadKeyCommands::FindShortcuts(TShortCut AShortCut, TShortCut ASecondaryShortCut) const
{
    for (int i = 0; i < Count(); ++i) {
        const TWrenpadKeyCommand &item = *FItems[static_cast<std::size_t>(i)];
        if (item.ShortCut() == AShortCut && item.SecondaryShortCut() == ASecondaryShortCut)
            return i;
    }
    return -1;
}

// Drops all present bindings, including those added by the user, and destroys their items. The
// defaults are then added in table order.
void TWrenpadKeyCommands::ResetDefaults()
{
    Clear();
    for (const TDefaultBinding &binding : DefaultBindings)
        Add(binding.Command, binding.Shift, binding.Key);
}

// TWrenpadHookedCommandHandlers

void TWrenpadHookedCommandHandlers::Register(const TWrenpadHookedCommandEvent &AEvent, void *AData)
{
    // An event already in the list is not added again, and the data given with the first
    // registration is kept. To change the data, unregister the event first.
    if (!AEvent.Assigned() || Find(AEvent) >= 0)
        return;
    FItems.push_back(std::make_unique<TWrenpadHookedCommandHandler>(AEvent, AData));
}

void TWrenpadHookedCommandHandlers::Unregister(const TWrenpadHookedCommandEvent &AEvent)
{
    if (!AEvent.Assigned())
        return;
    const int index = Find(AEvent);
    if (index >= 0)
        FItems.erase(FItems.begin() + index);
}

// Searches from the end, so the latest registration would be met first; Register keeps equal
// events from being added twice.
int TWrenpadHookedCommandHandlers::Find(const TWrenpadHookedCommandEvent &AEvent) const
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (FItems[static_cast<std::size_t>(i)]->Equals(AEvent))
            return i;
    }
    return -1;
}

// Calls the hooks in order of registration. The walk does not stop when one sets the handled flag:
// the later hooks still run and receive the flag as it then stands. They are given the AData of
// this call, not the data stored when they registered.
void TWrenpadHookedCommandHandlers::Notify(QObject *ASender, bool AAfterProcessing, TWrenpadCommand &ACommand,
                                           QChar &AChar, void *AData) const
{
    bool handled = false;
    // A handler may register or unregister hooks while it runs: each one is copied before its call and
    // the walk goes on over what the list then holds.
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        // Copied because a hook that unregisters itself destroys its list entry while the call is
        // still running.
        const TWrenpadHookedCommandEvent event = FItems[i]->Event();
        event(ASender, AAfterProcessing, handled, ACommand, AChar, AData);
    }
    // The command is set to 0 after the last hook, so that the caller can see that it has been
    // dealt with.
    if (handled)
        ACommand = 0;
}

// Answers by an explicit list, and a command that is not in it counts as false; Undo, InsertLine
// and ShiftTab are examples. A new command has to be added here if it is to count.
bool EditsTextAtCarets(TWrenpadCommand ACommand)
{
    switch (ACommand) {
    case TKeyCommands::Backspace:
    case TKeyCommands::Clear:
    case TKeyCommands::DeleteChar:
    case TKeyCommands::DeleteLine:
    case TKeyCommands::DeleteWord:
    case TKeyCommands::DeleteWordBackward:
    case TKeyCommands::DeleteWordForward:
    case TKeyCommands::LineBreak:
    case TKeyCommands::Char:
    case TKeyCommands::Text:
    case TKeyCommands::ImeStr:
    case TKeyCommands::Cut:
    case TKeyCommands::Paste:
    case TKeyCommands::BlockIndent:
    case TKeyCommands::BlockUnindent:
    case TKeyCommands::Tab:
        return true;
    default:
        return false;
    }
}
