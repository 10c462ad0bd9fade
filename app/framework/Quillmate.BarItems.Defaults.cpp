/*
 * Turns two tables of action names into the default item lists of the menu bar, the roll-out menu
 * and the toolbar. The menu table is one flat run in which an "@" entry opens a page;
 * BarItemsDefaultEntries walks it and writes each name with its page in front, once for each menu
 * with a different prefix, so both menus follow one table. The toolbar table has no pages and is
 * copied as it stands. Each public function builds its list on the first call and returns that
 * same list, in table order, from then on.
 */
#include "app/framework/Quillmate.BarItems.Defaults.h"

namespace {

// The menu bar's pages in order: "@Page" opens a page, the names after it stand on that page.
const char *const MenuBarDefaultTable[] = {
    "@File",
    "ActionFileNew",
    "ActionFileOpen",
    "ActionFileReopen",
    "ActionFileFavourites",
    "-",
    "ActionFileSave",
    "ActionFileSaveAs",
    "ActionFileSaveAll",
    "ActionFileUpload",
    "ActionFileClose",
    "-",
    "ActionFilePrint",
    "ActionFilePrintPreview",
    "ActionFileHTMLExport",
    "-",
    "ActionFileOpenInBrowser",
    "ActionFileOpenCommandPrompt",
    "ActionFileOpenFileExplorer",
    "ActionFileOpenPowerShell",
    "-",
    "ActionFileInfo",
    "-",
    "ActionFileExit",
    "@Edit",
    "ActionEditUndo",
    "ActionEditRedo",
    "-",
    "ActionEditCut",
    "ActionEditCopy",
    "ActionEditPaste",
    "ActionEditSelectAll",
    "-",
    "ActionEditInsert",
    "ActionEditDelete",
    "ActionEditConvert",
    "ActionEditMove",
    "ActionEditToggleCase",
    "-",
    "ActionEditEncode",
    "ActionEditDecode",
    "ActionEditEncrypt",
    "ActionEditDecrypt",
    "-",
    "ActionEditSort",
    "ActionEditFormatJSON",
    "ActionEditFormatSQL",
    "ActionEditFormatXML",
    "ActionEditTidy",
    "@Search",
    "ActionSearchSearchButton",
    "ActionSearchFindPrevious",
    "ActionSearchFindNext",
    "ActionSearchFindAll",
    "-",
    "ActionSearchReplace",
    "ActionSearchFindInFiles",
    "ActionSearchFindDuplicates",
    "-",
    "ActionSearchBookmarks",
    "ActionSearchToggleBookmarks",
    "ActionSearchGoToBookmarks",
    "ActionSearchClearBookmarks",
    "-",
    "ActionSearchGoToLine",
    "ActionSearchGoToMatchingPair",
    "-",
    "ActionSearchSpellCheck",
    "ActionSearchSpellCheckPreviousError",
    "ActionSearchSpellCheckNextError",
    "@View",
    "ActionViewDirectory",
    "ActionViewSFTP",
    "-",
    "ActionViewFiles",
    "-",
    "ActionViewWordWrap",
    "ActionViewLineNumbers",
    "ActionViewSpecialChars",
    "ActionViewSelectionMode",
    "ActionViewMinimap",
    "ActionViewRuler",
    "ActionViewSplit",
    "ActionViewHexEditor",
    "ActionViewBookmarkList",
    "ActionViewXMLTree",
    "-",
    "ActionViewSyncEdit",
    "ActionViewFullScreen",
    "-",
    "ActionViewFolding",
    "-",
    "ActionViewPreviousPage",
    "ActionViewNextPage",
    "@Tools",
    "ActionToolsOptions",
    "-",
    "ActionToolsAIChat",
    "ActionToolsCharacterMap",
    "ActionToolsClipboardHistory",
    "ActionToolsConvert",
    "ActionToolsExecute",
    "ActionToolsMacro",
    "ActionToolsMagnifier",
    "ActionToolsRunCommandFile",
    "ActionToolsSpeech",
    "ActionToolsTextCompare",
    "ActionToolsTranslate",
    "-",
    "ActionToolsLanguageEditor",
    "@Help",
    "ActionHelpShortcuts",
    "-",
    "ActionHelpCheckForUpdates",
    "ActionHelpVisitHomepage",
    "ActionHelpSendFeedback",
    "-",
    "ActionHelpAboutQuillmate",
};

// There are no pages here, and ToolbarDefaultItems copies each entry unchanged: an "@" entry would
// end up in the list as an item.
const char *const ToolbarDefaultTable[] = {
    "ActionFileNew",
    "ActionFileOpen",
    "-",
    "ActionFileSave",
    "ActionFileSaveAs",
    "ActionFileSaveAll",
    "ActionFileCloseActive",
    "ActionFileCloseAll",
    "-",
    "ActionFilePrint",
    "ActionFilePrintPreview",
    "-",
    "ActionViewDirectoryOpen",
    "ActionViewDirectoryClose",
    "ActionViewDirectoryEdit",
    "-",
    "ActionEditIndentIncrease",
    "ActionEditIndentDecrease",
    "-",
    "ActionEditSortAsc",
    "ActionEditSortDesc",
    "-",
    "ActionEditToggleCase",
    "-",
    "ActionEditUndo",
    "ActionEditRedo",
    "-",
    "ActionSearchSearchButton",
    "ActionSearchReplace",
    "ActionSearchFindInFiles",
    "-",
    "ActionViewWordWrap",
    "ActionViewLineNumbers",
    "ActionViewSpecialChars",
    "ActionViewSelectionMode",
    "ActionViewMinimap",
    "ActionViewRuler",
    "ActionViewSplit",
    "-",
    "ActionToolsSelectForTextCompare",
    "-",
    "ActionFileInfo",
    "ActionFileOpenInBrowser",
};

// With the prefix "TabSheet", "@File" followed by "ActionFileNew" and "-" gives
// "TabSheetFile:ActionFileNew" and "TabSheetFile:-". Dividers carry their page too and so repeat,
// five times on the File page: the result has to stay an ordered list, as a set would merge them.
QStringList BarItemsDefaultEntries(const QString &APrefix, bool ARollOut)
{
    QStringList entries;
    // Empty until the first "@" entry, so the table has to begin with one; a name ahead of it
    // would get no page.
    QString container;
    for (const char *item : MenuBarDefaultTable) {
        const QString text = QString::fromLatin1(item);
        if (text.startsWith(QLatin1Char('@'))) {
            // The "@" entry only changes the page and yields no item, so a page without names
            // after it would not appear in the result at all.
            container = APrefix + text.mid(1);
            continue;
        }
        // The roll-out menu has no room for the upload and the formatters.
        if (ARollOut &&
            (text == QLatin1String("ActionFileUpload") || text == QLatin1String("ActionEditFormatJSON") ||
             text == QLatin1String("ActionEditFormatSQL") || text == QLatin1String("ActionEditFormatXML") ||
             text == QLatin1String("ActionEditTidy")))
            continue;
        // Dividers pass the roll-out filter. Each group that loses names there keeps another
        // action, such as ActionEditSort, so no two dividers meet.
        entries << container + QLatin1Char(':') + text;
    }
    return entries;
}

} // namespace

const QStringList &MenuBarDefaultItems()
{
    // Built only once, even when several threads make the first call together; the reference stays
    // valid until static objects are destroyed at exit.
    static const QStringList items = BarItemsDefaultEntries(QStringLiteral("TabSheet"), false);
    return items;
}

const QStringList &RollOutMenuDefaultItems()
{
    // A page or action added to the menu table appears here as well, unless the filter names it.
    static const QStringList items = BarItemsDefaultEntries(QStringLiteral("RollOutPanel"), true);
    return items;
}

const QStringList &ToolbarDefaultItems()
{
    // The lambda runs once and lets the list be const although a loop fills it.
    static const QStringList items = [] {
        QStringList list;
        for (const char *item : ToolbarDefaultTable)
            list << QString::fromLatin1(item);
        return list;
    }();
    return items;
}
