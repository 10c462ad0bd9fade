// The textual command language: the word table, the parser of one command text, its parameter
// readers and word lists, and the error lines it writes.

#include "app/mainwindow/Quillmate.Form.Main.CommandLanguage.h"

#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <limits>

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace commandlanguage {

namespace {

using enum TCommandParameter;
using enum TCommandDataRule;
using enum TCommandWordList;
using enum TEditorCommand;

// Wraps an enumerator for the optional command field of a row. A row that holds std::nullopt there
// must carry drSpecial, because RunWord dereferences the field for every other rule.
constexpr std::optional<TEditorCommand> ec(TEditorCommand ACommand)
{
    return ACommand;
}

// A word that follows the rule: the command of its name, no parameter, no datum.
#define W(Name, Description)                                                                                 \
    TCommandWord                                                                                             \
    {                                                                                                        \
        u"" #Name, cpNone, TEditorCommand::ec##Name, drNone, wlNone, 0, u"", u"" Description                 \
    }

// clang-format off
const TCommandWord WordTable[] = {
    W(About, "Display information about Quillmate"),
    W(CharacterMap, "Insert characters to the active file by double-clicking"),
    W(CheckForUpdates, "Check for updates"),
    W(Clear, "Clear the text of the active file"),
    W(ClearBookmarks, "Clear bookmarks"),
    {u"ClickButton", cpPlain, std::nullopt, drSpecial, wlNone, 0, u"ClickButton(button)", u"Click a button. button = OK|Cancel|Yes|No|YesToAll"},
    {u"ClipboardCopy", cpNone, ec(ecCopy), drNone, wlNone, 0, u"", u"Copy the selection and put it on the clipboard"},
    {u"ClipboardCopyWithLineNumbers", cpNone, ec(ecCopyWithLineNumbers), drNone, wlNone, 0, u"", u"Copy the selection and put it on the clipboard"},
    {u"ClipboardCut", cpNone, ec(ecCut), drNone, wlNone, 0, u"", u"Cut the selection and put it on the clipboard"},
    {u"ClipboardPaste", cpNone, ec(ecPaste), drNone, wlNone, 0, u"", u"Paste the clipboard to the caret position"},
    W(CommandPromptProperties, "Edit the command prompt items"),
    W(Convert, "Convert between numerical units"),
    {u"Decode", cpPlain, ec(ecDecode), drKnown, wlCoding, 0, u"Decode(coding)", u"Decode text. coding = ASCIIDecimal|Base32|Base64|Base85|Base91|Base128|Base256|Base1024|Base4096|Base64WithLineBreaks|Binary|Hex|HexWithoutSpaces|HTML|Octal|Rotate5|Rotate13|Rotate18|Rotate47|URL"},
    W(DecreaseIndent, "Decrease indent"),
    W(DecryptAES, "Decrypt AES"),
    W(DeleteBeginningOfLine, "Delete beginning of line"),
    W(DeleteCharForward, "Delete the character after the caret"),
    W(DeleteComments, "Delete comments"),
    W(DeleteDuplicateLines, "Delete duplicate lines"),
    W(DeleteEmptyLines, "Delete empty lines"),
    W(DeleteEndOfLine, "Delete end of line"),
    W(DeleteLine, "Delete line"),
    W(DeleteWhitespace, "Remove all whitespace from selected text"),
    W(DeleteWhitespaceBackward, "Delete whitespace backward"),
    W(DeleteWhitespaceForward, "Delete whitespace forward"),
    W(DeleteWord, "Delete word"),
    W(DeleteWordBackward, "Delete word backward"),
    W(DeleteWordForward, "Delete word forward"),
    {u"DirectoryClose", cpNone, ec(ecCloseDirectory), drNone, wlNone, 0, u"", u"Close the active directory tab"},
    W(DirectoryDeleteSelected, "Delete the selected file or folder of the directory"),
    {u"DirectoryEdit", cpNone, ec(ecEditDirectory), drNone, wlNone, 0, u"", u"Edit the active directory tab"},
    W(DirectoryFileProperties, "See the file properties"),
    W(DirectoryFindInFiles, "Search for a string in multiple files"),
    W(DirectoryNewFolder, "Create a new folder in the selected directory"),
    W(DirectoryOpen, "Open a directory to a new tab"),
    W(DirectoryRefresh, "Refresh the directory"),
    W(DirectoryRename, "Rename the selected file or folder of the directory"),
    W(DirectoryShowContextMenu, "Show the context menu of the selected file or folder"),
    W(EasterEgg, "Show easter egg"),
    {u"Encode", cpPlain, ec(ecEncode), drKnown, wlCoding, 0, u"Encode(coding)", u"Encode text. coding = ASCIIDecimal|Base32|Base64|Base85|Base91|Base128|Base256|Base1024|Base4096|Base64WithLineBreaks|Binary|Hex|HexWithoutSpaces|HTML|Octal|Rotate5|Rotate13|Rotate18|Rotate47|URL"},
    W(EncryptAES, "Encrypt AES"),
    W(Exit, "Quit the application"),
    W(FavouriteProperties, "Edit the favourite files"),
    W(FileClose, "Close the active file"),
    W(FileCloseModified, "Close all modified files"),
    W(FileCloseSelected, "Close the selected files"),
    W(FileCloseUnmodified, "Close all unmodified files"),
    {u"FileClose\u00c4ll", cpNone, ec(ecFileCloseAll), drNone, wlNone, 0, u"", u"Close all files"},
    {u"FileClose\u00c4llOther", cpNone, ec(ecFileCloseAllOther), drNone, wlNone, 0, u"", u"Close all other files"},
    W(FileInfo, "Show information about the active file"),
    W(FileNew, "Create a new file"),
    W(FileNext, "Go to next page"),
    {u"FileOpen", cpQuoted, ec(ecFileOpen), drNameOrNil, wlNone, 0, u"FileOpen(\"filename\")", u"Open an existing file"},
    W(FileOpenInBrowser, "Open the active file in the default browser"),
    W(FilePrevious, "Go to previous page"),
    W(FileProperties, "See the file properties"),
    W(FileReload, "Reload the active file"),
    W(FileSave, "Save the active file"),
    W(FileSaveAll, "Save all modified files"),
    {u"FileSaveAs", cpQuoted, ec(ecFileSaveAs), drNameOrNil, wlNone, 0, u"FileSaveAs(\"filename\")", u"Save the active file with a new name"},
    W(FileSearchClose, "Close the search panel"),
    W(FileToggleCanClose, "Toggle whether the tab can be closed or not"),
    W(FileToggleReadOnly, "Toggle whether the active file is read only or not"),
    W(FileToggleSearch, "Toggle the search panel"),
    W(FindAll, "Find all occurrences of the search text"),
    W(FindDuplicates, "Find duplicate lines"),
    W(FindInFiles, "Search for a string in multiple files"),
    W(FindNext, "Find next occurrence"),
    W(FindPrevious, "Find previous occurrence"),
    {u"FoldingCollapseAll", cpNone, ec(ecCollapseAll), drNone, wlNone, 0, u"", u"Collapse all"},
    {u"FoldingCollapseAllDownFromSelectedLine", cpNone, ec(ecCollapseAllDownFromSelectedLine), drNone, wlNone, 0, u"", u"Collapse all down from selected line"},
    {u"FoldingCollapseAllUpFromSelectedLine", cpNone, ec(ecCollapseAllUpFromSelectedLine), drNone, wlNone, 0, u"", u"Collapse all up from selected line"},
    {u"FoldingCollapseLine", cpNone, ec(ecCollapseLine), drNone, wlNone, 0, u"", u"Collapse line"},
    {u"FoldingExpandAll", cpNone, ec(ecExpandAll), drNone, wlNone, 0, u"", u"Expand all"},
    {u"FoldingExpandAllDownFromSelectedLine", cpNone, ec(ecExpandAllDownFromSelectedLine), drNone, wlNone, 0, u"", u"Expand all down from selected line"},
    {u"FoldingExpandAllUpFromSelectedLine", cpNone, ec(ecExpandAllUpFromSelectedLine), drNone, wlNone, 0, u"", u"Expand all up from selected line"},
    {u"FoldingExpandLine", cpNone, ec(ecExpandLine), drNone, wlNone, 0, u"", u"Expand line"},
    W(FoldingNext, "Go to next fold"),
    W(FoldingPrevious, "Go to previous fold"),
    {u"FormatFile", cpPlain, ec(ecFormatFile), drKnown, wlFormat, 0, u"FormatFile(format)", u"Format text. format = JSON|JSON2|JSON3|JSON4|SQL|XML|XMLMinify"},
    {u"GoToBookmark", cpInteger, ec(ecGoToBookmark), drAlways, wlNone, 0, u"GoToBookmark(bookmark)", u"Go to bookmark. bookmark = 1..9"},
    W(GoToLine, "Go to line"),
    W(GoToMatchingPair, "Go to matching pair"),
    W(GoToNextBookmark, "Go to next bookmark"),
    W(GoToPreviousBookmark, "Go to previous bookmark"),
    {u"HTMLExport", cpQuoted, ec(ecHTMLExport), drNotEmpty, wlNone, 0, u"HTMLExport(\"filename\")", u"Export file to HTML"},
    W(ImageViewRotateClockwise, "Image view rotate clockwise"),
    W(ImageViewRotateCounterClockwise, "Image view rotate counterclockwise"),
    W(ImageViewZoomIn, "Image view zoom in"),
    W(ImageViewZoomOut, "Image view zoom out"),
    W(IncreaseIndent, "Increase indent"),
    W(InsertBackspace, "Insert backspace"),
    {u"InsertChar", cpPlain, ec(ecInsertControlCharacter), drSpecial, wlNone, 0, u"InsertChar(\"character\")", u"Insert character"},
    {u"InsertControlCharacter", cpPlain, ec(ecInsertControlCharacter), drKnown, wlControlCharacter, 0, u"InsertControlCharacter(character)", u"Insert control character. character = ACK|BS|BEL|CAN|CR|DLE|DC1|DC2|DC3|DC4|EM|ETX|EOT|ETB|ENQ|ESC|FS|FF|GS|LF|LS|NAK|NEL|NUL|PS|RS|SI|SO|SOH|STX|SYN|US|VT|ZWSP"},
    W(InsertDateTime, "Insert date and time"),
    W(InsertGUID, "Insert GUID"),
    W(InsertHexColor, "Insert a color as hex value"),
    W(InsertLine, "Insert an empty line"),
    W(InsertLineBreak, "Insert line break"),
    W(InsertMode, "Set insert mode"),
    W(InsertNull, "Insert null character"),
    W(InsertTab, "Insert tab character"),
    W(InsertTag, "Insert a tag pair around the selection"),
    {u"InsertText", cpQuoted, ec(ecInsertText), drAlways, wlNone, 0, u"InsertText(\"text\")", u"Insert text"},
    {u"JoinText", cpPlain, ec(ecJoinText), drAlways, wlNone, 0, u"JoinText(separator)", u"Join text with separator"},
    W(LanguageEditor, "Open the language editor"),
    {u"LineWrap", cpInteger, ec(ecLineWrap), drAlways, wlNone, 0, u"", u"Wrap lines with width"},
    {u"MacroOpen", cpQuoted, ec(ecMacroOpen), drNotEmpty, wlNone, 0, u"MacroOpen(\"filename\")", u"Open an existing macro"},
    W(MacroPause, "Pause or resume macro recording"),
    W(MacroPlayback, "Play back the macro"),
    W(MacroPlaybackUntilEndOfFile, "Play back the macro until the end of the file"),
    W(MacroRecord, "Start recording a macro"),
    {u"MacroSave", cpQuoted, ec(ecMacroSave), drNotEmpty, wlNone, 0, u"MacroSave(\"filename\")", u"Save the macro with a new name"},
    W(MacroStop, "Stop recording the macro"),
    W(MoveCaretBottom, "Move caret to bottom"),
    W(MoveCaretDown, "Move caret to down"),
    W(MoveCaretLeft, "Move caret to left"),
    W(MoveCaretLineBegin, "Move caret to line begin"),
    W(MoveCaretLineEnd, "Move caret to line end"),
    W(MoveCaretPageBottom, "Move caret to page bottom"),
    W(MoveCaretPageDown, "Move caret to page down"),
    W(MoveCaretPageLeft, "Move caret to page left"),
    W(MoveCaretPageRight, "Move caret to page right"),
    W(MoveCaretPageTop, "Move caret to page top"),
    W(MoveCaretPageUp, "Move caret to page up"),
    W(MoveCaretRight, "Move caret to right"),
    W(MoveCaretTop, "Move caret to top"),
    W(MoveCaretUp, "Move caret to up"),
    {u"MoveCaretX", cpInteger, ec(ecMoveCaretX), drAboveZero, wlNone, 0, u"MoveCaretX(position)", u"Move caret to X position"},
    {u"MoveCaretY", cpInteger, ec(ecMoveCaretY), drAboveZero, wlNone, 0, u"MoveCaretY(position)", u"Move caret to Y position"},
    W(MoveLinesDown, "Move selected lines down"),
    W(MoveLinesUp, "Move selected lines up"),
    W(MoveNextWord, "Move caret to next word"),
    W(MovePreviousWord, "Move caret to previous word"),
    {u"MoveSelection", cpPlain, ec(ecMoveSelection), drKnown, wlDirection, 0, u"MoveSelection(direction)", u"Move selection. direction = Up|Down|Left|Right"},
    W(OpenClipboardHistory, "Open clipboard history"),
    W(Options, "Show the options dialog"),
    W(OutputClose, "Close the active output tab"),
    W(OutputCloseAll, "Close all output tabs"),
    W(OutputCloseAllOther, "Close all other output tabs"),
    W(OutputCloseSelected, "Close the selected output tabs"),
    W(OutputCollapseAll, "Collapse all"),
    W(OutputCopySelectedToClipboard, "Copy the selected search results to the clipboard"),
    W(OutputCopyToClipboard, "Copy the search results to the clipboard"),
    W(OutputExpandAll, "Expand all"),
    W(OutputOpenFiles, "Open all files of the search results"),
    W(OutputOpenSelectedFiles, "Open the selected files of the search results"),
    W(OutputRefresh, "Refresh current search"),
    {u"OutputSelectAll", cpNone, ec(ecOutputSelection), drFixed, wlNone, 2, u"", u"Select all search results"},
    {u"OutputUnselectAll", cpNone, ec(ecOutputSelection), drFixed, wlNone, 0, u"", u"Unselect all search results"},
    W(OverwriteMode, "Set overwrite mode"),
    W(PDFFindNext, "Find next occurrence in PDF"),
    W(PDFFindPrevious, "Find previous occurrence in PDF"),
    W(PDFNextPage, "Go to next PDF page"),
    W(PDFPreviousPage, "Go to previous PDF page"),
    W(PDFRotatePageClockwise, "Rotate PDF page clockwise"),
    W(PDFRotatePageCounterClockwise, "Rotate PDF page counterclockwise"),
    W(PDFSearchClose, "Close the PDF search panel"),
    W(PDFToggleSearch, "Toggle the PDF search panel"),
    W(PDFZoomIn, "Zoom in PDF"),
    W(PDFZoomOut, "Zoom out PDF"),
    W(PowerShellProperties, "Edit the PowerShell items"),
    W(Print, "Print the active file"),
    W(PrintPreview, "Show print preview of the active file"),
    W(Redo, "Redo the last undone action"),
    W(RefreshXMLTree, "Refresh XML tree"),
    W(ReopenProperties, "Edit the reopen files"),
    W(Replace, "Replace text"),
    W(ScrollDown, "Scroll down"),
    W(ScrollLeft, "Scroll left"),
    W(ScrollRight, "Scroll right"),
    W(ScrollUp, "Scroll up"),
    W(SelectActiveFileForTextCompare, "Open text compare with active file selected for it"),
    W(SelectActiveFileFromDirectory, "Select the active file from directory"),
    {u"SelectActiveMenuPage", cpPlain, ec(ecActivePage), drSpecial, wlMenuPage, 0, u"SelectActiveMenuPage(page)", u"Select active menu page. page = File|Edit|Search|View|Tools|Help"},
    W(SelectAll, "Select all text"),
    {u"SelectionCaretX", cpInteger, ec(ecSelectionCaretX), drAboveZero, wlNone, 0, u"SelectionCaretX(position)", u"Move caret with selection to X position"},
    {u"SelectionCaretY", cpInteger, ec(ecSelectionCaretY), drAboveZero, wlNone, 0, u"SelectionCaretY(position)", u"Move caret with selection to Y position"},
    W(SelectionDown, "Move caret with selection to down"),
    W(SelectionEditorBottom, "Move caret with selection to editor bottom"),
    W(SelectionEditorTop, "Move caret with selection to editor top"),
    W(SelectionLeft, "Move caret with selection to left"),
    W(SelectionLineBegin, "Move caret with selection to line begin"),
    W(SelectionLineEnd, "Move caret with selection to line end"),
    W(SelectionPageBottom, "Move caret with selection to page bottom"),
    W(SelectionPageDown, "Move caret with selection to page down"),
    W(SelectionPageLeft, "Move caret with selection to page left"),
    W(SelectionPageRight, "Move caret with selection to page right"),
    W(SelectionPageTop, "Move caret with selection to page top"),
    W(SelectionPageUp, "Move caret with selection to page up"),
    W(SelectionRight, "Move caret with selection to right"),
    W(SelectionUp, "Move caret with selection to up"),
    W(SelectionWord, "Move caret with selection to word"),
    W(SelectionWordLeft, "Move caret with selection to word left"),
    W(SelectionWordRight, "Move caret with selection to word right"),
    {u"SendFeedback", cpNone, ec(ecSendFeedback), drNone, wlNone, 0, u"", u"Send feedback to feedback@quillmate.org"},
    W(SFTPConnect, "Show SFTP connect dialog"),
    W(SFTPDisconnect, "Disconnect the SFTP connection"),
    W(SFTPDownloadFile, "Download the selected file from the SFTP server"),
    W(SFTPEdit, "Show SFTP connect dialog"),
    W(SFTPUploadFile, "Upload the active file to the SFTP server"),
    W(Shortcuts, "Show keyboard shortcuts"),
    {u"ShowOutputBookmarks", cpNone, ec(ecOutputBookmarks), drNone, wlNone, 0, u"", u"Show bookmarks in output"},
    {u"Sleep", cpInteger, std::nullopt, drSpecial, wlNone, 0, u"Sleep(ms)", u"Delay program execution for a specified number of milliseconds"},
    W(SortAsc, "Sort lines ascending"),
    W(SortDesc, "Sort lines descending"),
    W(SortRandom, "Sort lines randomly"),
    W(SpacesToTabs, "Convert spaces to tabs"),
    W(SpeakingPause, "Pause or resume speaking"),
    W(SpeakingStart, "Speak the text"),
    W(SpeakingStop, "Stop speaking"),
    W(SpellCheckFindNextError, "Find next spelling error"),
    W(SpellCheckFindPreviousError, "Find previous spelling error"),
    {u"SplitText", cpPlain, ec(ecSplitText), drAlways, wlNone, 0, u"SplitText(separator)", u"Split text with separator"},
    W(TabsToSpaces, "Convert tabs to spaces"),
    W(TextCompare, "Show Text compare"),
    W(ToggleBlockComment, "Toggle block comment"),
    {u"ToggleBookmark", cpInteger, ec(ecToggleBookmark), drAboveZero, wlNone, 0, u"ToggleBookmark(bookmark)", u"Toggle bookmark on active line. bookmark = 1..9"},
    W(ToggleBookmarkList, "Toggle bookmark list"),
    {u"ToggleCase", cpPlain, ec(ecToggleCase), drKnown, wlCase, 0, u"ToggleCase(case)", u"Toggle case. case = Upper|Lower|Alternating|Sentence|Title|Original|KeywordsUpper|KeywordsLower|KeywordsTitle"},
    W(ToggleColorSelection, "Toggle color selection"),
    W(ToggleDirectory, "Toggle directory pane"),
    W(ToggleEncodingSelection, "Toggle encoding selection"),
    W(ToggleFullScreen, "Toggle full screen"),
    W(ToggleHexEditor, "Toggle hex editor"),
    W(ToggleHighlighterSelection, "Toggle highlighter selection"),
    W(ToggleLayout, "Toggle layout"),
    W(ToggleLineComment, "Toggle line comment"),
    W(ToggleLineNumbers, "Toggle line numbers"),
    W(ToggleMainMenu, "Toggle main menu"),
    W(ToggleMenuBar, "Toggle menu bar"),
    {u"ToggleMiniMap", cpNone, ec(ecToggleMinimap), drNone, wlNone, 0, u"", u"Toggle minimap"},
    W(ToggleMoveCaretAtTheEndAfterReload, "Toggle move caret at the end after reload"),
    W(ToggleOutput, "Toggle output pane"),
    W(ToggleReloadAutomatically, "Toggle reload automatically"),
    W(ToggleRollOutMenu, "Toggle roll out menu"),
    W(ToggleRuler, "Toggle ruler"),
    W(ToggleSelectionMode, "Toggle selection mode"),
    W(ToggleSkinSelector, "Toggle skin selector"),
    W(ToggleSpecialChars, "Toggle special characters"),
    W(ToggleSpellCheck, "Toggle spell check"),
    W(ToggleSplit, "Toggle split"),
    W(ToggleStatusBar, "Toggle statusbar"),
    W(ToggleSyncEdit, "Toggle sync edit"),
    W(ToggleTitleBarApplicationName, "Toggle title bar application name"),
    W(ToggleTitleBarFavourite, "Toggle title bar favourite"),
    W(ToggleTitleBarFavouriteList, "Toggle title bar favourite list"),
    W(ToggleTitleBarFileList, "Toggle title bar file list"),
    W(ToggleTitleBarFilename, "Toggle title bar filename"),
    W(ToggleTitleBarMagnifier, "Toggle title bar magnifier"),
    W(ToggleTitleBarOptions, "Toggle title bar options"),
    W(ToggleToolbar, "Toggle toolbar"),
    W(ToggleTrimTrailingSpaces, "Toggle trim trailing spaces"),
    W(ToggleWordWrap, "Toggle word wrap"),
    W(ToggleXMLTree, "Toggle XML tree"),
    W(Translate, "Translate the selected text"),
    W(TrimBoth, "Trim leading and trailing spaces"),
    W(TrimLeft, "Trim leading spaces"),
    W(TrimRight, "Trim trailing spaces"),
    W(Undo, "Undo the last action"),
    W(ValidateXML, "Validate XML"),
    W(ViewFiles, "Search files from the selected directory and its subdirectories"),
    {u"VisitHomepage", cpNone, ec(ecVisitHomepage), drNone, wlNone, 0, u"", u"Visit Quillmate homepage - https://quillmate.org"},
    {u"ZoomEditor", cpInteger, ec(ecEditorZoom), drAlways, wlNone, 0, u"ZoomEditor(percentage)", u"Zoom text editor"},
};
// clang-format on
#undef W

// The position of a word is the number its command receives: Encode(Hex) finds Hex at index 11 and
// sends 11. Inserting or reordering a word shifts the numbers of those after it, so the order has
// to stay in step with whatever reads the datum of Decode and Encode.
const QStringView CodingWords[] = {u"ASCIIDecimal", u"Base32",  u"Base64",   u"Base85",
                                   u"Base91",       u"Base128", u"Base256",  u"Base1024",
                                   u"Base4096",     u"Base64WithLineBreaks", u"Binary", u"Hex",
                                   u"HexWithoutSpaces", u"HTML", u"Octal",   u"Rotate5",
                                   u"Rotate13",     u"Rotate18", u"Rotate47", u"URL"};
// Position is the value here too: JSON is 0, SQL is 4 and XMLMinify is 6. Words are compared
// whole, so JSON is not confused with JSON2.
const QStringView FormatWords[] = {u"JSON", u"JSON2", u"JSON3", u"JSON4", u"SQL", u"XML", u"XMLMinify"};
// Upper is 0 and KeywordsTitle is 8. A case word that is not in this list is dropped by RunWord
// without an error line.
const QStringView CaseWords[] = {u"Upper",    u"Lower",         u"Alternating",   u"Sentence",     u"Title",
                                 u"Original", u"KeywordsUpper", u"KeywordsLower", u"KeywordsTitle"};
// The directions count from 1: 0 is the member for none.
const QStringView DirectionWords[] = {u"Up", u"Down", u"Left", u"Right"};
// These words serve twice: their index is the page number handed to the MenuPage callback, and
// their spelling completes the names "TabSheet" and "RollOutPanel" by which MainFormCommandTarget
// looks up the page. Renaming one here breaks that lookup unless the control is renamed with it.
const QStringView MenuPageWords[] = {u"File", u"Edit", u"Search", u"View", u"Tools", u"Help"};

// Pairs the name a user may write with the character that goes into the text. The codes have gaps,
// so they are stored beside the names instead of being derived from a position as in the lists
// above.
struct TControlCharacter
{
    // Matched without regard to ASCII case, so esc and ESC give the same character.
    QStringView Name;
    // Fits one UTF-16 unit. WordListValue returns it as an int, which leaves -1 free to mean an
    // unknown name, and RunWord casts it back to a character.
    char16_t Code;
};
// U+001A stands for NUL in the line store and is written to files as NUL. Tab and space have no name.
const TControlCharacter ControlCharacters[] = {
    {u"SOH", 0x01}, {u"STX", 0x02}, {u"ETX", 0x03}, {u"EOT", 0x04}, {u"ENQ", 0x05}, {u"ACK", 0x06},
    {u"BEL", 0x07}, {u"BS", 0x08},  {u"LF", 0x0A},  {u"VT", 0x0B},  {u"FF", 0x0C},  {u"CR", 0x0D},
    {u"SO", 0x0E},  {u"SI", 0x0F},  {u"DLE", 0x10}, {u"DC1", 0x11}, {u"DC2", 0x12}, {u"DC3", 0x13},
    {u"DC4", 0x14}, {u"NAK", 0x15}, {u"SYN", 0x16}, {u"ETB", 0x17}, {u"CAN", 0x18}, {u"EM", 0x19},
    {u"NUL", 0x1A}, {u"ESC", 0x1B}, {u"FS", 0x1C},  {u"GS", 0x1D},  {u"RS", 0x1E},  {u"US", 0x1F},
    {u"NEL", 0x85}, {u"ZWSP", 0x200B}};

// Folds A to Z only and does not depend on the locale. A letter outside that range keeps its case,
// so in a word comparison it matches nothing but itself.
char16_t AsciiLower(char16_t AChar)
{
    // The distance between the cases is 32: Q is 0x51 and becomes 0x71, which is q.
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + (u'a' - u'A')) : AChar;
}

// Tests only the beginning; what follows the word is not looked at, so the bracket and the
// parameter are left to the readers below.
bool StartsWithWord(QStringView AText, QStringView AWord)
{
    // The length test has to come first, because first() requires that many characters to be
    // present.
    return AText.size() >= AWord.size() && SameWord(AText.first(AWord.size()), AWord);
}

// The text after the first "(" (all of it without one) up to the first ")" of that rest; empty
// without a ")".
QString ParenthesisContent(const QString &ACommand)
{
    // For Sleep(250) the bracket is at 5, so the start is 6, the closing bracket is found at 9 and
    // the result is the three characters 250.
    const qsizetype open = ACommand.indexOf(QLatin1Char('('));
    const qsizetype start = open < 0 ? 0 : open + 1;
    // Searching from the start position skips a closing bracket that stands before the opening
    // one. The first one after it ends the parameter, so a parameter read this way cannot contain
    // a closing bracket.
    const qsizetype close = ACommand.indexOf(QLatin1Char(')'), start);
    if (close < 0)
        return QString();
    return ACommand.mid(start, close - start);
}

// The text between the first "(\"" and the first "\")" after it; empty when either is missing.
QString QuotedContent(const QString &ACommand)
{
    // Without any double quote neither of the two marks searched for below can occur.
    if (!ACommand.contains(QLatin1Char('"')))
        return QString();
    const qsizetype open = ACommand.indexOf(QLatin1String("(\""));
    if (open < 0)
        return QString();
    // Steps over both characters of the opening mark, so that its quote cannot also serve as the
    // start of the closing one. In FileOpen("a.txt") the mark is at 8, the text runs from 10 and
    // the closing mark is at 15, which gives five characters.
    const qsizetype start = open + 2;
    // The quote and the bracket are searched as a pair, so a file name such as a (1).txt keeps its
    // own brackets.
    const qsizetype close = ACommand.indexOf(QLatin1String("\")"), start);
    if (close < 0)
        return QString();
    return ACommand.mid(start, close - start);
}

// Every error line of the parser goes through here. The sink is optional; without one the line
// goes to the console or, failing that, to an error message.
void Write(const std::function<void(const QString &)> &AWriteLine, const QString &ALine)
{
    // The test is needed because calling an empty std::function throws.
    if (AWriteLine)
        AWriteLine(ALine);
    else
        WriteConsoleLine(ALine);
}

// The word a text names: the words without a parameter by the whole text first, so that
// "FileOpenInBrowser" is never taken for FileOpen with a parameter; then the words with one by
// the start of the text.
const TCommandWord *FindWord(const QString &AText)
{
    // This pass compares the full text, so a parameterless word followed by anything more does not
    // match here.
    for (const TCommandWord &row : CommandWords())
        if (row.Parameter == cpNone && SameWord(AText, row.Word))
            return &row;
    // The first matching row in table order wins. No word with a parameter is at present the
    // beginning of another one, so at most one row can match; a new word that breaks this would
    // make the order of the table matter.
    for (const TCommandWord &row : CommandWords())
        if (row.Parameter != cpNone && StartsWithWord(AText, row.Word))
            return &row;
    // RunCommand takes the null as nothing to run.
    return nullptr;
}

// The button of that name on the dialog on top, or on the active window, clicked as a user would.
void ClickButton(const QString &AButton)
{
    // A modal dialog blocks input to the windows beneath it, so it is asked before the active
    // window.
    QWidget *form = QApplication::activeModalWidget();
    if (!form)
        form = QApplication::activeWindow();
    // With no active window of the application there is nothing to click, and the command ends
    // without an error line.
    if (!form)
        return;
    // ClickButton(OK) looks for an object named ButtonOK. Unlike the command words, this name is
    // compared with its case, so ok would not find it.
    const QString name = QStringLiteral("Button") + AButton;
    // findChild searches the descendants only, so the window itself is compared separately. The
    // cast gives null when the object of that name is not a button.
    QAbstractButton *button = form->objectName() == name ? qobject_cast<QAbstractButton *>(form) : nullptr;
    if (!button)
        button = form->findChild<QAbstractButton *>(name);
    // click() runs the connected slots before it returns, so the command lasts as long as the work
    // the button starts. A disabled button ignores it.
    if (button)
        button->click();
}

// The first character of InsertChar's parameter; a parameter in double quotes gives the character
// inside them, so that the command list's InsertChar("character") form works and InsertChar(")")
// can insert a parenthesis.
QString InsertCharText(const QString &ACommand, const QString &APlain)
{
    // The plain parameter ends at the first closing bracket. For InsertChar(")") it is therefore
    // just the opening quote, which is the sign to read the command again by its quoted form; that
    // reading gives the bracket.
    QString text = APlain;
    if (text.startsWith(QLatin1Char('"'))) {
        const QString quoted = QuotedContent(ACommand);
        // When the quoted form yields nothing, the plain text stays, so InsertChar(") inserts the
        // double quote itself.
        if (!quoted.isEmpty())
            text = quoted;
    }
    // Guards the access to the first character below. The caller sends no command for an empty
    // result.
    if (text.isEmpty())
        return QString();
    // A character outside the basic plane is kept whole.
    return text.left(text.at(0).isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate() ? 2 : 1);
}

// Carries out the rows whose rule is drSpecial, which RunWord passes on before it reads their
// command. A new row with that rule needs a branch here, otherwise running it has no effect.
void RunSpecial(const TCommandTarget &ATarget, const TCommandWord &ARow, const QString &ACommand,
                const std::function<void(const QString &)> &AWriteLine)
{
    // A target may leave ProcessCommand unset; the command is then parsed, and its error lines
    // written, without anything being executed.
    const auto process = [&](TEditorCommand ACommand_, const TCommandData &AData) {
        if (ATarget.ProcessCommand)
            ATarget.ProcessCommand(ACommand_, AData);
    };
    // The comparison can be exact, because the word comes from the table row and not from the text
    // the user wrote.
    if (ARow.Word == u"ClickButton") {
        ClickButton(GetTextParameter(ACommand, AWriteLine));
    } else if (ARow.Word == u"Sleep") {
        // On purpose without handling events: the next command runs on the state as it stands.
        const qint32 ms = GetIntegerParameter(ACommand);
        // Zero is also what an unreadable number gives. A negative value must not get through,
        // since the cast to an unsigned type would turn it into an enormous delay.
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    } else if (ARow.Word == u"SelectActiveMenuPage") {
        // An unknown page gives -1 and is still passed on, so that the callback can decide what it
        // means for the menu on show.
        const int page = WordListValue(wlMenuPage, GetTextParameter(ACommand, AWriteLine));
        // Three outcomes are kept apart: no value means no command is sent, a null pointer means
        // the command is sent without a datum, and an object is sent as the datum. Testing the
        // optional alone does not tell the last two apart.
        const std::optional<QObject *> control = ATarget.MenuPage ? ATarget.MenuPage(page) : std::nullopt;
        if (control)
            process(ecActivePage, *control ? TCommandData::OfObject(*control) : TCommandData());
    } else if (ARow.Word == u"InsertChar") {
        // The plain parameter is read first, so an empty pair of brackets has already produced its
        // error line by the time the character is found to be missing.
        const QString character = InsertCharText(ACommand, GetTextParameter(ACommand, AWriteLine));
        if (!character.isEmpty())
            process(ecInsertControlCharacter, TCommandData::OfText(character));
    }
}

// Turns a matched row into one call of ProcessCommand, or none. Parameter decides how the text is
// read and Rule decides whether the value is sent. ACommand is the text as RunCommand received it,
// since the readers find the brackets themselves.
void RunWord(const TCommandTarget &ATarget, const TCommandWord &ARow, const QString &ACommand,
             const std::function<void(const QString &)> &AWriteLine)
{
    // Has to stay ahead of the dereference below, because special rows may have no command.
    if (ARow.Rule == drSpecial) {
        RunSpecial(ATarget, ARow, ACommand, AWriteLine);
        return;
    }
    const TEditorCommand command = *ARow.Command;
    const auto process = [&](const TCommandData &AData) {
        if (ATarget.ProcessCommand)
            ATarget.ProcessCommand(command, AData);
    };
    switch (ARow.Parameter) {
    case cpNone:
        // Fixed lets two words share one command: OutputSelectAll sends ecOutputSelection with 2
        // and OutputUnselectAll sends it with 0.
        process(ARow.Rule == drFixed ? TCommandData::OfInteger(ARow.Fixed) : TCommandData());
        return;
    case cpInteger: {
        // A missing or unreadable number arrives as 0. Under drAlways it is sent all the same, so
        // LineWrap without a number sends 0; otherwise the value must be above zero, so
        // MoveCaretX(0) sends nothing.
        const qint32 value = GetIntegerParameter(ACommand);
        if (ARow.Rule == drAlways || value > 0)
            process(TCommandData::OfInteger(value));
        return;
    }
    case cpQuoted: {
        // The reader writes its error line for an empty name whatever the rule is. The rules
        // differ in what follows: drAlways sends the empty text, drNameOrNil sends the command
        // without a datum, and drNotEmpty falls through the chain and sends nothing.
        const QString text = GetFileParameter(ACommand, AWriteLine);
        if (ARow.Rule == drAlways)
            process(TCommandData::OfText(text));
        else if (!text.isEmpty())
            process(TCommandData::OfText(text));
        else if (ARow.Rule == drNameOrNil)
            process(TCommandData());
        return;
    }
    // Plain parameters leave the switch and are handled by the code after it.
    case cpPlain:
        break;
    }
    const QString text = GetTextParameter(ACommand, AWriteLine);
    // Free text, as for JoinText and SplitText, is sent as it stands, even when it is empty.
    if (ARow.Rule != drKnown) {
        process(TCommandData::OfText(text));
        return;
    }
    // The row names the list to search, so Encode and Decode share one list and ToggleCase uses
    // another through the same line.
    const int value = WordListValue(ARow.Words, text);
    if (value < 0) {
        const QString quoted = QLatin1Char('"') + text + QLatin1Char('"');
        // Only three of the lists report an unknown word. An unknown direction or case reaches the
        // default branch and is dropped without a line.
        switch (ARow.Words) {
        case wlCoding:
            Write(AWriteLine, QStringLiteral("Coding ") + quoted + QStringLiteral(" does not exists."));
            break;
        case wlFormat:
            Write(AWriteLine, QStringLiteral("Format ") + quoted + QStringLiteral(" does not exists."));
            break;
        case wlControlCharacter:
            Write(AWriteLine, QStringLiteral("Control character ") + quoted + QStringLiteral(" does not exists."));
            break;
        default:
            break;
        }
        return;
    }
    // A control character travels as text of one character, the same kind of datum InsertChar
    // sends to this command. Words of the other lists travel as their number:
    // InsertControlCharacter(ESC) sends the character 0x1B, Decode(Base64) sends 2.
    if (ARow.Words == wlControlCharacter)
        process(TCommandData::OfText(QString(QChar(char16_t(value)))));
    else
        process(TCommandData::OfInteger(value));
}

// Writes all of the bytes; false when the output fails. A reader that has gone away must not end
// the program: the broken-pipe signal is held back around the write and dropped.
bool WriteAll(int AHandle, const QByteArray &ABytes)
{
    // The set holds the broken-pipe signal alone, so the handling of other signals is left as it
    // is during the write.
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // A broken-pipe signal that was waiting before this call belongs to someone else. Remembering
    // it keeps the clean-up below from swallowing it.
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    // Changes the mask of the calling thread only, which is enough because the signal of a failed
    // write goes to the thread that wrote. The old mask is kept for restoring, since the caller
    // may have blocked the signal itself.
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool ok = true;
    qsizetype done = 0;
    // Empty input skips the loop and counts as success.
    while (done < ABytes.size()) {
        // write may take fewer bytes than offered. If 4 of 10 are taken, the next round starts at
        // offset 4 and offers 6.
        const ssize_t written = ::write(AHandle, ABytes.constData() + done, size_t(ABytes.size() - done));
        // Interrupted before anything was written, so the same range is tried again.
        if (written < 0 && errno == EINTR)
            continue;
        // A result of zero counts as failure as well; going on would repeat the same call without
        // progress.
        if (written <= 0) {
            ok = false;
            break;
        }
        done += written;
    }
    // The calls below may change errno, so the reason for the failed write is saved here and put
    // back before returning.
    const int error = errno;
    // Only a failed write can have raised the signal, so after a success there is nothing to
    // remove.
    if (!ok && !alreadyPending) {
        // A zero timeout makes the wait a mere look: it takes a signal that is pending and returns
        // at once when there is none.
        const timespec none{0, 0};
        // This must happen before the mask is restored. A signal still pending at that moment
        // would be delivered, and its default action ends the process.
        while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = error;
    return ok;
}

} // namespace

// Cuts characters with codes 0 to 32 from both ends, which covers space, tab and line ends; those
// inside the text stay. A no-break space, code 160, is not cut.
QString TrimControls(const QString &AText)
{
    qsizetype first = 0, last = AText.size();
    // The bound against last keeps the index valid for empty text and for text made of such
    // characters alone, both of which give an empty result. A tab, Undo and a line end of two
    // characters give first 1 and last 5, hence the four letters.
    while (first < last && AText.at(first).unicode() <= 32)
        ++first;
    while (last > first && AText.at(last - 1).unicode() <= 32)
        --last;
    return AText.mid(first, last - first);
}

// Tells whether a line written there can reach a reader. WriteConsoleLine falls back to an error
// message when it cannot.
bool StandardOutputUsable()
{
    struct stat info {};
    // Fails when the descriptor is closed, as it may be for a program started without a console.
    if (::fstat(STDOUT_FILENO, &info) != 0)
        return false;
    // A terminal, a pipe and a regular file are accepted. Other kinds are refused, among them the
    // null device, where the text would vanish unseen.
    return ::isatty(STDOUT_FILENO) || S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode);
}

