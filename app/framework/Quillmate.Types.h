#pragma once
// The types the main window, the document managers, the settings object, the options dialog and the
// panes exchange. Ordinals of the enumerations are stored and compared: members keep their order.

#include "editor/model/Wrenpad.Types.h"
#include "platform/Keys.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class TWrenpad;

// The application commands; every action and textual command that goes through the main window's
// dispatcher is one of these.
enum class TEditorCommand {
    ecAbout,
    ecActivePage,
    ecBSONToJSON,
    ecCharacterMap,
    ecCheckForUpdates,
    ecClear,
    ecClearBookmarks,
    ecCloseDirectory,
    ecCollapseAll,
    ecCollapseAllDownFromSelectedLine,
    ecCollapseAllUpFromSelectedLine,
    ecCollapseLine,
    ecCommandPromptProperties,
    ecConvert,
    ecCopy,
    ecCopyWithLineNumbers,
    ecCut,
    ecDecode,
    ecDecreaseIndent,
    ecDecryptAES,
    ecDeleteBeginningOfLine,
    ecDeleteCharForward,
    ecDeleteComments,
    ecDeleteDuplicateLines,
    ecDeleteEmptyLines,
    ecDeleteEndOfLine,
    ecDeleteLine,
    ecDeleteWhitespace,
    ecDeleteWhitespaceBackward,
    ecDeleteWhitespaceForward,
    ecDeleteWord,
    ecDeleteWordBackward,
    ecDeleteWordForward,
    ecDirectoryDeleteSelected,
    ecDirectoryFileProperties,
    ecDirectoryFindInFiles,
    ecDirectoryNewFolder,
    ecDirectoryOpen,
    ecDirectoryRefresh,
    ecDirectoryRename,
    ecDirectoryShowContextMenu,
    ecEasterEgg,
    ecEditDirectory,
    ecEditorZoom,
    ecEncode,
    ecEncryptAES,
    ecExit,
    ecExpandAll,
    ecExpandAllDownFromSelectedLine,
    ecExpandAllUpFromSelectedLine,
    ecExpandLine,
    ecFavourite,
    ecFavouriteProperties,
    ecFileClose,
    ecFileCloseAll,
    ecFileCloseAllOther,
    ecFileCloseModified,
    ecFileCloseSelected,
    ecFileCloseUnmodified,
    ecFileInfo,
    ecFileNew,
    ecFileNext,
    ecFileOpen,
    ecFileOpenInBrowser,
    ecFilePrevious,
    ecFileProperties,
    ecFileReload,
    ecFileSave,
    ecFileSaveAll,
    ecFileSaveAs,
    ecFileSearchClose,
    ecFileToggleCanClose,
    ecFileToggleReadOnly,
    ecFileToggleSearch,
    ecFindAll,
    ecFindDuplicates,
    ecFindInFiles,
    ecFindNext,
    ecFindPrevious,
    ecFoldingNext,
    ecFoldingPrevious,
    ecFormatFile,
    ecGoToBookmark,
    ecGoToLine,
    ecGoToMatchingPair,
    ecGoToNextBookmark,
    ecGoToPreviousBookmark,
    ecHTMLExport,
    ecImageViewRotateClockwise,
    ecImageViewRotateCounterClockwise,
    ecImageViewZoomIn,
    ecImageViewZoomOut,
    ecImageViewZoomToFit,
    ecIncreaseIndent,
    ecInsertBackspace,
    ecInsertChar,
    ecInsertControlCharacter,
    ecInsertDateTime,
    ecInsertGUID,
    ecInsertHexColor,
    ecInsertLine,
    ecInsertLineBreak,
    ecInsertMode,
    ecInsertNull,
    ecInsertTab,
    ecInsertTag,
    ecInsertText,
    ecJSONToBSON,
    ecJSONToXML,
    ecJoinText,
    ecLanguageEditor,
    ecLicence,
    ecLineBreaks,
    ecLineWrap,
    ecMacroOpen,
    ecMacroPause,
    ecMacroPlayback,
    ecMacroPlaybackUntilEndOfFile,
    ecMacroRecord,
    ecMacroReopenFile,
    ecMacroReopenProperties,
    ecMacroSave,
    ecMacroStop,
    ecMarkdownBlockquote,
    ecMarkdownBold,
    ecMarkdownBulletList,
    ecMarkdownCodeBlock,
    ecMarkdownExport,
    ecMarkdownHeading,
    ecMarkdownHorizontalRule,
    ecMarkdownImage,
    ecMarkdownIndentDecrease,
    ecMarkdownIndentIncrease,
    ecMarkdownInlineCode,
    ecMarkdownItalic,
    ecMarkdownLink,
    ecMarkdownNumberList,
    ecMarkdownStrikethrough,
    ecMarkdownTable,
    ecMarkdownTaskList,
    ecMoveCaretBottom,
    ecMoveCaretDown,
    ecMoveCaretLeft,
    ecMoveCaretLineBegin,
    ecMoveCaretLineEnd,
    ecMoveCaretPageBottom,
    ecMoveCaretPageDown,
    ecMoveCaretPageLeft,
    ecMoveCaretPageRight,
    ecMoveCaretPageTop,
    ecMoveCaretPageUp,
    ecMoveCaretRight,
    ecMoveCaretTop,
    ecMoveCaretUp,
    ecMoveCaretX,
    ecMoveCaretY,
    ecMoveLinesDown,
    ecMoveLinesUp,
    ecMoveNextWord,
    ecMovePreviousWord,
    ecMoveSelection,
    ecOpenClipboardHistory,
    ecOptions,
    ecOutputBookmarks,
    ecOutputClose,
    ecOutputCloseAll,
    ecOutputCloseAllOther,
    ecOutputCloseSelected,
    ecOutputCollapseAll,
    ecOutputCopySelectedToClipboard,
    ecOutputCopyToClipboard,
    ecOutputExpandAll,
    ecOutputOpenFiles,
    ecOutputOpenSelectedFiles,
    ecOutputRefresh,
    ecOutputSelection,
    ecOverwriteMode,
    ecPDFFindNext,
    ecPDFFindPrevious,
    ecPDFNextPage,
    ecPDFPreviousPage,
    ecPDFPrint,
    ecPDFRotatePageClockwise,
    ecPDFRotatePageCounterClockwise,
    ecPDFSaveAs,
    ecPDFSearchClose,
    ecPDFToggleSearch,
    ecPDFZoomIn,
    ecPDFZoomOut,
    ecPaste,
    ecPowerShellProperties,
    ecPrint,
    ecPrintPreview,
    ecRedo,
    ecRefreshXMLTree,
    ecReopenFile,
    ecReopenProperties,
    ecReplace,
    ecSFTPConnect,
    ecSFTPDisconnect,
    ecSFTPDownloadFile,
    ecSFTPEdit,
    ecSFTPUploadFile,
    ecScrollDown,
    ecScrollLeft,
    ecScrollRight,
    ecScrollUp,
    ecSelectActiveFileForTextCompare,
    ecSelectActiveFileFromDirectory,
    ecSelectAll,
    ecSelectionCaretX,
    ecSelectionCaretY,
    ecSelectionDown,
    ecSelectionEditorBottom,
    ecSelectionEditorTop,
    ecSelectionLeft,
    ecSelectionLineBegin,
    ecSelectionLineEnd,
    ecSelectionPageBottom,
    ecSelectionPageDown,
    ecSelectionPageLeft,
    ecSelectionPageRight,
    ecSelectionPageTop,
    ecSelectionPageUp,
    ecSelectionRight,
    ecSelectionUp,
    ecSelectionWord,
    ecSelectionWordLeft,
    ecSelectionWordRight,
    ecSendFeedback,
    ecShortcuts,
    ecSortAsc,
    ecSortDesc,
    ecSortRandom,
    ecSpacesToTabs,
    ecSpeakingPause,
    ecSpeakingStart,
    ecSpeakingStop,
    ecSpellCheckFindNextError,
    ecSpellCheckFindPreviousError,
    ecSplitText,
    ecTabsToSpaces,
    ecTextCompare,
    ecToggleBlockComment,
    ecToggleBookmark,
    ecToggleBookmarkList,
    ecToggleCase,
    ecToggleColorSelection,
    ecToggleDirectory,
    ecToggleEncodingSelection,
    ecToggleFullScreen,
    ecToggleHexEditor,
    ecToggleHighlighterSelection,
    ecToggleLayout,
    ecToggleLineComment,
    ecToggleLineNumbers,
    ecToggleMainMenu,
    ecToggleMenuBar,
    ecToggleMinimap,
    ecToggleMoveCaretAtTheEndAfterReload,
    ecToggleOutput,
    ecToggleReloadAutomatically,
    ecToggleRollOutMenu,
    ecToggleRuler,
    ecToggleSelectionMode,
    ecToggleSidebarMenu,
    ecToggleSimpleMode,
    ecToggleSkinSelector,
    ecToggleSpecialChars,
    ecToggleSpellCheck,
    ecToggleSplit,
    ecToggleStatusBar,
    ecToggleSyncEdit,
    ecToggleTitleBarApplicationName,
    ecToggleTitleBarFavourite,
    ecToggleTitleBarFavouriteList,
    ecToggleTitleBarFileList,
    ecToggleTitleBarFilename,
    ecToggleTitleBarMagnifier,
    ecToggleTitleBarOptions,
    ecToggleToolbar,
    ecToggleTrimTrailingSpaces,
    ecToggleWordWrap,
    ecToggleXMLTree,
    ecTranslate,
    ecTrimBoth,
    ecTrimLeft,
    ecTrimRight,
    ecUndo,
    ecValidateXML,
    ecViewFiles,
    ecVisitHomepage,
    ecXMLToJSON,
};
constexpr int EditorCommandCount = static_cast<int>(TEditorCommand::ecXMLToJSON) + 1;

