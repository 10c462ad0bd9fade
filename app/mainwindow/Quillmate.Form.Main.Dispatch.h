#pragma once
// The command dispatcher's table: from a command to its target, the argument it takes from the datum
// and how the command ends. It is written once over any window and document manager, so that the
// table can be run against recording stand-ins as well as against the main window. A target that the
// window or the document manager does not have (yet) leaves the command to the window's own handling.

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Types.h"
#include "editor/model/Wrenpad.Types.h"
#include "platform/Rtl.h"

#include <QAction>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <type_traits>

// The datum of a command: nothing, an integer (a code is its low byte), a text, or an object (a tab
// sheet, a menu item). Nothing differs from 0: a bookmark command without a number acts on the caret line.
struct TCommandData
{
    enum class TKind { Nil, Integer, Text, Object };
    TKind Kind = TKind::Nil;
    qint64 Integer = 0;
    QString Text;
    QObject *Object = nullptr;

    TCommandData() = default;
    static TCommandData OfInteger(qint64 AValue);
    static TCommandData OfText(const QString &AValue);
    static TCommandData OfObject(QObject *AValue);
    bool IsNil() const { return Kind == TKind::Nil; }
    // The text, empty for a datum of another kind.
    QString TextOrEmpty() const { return Kind == TKind::Text ? Text : QString(); }
};

// How a dispatched command ends: the hint label emptied, or the window's bars refreshed.
enum class TCommandEnding { Hint, Refresh };