// On failure errno still holds the reason, as WriteAll restores it before returning.
bool WriteStandardOutput(const QByteArray &ABytes)
{
    return WriteAll(STDOUT_FILENO, ABytes);
}

const std::vector<TCommandWord> &CommandWords()
{
    // Copied from the table on the first call and not changed afterwards, so the row pointers
    // FindWord returns stay valid until the program ends.
    static const std::vector<TCommandWord> words(std::begin(WordTable), std::end(WordTable));
    return words;
}

// Used for command words and list words alike. The sizes must agree, so there is no match by
// abbreviation, and two empty texts count as the same.
bool SameWord(QStringView A, QStringView B)
{
    if (A.size() != B.size())
        return false;
    // Indexing B by the length of A relies on the size test above.
    for (qsizetype i = 0; i < A.size(); ++i)
        if (AsciiLower(A[i].unicode()) != AsciiLower(B[i].unicode()))
            return false;
    return true;
}

// The views point at string literals, so they may outlive the returned list. The order is that of
// the arrays, which WordListValue turns into numbers.
QList<QStringView> WordListWords(TCommandWordList AList)
{
    // Generic because each array is a type of its own length; passing by reference keeps that
    // length for std::end.
    const auto list = [](const auto &AWords) { return QList<QStringView>(std::begin(AWords), std::end(AWords)); };
    switch (AList) {
    case wlCoding:
        return list(CodingWords);
    case wlFormat:
        return list(FormatWords);
    case wlCase:
        return list(CaseWords);
    case wlDirection:
        return list(DirectionWords);
    case wlMenuPage:
        return list(MenuPageWords);
    // The names sit inside a structure beside their codes and have to be picked out one by one.
    case wlControlCharacter: {
        QList<QStringView> names;
        for (const TControlCharacter &c : ControlCharacters)
            names << c.Name;
        return names;
    }
    // A row without a list gets an empty one, for which WordListValue finds nothing and returns
    // -1.
    case wlNone:
        break;
    }
    return {};
}

