// The window's actions: the four action lists built from one table, the three kinds of handler, and
// the small operations the actions carry out in the window itself.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Directory.h"
#include "app/files/Vimbrix.FileControl.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/services/Quillmate.Form.AIChat.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QStyle>

namespace {

// Each flag is one bit, so a row can combine several with |. AC, CHK and G1 all make the action
// checkable; CHK also starts it checked, G1 puts it into the shared action group, HID hides it at
// first and OFF builds it disabled.
enum TRowFlag : unsigned { AC = 1, CHK = 2, G1 = 4, HID = 8, OFF = 16, T999 = 32 };

// The kind decides what build connects. Forward sends the row's command through
// ProcessActionCommand, Direct runs the handler registered under the row's name, Group gets the
// empty handler from AssignDummyActionHandlers, and NoHandler stays disabled, because the refresh
// enables an action only when its info says Built.
enum class TRowKind { Forward, Direct, Group, NoHandler };

// One row is plain constant data, filled by the macros below and read once by build in
// CreateActionLists. The field order must match the braces in those macros, since the rows are
// initialised by position.
struct TActionRow
{
    // Serves as the action's object name, the key in FActionsByName, the key of the direct handler
    // and the key of the theme picture. A changed name therefore has to change in each of these
    // places, and in the strings other code passes to Action().
    const char *Name;
    const char *Category;
    const char *Caption;
    // Shortcuts in portable form, separated by '|'; an empty string means no shortcut. ParseKeys
    // reads it, and the first entry is the one named in the tooltip.
    const char *Keys;
    TRowKind Kind;
    int Command; // -1: none
    TCommandData::TKind DatumKind;
    // Holds an integer datum as it is, or the character code of a text datum; DatumKind says
    // which. With K::Nil it is not read.
    qint64 Value;
    // Stored both as the action's data and as its "Tag" property. The value 999 marks an action
    // that may be given the empty handler.
    int Tag;
    unsigned Flags;
};

// Lies beside the ordinals in the same int field. build compares with it before casting back to
// TEditorCommand, so a row without a command leaves info.Command empty instead of holding a bogus
// value.
constexpr int NoCommand = -1;
// Turns the enumerator into an int so that one field can hold either a command or NoCommand; build
// makes the reverse cast.
constexpr int Cmd(TEditorCommand ACommand)
{
    return static_cast<int>(ACommand);
}

using enum TEditorCommand;
using K = TCommandData::TKind;

// An ordinal travels as its integer; the first value of an enumeration travels as nothing at all.
#define QM_ROW_FLAGS(...) (0u __VA_OPT__(| __VA_ARGS__))
// The macro turns the bare name into a string and ends with its own comma, which is why rows
// follow each other without separators. Several flags must be joined as one argument, such as AC |
// HID: written with a comma between them, they would form a comma expression that keeps just the
// last flag.
#define FWD(N, C, T, KEYS, E, ...)                                                                           \
    {#N, C, T, KEYS, TRowKind::Forward, Cmd(E), K::Nil, 0, 0, QM_ROW_FLAGS(__VA_ARGS__)},
// A V of 0 is sent as Nil, so whoever receives the command has to read Nil as 0. For ecToggleCase,
// V = 0 arrives as Nil and gives upper case, while V = 2 arrives as the integer 2 and gives
// alternating case.
#define FWDI(N, C, T, KEYS, E, V, ...)                                                                       \
    {#N,                                                                                                     \
     C,                                                                                                      \
     T,                                                                                                      \
     KEYS,                                                                                                   \
     TRowKind::Forward,                                                                                      \
     Cmd(E),                                                                                                 \
     (V) == 0 ? K::Nil : K::Integer,                                                                         \
     V,                                                                                                      \
     0,                                                                                                      \
     QM_ROW_FLAGS(__VA_ARGS__)},
// S is pasted onto a fixed prefix to form the name. CH is kept as a number in Value with the kind
// K::Text, and build turns it into a string of one character; the cast to char16_t there limits it
// to 16 bits.
#define FWDC(S, T, CH)                                                                                       \
    {"ActionEditInsertControlCharacter" #S, "EditInsert", T,  "", TRowKind::Forward,                         \
     Cmd(ecInsertControlCharacter),         K::Text,      CH, 0,  0u},
// TG is both the command's datum and the action's tag. Unlike FWDI, a TG of 0 stays an integer and
// does not become Nil.
#define TAG(N, C, T, KEYS, E, TG) {#N, C, T, KEYS, TRowKind::Forward, Cmd(E), K::Integer, TG, TG, 0u},
// The row names no handler itself: build looks for one under exactly this name in the map of
// direct handlers. Where the map has no such name, the action is still created but stays disabled.
#define DIR(N, C, T, KEYS, ...)                                                                              \
    {#N, C, T, KEYS, TRowKind::Direct, NoCommand, K::Nil, 0, 0, QM_ROW_FLAGS(__VA_ARGS__)},
// For an entry without work of its own. The tag 999 is what lets AssignDummyActionHandlers find
// it, connect the empty handler and enable it.
#define GRP(N, C, T) {#N, C, T, "", TRowKind::Group, NoCommand, K::Nil, 0, 999, T999},
// Its tag is 0, so AssignDummyActionHandlers passes it by and it remains disabled.
#define NOH(N, C, T) {#N, C, T, "", TRowKind::NoHandler, NoCommand, K::Nil, 0, 0, 0u},

// The rows come from the included table and are expanded with the macros above, so this has to
// stand before the #undef lines. The order matters as well: build numbers the actions as it goes,
// and a row put in the middle raises the ImageIndex of all rows after it, the three smaller tables
// included.
const TActionRow ActionRows[] = {
#include "app/mainwindow/Quillmate.Form.Main.ActionTable.inc"
};

// These are built after ActionRows and continue its image numbering. They go into
// FActionListSideBar, a list of their own that AssignDummyActionHandlers does not walk.
const TActionRow SideBarRows[] = {
    DIR(ActionSidebarFile, "", "File", "") DIR(ActionSidebarEdit, "", "Edit", "")
        DIR(ActionSidebarSearch, "", "Search", "") DIR(ActionSidebarView, "", "View", "")
            DIR(ActionSidebarTools, "", "Tools", "") DIR(ActionSidebarHelp, "", "Help", "")
                DIR(ActionSidebarExit, "", "Exit", "")};

// The page, zoom, rotation and find entries forward an editor command. The three search switches
// at the end are Direct rows with AC, so they are checkable and need handlers under their own
// names.
const TActionRow PDFRows[] = {
    FWD(ActionPDFPreviousPage, "", "Previous page", "", ecPDFPreviousPage)
        FWD(ActionPDFNextPage, "", "Next page", "", ecPDFNextPage)
            FWD(ActionPDFZoomIn, "", "Zoom in", "", ecPDFZoomIn)
                FWD(ActionPDFZoomOut, "", "Zoom out", "", ecPDFZoomOut)
                    FWD(ActionPDFRotatePageClockwise, "", "Rotate clockwise", "", ecPDFRotatePageClockwise)
                        FWD(ActionPDFRotatePageCounterClockwise, "", "Rotate counterclockwise", "",
                            ecPDFRotatePageCounterClockwise)
                            FWD(ActionPDFFindNext, "", "Find next", "", ecPDFFindNext)
                                FWD(ActionPDFFindPrevious, "", "Find previous", "", ecPDFFindPrevious)
                                    FWD(ActionPDFSearchClose, "", "Close", "", ecPDFSearchClose)
                                        DIR(ActionPDFSearchHighlightAll, "", "Highlight all", "", AC)
                                            DIR(ActionPDFSearchMatchCase, "", "Match case", "", AC)
                                                DIR(ActionPDFSearchWholeWords, "", "Whole words", "", AC)};

// Forward rows without keys or flags. Being built last, they have the highest image numbers.
const TActionRow ImageViewRows[] = {
    FWD(ActionImageViewRotateClockwise, "", "Rotate clockwise", "", ecImageViewRotateClockwise)
        FWD(ActionImageViewRotateCounterClockwise, "", "Rotate counterclockwise", "",
            ecImageViewRotateCounterClockwise)
            FWD(ActionImageViewZoomIn, "", "Zoom in", "", ecImageViewZoomIn)
                FWD(ActionImageViewZoomOut, "", "Zoom out", "", ecImageViewZoomOut)
                    FWD(ActionImageViewZoomToFit, "", "Zoom to fit", "", ecImageViewZoomToFit)};

#undef FWD
#undef FWDI
#undef FWDC
#undef TAG
#undef DIR
#undef GRP
#undef NOH

// Splits the row's key string at '|' and keeps the order. "Ctrl++|Ctrl+Num++" gives three
// sequences: Ctrl++, Ctrl with the keypad's plus, and the added Ctrl+=. An empty string gives an
// empty list, because empty parts are skipped.
QList<QKeySequence> ParseKeys(const char *AKeys)
{
    QList<QKeySequence> keys;
    // Remembers that Ctrl++ was seen, so that Ctrl+= can be added once after the loop and not in
    // the middle of the named keys.
    bool plus = false;
    for (const QString &text : QString::fromLatin1(AKeys).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        plus = plus || text == QLatin1String("Ctrl++");
        // The two keypad keys are put together by hand, with the keypad modifier set, so that they
        // differ from the plus and minus of the main block. The other texts go through Qt's
        // portable parser.
        if (text == QLatin1String("Ctrl+Num++"))
            keys << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus));
        else if (text == QLatin1String("Ctrl+Num+-"))
            keys << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus));
        else
            keys << QKeySequence::fromString(text, QKeySequence::PortableText);
    }
    // The plus key of the main block is the "=" key of a US keyboard, and Ctrl+= is Ctrl++ there: one
    // more key after the named ones, which keep their places (the first and the second key).
    if (plus)
        keys << QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_Equal));
    return keys;
}