// The data of ecFormatFile and of the "FormatFile" textual command.
enum class TFormatType {
    ftJSON,      // minified
    ftJSON2,     // indented by 2 spaces
    ftJSON3,     // by 3
    ftJSON4,     // by 4
    ftSQL,       // through the SQL formatter
    ftXML,       // pretty-printed
    ftXMLMinify, // line breaks between tags removed
    ftNone
};

// The AI service chosen by the AIChatAPI setting.
enum class TAIChatAPI { caOpenAI, caDeepSeek, caAIML };

// One completion snippet.
struct TSnippetRecord
{
    QString Description;
    // -1: offered in the completion list only; 0: its keyword and Enter insert it; 1: keyword and Space.
    std::int8_t ExecuteWith = -1;
    QString GroupName;
    QString HighlighterName; // empty: every highlighter
    QString Keyword;
    bool PositionActive = false;
    TWrenpadViewPosition Position{1, 1}; // relative to the inserted text
    bool SelectionActive = false;
    TWrenpadViewPosition SelectionFrom{1, 1};
    TWrenpadViewPosition SelectionTo{1, 1};
    TShortCut ShortCut = 0;
    QStringList Snippet; // the lines inserted; the last has no line break after it
};

// One user-defined line highlight.
struct THighlightLineRecord
{
    QString Background; // colour text: a colour constant name such as "clNone", or a number
    QString Foreground;
    QString HighlighterName; // empty: every highlighter
    bool IgnoreCase = false;
    QString Pattern;
};