// Gives the number a list word stands for, or -1 when the list does not have it. Callers test for
// a negative value, so a valid value must be 0 or more.
int WordListValue(TCommandWordList AList, const QString &AWord)
{
    // Handled apart because the value is the character code and not the position: BEL is second in
    // neither sense but gives 7, its code.
    if (AList == wlControlCharacter) {
        for (const TControlCharacter &c : ControlCharacters)
            if (SameWord(AWord, c.Name))
                return c.Code;
        return -1;
    }
    const QList<QStringView> words = WordListWords(AList);
    // The position is the value, moved up by one for directions: Down is at index 1 and gives 2,
    // whereas Base32 at index 1 of its list gives 1.
    for (qsizetype i = 0; i < words.size(); ++i)
        if (SameWord(AWord, words[i]))
            return int(i) + (AList == wlDirection ? 1 : 0);
    return -1;
}

// Reads an optional sign and a decimal number, or a hexadecimal one after $ or 0x. Anything it
// cannot read completely gives 0, so callers cannot tell a failed reading from a written zero.
qint32 GetIntegerParameter(const QString &ACommand)
{
    const QString text = ParenthesisContent(ACommand);
    qsizetype i = 0;
    // Only leading spaces are skipped. A space after the digits is not a digit, so GoToBookmark(
    // 3) gives 3 and GoToBookmark(3 ) gives 0.
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool negative = false;
    // The increment steps over either sign, while the comparison records only the minus.
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    int base = 10;
    if (i < text.size() && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        // The sign comes before the prefix, so -0x10 is read as -16.
        base = 16;
        i += 2;
    }
    // Nothing is left after the sign or the prefix, as in a lone minus or 0x, so there is no
    // number.
    if (i >= text.size())
        return 0;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Stays -1 for a character that is no digit in the current base, such as a letter in a
        // decimal number, and the whole text is then refused.
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && AsciiLower(c) >= u'a' && AsciiLower(c) <= u'f')
            digit = AsciiLower(c) - u'a' + 10;
        if (digit < 0)
            return 0;
        // For $1F the value goes from 1 to 1 * 16 + 15 = 31.
        value = value * base + digit;
        // Beyond 32 bits the text does not convert.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return 0;
    }
    if (negative)
        value = -value;
    // Settles the one value the loop let through: -2147483648 is accepted, while 2147483648
    // without a minus gives 0.
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        return 0;
    return qint32(value);
}