namespace dispatch {

// The commands whose target is the document manager's method of the same name, without argument.
// Those of the first list end with the refresh of the bars, those of the second with the hint emptied.
// clang-format off
#define QUILLMATE_NAMED_REFRESH_COMMANDS(X) \
    X(Clear) X(ClearBookmarks) X(CollapseAll) X(CollapseAllDownFromSelectedLine)                                 \
    X(CollapseAllUpFromSelectedLine) X(CollapseLine) X(DecreaseIndent) X(DecryptAES) X(DeleteBeginningOfLine)    \
    X(DeleteCharForward) X(DeleteComments) X(DeleteDuplicateLines) X(DeleteEmptyLines) X(DeleteEndOfLine)        \
    X(DeleteLine) X(DeleteWhitespace) X(DeleteWhitespaceBackward) X(DeleteWhitespaceForward) X(DeleteWord)       \
    X(DeleteWordBackward) X(DeleteWordForward) X(EasterEgg) X(ExpandAll) X(ExpandAllDownFromSelectedLine)        \
    X(ExpandAllUpFromSelectedLine) X(ExpandLine) X(FindAll) X(FindNext) X(FindPrevious) X(FoldingNext)           \
    X(FoldingPrevious) X(ImageViewZoomIn) X(ImageViewZoomOut) X(ImageViewZoomToFit) X(IncreaseIndent)            \
    X(InsertBackspace) X(InsertDateTime) X(InsertGUID) X(InsertHexColor) X(InsertLine) X(InsertLineBreak)        \
    X(InsertMode) X(InsertNull) X(InsertTab) X(InsertTag) X(MoveCaretBottom) X(MoveCaretDown) X(MoveCaretLeft)   \
    X(MoveCaretLineBegin) X(MoveCaretLineEnd) X(MoveCaretPageBottom) X(MoveCaretPageDown) X(MoveCaretPageLeft)   \
    X(MoveCaretPageRight) X(MoveCaretPageTop) X(MoveCaretPageUp) X(MoveCaretRight) X(MoveCaretTop)               \
    X(MoveCaretUp) X(MoveLinesDown) X(MoveLinesUp) X(MoveNextWord) X(MovePreviousWord) X(OverwriteMode)          \
    X(PDFFindNext) X(PDFFindPrevious) X(PDFNextPage) X(PDFPreviousPage) X(PDFSearchClose) X(PDFZoomIn)           \
    X(PDFZoomOut) X(Redo) X(ScrollDown) X(ScrollLeft) X(ScrollRight) X(ScrollUp) X(SelectAll) X(SelectionDown)   \
    X(SelectionEditorBottom) X(SelectionEditorTop) X(SelectionLeft) X(SelectionLineBegin) X(SelectionLineEnd)    \
    X(SelectionPageBottom) X(SelectionPageDown) X(SelectionPageLeft) X(SelectionPageRight) X(SelectionPageTop)   \
    X(SelectionPageUp) X(SelectionRight) X(SelectionUp) X(SelectionWord) X(SelectionWordLeft)                    \
    X(SelectionWordRight) X(SpacesToTabs) X(SpellCheckFindNextError) X(SpellCheckFindPreviousError)              \
    X(TabsToSpaces) X(ToggleBlockComment) X(ToggleHexEditor) X(ToggleLineComment) X(ToggleLineNumbers)           \
    X(ToggleMoveCaretAtTheEndAfterReload) X(ToggleReloadAutomatically) X(ToggleRuler) X(ToggleSelectionMode)     \
    X(ToggleSimpleMode) X(ToggleSpellCheck) X(ToggleSyncEdit) X(ToggleTrimTrailingSpaces) X(ToggleWordWrap)      \
    X(Undo)
// clang-format on

// clang-format off
#define QUILLMATE_NAMED_HINT_COMMANDS(X) \
    X(EncryptAES) X(FileProperties) X(GoToLine) X(GoToMatchingPair) X(GoToNextBookmark) X(GoToPreviousBookmark)  \
    X(ImageViewRotateClockwise) X(ImageViewRotateCounterClockwise) X(JSONToBSON) X(MarkdownBlockquote)           \
    X(MarkdownBold) X(MarkdownBulletList) X(MarkdownCodeBlock) X(MarkdownExport) X(MarkdownHorizontalRule)       \
    X(MarkdownImage) X(MarkdownIndentDecrease) X(MarkdownIndentIncrease) X(MarkdownInlineCode) X(MarkdownItalic) \
    X(MarkdownLink) X(MarkdownNumberList) X(MarkdownStrikethrough) X(MarkdownTable) X(MarkdownTaskList)          \
    X(PDFRotatePageClockwise) X(PDFRotatePageCounterClockwise) X(PrintPreview) X(RefreshXMLTree) X(Replace)      \
    X(ValidateXML)
// clang-format on

// A code of the datum (its low byte), handed to a target as whatever enumeration or integer it takes.
struct TCodeArg
{
    int Value = 0;
    template <class T>
    requires std::is_enum_v<T> || std::is_integral_v<T>
    operator T() const { return static_cast<T>(Value); }
};

// A pane the window does not have.
struct TNoPane
{
};

// The datum read as the argument a target takes; a datum of another kind counts as nil.
inline qint32 IntegerOf(const TCommandData &AData)
{
    return AData.Kind == TCommandData::TKind::Integer ? qint32(AData.Integer) : 0;
}
inline TCodeArg CodeOf(const TCommandData &AData)
{
    return TCodeArg{AData.Kind == TCommandData::TKind::Integer ? int(AData.Integer & 0xFF) : 0};
}
inline bool HasText(const TCommandData &AData)
{
    return AData.Kind == TCommandData::TKind::Text;
}
// A menu item of a reopen or favourite menu, or nullptr.
inline QAction *MenuItemOf(const TCommandData &AData)
{
    return AData.Kind == TCommandData::TKind::Object ? qobject_cast<QAction *>(AData.Object) : nullptr;
}
// A tab sheet (a page of a page control), or nullptr.
inline QWidget *TabSheetOf(const TCommandData &AData)
{
    return AData.Kind == TCommandData::TKind::Object ? qobject_cast<QWidget *>(AData.Object) : nullptr;
}

inline TSet<TWrenpadSortOption> SortOptions(TWrenpadSortOption AOrder)
{
    TSet<TWrenpadSortOption> options{AOrder};
    if (AOrder != TWrenpadSortOption::soRandom) {
        if (OptionsContainer()->SortNaturalSortOrder())
            options.Include(TWrenpadSortOption::soNatural);
        if (!OptionsContainer()->SortCaseSensitive())
            options.Include(TWrenpadSortOption::soIgnoreCase);
    }
    return options;
}

// The classes whose every table target must exist: for them a missing or misnamed member does not
// compile. Stand-ins (the tests' recording window and manager) carry only the members they record.
template <class T> inline constexpr bool StrictTargets = false;

} // namespace dispatch

class TMainForm;
class TEditor;
template <> inline constexpr bool dispatch::StrictTargets<TMainForm> = true;
template <> inline constexpr bool dispatch::StrictTargets<TEditor> = true;

