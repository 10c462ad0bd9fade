#pragma once
// The facts one refresh of the window's actions reads, and the states it gives them. The facts are
// gathered once per refresh into a plain value; the states are a function of that value alone, so
// that every row can be checked without a window.

#include <QHash>
#include <QString>

#include <optional>

struct TActionContext
{
    // The active column
    bool Tabs = false;           // at least one document besides the new-tab page
    bool HasText = false;        // a text editor is focused in the active tab
    bool Shown = false;          // ... and it is visible
    bool Writable = false;       // ... and not read-only
    bool TabCanClose = false;    // Shown and the tab may be closed
    bool Modified = false;       // the text or hex view is modified
    bool Bookmarked = false;     // the text or hex view holds bookmarks
    bool Hex = false;            // a hex view is focused
    bool HexSelection = false;   // ... with at least one byte selected
    bool PDF = false;            // the active tab shows a PDF
    bool Image = false;          // the active tab shows an image
    bool SplitShown = false;
    bool XMLTreeShown = false; // the active tab's XML tree is shown
    bool BookmarkListShown = false; // the active tab's bookmark list is shown
    bool RulerOn = false;
    bool SearchHits = false;
    bool SpellErrors = false;
    bool SharedSearch = false; // a shared search text while FileSpecificSearch is off
    bool ColumnModified = false;
    bool CanUndo = false;
    bool CanRedo = false;
    bool CanClosePages = false;
    int PageCount = 1; // pages of the page control, the new-tab page included

    // Read from the text editor only while it is shown
    bool Selection = false;
    bool InlineSelection = false;
    int Kind = 0; // 1 JSON, 2 XML, 3 SQL, 4 Markdown, 5 HTML, 6 Rich Text, 7 SVG
    bool ColumnMode = false;
    bool MinimapOn = false;
    bool SyncEditOn = false;
    bool FoldingShown = false;
    bool FoldsExist = false;
    bool FoldHere = false;
    bool ReadOnly = false;
    bool SimpleMode = false;
    bool HasBookmarks = false;
    bool SearchBarShown = false;
    bool SpellCheckOn = false;
    bool Recording = false;
    bool MacroStopped = false;
    bool MatchCase = false;
    bool WholeWords = false;
    bool SearchAllFiles = false;
    bool MultipleLines = false;
    bool WordWrapOn = false;
    bool LineNumbersOn = false;
    bool SpecialCharsOn = false;
    bool BlockComments = false;
    bool LineComments = false;
    bool Overwrite = false;

    // The PDF view
    int PDFPage = 0;
    int PDFPageCount = 0;
    int PDFZoom = 100; // per cent
    int PDFSearchIndex = 0;
    int PDFSearchCount = 0;
    bool PDFHighlightAll = false;
    bool PDFMatchCase = false;
    bool PDFWholeWords = false;

    // The clipboard offers text (asked only when writable or a hex view is focused)
    bool ClipboardHasText = false;
    // The title text: folder and caption of the document, the PDF's or image's file name
    QString TitleText;

    // The window
    bool ClassicMenu = false;
    bool MenuBarShown = false;
    bool RollOutMenuShown = false;
    bool ToolbarShown = false;
    bool SidebarShown = false;
    bool StatusBarShown = false;
    bool OutputShown = false;
    bool Maximised = false;
    bool DirectoryShown = false;
    bool DirectoryHasTabs = false;
    bool DirectorySFTP = false;
    bool OutputExists = false;
    bool FindInFilesRunning = false;
    bool ReplaceDialogShown = false;
    bool MagnifierShown = false;
    bool MagnifierAvailable = false; // the magnifier is offered (not under Wayland)
    bool ClipboardMonitor = false;
    bool Speaking = false;
    bool SpeakingPaused = false;
    bool AIKey = false;
    bool ReloadAutomaticallyChecked = false; // the action "Reload automatically" is checked
    bool ReopenItems = false;      // the reopen menu holds more than its separator and properties
    bool FavouriteItems = false;
    bool MacroReopenItems = false;

    // Settings
    bool ShowEncodingSelection = false;
    bool ShowHighlighterSelection = false;
    bool ShowHighlighterColorSelection = false;
    bool TitleBarApplicationNameVisible = false;
    bool TitleBarFavouriteVisible = false;
    bool TitleBarFilenameVisible = false;
    bool TitleBarFileListVisible = false;
    bool TitleBarFavouriteListVisible = false;
    bool TitleBarMagnifierVisible = false;
    bool TitleBarOptionsVisible = false;
    bool SaveUnmodified = false;
    bool ShowNullCharacters = false;
    bool JSONFormatterAlwaysVisible = false;
    bool XMLFormatterAlwaysVisible = false;
    bool SQLFormatterAlwaysVisible = false;
    bool TidyAlwaysVisible = false;
    bool TidyFound = false;
    bool SpellCheckFound = false;
    bool SFTPFound = false;
    bool LeftMarginShowBookmarks = false;
    bool OutputShowCheckBox = false;
    bool SkinActive = false;
};

// What a refresh sets on one action; an empty field leaves that property as it is.
struct TActionState
{
    std::optional<bool> Enabled;
    std::optional<bool> Checked;
    std::optional<bool> Visible;
};

// The states of every action the refresh touches, by action name.
QHash<QString, TActionState> ComputeActionStates(const TActionContext &AContext);

// The key-state text of the status bar: "Read only", "Insert", "Overwrite", or empty without editor.
QString KeyStateText(const TActionContext &AContext);