// Returns the text unchanged, inner spaces included, so Encode( Hex) looks for a word that begins
// with a space and does not find it. An empty parameter is reported here and still returned, and
// each caller decides whether to go on.
QString GetTextParameter(const QString &ACommand, const std::function<void(const QString &)> &AWriteLine)
{
    const QString text = ParenthesisContent(ACommand);
    if (text.isEmpty())
        Write(AWriteLine, QStringLiteral("Invalid command parameter in ") + ACommand);
    return text;
}

// Needs the quote directly after the bracket and the closing bracket directly after the last
// quote; an unquoted name counts as missing and is reported.
QString GetFileParameter(const QString &ACommand, const std::function<void(const QString &)> &AWriteLine)
{
    const QString text = QuotedContent(ACommand);
    if (text.isEmpty())
        Write(AWriteLine, QStringLiteral("Invalid file parameter in ") + ACommand);
    return text;
}

// Runs one command text: trim it, drop a leading colon, test its first letter, find its row and
// hand both to RunWord. There is no result; problems show up only as lines written to the target.
void RunCommand(const TCommandTarget &ATarget, const QString &ACommand)
{
    QString text = TrimControls(ACommand);
    if (text.isEmpty())
        return;
    // Only one colon is dropped and the rest is not trimmed again, so a space after the colon
    // becomes the first character and the text is reported as unknown.
    if (text.at(0) == QLatin1Char(':'))
        text.remove(0, 1);
    // A lone colon leaves nothing, and the access to the first character below needs at least one.
    if (text.isEmpty())
        return;
    // The letters that begin a word; a text beginning with any other character is unknown.
    static const QString firstLetters = [] {
        QString letters;
        // Collected from the table once, on the first run, so a new word brings its letter with
        // it. Each letter is kept once, in lower case.
        for (const TCommandWord &row : CommandWords()) {
            const QChar letter(AsciiLower(row.Word.at(0).unicode()));
            if (!letters.contains(letter))
                letters += letter;
        }
        return letters;
    }();
    // A text such as xyz is reported here because no word begins with x. One that begins with a
    // known letter but names no word passes this test and ends at FindWord, without a line.
    if (!firstLetters.contains(QChar(AsciiLower(text.at(0).unicode())))) {
        Write(ATarget.WriteLine, QStringLiteral("Unknown command: ") + text);
        return;
    }
    // The row is found by the trimmed text, but the original is passed on, so an error line quotes
    // the command just as it was given.
    if (const TCommandWord *row = FindWord(text))
        RunWord(ATarget, *row, ACommand, ATarget.WriteLine);
}