// The node data of the output pane's result trees.
struct TOutputRec
{
    std::uint8_t Level = 0; // 0 a file node, 1 a hit line under it, 2 a message node
    QString Filename;
    int Line = 0;
    int Character = 0;
    // Where the hit begins within Text as shown (differs from Character when the line was shortened).
    std::uint32_t TextCharacter = 0;
    QString Text;
    QString SearchString;
    int Length = 0;
};

// One external tool.
struct TExecuteItem
{
    QString Filename;
    QString WorkingDirectory;
    QString Parameters; // with their placeholders
    QString Shortcut;   // shortcut text
    bool SaveActiveFile = false;
    bool ShowOutput = false; // capture the program's output into an output tab
};

// The output pane asks its owner to open all the given files.
using TOpenAllEvent = std::function<void(QStringList &AFilenames)>;
// The directory pane asks its owner for an output tab with that caption and gets back the editor
// control to write into.
using TAddOutputEvent = std::function<void(const QString &ACaption, TWrenpad *&AEditor)>;

// An action offered by the menu-bar, roll-out-menu and toolbar item editors.
class TActionUsed
{
public:
    TActionUsed();
    ~TActionUsed();
    TActionUsed(const TActionUsed &) = delete;
    TActionUsed &operator=(const TActionUsed &) = delete;

    QAction *Action() const { return FAction.get(); }
    bool Used = false; // already placed

private:
    std::unique_ptr<QAction> FAction; // no owner
};

using TArrayOfString = QStringList;

// Button-bar item name to the menu that drops down from it; filled by the main window.
extern QHash<QString, QMenu *> DropdownMenus;
// Menu-bar tab sheet name ("TabSheetFile") to its caption in the current language.
extern QHash<QString, QString> MenuBarTabCaptions;