namespace dispatch {

// Calls AObject.ACall; true when the object has that member. With AProbe nothing is called: the
// answer says only whether the target exists.
#define QUILLMATE_TRY(AObject, ACall)                                                                        \
    ([&]<class TObject_>(TObject_ *AO_) -> bool {                                                            \
        if constexpr (requires { AO_->ACall; }) {                                                            \
            if (!AProbe)                                                                                     \
                AO_->ACall;                                                                                  \
            return true;                                                                                     \
        } else {                                                                                             \
            static_assert(!::dispatch::StrictTargets<TObject_>, "missing target " #AObject "->" #ACall);     \
            return false;                                                                                    \
        }                                                                                                    \
    }(AObject))

// Whether AObject has the member ACall, without calling it.
#define QUILLMATE_HAS(AObject, ACall)                                                                        \
    ([&]<class TObject_>(TObject_ *AO_) -> bool {                                                            \
        if constexpr (requires { AO_->ACall; }) {                                                            \
            return true;                                                                                     \
        } else {                                                                                             \
            static_assert(!::dispatch::StrictTargets<TObject_>, "missing target " #AObject "->" #ACall);     \
            return false;                                                                                    \
        }                                                                                                    \
    }(AObject))

// The same, keeping the call's result in AResult.
#define QUILLMATE_TRY_RESULT(AObject, ACall, AResult)                                                        \
    ([&]<class TObject_>(TObject_ *AO_) -> bool {                                                            \
        if constexpr (requires { AResult = AO_->ACall; }) {                                                  \
            if (!AProbe)                                                                                     \
                AResult = AO_->ACall;                                                                        \
            return true;                                                                                     \
        } else {                                                                                             \
            static_assert(!::dispatch::StrictTargets<TObject_>, "missing target " #AObject "->" #ACall);     \
            return false;                                                                                    \
        }                                                                                                    \
    }(AObject))

// A call on a pane that the window hands out through AGetter (Directory, Output); the pane is asked
// for only when the call runs, so a probe creates none.
#define QUILLMATE_TRY_PANE(AGetter, ACall)                                                                   \
    ([&]<class TForm_>(TForm_ *AF_) -> bool {                                                                \
        if constexpr (requires { AF_->AGetter()->ACall; }) {                                                 \
            if (!AProbe)                                                                                     \
                if (auto *pane_ = AF_->AGetter())                                                            \
                    pane_->ACall;                                                                            \
            return true;                                                                                     \
        } else {                                                                                             \
            static_assert(!::dispatch::StrictTargets<TForm_>,                                                \
                          "missing target AForm->" #AGetter "()->" #ACall);                                  \
            return false;                                                                                    \
        }                                                                                                    \
    }(AForm))

// Runs ACommand on its target (or with AProbe only looks whether it has one; the window and the manager
// may then be null). Returns the command's ending, or nothing when the command has no case or (for a
// stand-in window or manager) its target does not exist.
//
// Of a stand-in window the table needs SetActionChecked(name, checked), DirectorySelectedPath(),
// OpenInBrowser(file), CompareFiles(file), ToggleTitleBarItem(command) and close(); every other target
// of a stand-in is used when it has it.
template <class TForm, class TDocuments>
std::optional<TCommandEnding> RunCommand(TForm *AForm, TDocuments *ADoc, TEditorCommand ACommand,
                                         const TCommandData &AData, bool AProbe)
{
    using enum TEditorCommand;
    using enum TCommandEnding;
    const auto ending = [](bool ADone, TCommandEnding AEnding) {
        return ADone ? std::optional<TCommandEnding>(AEnding) : std::nullopt;
    };
    const auto text = [&AData] { return AData.TextOrEmpty(); };
    const auto fileOrSelectedPath = [&] {
        return HasText(AData) ? AData.Text : AForm->DirectorySelectedPath();
    };

    switch (ACommand) {
#define QUILLMATE_NAMED_CASE_REFRESH(Name)                                                                   \
    case ec##Name:                                                                                           \
        return ending(QUILLMATE_TRY(ADoc, Name()), Refresh);
        QUILLMATE_NAMED_REFRESH_COMMANDS(QUILLMATE_NAMED_CASE_REFRESH)
#undef QUILLMATE_NAMED_CASE_REFRESH
#define QUILLMATE_NAMED_CASE_HINT(Name)                                                                      \
    case ec##Name:                                                                                           \
        return ending(QUILLMATE_TRY(ADoc, Name()), Hint);
        QUILLMATE_NAMED_HINT_COMMANDS(QUILLMATE_NAMED_CASE_HINT)
#undef QUILLMATE_NAMED_CASE_HINT

    // The document manager, with another method, an argument or a step after it.
    case ecBSONToJSON:
    case ecJSONToXML:
    case ecXMLToJSON: {
        const bool done = ACommand == ecBSONToJSON  ? QUILLMATE_TRY(ADoc, BSONToJSON())
                          : ACommand == ecJSONToXML ? QUILLMATE_TRY(ADoc, JSONToXML())
                                                    : QUILLMATE_TRY(ADoc, XMLToJSON());
        if (done)
            QUILLMATE_TRY(AForm, SetTitleBarMenuCaptions());
        return ending(done, Refresh);
    }
    case ecFormatFile: {
        const bool done = QUILLMATE_TRY(ADoc, FormatFile(CodeOf(AData)));
        if (done)
            QUILLMATE_TRY(AForm, SetTitleBarMenuCaptions());
        return ending(done, Refresh);
    }
    case ecDecode:
        return ending(QUILLMATE_TRY(ADoc, Decode(CodeOf(AData))), Refresh);
    case ecEncode:
        return ending(QUILLMATE_TRY(ADoc, Encode(CodeOf(AData))), Refresh);
    case ecLineBreaks:
        return ending(QUILLMATE_TRY(ADoc, ConvertLineBreaks(CodeOf(AData))), Refresh);
    case ecMoveSelection:
        return ending(QUILLMATE_TRY(ADoc, MoveSelection(CodeOf(AData))), Refresh);
    case ecToggleCase:
        return ending(QUILLMATE_TRY(ADoc, ToggleCase(CodeOf(AData))), Refresh);
    case ecToggleSplit:
        return ending(QUILLMATE_TRY(ADoc, ToggleSplit(CodeOf(AData))), Refresh);
    case ecLineWrap:
        return ending(QUILLMATE_TRY(ADoc, LineWrap(IntegerOf(AData))), Refresh);
    case ecMoveCaretX:
        return ending(QUILLMATE_TRY(ADoc, MoveCaretX(IntegerOf(AData))), Refresh);
    case ecMoveCaretY:
        return ending(QUILLMATE_TRY(ADoc, MoveCaretY(IntegerOf(AData))), Refresh);
    case ecSelectionCaretX:
        return ending(QUILLMATE_TRY(ADoc, SelectionCaretX(IntegerOf(AData))), Refresh);
    case ecSelectionCaretY:
        return ending(QUILLMATE_TRY(ADoc, SelectionCaretY(IntegerOf(AData))), Refresh);
    case ecEditorZoom:
        return ending(QUILLMATE_TRY(ADoc, Zoom(IntegerOf(AData))), Hint);
    case ecGoToBookmark:
        return ending(QUILLMATE_TRY(ADoc, GoToBookmarks(IntegerOf(AData))), Hint);
    case ecMarkdownHeading:
        return ending(QUILLMATE_TRY(ADoc, MarkdownHeading(IntegerOf(AData))), Hint);
    case ecToggleBookmark:
        if (AData.Kind == TCommandData::TKind::Integer)
            return ending(QUILLMATE_TRY(ADoc, ToggleBookmark(IntegerOf(AData) - 1)), Hint);
        return ending(QUILLMATE_TRY(ADoc, ToggleBookmark()), Hint);
    case ecInsertControlCharacter:
        return ending(QUILLMATE_TRY(ADoc, InsertControlCharacter(text())), Refresh);
    case ecInsertChar: {
        // The character is the datum's second one; a shorter datum inserts nothing.
        const QString value = text();
        if (value.size() < 2)
            return ending(QUILLMATE_HAS(ADoc, InsertChar(QChar())), Refresh);
        return ending(QUILLMATE_TRY(ADoc, InsertChar(value.at(1))), Refresh);
    }
    case ecInsertText:
        return ending(QUILLMATE_TRY(ADoc, InsertText(text())), Refresh);
    case ecJoinText:
        return ending(QUILLMATE_TRY(ADoc, JoinText(text())), Refresh);
    case ecSplitText:
        return ending(QUILLMATE_TRY(ADoc, SplitText(text())), Refresh);
    case ecHTMLExport:
        return ending(QUILLMATE_TRY(ADoc, HTMLExport(text())), Hint);
    case ecMacroOpen:
        return ending(QUILLMATE_TRY(ADoc, LoadMacro(text())), Refresh);
    case ecMacroSave:
        return ending(QUILLMATE_TRY(ADoc, SaveMacro(text())), Hint);
    case ecMacroPlayback:
        return ending(QUILLMATE_TRY(ADoc, PlaybackMacro(false)), Refresh);
    case ecMacroPlaybackUntilEndOfFile:
        return ending(QUILLMATE_TRY(ADoc, PlaybackMacro(true)), Refresh);
    case ecSortAsc:
        return ending(QUILLMATE_TRY(ADoc, Sort(SortOptions(TWrenpadSortOption::soAsc))), Refresh);
    case ecSortDesc:
        return ending(QUILLMATE_TRY(ADoc, Sort(SortOptions(TWrenpadSortOption::soDesc))), Refresh);
    case ecSortRandom:
        return ending(QUILLMATE_TRY(ADoc, Sort(SortOptions(TWrenpadSortOption::soRandom))), Refresh);
    case ecTrimBoth:
        return ending(QUILLMATE_TRY(ADoc, Trim(0)), Refresh);
    case ecTrimLeft:
        return ending(QUILLMATE_TRY(ADoc, Trim(1)), Refresh);
    case ecTrimRight:
        return ending(QUILLMATE_TRY(ADoc, Trim(2)), Refresh);
    case ecToggleMinimap:
        return ending(QUILLMATE_TRY(ADoc, ToggleMiniMap()), Refresh);
    case ecSpeakingPause:
        return ending(QUILLMATE_TRY(ADoc, PauseSpeaking()), Hint);
    case ecSpeakingStart:
        return ending(QUILLMATE_TRY(ADoc, StartSpeaking()), Hint);
    case ecSpeakingStop:
        return ending(QUILLMATE_TRY(ADoc, StopSpeaking()), Hint);
    case ecFileClose:
        return ending(QUILLMATE_TRY(ADoc, Close(-1)), Refresh);
    case ecFileCloseAll:
        return ending(QUILLMATE_TRY(ADoc, CloseAll()), Refresh);
    case ecFileCloseAllOther:
        return ending(QUILLMATE_TRY(ADoc, CloseAllOtherPages()), Refresh);
    case ecFileCloseModified:
        return ending(QUILLMATE_TRY(ADoc, CloseModified()), Refresh);
    case ecFileCloseSelected:
        return ending(QUILLMATE_TRY(ADoc, CloseSelected()), Refresh);
    case ecFileCloseUnmodified:
        return ending(QUILLMATE_TRY(ADoc, CloseUnmodified()), Refresh);
    case ecFileNew:
        return ending(QUILLMATE_TRY(ADoc, New()), Refresh);
    case ecFileNext:
        return ending(QUILLMATE_TRY(ADoc, NextPage()), Refresh);
    case ecFilePrevious:
        return ending(QUILLMATE_TRY(ADoc, PreviousPage()), Refresh);
    case ecFileReload:
        return ending(QUILLMATE_TRY(ADoc, Reload()), Refresh);
    case ecFileSave:
        return ending(QUILLMATE_TRY(ADoc, Save()), Refresh);
    case ecFileSaveAll:
        return ending(QUILLMATE_TRY(ADoc, SaveAll(false)), Refresh);
    case ecFileSaveAs:
        return ending(QUILLMATE_TRY(ADoc, SaveAs(fileOrSelectedPath())), Refresh);
    case ecFileOpen: {
        const bool done = QUILLMATE_TRY(ADoc, Open(fileOrSelectedPath(), true));
        if (done) {
            QUILLMATE_TRY(AForm, ActivePageChanged());
            QUILLMATE_TRY(AForm, ShowFileOpeningTime());
        }
        return ending(done, Refresh);
    }
    case ecFileInfo:
        return ending(QUILLMATE_TRY(ADoc, ShowInfo()), Hint);
    case ecFileSearchClose:
        return ending(QUILLMATE_TRY(ADoc, SearchClose()), Hint);
    case ecFileToggleCanClose:
        return ending(QUILLMATE_TRY(ADoc, ToggleCanClose()), Refresh);
    case ecFileToggleReadOnly:
        return ending(QUILLMATE_TRY(ADoc, ToggleReadOnly()), Refresh);
    case ecFileToggleSearch:
    case ecPDFToggleSearch: {
        bool shown = false;
        const bool done = ACommand == ecFileToggleSearch
                              ? QUILLMATE_TRY_RESULT(ADoc, ToggleSearch(false), shown)
                              : QUILLMATE_TRY_RESULT(ADoc, TogglePDFSearch(), shown);
        if (done && !AProbe)
            AForm->SetActionChecked(QStringLiteral("ActionSearchSearchButton"), shown);
        return ending(done, ACommand == ecFileToggleSearch ? Hint : Refresh);
    }
    case ecToggleBookmarkList:
    case ecToggleSpecialChars:
    case ecToggleXMLTree: {
        bool shown = false;
        const bool done =
            ACommand == ecToggleBookmarkList   ? QUILLMATE_TRY_RESULT(ADoc, ToggleBookmarkList(), shown)
            : ACommand == ecToggleSpecialChars ? QUILLMATE_TRY_RESULT(ADoc, ToggleSpecialChars(), shown)
                                               : QUILLMATE_TRY_RESULT(ADoc, ToggleXMLTree(), shown);
        if (done && !AProbe)
            AForm->SetActionChecked(
                ACommand == ecToggleBookmarkList   ? QStringLiteral("ActionViewBookmarkList")
                : ACommand == ecToggleSpecialChars ? QStringLiteral("ActionViewSpecialChars")
                                                   : QStringLiteral("ActionViewXMLTree"),
                shown);
        return ending(done, Refresh);
    }
    case ecFileOpenInBrowser: {
        // The document's own full name: the caption form drops extensions and marks and would name
        // another file, or none.
        QString filename;
        const bool done = QUILLMATE_TRY_RESULT(ADoc, ActiveFullFilename(), filename);
        if (done && !AProbe)
            AForm->OpenInBrowser(filename);
        return ending(done, Hint);
    }
    case ecTextCompare:
        if (!AProbe)
            AForm->CompareFiles(QString());
        return Hint;
    case ecSelectActiveFileForTextCompare: {
        QString filename;
        const bool done = QUILLMATE_TRY_RESULT(ADoc, ActiveFullFilename(), filename);
        if (done && !AProbe)
            AForm->CompareFiles(filename);
        return ending(done, Hint);
    }

    // Routed by the window: a pane or a view with the focus takes the clipboard commands first.
    case ecCopy:
        return ending(QUILLMATE_TRY(AForm, EditCopy(false)) || QUILLMATE_TRY(ADoc, Copy(false)), Refresh);
    case ecCopyWithLineNumbers:
        return ending(QUILLMATE_TRY(AForm, EditCopy(true)) || QUILLMATE_TRY(ADoc, Copy(true)), Refresh);
    case ecCut:
        return ending(QUILLMATE_TRY(AForm, EditCut()) || QUILLMATE_TRY(ADoc, Cut()), Refresh);
    case ecPaste:
        return ending(QUILLMATE_TRY(AForm, EditPaste()) || QUILLMATE_TRY(ADoc, Paste()), Refresh);
    case ecMacroRecord:
        return ending(QUILLMATE_TRY(AForm, StartMacroRecording()), Refresh);
    case ecMacroPause:
        return ending(QUILLMATE_TRY(AForm, PauseMacro()), Refresh);
    case ecMacroStop:
        return ending(QUILLMATE_TRY(AForm, StopMacroRecording()), Refresh);
    case ecReopenFile:
        if (QAction *item = MenuItemOf(AData))
            return ending(QUILLMATE_TRY(AForm, OpenReopenFile(item)), Refresh);
        return ending(QUILLMATE_HAS(AForm, OpenReopenFile(static_cast<QAction *>(nullptr))), Refresh);
    case ecMacroReopenFile:
        if (QAction *item = MenuItemOf(AData))
            return ending(QUILLMATE_TRY(AForm, LoadReopenMacro(item)), Refresh);
        return ending(QUILLMATE_HAS(AForm, LoadReopenMacro(static_cast<QAction *>(nullptr))), Refresh);
    case ecReopenProperties:
        return ending(QUILLMATE_TRY(AForm, EditReopenItems()), Hint);
    case ecMacroReopenProperties:
        return ending(QUILLMATE_TRY(AForm, EditMacroReopenItems()), Hint);
    case ecFavouriteProperties:
        return ending(QUILLMATE_TRY(AForm, EditFavouriteItems()), Hint);
    case ecCommandPromptProperties:
        return ending(QUILLMATE_TRY(AForm, EditCommandPromptItems()), Hint);
    case ecPowerShellProperties:
        return ending(QUILLMATE_TRY(AForm, EditPowerShellItems()), Hint);
    case ecDirectoryFindInFiles:
        return ending(QUILLMATE_TRY(AForm, StartFindInFiles(AForm->DirectorySelectedPath())), Hint);
    case ecFindInFiles:
        return ending(QUILLMATE_TRY(AForm, FindInFiles()), Hint);
    case ecFindDuplicates:
        return ending(QUILLMATE_TRY(AForm, FindDuplicates()), Hint);
    case ecPrint:
        return ending(QUILLMATE_TRY(AForm, PrintActiveDocument()), Hint);
    case ecToggleFullScreen:
        return ending(QUILLMATE_TRY(AForm, ToggleFullScreen()), Refresh);
    case ecToggleLayout:
        return ending(QUILLMATE_TRY(AForm, SetLayout(int(CodeOf(AData)), false)), Refresh);
    case ecToggleMainMenu:
        return ending(QUILLMATE_TRY(AForm, ToggleMainMenu()), Refresh);
    case ecToggleMenuBar:
        return ending(QUILLMATE_TRY(AForm, ToggleMenuBar()), Refresh);
    case ecToggleRollOutMenu:
        return ending(QUILLMATE_TRY(AForm, ToggleRollOutMenu()), Refresh);
    case ecToggleSidebarMenu:
        return ending(QUILLMATE_TRY(AForm, ToggleSidebarMenu()), Refresh);
    case ecToggleToolbar:
        return ending(QUILLMATE_TRY(AForm, ToggleToolbar()), Refresh);
    case ecToggleColorSelection:
        return ending(QUILLMATE_TRY(AForm, ToggleColorSelection()), Hint);
    case ecToggleEncodingSelection:
        return ending(QUILLMATE_TRY(AForm, ToggleEncodingSelection()), Hint);
    case ecToggleHighlighterSelection:
        return ending(QUILLMATE_TRY(AForm, ToggleHighlighterSelection()), Hint);
    case ecToggleSkinSelector:
        return ending(QUILLMATE_TRY(AForm, ToggleSkinSelector()), Hint);
    case ecToggleStatusBar:
        return ending(QUILLMATE_TRY(AForm, ToggleStatusBar()), Refresh);
    case ecToggleTitleBarApplicationName:
    case ecToggleTitleBarFavourite:
    case ecToggleTitleBarFavouriteList:
    case ecToggleTitleBarFileList:
    case ecToggleTitleBarFilename:
    case ecToggleTitleBarMagnifier:
    case ecToggleTitleBarOptions:
        if (!AProbe)
            AForm->ToggleTitleBarItem(ACommand);
        return Refresh;
    case ecToggleOutput:
        return ending(QUILLMATE_TRY(AForm, ToggleOutputPane()), Refresh);
    case ecActivePage:
        if (QWidget *sheet = TabSheetOf(AData))
            return ending(QUILLMATE_TRY(AForm, ActivateMenuPage(sheet)), Hint);
        return ending(QUILLMATE_HAS(AForm, ActivateMenuPage(static_cast<QWidget *>(nullptr))), Hint);
    case ecExit:
        if (!AProbe)
            AForm->close();
        return Hint;

    // The directory pane.
    case ecCloseDirectory:
        return ending(QUILLMATE_TRY_PANE(Directory, CloseDirectory(-1)), Hint);
    case ecSFTPDisconnect:
        return ending(QUILLMATE_TRY_PANE(Directory, CloseDirectory(-1)), Refresh);
    case ecDirectoryDeleteSelected:
        return ending(QUILLMATE_TRY_PANE(Directory, DeleteSelected()), Hint);
    case ecDirectoryFileProperties:
        return ending(QUILLMATE_TRY_PANE(Directory, FileProperties()), Hint);
    case ecDirectoryNewFolder:
        return ending(QUILLMATE_TRY_PANE(Directory, NewFolder()), Hint);
    case ecDirectoryRefresh:
        return ending(QUILLMATE_TRY_PANE(Directory, Refresh()), Hint);
    case ecDirectoryRename:
        return ending(QUILLMATE_TRY_PANE(Directory, Rename()), Hint);
    case ecSFTPDownloadFile:
        return ending(QUILLMATE_TRY_PANE(Directory, DownloadFile()), Hint);
    case ecSFTPUploadFile:
        return ending(QUILLMATE_TRY_PANE(Directory, UploadFile()), Hint);
    case ecEditDirectory:
        return ending(QUILLMATE_TRY_PANE(Directory, EditDirectory()), Refresh);
    case ecSFTPEdit:
        return ending(QUILLMATE_TRY_PANE(Directory, SFTPEdit()), Refresh);
    case ecDirectoryOpen:
        return ending(QUILLMATE_TRY(AForm, OpenDirectoryTab()), Refresh);
    case ecSFTPConnect:
        return ending(QUILLMATE_TRY(AForm, ConnectSFTP()), Refresh);
    case ecDirectoryShowContextMenu:
        return ending(QUILLMATE_TRY(AForm, ShowDirectoryContextMenu()), Hint);
    case ecSelectActiveFileFromDirectory:
        return ending(QUILLMATE_TRY(AForm, SelectActiveFileInDirectory(true)), Hint);
    case ecToggleDirectory:
        return ending(QUILLMATE_TRY(AForm, ToggleDirectoryPane()), Refresh);
    case ecViewFiles:
        return ending(QUILLMATE_TRY(AForm, ShowSearchForFiles()), Hint);

    // The output pane, through the window, which also stops a run whose tab a command closes.
    case ecOutputClose:
    case ecOutputCloseAll:
    case ecOutputCloseAllOther:
    case ecOutputCloseSelected:
    case ecOutputCollapseAll:
    case ecOutputExpandAll:
    case ecOutputCopyToClipboard:
    case ecOutputCopySelectedToClipboard:
    case ecOutputOpenFiles:
    case ecOutputOpenSelectedFiles:
    case ecOutputRefresh:
    case ecOutputSelection:
    case ecOutputBookmarks:
        return ending(QUILLMATE_TRY(AForm, RunOutputCommand(ACommand, AData)), Hint);

    // Windows and dialogs.
    case ecAbout:
        return ending(QUILLMATE_TRY(AForm, ShowAboutDialog()), Hint);
    case ecLicence:
        return ending(QUILLMATE_TRY(AForm, ShowLicenceForm()), Hint);
    case ecCharacterMap:
        return ending(QUILLMATE_TRY(AForm, OpenCharacterMap()), Hint);
    case ecConvert:
        return ending(QUILLMATE_TRY(AForm, OpenConvertForm()), Hint);
    case ecTranslate:
        return ending(QUILLMATE_TRY(AForm, OpenTranslateForm()), Hint);
    case ecShortcuts:
        return ending(QUILLMATE_TRY(AForm, ShowShortcuts()), Hint);
    case ecLanguageEditor:
        return ending(QUILLMATE_TRY(AForm, OpenLanguageEditor()), Hint);
    case ecOpenClipboardHistory:
        return ending(QUILLMATE_TRY(AForm, OpenClipboardHistory()), Hint);
    case ecOptions:
        return ending(QUILLMATE_TRY(AForm, ShowOptions()), Hint);
    case ecCheckForUpdates:
        return ending(QUILLMATE_TRY(AForm, CheckForNewVersion(CodeOf(AData))), Hint);
    case ecSendFeedback:
        return ending(QUILLMATE_TRY(AForm, SendFeedback()), Hint);
    case ecVisitHomepage:
        return ending(QUILLMATE_TRY(AForm, VisitHomepage()), Hint);

    // The favourite actions act directly, and no action or command word passes the PDF print and save.
    case ecFavourite:
    case ecPDFPrint:
    case ecPDFSaveAs:
    default:
        return std::nullopt;
    }
}

#undef QUILLMATE_TRY_PANE
#undef QUILLMATE_TRY_RESULT
#undef QUILLMATE_HAS
#undef QUILLMATE_TRY

// The whole dispatch of one command: nothing at all without a document manager; otherwise the target
// runs, and the command ends as its case says. A command without a case or target goes to the window's
// own handling (RunUnlistedCommand: true when it ran one, which then refreshes). A target that raises
// leaves before the ending: the caller sees the failure, the bars stay as they were.
//
// Of the window this needs RunUnlistedCommand, ClearStatusBarHint, RedrawTitleBar, SetStatusBarOptions,
// AssignMenuImageLists and UpdateFavouriteItemHint.
template <class TForm, class TDocuments>
void ProcessCommand(TForm &AForm, TDocuments *ADoc, TEditorCommand ACommand, const TCommandData &AData)
{
    if (!ADoc)
        return;
    std::optional<TCommandEnding> ending = RunCommand(&AForm, ADoc, ACommand, AData, false);
    if (!ending && AForm.RunUnlistedCommand(ACommand, AData))
        ending = TCommandEnding::Refresh;
    if (ending != TCommandEnding::Refresh) {
        AForm.ClearStatusBarHint();
        return;
    }
    const int ordinal = static_cast<int>(ACommand);
    if (ordinal >= static_cast<int>(TEditorCommand::ecToggleTitleBarApplicationName) &&
        ordinal <= static_cast<int>(TEditorCommand::ecToggleTitleBarOptions))
        AForm.RedrawTitleBar();
    AForm.SetStatusBarOptions();
    AForm.AssignMenuImageLists();
    AForm.UpdateFavouriteItemHint();
    if constexpr (requires { AForm.OnRefreshed(); })
        if (AForm.OnRefreshed)
            AForm.OnRefreshed();
}

} // namespace dispatch