// The last resort for a line when the target has no sink of its own.
void WriteConsoleLine(const QString &ALine)
{
    // The order matters: the write is tried only on a usable output, and a failed write, for
    // instance to a pipe whose reader has gone, still leads to the error message below.
    if (StandardOutputUsable() && WriteStandardOutput((ALine + QLatin1Char('\n')).toUtf8()))
        return;
    ShowError(ALine);
}

// Binds the language to the main form. The callbacks hold a reference to the form, so the target
// must not be used after the form is gone. WriteLine is left unset, which sends error lines to
// WriteConsoleLine.
TCommandTarget MainFormCommandTarget(TMainForm &AForm)
{
    TCommandTarget target;
    target.ProcessCommand = [&AForm](TEditorCommand ACommand, const TCommandData &AData) {
        AForm.ProcessCommand(ACommand, AData);
    };
    target.MenuPage = [&AForm](int APage) -> std::optional<QObject *> {
        // The negative number of an unknown page must not be used as an index. With page 1 and the
        // prefix TabSheet the name becomes TabSheetEdit.
        const auto page = [APage](const QString &APrefix) {
            return APage < 0 ? QString() : APrefix + MenuPageWords[APage].toString();
        };
        // The menu bar is asked first, so it wins if both menus are visible. An unknown page, or
        // one that is not found, gives a null pointer inside the optional, and the command is then
        // sent without an object.
        if (AForm.PanelMenuBar && AForm.PanelMenuBar->isVisible())
            return APage < 0 ? nullptr : AForm.findChild<QWidget *>(page(QStringLiteral("TabSheet")));
        if (AForm.PanelRollOutMenu && AForm.PanelRollOutMenu->isVisible())
            return APage < 0 ? nullptr : AForm.RollOutPanel(page(QStringLiteral("RollOutPanel")));
        // With neither menu on show there is no page to select, and having no value keeps
        // RunSpecial from sending the command.
        return std::nullopt;
    };
    return target;
}

// Gives the form its two entry points into the command language, one for a single text and one for
// a file of commands. Until this has been called the form has no link to this parser from here.
void AssignCommandHooks(TMainForm &AForm)
{
    // The target is built anew for each command. It is small, and which menu is visible is asked
    // only when the command runs, so nothing has to be kept up to date.
    AForm.OnRunCommand = [&AForm](const QString &ACommand) { RunCommand(MainFormCommandTarget(AForm), ACommand); };
    AForm.OnRunCommandFile = [&AForm](const QString &AFilename) {
        RunCommandFile(MainFormCommandTarget(AForm), AFilename);
    };
}

} // namespace commandlanguage