// Pictures from the desktop's icon theme for the commands a user looks for first, in colour, at
// every size a bar draws them.
QIcon ThemeIcon(const QString &AName)
{
    // Built on the first call and kept for later ones. Several commands may share a picture, as
    // ActionFileSave and ActionFileSaveAll do; a command missing here has no picture.
    static const QHash<QString, QString> names{
        {QStringLiteral("ActionFileNew"), QStringLiteral("document-new")},
        {QStringLiteral("ActionFileOpen"), QStringLiteral("document-open")},
        {QStringLiteral("ActionFileReopen"), QStringLiteral("document-open-recent")},
        {QStringLiteral("ActionFileFavourites"), QStringLiteral("starred")},
        {QStringLiteral("ActionFileAddToFavourites"), QStringLiteral("emblem-favorite")},
        {QStringLiteral("ActionFileSave"), QStringLiteral("document-save")},
        {QStringLiteral("ActionFileSaveAs"), QStringLiteral("document-save-as")},
        {QStringLiteral("ActionFileSaveAll"), QStringLiteral("document-save")},
        {QStringLiteral("ActionFileClose"), QStringLiteral("window-close")},
        {QStringLiteral("ActionFileUpload"), QStringLiteral("network-transmit")},
        {QStringLiteral("ActionFileCloseActive"), QStringLiteral("window-close")},
        {QStringLiteral("ActionFileCloseAll"), QStringLiteral("edit-clear-all")},
        {QStringLiteral("ActionFilePrint"), QStringLiteral("document-print")},
        {QStringLiteral("ActionFilePrintPreview"), QStringLiteral("document-print-preview")},
        {QStringLiteral("ActionFileHTMLExport"), QStringLiteral("document-send")},
        {QStringLiteral("ActionFileOpenInBrowser"), QStringLiteral("web-browser")},
        {QStringLiteral("ActionFileOpenCommandPrompt"), QStringLiteral("utilities-terminal")},
        {QStringLiteral("ActionFileOpenFileExplorer"), QStringLiteral("system-file-manager")},
        {QStringLiteral("ActionFileOpenPowerShell"), QStringLiteral("utilities-terminal")},
        {QStringLiteral("ActionFileInfo"), QStringLiteral("document-properties")},
        {QStringLiteral("ActionFileProperties"), QStringLiteral("document-properties")},
        {QStringLiteral("ActionFileExit"), QStringLiteral("application-exit")},
        {QStringLiteral("ActionEditUndo"), QStringLiteral("edit-undo")},
        {QStringLiteral("ActionEditRedo"), QStringLiteral("edit-redo")},
        {QStringLiteral("ActionEditCut"), QStringLiteral("edit-cut")},
        {QStringLiteral("ActionEditCopy"), QStringLiteral("edit-copy")},
        {QStringLiteral("ActionEditPaste"), QStringLiteral("edit-paste")},
        {QStringLiteral("ActionEditSelectAll"), QStringLiteral("edit-select-all")},
        {QStringLiteral("ActionEditInsert"), QStringLiteral("insert-text")},
        {QStringLiteral("ActionEditDelete"), QStringLiteral("edit-delete")},
        {QStringLiteral("ActionEditConvert"), QStringLiteral("system-run")},
        {QStringLiteral("ActionEditMove"), QStringLiteral("object-flip-vertical")},
        {QStringLiteral("ActionEditToggleCase"), QStringLiteral("preferences-desktop-font")},
        {QStringLiteral("ActionEditEncode"), QStringLiteral("insert-object")},
        {QStringLiteral("ActionEditDecode"), QStringLiteral("document-revert")},
        {QStringLiteral("ActionEditEncrypt"), QStringLiteral("changes-prevent")},
        {QStringLiteral("ActionEditDecrypt"), QStringLiteral("changes-allow")},
        {QStringLiteral("ActionEditSort"), QStringLiteral("view-sort-ascending")},
        {QStringLiteral("ActionEditSortAsc"), QStringLiteral("view-sort-ascending")},
        {QStringLiteral("ActionEditSortDesc"), QStringLiteral("view-sort-descending")},
        {QStringLiteral("ActionEditIndentIncrease"), QStringLiteral("format-indent-more")},
        {QStringLiteral("ActionEditIndentDecrease"), QStringLiteral("format-indent-less")},
        {QStringLiteral("ActionEditFormatJSON"), QStringLiteral("format-justify-left")},
        {QStringLiteral("ActionEditFormatSQL"), QStringLiteral("format-justify-left")},
        {QStringLiteral("ActionEditFormatXML"), QStringLiteral("format-justify-left")},
        {QStringLiteral("ActionEditTidy"), QStringLiteral("edit-clear")},
        {QStringLiteral("ActionSearchSearchButton"), QStringLiteral("edit-find")},
        {QStringLiteral("ActionSearchReplace"), QStringLiteral("edit-find-replace")},
        {QStringLiteral("ActionSearchFindNext"), QStringLiteral("go-down")},
        {QStringLiteral("ActionSearchFindPrevious"), QStringLiteral("go-up")},
        {QStringLiteral("ActionSearchFindAll"), QStringLiteral("system-search")},
        {QStringLiteral("ActionSearchFindInFiles"), QStringLiteral("system-search")},
        {QStringLiteral("ActionSearchFindDuplicates"), QStringLiteral("edit-copy")},
        {QStringLiteral("ActionSearchBookmarks"), QStringLiteral("bookmark-new")},
        {QStringLiteral("ActionSearchToggleBookmarks"), QStringLiteral("bookmark-new")},
        {QStringLiteral("ActionSearchGoToBookmarks"), QStringLiteral("go-jump")},
        {QStringLiteral("ActionSearchClearBookmarks"), QStringLiteral("edit-clear")},
        {QStringLiteral("ActionSearchGoToLine"), QStringLiteral("go-jump")},
        {QStringLiteral("ActionSearchGoToMatchingPair"), QStringLiteral("go-next")},
        {QStringLiteral("ActionSearchSpellCheck"), QStringLiteral("tools-check-spelling")},
        {QStringLiteral("ActionSearchSpellCheckPreviousError"), QStringLiteral("go-previous")},
        {QStringLiteral("ActionSearchSpellCheckNextError"), QStringLiteral("go-next")},
        {QStringLiteral("ActionViewDirectory"), QStringLiteral("folder")},
        {QStringLiteral("ActionViewDirectoryOpen"), QStringLiteral("folder-open")},
        {QStringLiteral("ActionViewDirectoryClose"), QStringLiteral("folder")},
        {QStringLiteral("ActionViewDirectoryEdit"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("ActionViewSFTP"), QStringLiteral("network-server")},
        {QStringLiteral("ActionViewFiles"), QStringLiteral("emblem-documents")},
        {QStringLiteral("ActionViewWordWrap"), QStringLiteral("format-justify-fill")},
        {QStringLiteral("ActionViewLineNumbers"), QStringLiteral("format-justify-right")},
        {QStringLiteral("ActionViewSpecialChars"), QStringLiteral("format-text-direction-ltr")},
        {QStringLiteral("ActionViewSelectionMode"), QStringLiteral("edit-select-all")},
        {QStringLiteral("ActionViewMinimap"), QStringLiteral("zoom-fit-best")},
        {QStringLiteral("ActionViewRuler"), QStringLiteral("format-indent-more")},
        {QStringLiteral("ActionViewSplit"), QStringLiteral("window-new")},
        {QStringLiteral("ActionViewHexEditor"), QStringLiteral("input-dialpad")},
        {QStringLiteral("ActionViewBookmarkList"), QStringLiteral("emblem-important")},
        {QStringLiteral("ActionViewXMLTree"), QStringLiteral("insert-link")},
        {QStringLiteral("ActionViewSyncEdit"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("ActionViewFullScreen"), QStringLiteral("view-fullscreen")},
        {QStringLiteral("ActionViewFolding"), QStringLiteral("list-remove")},
        {QStringLiteral("ActionViewPreviousPage"), QStringLiteral("go-previous")},
        {QStringLiteral("ActionViewNextPage"), QStringLiteral("go-next")},
        {QStringLiteral("ActionToolsOptions"), QStringLiteral("preferences-system")},
        {QStringLiteral("ActionToolsAIChat"), QStringLiteral("mail-message-new")},
        {QStringLiteral("ActionToolsCharacterMap"), QStringLiteral("accessories-character-map")},
        {QStringLiteral("ActionToolsClipboardHistory"), QStringLiteral("edit-paste")},
        {QStringLiteral("ActionToolsConvert"), QStringLiteral("accessories-calculator")},
        {QStringLiteral("ActionToolsExecute"), QStringLiteral("system-run")},
        {QStringLiteral("ActionToolsMacro"), QStringLiteral("media-record")},
        {QStringLiteral("ActionToolsMacroRecord"), QStringLiteral("media-record")},
        {QStringLiteral("ActionToolsMacroPause"), QStringLiteral("media-playback-pause")},
        {QStringLiteral("ActionToolsMacroStop"), QStringLiteral("media-playback-stop")},
        {QStringLiteral("ActionToolsMacroPlayback"), QStringLiteral("media-playback-start")},
        {QStringLiteral("ActionToolsMagnifier"), QStringLiteral("zoom-in")},
        {QStringLiteral("ActionToolsRunCommandFile"), QStringLiteral("system-run")},
        {QStringLiteral("ActionToolsSpeech"), QStringLiteral("audio-speakers")},
        {QStringLiteral("ActionToolsTextCompare"), QStringLiteral("format-justify-center")},
        {QStringLiteral("ActionToolsSelectForTextCompare"), QStringLiteral("format-justify-center")},
        {QStringLiteral("ActionToolsTranslate"), QStringLiteral("preferences-desktop-locale")},
        {QStringLiteral("ActionToolsLanguageEditor"), QStringLiteral("preferences-desktop-locale")},
        {QStringLiteral("ActionHelpShortcuts"), QStringLiteral("preferences-desktop-keyboard-shortcuts")},
        {QStringLiteral("ActionHelpCheckForUpdates"), QStringLiteral("system-software-install")},
        {QStringLiteral("ActionHelpVisitHomepage"), QStringLiteral("go-home")},
        {QStringLiteral("ActionHelpSendFeedback"), QStringLiteral("mail-send")},
        {QStringLiteral("ActionHelpAboutQuillmate"), QStringLiteral("help-about")},
        {QStringLiteral("ActionViewZoomEditorIn"), QStringLiteral("zoom-in")},
        {QStringLiteral("ActionViewZoomEditorOut"), QStringLiteral("zoom-out")},
        {QStringLiteral("ActionSidebarFile"), QStringLiteral("document-open")},
        {QStringLiteral("ActionSidebarEdit"), QStringLiteral("accessories-text-editor")},
        {QStringLiteral("ActionSidebarSearch"), QStringLiteral("edit-find")},
        {QStringLiteral("ActionSidebarView"), QStringLiteral("preferences-desktop-display")},
        {QStringLiteral("ActionSidebarTools"), QStringLiteral("applications-utilities")},
        {QStringLiteral("ActionSidebarHelp"), QStringLiteral("help-browser")},
        {QStringLiteral("ActionSidebarExit"), QStringLiteral("application-exit")},
    };
    // A name outside the table gives an empty string, which is answered with a null icon without
    // asking ThemeImage, so the action shows its text alone.
    const QString name = names.value(AName);
    return name.isEmpty() ? QIcon() : ThemeImage(name);
}

// The editor commands the text editor carries out itself.
std::optional<TWrenpadCommand> EditorCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    namespace KC = TKeyCommands;
    // Any datum that is not an integer reads as 0 here. The cases that must tell "no datum" from
    // the number 0 ask IsNil themselves.
    const qint64 value = AData.Kind == TCommandData::TKind::Integer ? AData.Integer : 0;
    // An empty result means that the text editor has no such command, or not with this datum.
    // CanDispatch then tries the other sources, and RunWindowCommand goes on to its own switch.
    switch (ACommand) {
    case ecUndo:
        return KC::Undo;
    case ecRedo:
        return KC::Redo;
    case ecCut:
        return KC::Cut;
    case ecCopy:
        return KC::Copy;
    case ecPaste:
        return KC::Paste;
    case ecDeleteBeginningOfLine:
        return KC::DeleteBeginningOfLine;
    case ecDeleteEndOfLine:
        return KC::DeleteEndOfLine;
    case ecDeleteLine:
        return KC::DeleteLine;
    case ecDeleteCharForward:
        return KC::DeleteChar;
    case ecDeleteWhitespaceBackward:
        return KC::DeleteWhitespaceBackward;
    case ecDeleteWhitespaceForward:
        return KC::DeleteWhitespaceForward;
    case ecDeleteWord:
        return KC::DeleteWord;
    case ecDeleteWordBackward:
        return KC::DeleteWordBackward;
    case ecDeleteWordForward:
        return KC::DeleteWordForward;
    case ecIncreaseIndent:
        return KC::BlockIndent;
    case ecDecreaseIndent:
        return KC::BlockUnindent;
    case ecMoveLinesUp:
        return KC::MoveLinesUp;
    case ecMoveLinesDown:
        return KC::MoveLinesDown;
    case ecMoveNextWord:
        return KC::WordRight;
    case ecMovePreviousWord:
        return KC::WordLeft;
    case ecInsertLine:
        return KC::InsertLine;
    case ecToggleLineComment:
        return KC::LineComment;
    case ecToggleBlockComment:
        return KC::BlockComment;
    case ecCollapseLine:
        return KC::FoldingCollapseLine;
    case ecExpandLine:
        return KC::FoldingExpandLine;
    case ecFoldingNext:
        return KC::FoldingGoToNext;
    case ecFoldingPrevious:
        return KC::FoldingGoToPrevious;
    case ecFindNext:
        return KC::SearchNext;
    case ecFindPrevious:
        return KC::SearchPrevious;
    case ecGoToMatchingPair:
        return KC::GoToMatchingPair;
    case ecGoToNextBookmark:
        return KC::GoToNextBookmark;
    case ecGoToPreviousBookmark:
        return KC::GoToPreviousBookmark;
    // Without a datum the bookmark is toggled; with a number from 1 to 9 that numbered bookmark is
    // meant. The sum relies on the nine SetBookmark values being consecutive: 3 gives SetBookmark1
    // + 2. A 0 or 10 sent as an integer gives no command.
    case ecToggleBookmark:
        if (AData.IsNil())
            return KC::ToggleBookmark;
        if (value >= 1 && value <= 9)
            return static_cast<TWrenpadCommand>(KC::SetBookmark1 + value - 1);
        return std::nullopt;
    // Here a number is required. A Nil datum reads as 0, falls outside 1 to 9 and gives no
    // command, unlike ecToggleBookmark, where Nil has a meaning.
    case ecGoToBookmark:
        if (value >= 1 && value <= 9)
            return static_cast<TWrenpadCommand>(KC::GoToBookmark1 + value - 1);
        return std::nullopt;
    case ecToggleCase:
        // Nil counts as 0 because FWDI sends the first choice without a datum. A number above 4 or
        // below 0 has no case style and gives no command.
        switch (AData.IsNil() ? 0 : value) {
        case 0:
            return KC::UpperCase;
        case 1:
            return KC::LowerCase;
        case 2:
            return KC::AlternatingCase;
        case 3:
            return KC::SentenceCase;
        case 4:
            return KC::TitleCase;
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// The window's own commands besides the dispatcher's table.
bool IsWindowOwnCommand(TEditorCommand ACommand)
{
    // This list has to agree with the switch in RunWindowCommand. A command handled there but
    // absent here, and known to neither other source, makes CanDispatch answer false, so its
    // action would be built disabled and unconnected. A command listed here without a case there
    // would look available and end in that switch's default.
    switch (ACommand) {
    case ecCopyWithLineNumbers:
    case ecSelectAll:
    case ecToggleMainMenu:
    case ecToggleMenuBar:
    case ecToggleRollOutMenu:
    case ecToggleToolbar:
    case ecToggleSidebarMenu:
    case ecToggleOutput:
    case ecToggleEncodingSelection:
    case ecToggleHighlighterSelection:
    case ecToggleColorSelection:
    case ecSelectActiveFileFromDirectory:
    case ecViewFiles:
    case ecToggleLayout:
    case ecToggleFullScreen:
    case ecToggleStatusBar:
    case ecToggleSkinSelector:
    case ecFindInFiles:
    case ecDirectoryFindInFiles:
        return true;
    default:
        return false;
    }
}

} // namespace

// Returns null for a name that was not built, so callers test the result before using it.
QAction *TMainForm::Action(const QString &AName) const
{
    return FActionsByName.value(AName);
}

// Returns null for an action that did not come from the tables. UpdateActionStates takes null as
// "may be enabled" and otherwise enables the action only if Built is set.
const TMainForm::TActionInfo *TMainForm::ActionInfo(const QAction *AAction) const
{
    const auto it = FActionInfo.find(AAction);
    return it == FActionInfo.end() ? nullptr : &it->second;
}

// Asks the three sources of commands in turn: CommandEnding, the text editor, and the window's own
// list. build calls it once for each Forward row and keeps the answer in Built. The datum matters
// just for the editor's part, where a bookmark number of 12, for example, is refused.
bool TMainForm::CanDispatch(TEditorCommand ACommand, const TCommandData &AData) const
{
    return CommandEnding(ACommand).has_value() || EditorCommand(ACommand, AData).has_value() ||
           IsWindowOwnCommand(ACommand);
}

// Returns true when the command belongs here, even if there was nothing to act on, and false when
// it does not, so the result tells whether the command was recognised and not whether it changed
// anything. The text editor's commands are tried first and the window's own switch after them.
bool TMainForm::RunWindowCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    if (const std::optional<TWrenpadCommand> command = EditorCommand(ACommand, AData)) {
        // With no active editor the command still counts as handled, so it does not fall through
        // to the switch below.
        TWrenpad *editor = FEditor->GetActiveEditor();
        if (!editor)
            return true;
        const QChar character = *command == TKeyCommands::Char ? AData.Text.at(0) : QChar();
        editor->CommandProcessor(*command, character, nullptr);
        return true;
    }
    switch (ACommand) {
    case ecCopyWithLineNumbers:
        if (TWrenpad *editor = FEditor->GetActiveEditor())
            editor->CopyToClipboard(true);
        return true;
    case ecSelectAll:
        // The editor has no command of its own for it: the selection spans the whole text.
        if (TWrenpad *editor = FEditor->GetActiveEditor()) {
            // The length is counted in the units of QString, UTF-16 code units, so a character
            // outside the basic plane counts as two. An empty text gives a selection of length 0.
            editor->SetSelectionStart(0);
            editor->SetSelectionLength(static_cast<int>(editor->Text().size()));
        }
        return true;
    case ecToggleMainMenu:
        ToggleMainMenu();
        return true;
    case ecToggleMenuBar:
        ToggleMenuBar();
        return true;
    case ecToggleRollOutMenu:
        ToggleRollOutMenu();
        return true;
    case ecToggleToolbar:
        ToggleToolbar();
        return true;
    case ecToggleSidebarMenu:
        ToggleSidebarMenu();
        return true;
    case ecToggleOutput:
        ToggleOutputPane();
        return true;
    // The three selector switches flip a stored option and refresh at once. UpdateActionStates
    // reads the option into its context and shows or hides the matching title bar item, so without
    // the call the change would wait for the next refresh.
    case ecToggleEncodingSelection:
        OptionsContainer()->SetShowEncodingSelection(!OptionsContainer()->ShowEncodingSelection());
        UpdateActionStates();
        return true;
    case ecToggleHighlighterSelection:
        OptionsContainer()->SetShowHighlighterSelection(!OptionsContainer()->ShowHighlighterSelection());
        UpdateActionStates();
        return true;
    case ecToggleColorSelection:
        OptionsContainer()->SetShowHighlighterColorSelection(
            !OptionsContainer()->ShowHighlighterColorSelection());
        UpdateActionStates();
        return true;
    // The true forces the selection, so an explicit command works even while automatic selection
    // is switched off in the options.
    case ecSelectActiveFileFromDirectory:
        SelectActiveFileInDirectory(true);
        return true;
    case ecViewFiles:
        ShowSearchForFiles();
        return true;
    case ecToggleLayout: {
        // The code is the layout: nil is one column; anything but 0, 1 or 2 is no layout at all.
        const qint64 layout = AData.Kind == TCommandData::TKind::Integer ? (AData.Integer & 0xFF) : 0;
        // Just the low byte of the datum was kept, so 257 becomes 1 and is applied, while -1
        // becomes 255 and is ignored. An ignored number still returns true below.
        if (layout <= 2)
            SetLayout(static_cast<int>(layout), false);
        return true;
    }
    case ecToggleFullScreen:
        ToggleFullScreen();
        return true;
    // A search already running makes this and the next command do nothing, yet both still count as
    // handled. The second differs in starting from the path selected in the directory pane.
    case ecFindInFiles:
        if (!FindInFilesRunning())
            FindInFiles();
        return true;
    case ecDirectoryFindInFiles:
        if (!FindInFilesRunning())
            StartFindInFiles(DirectorySelectedPath());
        return true;
    // The option is flipped first and the panel then takes its visibility from the option, so the
    // two agree afterwards even if they differed before.
    case ecToggleStatusBar:
        OptionsContainer()->SetStatusBarVisible(!OptionsContainer()->StatusBarVisible());
        if (PanelStatusBar)
            PanelStatusBar->setVisible(OptionsContainer()->StatusBarVisible());
        SetStatusBarOptions();
        return true;
    // The check mark is set here from the stored option, after the option has been flipped, so it
    // shows the new state at once.
    case ecToggleSkinSelector:
        OptionsContainer()->SetSkinSelectorVisible(!OptionsContainer()->SkinSelectorVisible());
        if (QAction *action = Action(QStringLiteral("ActionViewSkinSelector")))
            action->setChecked(OptionsContainer()->SkinSelectorVisible());
        SetTitleBarMenuCaptions();
        return true;
    // Reached by commands that neither the text editor nor this switch knows; the caller learns
    // from false that nothing was done.
    default:
        return false;
    }
}

// The lists must be built first: the members below are looked up by name, and the status bar menu
// is filled from FActionList. A name missing from the tables would leave its member null.
void TMainForm::CreateActions()
{
    CreateActionLists();
    ActionFileNew = Action(QStringLiteral("ActionFileNew"));
    ActionFileOpen = Action(QStringLiteral("ActionFileOpen"));
    ActionFileSave = Action(QStringLiteral("ActionFileSave"));
    ActionFileSaveAs = Action(QStringLiteral("ActionFileSaveAs"));
    ActionFileSaveAll = Action(QStringLiteral("ActionFileSaveAll"));
    ActionFileCloseActive = Action(QStringLiteral("ActionFileCloseActive"));
    ActionFileExit = Action(QStringLiteral("ActionFileExit"));
    ActionFileAddToFavourites = Action(QStringLiteral("ActionFileAddToFavourites"));
    ActionFileRemoveFromFavourites = Action(QStringLiteral("ActionFileRemoveFromFavourites"));
    CreateSearchBarActions();

    // The status bar's menu, on the bar and every field on it: which fields it shows.
    PopupMenuStatusBar = new QMenu(this);
    PopupMenuStatusBar->setObjectName(QStringLiteral("PopupMenuStatusBar"));
    // The menu takes its entries by the prefix of their names, in the order of the table. A new
    // field with that prefix appears here without a change to this loop, but it also needs a line
    // in the states below and one in statusBarFields.
    for (QAction *action : std::as_const(FActionList))
        if (action->objectName().startsWith(QLatin1String("ActionStatusBarShow"))) {
            action->setCheckable(true);
            PopupMenuStatusBar->addAction(action);
        }
    // The check marks are read from the options each time the menu opens, so a setting changed
    // elsewhere shows correctly. Setting a mark with setChecked does not emit triggered, so the
    // handlers that flip the settings do not run.
    connect(PopupMenuStatusBar, &QMenu::aboutToShow, this, [this] {
        const TOptionsContainer *options = OptionsContainer();
        const std::pair<const char *, bool> states[] = {
            {"ActionStatusBarShowCaretPosition", options->StatusBarShowCaretPosition()},
            {"ActionStatusBarShowCharacterCount", options->StatusBarShowCharacterCount()},
            {"ActionStatusBarShowEditorTheme", options->StatusBarShowEditorTheme()},
            {"ActionStatusBarShowEditorZoom", options->StatusBarShowEditorZoom()},
            {"ActionStatusBarShowEncoding", options->StatusBarShowEncoding()},
            {"ActionStatusBarShowFileLineBreak", options->StatusBarShowFileLineBreak()},
            {"ActionStatusBarShowFileOpeningTime", options->StatusBarShowFileOpeningTime()},
            {"ActionStatusBarShowHighlighter", options->StatusBarShowHighlighter()},
            {"ActionStatusBarShowHints", options->StatusBarShowHints()},
            {"ActionStatusBarShowKeyState", options->StatusBarShowKeyState()},
            {"ActionStatusBarShowLineCount", options->StatusBarShowLineCount()},
            {"ActionStatusBarShowMacro", options->StatusBarShowMacro()},
            {"ActionStatusBarShowModified", options->StatusBarShowModified()},
            {"ActionStatusBarShowSelectionInfo", options->ShowSelectionInfo()},
            {"ActionStatusBarShowSizeGrip", options->StatusBarShowSizeGrip()},
            {"ActionStatusBarShowUnderEditor", options->StatusBarShowUnderEditor()},
        };
        for (const auto &[name, on] : states)
            if (QAction *action = Action(QString::fromLatin1(name)))
                action->setChecked(on);
    });
    // The menu is attached only if the panel already exists at this point. The position arrives in
    // the panel's own coordinates, and popup expects global ones, hence the mapping.
    if (PanelStatusBar) {
        PanelStatusBar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(PanelStatusBar, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &APos) { PopupMenuStatusBar->popup(PanelStatusBar->mapToGlobal(APos)); });
    }
}

// Works in three steps: the handlers of the direct actions are collected in a map under the action
// names, each table row then becomes a QAction with its entry in FActionInfo, and the actions left
// without work at last get an empty handler. A direct handler must be in the map before the rows
// are built, because build looks it up there and disables the action if it finds none.
void TMainForm::CreateActionLists()
{
    // The direct handlers; a direct action without one belongs to a later part of the window.
    const QHash<QString, std::function<void()>> direct{
        {QStringLiteral("ActionToolsAIChat"),
         [this] {
             // The option decides between a tab and a separate window. For the window, the
             // action's current text serves as caption, with "AI Chat" in case the action is
             // missing.
             if (OptionsContainer()->AIChatShowInTab()) {
                 ShowAIChatInTab();
                 return;
             }
             QAction *action = Action(QStringLiteral("ActionToolsAIChat"));
             TAIChatForm *form = AIChatForm(action ? action->text() : QStringLiteral("AI Chat"));
             form->show();
             form->raise();
             form->activateWindow();
         }},
        {QStringLiteral("ActionOutputCloseAll"),
         [this] {
             // The pane goes before its tabs do.
             if (SplitterHorizontal)
                 SplitterHorizontal->hide();
             if (PanelOutput)
                 PanelOutput->hide();
             ProcessCommand(ecOutputCloseAll);
         }},
        {QStringLiteral("ActionFileNew"),
         [this] {
             // The new document becomes current without a tab click, so the follow-up that goes
             // with a page change is called by hand.
             ProcessCommand(ecFileNew);
             ActivePageChanged();
         }},
        {QStringLiteral("ActionFileOpen"),
         [this] {
             // Qt keeps override cursors on a stack, so this call needs exactly one restore on
             // each way out. The exception path restores and throws on; without it the wait cursor
             // would stay after a failed open.
             QApplication::setOverrideCursor(Qt::WaitCursor);
             try {
                 ProcessCommand(ecFileOpen);
             } catch (...) {
                 QApplication::restoreOverrideCursor();
                 throw;
             }
             QApplication::restoreOverrideCursor();
             // A file already open is brought forward without a tab click: the header strip and
             // the status bar's encoding, highlighter and theme follow it here.
             ActivePageChanged();
             SetTitleBarMenuCaptions();
             SetStatusBarOptions();
             UpdateFavouriteItemHint();
         }},
        {QStringLiteral("ActionFileSave"),
         [this] {
             TsTabSheet *tab = FEditor ? FEditor->GetActivePage() : nullptr;
             // A document from a server goes back there; a failed upload saves it the ordinary way.
             if (tab && tab->FSFTPStream && UploadActiveDocument())
                 return;
             // Comes before the save command, so it runs ahead of any writing. A successful upload
             // has already returned above and does not reach it.
             GuardEncodingLoss(FEditor ? FEditor->GetActiveEditor() : nullptr);
             ProcessCommand(ecFileSave);
         }},
        {QStringLiteral("ActionFileUpload"), [this] { UploadActiveDocument(); }},
        {QStringLiteral("ActionFileReload"), [this] { ProcessCommand(ecFileReload); }},
        {QStringLiteral("ActionFileSaveAs"),
         [this] {
             GuardEncodingLoss(FEditor ? FEditor->GetActiveEditor() : nullptr);
             ProcessCommand(ecFileSaveAs);
             // The document may have a new name or folder now. The false leaves the decision to
             // the option for automatic selection.
             SelectActiveFileInDirectory(false);
         }},
        {QStringLiteral("ActionFileRunCommandFile"),
         [this] {
             if (!FEditor || !OnRunCommandFile)
                 return;
             // The callback gets a file name and not the text, so unsaved changes are written
             // first; otherwise the run would use the old contents of the file.
             TWrenpad *editor = FEditor->GetActiveEditor();
             if (editor && editor->Modified())
                 FEditor->Save();
             // Read after the save, because saving may give an untitled document its name. If
             // there is still no name, for instance because nothing was saved, there is no file to
             // run.
             const QString filename = FEditor->ActiveFullFilename();
             if (filename.isEmpty())
                 return;
             try {
                 OnRunCommandFile(filename);
             } catch (const std::exception &AError) {
                 ShowError(QString::fromUtf8(AError.what()));
             }
         }},
        {QStringLiteral("ActionToolsRunCommandFile"), [this] { RunCommandFileFromDialog(); }},
        {QStringLiteral("ActionDirectoryOpenFileExplorer"), [this] { DirectoryOpenFileExplorer(); }},
        {QStringLiteral("ActionDirectoryGenerateTree"), [this] { DirectoryGenerateTree(); }},
        {QStringLiteral("ActionDirectoryOpenAllFiles"), [this] { DirectoryOpenAllFiles(); }},
        {QStringLiteral("ActionToolsASCIIArt"), [this] { ShowASCIIArtTool(); }},
        {QStringLiteral("ActionEditTidyAnalyze"), [this] { ActionEditTidyAnalyzeExecute(); }},
        {QStringLiteral("ActionEditTidyRun"), [this] { ActionEditTidyRunExecute(); }},
        {QStringLiteral("ActionOutputCloseAll"),
         [this] {
             if (SplitterHorizontal)
                 SplitterHorizontal->hide();
             if (PanelOutput)
                 PanelOutput->hide();
             ProcessCommand(ecOutputCloseAll);
         }},
        {QStringLiteral("ActionOpenEncoding"), [this] { OpenTitleBarPicker(FTitleBarItemEncoding, nullptr); }},
        {QStringLiteral("ActionSidebarExit"), [this] { close(); }},
        {QStringLiteral("ActionStatusBarKeyStateInsert"),
         [this] {
             if (TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr) {
                 // Choosing insert or overwrite also lifts read-only, since the three entries act
                 // as alternatives. The refresh that follows recomputes the key state text at
                 // once, if the status bar shows that field.
                 editor->SetReadOnly(false);
                 editor->SetOvertypeMode(TWrenpadOvertypeMode::omInsert);
                 UpdateActionStates();
             }
         }},
        {QStringLiteral("ActionStatusBarKeyStateOverwrite"),
         [this] {
             if (TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr) {
                 editor->SetReadOnly(false);
                 editor->SetOvertypeMode(TWrenpadOvertypeMode::omOverwrite);
                 UpdateActionStates();
             }
         }},
        {QStringLiteral("ActionStatusBarKeyStateReadOnly"),
         [this] {
             if (TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr) {
                 // The insert or overwrite mode is not touched here, so it is still set when
                 // read-only is lifted by other means.
                 editor->SetReadOnly(true);
                 UpdateActionStates();
             }
         }},
    };
    // The value is copied into each handler, because the loop variable is gone by the time the
    // action is triggered.
    for (const auto &[name, lineBreak] :
         {std::pair{"ActionStatusBarLineBreakCRLF", TWrenpadLineBreak::lbCRLF},
          std::pair{"ActionStatusBarLineBreakLF", TWrenpadLineBreak::lbLF},
          std::pair{"ActionStatusBarLineBreakCR", TWrenpadLineBreak::lbCR}})
        const_cast<QHash<QString, std::function<void()>> &>(direct).insert(
            QString::fromLatin1(name), [this, lineBreak = lineBreak] {
                // Only the style of new lines and of lines without a break of their own changes.
                if (TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr)
                    editor->Lines()->SetLineBreak(lineBreak);
                ActivePageChanged();
            });

    // The status bar's fields: each action flips its setting and lays the bar out again.
    using TSetting = std::pair<bool (TOptionsContainer::*)() const, void (TOptionsContainer::*)(bool)>;
    // Each entry pairs a name with a getter and a setter of the options, so one handler can serve
    // all the fields. The selection info uses the pair named ShowSelectionInfo, without the
    // StatusBar prefix of the others.
    const std::pair<const char *, TSetting> statusBarFields[] = {
        {"ActionStatusBarShowCaretPosition",
         {&TOptionsContainer::StatusBarShowCaretPosition, &TOptionsContainer::SetStatusBarShowCaretPosition}},
        {"ActionStatusBarShowCharacterCount",
         {&TOptionsContainer::StatusBarShowCharacterCount,
          &TOptionsContainer::SetStatusBarShowCharacterCount}},
        {"ActionStatusBarShowEditorTheme",
         {&TOptionsContainer::StatusBarShowEditorTheme, &TOptionsContainer::SetStatusBarShowEditorTheme}},
        {"ActionStatusBarShowEditorZoom",
         {&TOptionsContainer::StatusBarShowEditorZoom, &TOptionsContainer::SetStatusBarShowEditorZoom}},
        {"ActionStatusBarShowEncoding",
         {&TOptionsContainer::StatusBarShowEncoding, &TOptionsContainer::SetStatusBarShowEncoding}},
        {"ActionStatusBarShowFileLineBreak",
         {&TOptionsContainer::StatusBarShowFileLineBreak, &TOptionsContainer::SetStatusBarShowFileLineBreak}},
        {"ActionStatusBarShowFileOpeningTime",
         {&TOptionsContainer::StatusBarShowFileOpeningTime,
          &TOptionsContainer::SetStatusBarShowFileOpeningTime}},
        {"ActionStatusBarShowHighlighter",
         {&TOptionsContainer::StatusBarShowHighlighter, &TOptionsContainer::SetStatusBarShowHighlighter}},
        {"ActionStatusBarShowHints",
         {&TOptionsContainer::StatusBarShowHints, &TOptionsContainer::SetStatusBarShowHints}},
        {"ActionStatusBarShowKeyState",
         {&TOptionsContainer::StatusBarShowKeyState, &TOptionsContainer::SetStatusBarShowKeyState}},
        {"ActionStatusBarShowLineCount",
         {&TOptionsContainer::StatusBarShowLineCount, &TOptionsContainer::SetStatusBarShowLineCount}},
        {"ActionStatusBarShowMacro",
         {&TOptionsContainer::StatusBarShowMacro, &TOptionsContainer::SetStatusBarShowMacro}},
        {"ActionStatusBarShowModified",
         {&TOptionsContainer::StatusBarShowModified, &TOptionsContainer::SetStatusBarShowModified}},
        {"ActionStatusBarShowSelectionInfo",
         {&TOptionsContainer::ShowSelectionInfo, &TOptionsContainer::SetShowSelectionInfo}},
        {"ActionStatusBarShowSizeGrip",
         {&TOptionsContainer::StatusBarShowSizeGrip, &TOptionsContainer::SetStatusBarShowSizeGrip}},
        {"ActionStatusBarShowUnderEditor",
         {&TOptionsContainer::StatusBarShowUnderEditor, &TOptionsContainer::SetStatusBarShowUnderEditor}},
    };
    for (const auto &[name, setting] : statusBarFields)
        const_cast<QHash<QString, std::function<void()>> &>(direct).insert(
            QString::fromLatin1(name), [this, setting = setting] {
                // Flips the setting first, since the calls after it read the new value.
                // UpdateActionStates fills the key state and modified fields when their options
                // are on, and UpdateStatusBar then fills in the active editor's values, so a field
                // just switched on does not stay blank until the next change.
                TOptionsContainer *options = OptionsContainer();
                (options->*setting.second)(!(options->*setting.first)());
                SetTitleBarMenuCaptions();
                SetStatusBarOptions();
                UpdateActionStates();
                if (FEditor)
                    if (TWrenpad *editor = FEditor->GetActiveEditor())
                        UpdateStatusBar(editor);
            });

    // The item menus' and the window's own operations.
    CreateOperationActions(const_cast<QHash<QString, std::function<void()>> &>(direct));
    CreateToolsActions(const_cast<QHash<QString, std::function<void()>> &>(direct));
    CreateZoomActions(const_cast<QHash<QString, std::function<void()>> &>(direct));
    CreateMagnifierActions(const_cast<QHash<QString, std::function<void()>> &>(direct));
    CreateTranslateActions(const_cast<QHash<QString, std::function<void()>> &>(direct));

    // A QActionGroup is exclusive by default: checking one of the G1 actions unchecks the one that
    // was checked before.
    auto *group1 = new QActionGroup(this);
    group1->setObjectName(QStringLiteral("ActionGroup1"));

    // Every command has its picture from the icon theme; its place in the table stands for the image
    // index the item editors of the options go by.
    int imageIndex = 0;
    // Captures the counter, the group and the handler map by reference, which is fine only because
    // it runs inside this method. The handlers it connects outlive the call and therefore hold
    // copies.
    auto build = [&](const TActionRow &ARow, QList<QAction *> &AList) {
        const QString name = QString::fromLatin1(ARow.Name);
        auto *action = new QAction(QString::fromUtf8(ARow.Caption), this);
        action->setObjectName(name);
        // The counter runs on through all four tables. The first row of ActionRows has 0, and the
        // first side bar row has the number of rows in ActionRows.
        action->setProperty("ImageIndex", imageIndex++);
        const QList<QKeySequence> keys = ParseKeys(ARow.Keys);
        action->setShortcuts(keys);
        // Shortcuts work wherever the focus is inside the window, the editors included.
        action->setShortcutContext(Qt::WindowShortcut);
        const QString caption = QString::fromUtf8(ARow.Caption);
        action->setToolTip(keys.isEmpty()
                               ? caption
                               : caption + QStringLiteral(" (") +
                                     keys.first().toString(QKeySequence::NativeText) + QLatin1Char(')'));
        action->setStatusTip(caption);
        action->setIcon(ThemeIcon(name));
        action->setData(ARow.Tag);
        action->setProperty("Tag", ARow.Tag);
        action->setProperty("Category", QString::fromLatin1(ARow.Category));
        // Any of the three bits is enough: AC | CHK | G1 is 7, so a row with just CHK (2) is
        // checkable and the next line checks it, while a row with HID alone (8) is not checkable.
        action->setCheckable(ARow.Flags & (AC | CHK | G1));
        action->setChecked(ARow.Flags & CHK);
        action->setProperty("AutoCheck", bool(ARow.Flags & AC));
        if (ARow.Flags & G1)
            group1->addAction(action);
        if (ARow.Flags & HID)
            action->setVisible(false);

        // Collects what the window must know about the action later: its command and datum,
        // whether it is direct, and whether it has working code behind it.
        TActionInfo info;
        info.Category = QString::fromLatin1(ARow.Category);
        if (ARow.Command != NoCommand) {
            info.Command = static_cast<TEditorCommand>(ARow.Command);
            // A Nil row leaves the datum as it was created. For a text row the number becomes one
            // character: 9, for example, gives a string holding a single tab.
            if (ARow.DatumKind == K::Integer)
                info.Datum = TCommandData::OfInteger(ARow.Value);
            else if (ARow.DatumKind == K::Text)
                info.Datum = TCommandData::OfText(QString(QChar(static_cast<char16_t>(ARow.Value))));
        }
        switch (ARow.Kind) {
        case TRowKind::Forward:
            // Decided once, at build time. A command that nobody carries out gets no connection,
            // and the refresh cannot enable it later, because it checks Built as well as the
            // computed state.
            info.Built = CanDispatch(*info.Command, info.Datum);
            if (info.Built) {
                // Taken out as plain values because info is local to this call, while the
                // connected handler lives as long as the action.
                const TEditorCommand command = *info.Command;
                const TCommandData datum = info.Datum;
                connect(action, &QAction::triggered, this,
                        [this, command, datum] { ProcessActionCommand(command, datum); });
            }
            break;
        case TRowKind::Direct:
            info.Direct = true;
            info.Built = direct.contains(name);
            if (info.Built)
                connect(action, &QAction::triggered, this, direct.value(name));
            break;
        // Nothing is connected yet. For the group rows of the main table,
        // AssignDummyActionHandlers does that after all the tables have been built.
        case TRowKind::Group:
            break;
        case TRowKind::NoHandler:
            info.Built = false;
            break;
        }
        // Checked states belong to the refresh; an AutoCheck action without its work keeps its mark.
        if (!info.Built || (ARow.Flags & OFF))
            action->setEnabled(false);
        if (ARow.Kind == TRowKind::Group || (ARow.Tag == 999 && ARow.Kind != TRowKind::Forward))
            action->setProperty("Tag", 999);
        // A window shortcut fires only if its action belongs to a widget. Adding it to the window
        // makes the keys work for actions that stand in no menu or toolbar.
        addAction(action);
        // Names have to be unique over all four tables: a second action of the same name would
        // replace the first in this lookup, although both would remain in their lists.
        FActionsByName.insert(name, action);
        FActionInfo.emplace(action, info);
        AList << action;
    };
    // The order of these four loops fixes the image numbers, so changing it would give the actions
    // other ImageIndex values.
    for (const TActionRow &row : ActionRows)
        build(row, FActionList);
    for (const TActionRow &row : SideBarRows)
        build(row, FActionListSideBar);
    for (const TActionRow &row : PDFRows)
        build(row, FActionListPDFium);
    for (const TActionRow &row : ImageViewRows)
        build(row, FActionListImageView);
    // The image and PDF views' toolbars run these through the document manager's buttons.
    AssignDummyActionHandlers();
}

// Deliberately empty: it gives an action without work of its own a target, so that it can count as
// built and be enabled.
void TMainForm::ActionDummyExecute() {}

// Gives the empty handler to the actions of the main list that are tagged 999 and have neither a
// working command nor a working direct handler. A GRP row, for example, has tag 999, no command
// and no direct mark, so it passes all the tests and ends up enabled.
void TMainForm::AssignDummyActionHandlers()
{
    for (QAction *action : FActionList) {
        // The "DummyHandler" mark makes a second call harmless: an action already treated is
        // skipped and not connected twice.
        if (action->property("Tag").toInt() != 999 || action->property("DummyHandler").toBool())
            continue;
        TActionInfo &info = FActionInfo[action];
        if (info.Command && info.Built)
            continue;
        if (info.Direct && info.Built)
            continue;
        connect(action, &QAction::triggered, this, &TMainForm::ActionDummyExecute);
        action->setProperty("DummyHandler", true);
        // Must be set together with the enabling below. If Built were false, the next refresh that
        // computes a state for this action would disable it again.
        info.Built = true;
        action->setEnabled(true);
    }
}

// AForce overrides just the option for automatic selection. Without an editor, an open directory
// or a file name the method still returns without doing anything.
void TMainForm::SelectActiveFileInDirectory(bool AForce)
{
    if (!AForce && !OptionsContainer()->DirAutoSelect())
        return;
    if (!FEditor || !FDirectory || !FDirectory->IsAnyDirectory())
        return;
    // The document's own full name: the caption form drops extensions and a trailing "~", and would
    // name another file or none.
    const QString filename = FEditor->ActiveFullFilename();
    if (filename.isEmpty())
        return;
    // When the pane leaves out other branches, the bare file name is passed for selection;
    // otherwise the drive and the whole path are. For /work/src/a.txt that is "a.txt" in the first
    // case and the full path in the second.
    if (FDirectory->ExcludeOtherBranches())
        FDirectory->SelectFile(QFileInfo(filename).fileName());
    else
        FDirectory->OpenPath(DriveOfPath(filename), filename, false);
}

void TMainForm::ShowSearchForFiles()
{
    const QString path = DirectorySelectedPath();
    // Besides an empty selection, this refuses very short paths, which lie near the root: "/usr"
    // has 4 characters and brings the message, "/home" has 5 and goes on to the search.
    if (path.size() < 5) {
        // The text stands among the language module's messages; it is shown as an error.
        CreateMessageDialogForm(QString(),
                                LanguageDataModule->GetMessage(QStringLiteral("SelectFilePathFromDirectory")),
                                TMsgDlgType::mtError, {TMsgDlgBtn::mbOK})
            ->ShowModal();
        return;
    }
    if (OnShowSearchForFiles)
        OnShowSearchForFiles(path);
}

void TMainForm::ToggleOutputPane()
{
    // isVisible is true only when the pane and all its parents are shown. The same value goes to
    // the pane and its splitter, so no loose splitter remains when the pane is hidden.
    const bool visible = !PanelOutput->isVisible();
    PanelOutput->setVisible(visible);
    SplitterHorizontal->setVisible(visible);
}

// Lets the user pick a command file and hands its path to the same callback that
// ActionFileRunCommandFile uses, but without saving or reading the active document.
void TMainForm::RunCommandFileFromDialog()
{
    QFileDialog dialog(this);
    dialog.setNameFilter(QStringLiteral("Command files (*.cf)"));
    dialog.setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("Open")));
    dialog.setDefaultSuffix(QStringLiteral("cf"));
    QString folder = DirectorySelectedPath();
    // Starts in the folder selected in the directory pane, or in the process's current directory
    // if nothing is selected there.
    dialog.setDirectory(folder.isEmpty() ? QDir::currentPath() : folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() || !OnRunCommandFile)
        return;
    // A failure of the run is shown as a message and does not travel on into the event loop, from
    // which this handler is called. Exceptions not derived from std::exception are not caught
    // here.
    try {
        OnRunCommandFile(dialog.selectedFiles().first());
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }
}
