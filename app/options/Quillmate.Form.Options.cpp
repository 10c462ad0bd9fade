/*
 * Runs the modal options dialog, with a page tree on the left and the chosen page in a scroll box
 * on the right. A page is known by its Tag, which ties together its table row, action, tree node
 * and frame getter. Execute copies the settings, shows the form and, after it closes, restores
 * them on Cancel, commits the pages and deletes the form. The first show builds the tree and opens
 * the remembered page, so translations and image list must be set before. Tree clicks, arrow keys
 * and search results all lead to ChangeFrame, which asks the getter for the frame.
 */
#include "app/options/Quillmate.Form.Options.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/options/Quillmate.Form.Options.Search.h"
#include "app/options/Quillmate.Frame.Options.AIChat.h"
#include "app/options/Quillmate.Frame.Options.Application.ClipboardHistory.h"
#include "app/options/Quillmate.Frame.Options.Application.ModifiedFiles.h"
#include "app/options/Quillmate.Frame.Options.Application.Scaling.h"
#include "app/options/Quillmate.Frame.Options.Application.Updates.h"
#include "app/options/Quillmate.Frame.Options.Application.h"
#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.Directory.TabSheet.h"
#include "app/options/Quillmate.Frame.Options.Directory.h"
#include "app/options/Quillmate.Frame.Options.Editor.AdditionalKeywords.h"
#include "app/options/Quillmate.Frame.Options.Editor.Backup.h"
#include "app/options/Quillmate.Frame.Options.Editor.BookmarkList.h"
#include "app/options/Quillmate.Frame.Options.Editor.Caret.h"
#include "app/options/Quillmate.Frame.Options.Editor.CompletionProposal.Snippets.h"
#include "app/options/Quillmate.Frame.Options.Editor.CompletionProposal.h"
#include "app/options/Quillmate.Frame.Options.Editor.Defaults.h"
#include "app/options/Quillmate.Frame.Options.Editor.File.h"
#include "app/options/Quillmate.Frame.Options.Editor.Folding.h"
#include "app/options/Quillmate.Frame.Options.Editor.HighlightLine.h"
#include "app/options/Quillmate.Frame.Options.Editor.LeftMargin.Bookmarks.h"
#include "app/options/Quillmate.Frame.Options.Editor.LeftMargin.LineNumbers.h"
#include "app/options/Quillmate.Frame.Options.Editor.LeftMargin.h"
#include "app/options/Quillmate.Frame.Options.Editor.MatchingPair.h"
#include "app/options/Quillmate.Frame.Options.Editor.Minimap.h"
#include "app/options/Quillmate.Frame.Options.Editor.Options.h"
#include "app/options/Quillmate.Frame.Options.Editor.RightMargin.h"
#include "app/options/Quillmate.Frame.Options.Editor.Ruler.h"
#include "app/options/Quillmate.Frame.Options.Editor.Scroll.h"
#include "app/options/Quillmate.Frame.Options.Editor.Search.h"
#include "app/options/Quillmate.Frame.Options.Editor.Selection.h"
#include "app/options/Quillmate.Frame.Options.Editor.Sort.h"
#include "app/options/Quillmate.Frame.Options.Editor.SpecialChars.h"
#include "app/options/Quillmate.Frame.Options.Editor.SpellCheck.h"
#include "app/options/Quillmate.Frame.Options.Editor.SyncEdit.h"
#include "app/options/Quillmate.Frame.Options.Editor.Tabs.h"
#include "app/options/Quillmate.Frame.Options.Editor.Tabulator.h"
#include "app/options/Quillmate.Frame.Options.Editor.Theme.h"
#include "app/options/Quillmate.Frame.Options.Editor.Font.h"
#include "app/options/Quillmate.Frame.Options.Editor.WordWrap.h"
#include "app/options/Quillmate.Frame.Options.Editor.XMLTree.h"
#include "app/options/Quillmate.Frame.Options.FileTypes.h"
#include "app/options/Quillmate.Frame.Options.HTML.Export.h"
#include "app/options/Quillmate.Frame.Options.HexEditor.h"
#include "app/options/Quillmate.Frame.Options.ImageView.h"
#include "app/options/Quillmate.Frame.Options.JSON.Formatter.h"
#include "app/options/Quillmate.Frame.Options.MainMenu.h"
#include "app/options/Quillmate.Frame.Options.Markdown.h"
#include "app/options/Quillmate.Frame.Options.MarkdownPreview.h"
#include "app/options/Quillmate.Frame.Options.MenuBar.Buttons.h"
#include "app/options/Quillmate.Frame.Options.MenuBar.Tabs.h"
#include "app/options/Quillmate.Frame.Options.MenuBar.h"
#include "app/options/Quillmate.Frame.Options.Output.TabSheet.h"
#include "app/options/Quillmate.Frame.Options.Output.h"
#include "app/options/Quillmate.Frame.Options.PDFView.h"
#include "app/options/Quillmate.Frame.Options.Print.h"
#include "app/options/Quillmate.Frame.Options.RTFPreview.h"
#include "app/options/Quillmate.Frame.Options.RollOutMenu.Options.h"
#include "app/options/Quillmate.Frame.Options.RollOutMenu.h"
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Capitalization.h"
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Formatting.h"
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Indentation.h"
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.h"
#include "app/options/Quillmate.Frame.Options.SidebarMenu.h"
#include "app/options/Quillmate.Frame.Options.Skin.h"
#include "app/options/Quillmate.Frame.Options.Skin.Buttons.h"
#include "app/options/Quillmate.Frame.Options.Skin.Effects.h"
#include "app/options/Quillmate.Frame.Options.Skin.Font.h"
#include "app/options/Quillmate.Frame.Options.Skin.Hints.h"
#include "app/options/Quillmate.Frame.Options.Skin.PageControls.h"
#include "app/options/Quillmate.Frame.Options.Skin.ScrollBars.h"
#include "app/options/Quillmate.Frame.Options.Skin.Styles.h"
#include "app/options/Quillmate.Frame.Options.StatusBar.h"
#include "app/options/Quillmate.Frame.Options.TitleBar.h"
#include "app/options/Quillmate.Frame.Options.Toolbar.Options.h"
#include "app/options/Quillmate.Frame.Options.Toolbar.h"
#include "app/options/Quillmate.Frame.Options.SVGPreview.h"
#include "app/options/Quillmate.Frame.Options.Tidy.Cleanup.h"
#include "app/options/Quillmate.Frame.Options.Tidy.Diagnostics.h"
#include "app/options/Quillmate.Frame.Options.Tidy.Display.h"
#include "app/options/Quillmate.Frame.Options.Tidy.Entities.h"
#include "app/options/Quillmate.Frame.Options.Tidy.PrettyPrint.h"
#include "app/options/Quillmate.Frame.Options.Tidy.Repair.h"
#include "app/options/Quillmate.Frame.Options.Tidy.Transformation.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"
#include "app/options/Quillmate.Frame.Options.XML.Formatter.h"
#include "app/options/Vimbrix.ScrollBox.h"
#include "platform/Graphics.h"
#include "platform/OptionalLibraries.h"
#include "platform/Rtl.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <array>

namespace {

// Tree order; the Tags are the positions of the actions.
const QList<TOptionsPage> &OptionsPageTable()
{
    // The columns are action name, caption, image index, Tag and level. A row belongs to the
    // nearest row above it that is one level higher, so moving a row can move it to another
    // branch: Snippets (level 2) sits under Completion proposal (level 1) because it follows it.
    // Tags need not rise with the rows: 30 comes before 29, 42 before 41 and 69 before 68. The Tag
    // is also what the settings file remembers, so renumbering changes which page a stored value
    // opens.
    static const QList<TOptionsPage> pages = {
        {"ActionApplication", "Application", 132, 0, 0},
        {"ActionApplicationClipboardHistory", "Clipboard history", 16, 1, 1},
        {"ActionApplicationModifiedFiles", "Modified files", 160, 2, 1},
        {"ActionApplicationScaling", "Scaling", 176, 3, 1},
        {"ActionApplicationUpdates", "Updates", 72, 4, 1},
        {"ActionAIChat", "AI Chat", 232, 5, 0},
        {"ActionDirectory", "Directory", 116, 6, 0},
        {"ActionDirectoryTabs", "Tabs", 113, 7, 1},
        {"ActionEditor", "Editor", 104, 8, 0},
        {"ActionEditorAdditionalKeywords", "Additional keywords", 237, 9, 1},
        {"ActionEditorBackup", "Backup", 202, 10, 1},
        {"ActionEditorBookmarkList", "Bookmark list", 227, 11, 1},
        {"ActionEditorCaret", "Caret", 105, 12, 1},
        {"ActionEditorCompletionProposal", "Completion proposal", 107, 13, 1},
        {"ActionEditorCompletionProposalSnippets", "Snippets", 221, 14, 2},
        {"ActionEditorDefaults", "Defaults", 115, 15, 1},
        {"ActionEditorFile", "File", 0, 16, 1},
        {"ActionEditorFolding", "Folding", 106, 17, 1},
        {"ActionEditorHighlightLine", "Highlight line", 249, 18, 1},
        {"ActionEditorLeftMargin", "Left margin", 109, 19, 1},
        {"ActionEditorLeftMarginBookmarks", "Bookmarks", 39, 20, 2},
        {"ActionEditorLeftMarginLineNumbers", "Line numbers", 58, 21, 2},
        {"ActionEditorMatchingPair", "Matching pair", 110, 22, 1},
        {"ActionEditorMinimap", "Minimap", 94, 23, 1},
        {"ActionEditorRightMargin", "Right Margin", 111, 24, 1},
        {"ActionEditorRuler", "Ruler", 163, 25, 1},
        {"ActionEditorScroll", "Scroll", 112, 26, 1},
        {"ActionEditorSearch", "Search", 34, 27, 1},
        {"ActionEditorSelection", "Selection", 60, 28, 1},
        {"ActionEditorSpecialChars", "Special chars", 59, 30, 1},
        {"ActionEditorSort", "Sort", 30, 29, 1},
        {"ActionEditorSpellCheck", "Spell check", 188, 31, 1},
        {"ActionEditorSyncEdit", "Sync edit", 139, 32, 1},
        {"ActionEditorTabs", "Tabs", 113, 33, 1},
        {"ActionEditorTabulator", "Tabulator", 114, 34, 1},
        {"ActionEditorTheme", "Theme", 83, 35, 1},
        {"ActionEditorThemeFont", "Font", 108, 36, 2},
        {"ActionEditorWordWrap", "Word wrap", 57, 37, 1},
        {"ActionEditorXMLTree", "XML tree", 116, 38, 1},
        {"ActionFileTypes", "File Types", 120, 39, 0},
        {"ActionHexEditor", "Hex editor", 165, 40, 0},
        {"ActionImageView", "Image view", 230, 42, 0},
        {"ActionHTMLExport", "HTML export", 140, 41, 0},
        {"ActionJSONFormatter", "JSON formatter", 65, 43, 0},
        {"ActionMainMenu", "Main Menu", 117, 44, 0},
        {"ActionMarkdown", "Markdown", 229, 45, 0},
        {"ActionMarkdownPreview", "Preview", 221, 46, 1},
        {"ActionMenuBar", "Menu bar", 159, 47, 0},
        {"ActionMenuBarButtons", "Buttons", 212, 48, 1},
        {"ActionMenuBarTabs", "Tabs", 211, 49, 1},
        {"ActionOutput", "Output", 36, 50, 0},
        {"ActionOutputTabs", "Tabs", 113, 51, 1},
        {"ActionPDFView", "PDF view", 224, 52, 0},
        {"ActionPrint", "Print", 9, 53, 0},
        {"ActionRTFPreview", "RTF preview", 250, 54, 0},
        {"ActionRollOutMenu", "Roll out menu", 235, 55, 0},
        {"ActionRollOutMenuOptions", "Options", 77, 56, 1},
        {"ActionSidebarMenu", "Sidebar menu", 255, 57, 0},
        {"ActionSkin", "Skin", 76, 58, 0},
        {"ActionSkinButtons", "Buttons", 212, 59, 1},
        {"ActionSkinEffects", "Effects", 77, 60, 1},
        {"ActionSkinFont", "Font", 108, 61, 1},
        {"ActionSkinHints", "Hints", 207, 62, 1},
        {"ActionSkinPageControls", "Page controls", 159, 63, 1},
        {"ActionSkinScrollBars", "Scroll bars", 112, 64, 1},
        {"ActionSkinStyles", "Styles", 177, 65, 1},
        {"ActionStatusBar", "Status bar", 119, 66, 0},
        {"ActionSQLFormatter", "SQL Formatter", 65, 67, 0},
        {"ActionSQLFormatterCapitalization", "Capitalization", 122, 69, 1},
        {"ActionSQLFormatterFormatting", "Formatting", 77, 68, 1},
        {"ActionSQLFormatterIndentation", "Indentation", 28, 70, 1},
        {"ActionSVGPreview", "SVG Preview", 252, 71, 0},
        {"ActionTidy", "Tidy", 238, 72, 0},
        {"ActionTidyCleanup", "Cleanup", 65, 73, 1},
        {"ActionTidyDiagnostics", "Diagnostics", 241, 74, 1},
        {"ActionTidyDisplay", "Display", 242, 75, 1},
        {"ActionTidyEntities", "Entities", 243, 76, 1},
        {"ActionTidyPrettyPrint", "Pretty print", 246, 77, 1},
        {"ActionTidyRepair", "Repair", 245, 78, 1},
        {"ActionTidyTransformation", "Transformation", 244, 79, 1},
        {"ActionTitleBar", "Title bar", 150, 80, 0},
        {"ActionToolbar", "Toolbar", 118, 81, 0},
        {"ActionToolbarOptions", "Options", 77, 82, 1},
        {"ActionXMLFormatter", "XML formatter", 65, 83, 0},
    };
    return pages;
}

// Searches by Tag instead of indexing, because row number and Tag differ where the tree order
// departs from the Tag order: row 29 holds Tag 30. An unknown Tag gives nullptr.
const TOptionsPage *OptionsPageOfTag(int ATag)
{
    for (const TOptionsPage &page : OptionsPageTable())
        if (page.Tag == ATag)
            return &page;
    return nullptr;
}

// One table for the whole process, filled on the first call and returned by reference, so a getter
// put in by SetOptionsFrameGetter stays for later dialogs too.
std::array<TOptionsFrameGetter, OptionsPageCount> &OptionsFrameGetters()
{
    // The slots are Tags, not rows of the page table. A new page needs a row there and a slot here
    // under the same number.
    static std::array<TOptionsFrameGetter, OptionsPageCount> getters = [] {
        std::array<TOptionsFrameGetter, OptionsPageCount> table;
        // The editor pages.
        table[8] = OptionsEditorOptionsFrame;
        table[9] = OptionsEditorAdditionalKeywordsFrame;
        table[10] = OptionsEditorBackupFrame;
        table[11] = OptionsEditorBookmarkListFrame;
        table[12] = OptionsEditorCaretFrame;
        table[13] = OptionsEditorCompletionProposalFrame;
        table[14] = OptionsEditorCompletionProposalSnippetsFrame;
        table[15] = OptionsEditorDefaultsFrame;
        table[16] = OptionsEditorFileFrame;
        table[17] = OptionsEditorFoldingFrame;
        table[18] = OptionsEditorHighlightLineFrame;
        table[19] = OptionsEditorLeftMarginFrame;
        table[20] = OptionsEditorLeftMarginBookmarksFrame;
        table[21] = OptionsEditorLeftMarginLineNumbersFrame;
        table[22] = OptionsEditorMatchingPairFrame;
        table[23] = OptionsEditorMinimapFrame;
        table[24] = OptionsEditorRightMarginFrame;
        table[25] = OptionsEditorRulerFrame;
        table[26] = OptionsEditorScrollFrame;
        table[27] = OptionsEditorSearchFrame;
        table[28] = OptionsEditorSelectionFrame;
        // Sort is 29 and Special chars is 30, although the tree lists them the other way round.
        table[29] = OptionsEditorSortFrame;
        table[30] = OptionsEditorSpecialCharsFrame;
        table[31] = OptionsEditorSpellCheckFrame;
        table[32] = OptionsEditorSyncEditFrame;
        table[33] = OptionsEditorTabsFrame;
        table[34] = OptionsEditorTabulatorFrame;
        table[35] = OptionsEditorThemeFrame;
        // The page's action is named ActionEditorThemeFont while its frame is the editor font
        // frame, which is why OptionsFrameName treats Tag 36 separately.
        table[36] = OptionsEditorFontFrame;
        table[37] = OptionsEditorWordWrapFrame;
        table[38] = OptionsEditorXMLTreeFrame;
        // The Tidy branch.
        table[72] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * { return OptionsTidyFrame(AForm); };
        table[73] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsTidyCleanupFrame(AForm);
        };
        table[74] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsTidyDiagnosticsFrame(AForm);
        };
        table[75] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsTidyDisplayFrame(AForm);
        };
        table[76] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsTidyEntitiesFrame(AForm);
        };
        table[77] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsTidyPrettyPrintFrame(AForm);
        };
        table[78] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsTidyRepairFrame(AForm);
        };
        table[79] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsTidyTransformationFrame(AForm);
        };
        // The hex view, HTML export and JSON formatter pages.
        table[40] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * { return OptionsHexEditorFrame(AForm); };
        table[41] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsHTMLExportFrame(AForm);
        };
        table[43] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsJSONFormatterFrame(AForm);
        };
        // The application, directory, output and file type pages.
        table[0] = OptionsApplicationFrame;
        table[1] = OptionsApplicationClipboardHistoryFrame;
        table[2] = OptionsApplicationModifiedFilesFrame;
        table[3] = OptionsApplicationScalingFrame;
        table[4] = OptionsApplicationUpdatesFrame;
        table[5] = OptionsAIChatFrame;
        table[6] = OptionsDirectoryFrame;
        table[7] = OptionsDirectoryTabsFrame;
        table[39] = OptionsFileTypesFrame;
        table[50] = OptionsOutputFrame;
        table[51] = OptionsOutputTabsFrame;
        // The document views, print and SQL formatter pages.
        table[42] = OptionsImageViewFrame;
        table[45] = OptionsMarkdownFrame;
        table[46] = OptionsMarkdownPreviewFrame;
        table[52] = OptionsPDFViewFrame;
        table[53] = OptionsPrintFrame;
        table[54] = OptionsRTFPreviewFrame;
        table[67] = OptionsSQLFormatterFrame;
        // Formatting is 68 and Capitalization 69; in the tree Capitalization comes first.
        table[68] = OptionsSQLFormatterFormattingFrame;
        table[69] = OptionsSQLFormatterCapitalizationFrame;
        table[70] = OptionsSQLFormatterIndentationFrame;
        // The SVG preview and XML formatter pages.
        table[71] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsSVGPreviewFrame(AForm);
        };
        table[83] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsXMLFormatterFrame(AForm);
        };
        // The item editors of the bars, over the dialog run's action list, and the bar pages.
        table[47] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            // The action and image lists are asked of the form when the page is opened, not when
            // this table is filled. The table outlives the single dialog, so it must not hold on
            // to the lists of one run.
            return OptionsMenuBarFrame(AForm, AForm->ActionListOfMain(), AForm->ImageList16());
        };
        table[55] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsRollOutMenuFrame(AForm, AForm->ActionListOfMain(), AForm->ImageList16());
        };
        table[81] = [](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
            return OptionsToolbarFrame(AForm, AForm->ActionListOfMain(), AForm->ImageList16());
        };
        table[48] = OptionsMenuBarButtonsFrame;
        table[49] = OptionsMenuBarTabsFrame;
        table[56] = OptionsRollOutMenuOptionsFrame;
        table[82] = OptionsToolbarOptionsFrame;
        table[66] = OptionsStatusBarFrame;
        table[80] = OptionsTitleBarFrame;
        table[44] = OptionsMainMenuFrame;
        table[57] = OptionsSidebarMenuFrame;
        // The skin branch.
        table[58] = OptionsSkinFrame;
        table[59] = OptionsSkinButtonsFrame;
        table[60] = OptionsSkinEffectsFrame;
        table[61] = OptionsSkinFontFrame;
        table[62] = OptionsSkinHintsFrame;
        table[63] = OptionsSkinPageControlsFrame;
        table[64] = OptionsSkinScrollBarsFrame;
        table[65] = OptionsSkinStylesFrame;
        return table;
    }();
    return getters;
}

// A guarded pointer: it turns null by itself when Execute deletes the form, and that is how
// OptionsForm knows that a new one is due.
QPointer<TOptionsForm> GOptionsForm;

const QString OptionsPathSeparator = QStringLiteral("  >  ");

// Gives an empty icon when the object is null or no TCustomImageList, or when the index lies
// outside the list, so a node without a usable image still shows its caption.
QIcon OptionsImageOf(QObject *AImageList, int AIndex)
{
    auto *images = dynamic_cast<TCustomImageList *>(AImageList);
    if (!images || AIndex < 0 || AIndex >= images->Count())
        return QIcon();
    return QIcon(QPixmap::fromImage(images->Image(AIndex)));
}

} // namespace

const QList<TOptionsPage> &OptionsPagesInTreeOrder()
{
    return OptionsPageTable();
}

// Derives the frame's name from the action's name by cutting the six letters of "Action": Tag 12,
// ActionEditorCaret, becomes OptionsEditorCaretFrame. Tags 8 and 36 do not follow this pattern and
// are answered first; an unknown Tag gives an empty string.
QString OptionsFrameName(int ATag)
{
    if (ATag == 8)
        return QStringLiteral("OptionsEditorOptionsFrame");
    if (ATag == 36)
        return QStringLiteral("OptionsEditorFontFrame");
    const TOptionsPage *page = OptionsPageOfTag(ATag);
    if (!page)
        return QString();
    return QStringLiteral("Options") + QString::fromLatin1(page->ActionName).mid(6) + QStringLiteral("Frame");
}

// Returns a copy of the getter, or an empty one when the Tag is out of range. ChangeFrame relies
// on this, since the Tag it gets may come straight from the settings file.
TOptionsFrameGetter OptionsFrameGetter(int ATag)
{
    if (ATag < 0 || ATag >= OptionsPageCount)
        return {};
    return OptionsFrameGetters()[static_cast<std::size_t>(ATag)];
}

// Puts in another getter and returns the one it replaces, so that the caller can set it back
// later. A Tag out of range changes nothing and gives an empty getter.
TOptionsFrameGetter SetOptionsFrameGetter(int ATag, TOptionsFrameGetter AGetter)
{
    if (ATag < 0 || ATag >= OptionsPageCount)
        return {};
    return std::exchange(OptionsFrameGetters()[static_cast<std::size_t>(ATag)], std::move(AGetter));
}

// The tree's model: the nodes of the visible pages, each holding its TTreeDataRec.
class TOptionsTreeModel : public QAbstractItemModel
{
public:
    // A node's id is its position in FNodes. Parent and Children hold such ids, with -1 as the
    // parent of a top level node. Ids differ from Tags as soon as a page is left out: without
    // Spell check (Tag 31), Sync edit (Tag 32) has id 31.
    struct TNode
    {
        TOptionsForm::TTreeDataRec Data;
        int Parent = -1;
        QList<int> Children;
    };

    explicit TOptionsTreeModel(QObject *AParent) : QAbstractItemModel(AParent) {}

    // Replaces the whole tree. The change must stay between beginResetModel and endResetModel,
    // because the views then drop their old indexes, whose ids would point to other nodes or past
    // the end of the new list.
    void Reset(const QList<TNode> &ANodes, QObject *AImageList)
    {
        beginResetModel();
        FNodes = ANodes;
        FImageList = AImageList;
        FRoots.clear();
        // The roots are collected in node order, which gives the top level rows the order of the
        // page table.
        for (int i = 0; i < FNodes.size(); ++i)
            if (FNodes[i].Parent < 0)
                FRoots << i;
        endResetModel();
    }
    const TNode &Node(int AId) const { return FNodes[AId]; }
    int NodeCount() const { return static_cast<int>(FNodes.size()); }
    // Finds the row by looking up the id among its siblings. For Snippets, id 14 with parent 13,
    // the siblings are just {14}, so the row is 0; its parent 13 is the fifth child of Editor, so
    // there the row is 4. An id out of range, such as the -1 above a root, gives an invalid index.
    QModelIndex IndexOfNode(int AId) const
    {
        if (AId < 0 || AId >= FNodes.size())
            return {};
        const int parent = FNodes[AId].Parent;
        const QList<int> &siblings = parent < 0 ? FRoots : FNodes[parent].Children;
        return createIndex(static_cast<int>(siblings.indexOf(AId)), 0, quintptr(AId));
    }
    // The id travels in the index's internal id, so a node is found without walking the tree. An
    // invalid index gives -1.
    static int NodeOf(const QModelIndex &AIndex) { return AIndex.isValid() ? int(AIndex.internalId()) : -1; }

    // An invalid parent stands for the invisible root, whose children are FRoots. Positions out of
    // range give an invalid index, as Qt expects of a model.
    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent) const override
    {
        const QList<int> &children = AParent.isValid() ? FNodes[NodeOf(AParent)].Children : FRoots;
        if (AColumn != 0 || ARow < 0 || ARow >= children.size())
            return {};
        return createIndex(ARow, 0, quintptr(children[ARow]));
    }
    QModelIndex parent(const QModelIndex &AChild) const override
    {
        const int id = NodeOf(AChild);
        return id < 0 ? QModelIndex() : IndexOfNode(FNodes[id].Parent);
    }
    int rowCount(const QModelIndex &AParent) const override
    {
        return static_cast<int>(AParent.isValid() ? FNodes[NodeOf(AParent)].Children.size() : FRoots.size());
    }
    int columnCount(const QModelIndex &) const override { return 1; }
    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        const int id = NodeOf(AIndex);
        if (id < 0)
            return {};
        const TOptionsForm::TTreeDataRec &data = FNodes[id].Data;
        switch (ARole) {
        case Qt::DisplayRole:
            return data.Caption;
        case Qt::DecorationRole:
            return OptionsImageOf(FImageList, data.ImageIndex);
        // The user role hands out the page's Tag, not the node id.
        case Qt::UserRole:
            return data.Index;
        default:
            return {};
        }
    }

private:
    QList<TNode> FNodes;
    QList<int> FRoots;
    // Not owned. It is read whenever the view asks for an icon, so the list has to live as long as
    // the tree can be painted.
    QObject *FImageList = nullptr;
};

// Creates the form on demand, as a child of the main form. Execute deletes it at its end, so a
// pointer obtained here must not be kept beyond that call; the next call makes a fresh form.
TOptionsForm *OptionsForm()
{
    if (!GOptionsForm)
        GOptionsForm = new TOptionsForm(MainForm());
    return GOptionsForm;
}

// Builds the widgets, connects them and creates the page actions. The tree is still empty
// afterwards: it is filled on the first show, when the language texts and the image list are
// known.
TOptionsForm::TOptionsForm(QWidget *AParent) : TMyForm(AParent)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlags((windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) &
                   ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    resize(775, 658);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    // Keeps the user from dragging either side of the splitter down to nothing.
    Splitter->setChildrenCollapsible(false);
    auto *treePanel = new QWidget(Splitter);
    treePanel->setObjectName(QStringLiteral("PanelVirtualDrawTree"));
    auto *treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    VirtualDrawTreeOptions = new QTreeView(treePanel);
    VirtualDrawTreeOptions->setObjectName(QStringLiteral("VirtualDrawTreeOptions"));
    VirtualDrawTreeOptions->setHeaderHidden(true);
    VirtualDrawTreeOptions->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTreeOptions->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTreeOptions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTreeOptions->setIndentation(20);
    VirtualDrawTreeOptions->setMouseTracking(true);
    FTreeModel = new TOptionsTreeModel(this);
    VirtualDrawTreeOptions->setModel(FTreeModel);
    treeLayout->addWidget(VirtualDrawTreeOptions);
    EditSearch = new QLineEdit(treePanel);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setPlaceholderText(QStringLiteral("Search"));
    EditSearch->setClearButtonEnabled(true);
    treeLayout->addWidget(EditSearch);
    auto *optionsPanel = new QWidget(Splitter);
    optionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
    auto *optionsLayout = new QVBoxLayout(optionsPanel);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    ScrollBox = new TMyScrollBox(optionsPanel);
    optionsLayout->addWidget(ScrollBox);
    Splitter->addWidget(treePanel);
    Splitter->addWidget(optionsPanel);
    // Extra width goes to the page side when the dialog grows, while the tree keeps its own. The
    // sizes below are starting values; showEvent puts the stored tree width in their place.
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({200, 569});
    layout->addWidget(Splitter, 1);

    auto *buttonPanel = new QWidget(this);
    buttonPanel->setObjectName(QStringLiteral("PanelButton"));
    buttonPanel->setFixedHeight(30);
    auto *buttons = new QHBoxLayout(buttonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    ActionOpen = new QAction(QStringLiteral("Open..."), this);
    ActionOpen->setObjectName(QStringLiteral("ActionOpen"));
    ActionOpen->setToolTip(QStringLiteral("Read options from INI file"));
    ActionSaveAs = new QAction(QStringLiteral("Save as..."), this);
    ActionSaveAs->setObjectName(QStringLiteral("ActionSaveAs"));
    ActionSaveAs->setToolTip(QStringLiteral("Write options into INI file"));
    ActionCloseSearch = new QAction(QStringLiteral("Close search"), this);
    ActionCloseSearch->setObjectName(QStringLiteral("ActionCloseSearch"));
    ActionCloseSearch->setShortcut(QKeySequence(Qt::Key_Escape));
    ActionCloseSearch->setShortcutContext(Qt::WindowShortcut);
    // No button carries this action, so it has to be added to the form itself for its Escape
    // shortcut to work. The shortcut is handled before the dialog's own Escape, which lets
    // ActionCloseSearchExecute choose between the popup and the dialog.
    addAction(ActionCloseSearch);
    ButtonOpen = new QPushButton(ActionOpen->text(), buttonPanel);
    ButtonOpen->setObjectName(QStringLiteral("ButtonOpen"));
    ButtonOpen->setToolTip(ActionOpen->toolTip());
    // Push buttons in a dialog take over the default role when they get the focus. Switching that
    // off here and on the other buttons leaves Enter with OK.
    ButtonOpen->setAutoDefault(false);
    ButtonSaveAs = new QPushButton(ActionSaveAs->text(), buttonPanel);
    ButtonSaveAs->setObjectName(QStringLiteral("ButtonSaveAs"));
    ButtonSaveAs->setToolTip(ActionSaveAs->toolTip());
    ButtonSaveAs->setAutoDefault(false);
    ButtonOK = new QPushButton(QStringLiteral("OK"), buttonPanel);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), buttonPanel);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAutoDefault(false);
    buttons->addWidget(ButtonOpen);
    buttons->addWidget(ButtonSaveAs);
    buttons->addStretch(1);
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addWidget(buttonPanel);

    TimerSearch = new QTimer(this);
    TimerSearch->setObjectName(QStringLiteral("TimerSearch"));
    // Together with the restart on each text change this delays the search until typing pauses for
    // 300 ms: letters typed at 0, 100 and 200 ms lead to a single search at 500 ms.
    TimerSearch->setSingleShot(true);
    TimerSearch->setInterval(300);

    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ActionOpen, &QAction::triggered, this, [this] { ActionOpenExecute(); });
    connect(ActionSaveAs, &QAction::triggered, this, [this] { ActionSaveAsExecute(); });
    connect(ButtonOpen, &QPushButton::clicked, ActionOpen, &QAction::trigger);
    connect(ButtonSaveAs, &QPushButton::clicked, ActionSaveAs, &QAction::trigger);
    connect(ActionCloseSearch, &QAction::triggered, this, [this] { ActionCloseSearchExecute(); });
    connect(TimerSearch, &QTimer::timeout, this, [this] { TimerSearchTimer(); });
    connect(EditSearch, &QLineEdit::textChanged, this, [this] { TimerSearch->start(); });
    // A click on a node (its expand button excepted, which toggles by itself) toggles its expansion too.
    connect(VirtualDrawTreeOptions, &QTreeView::clicked, this, [this](const QModelIndex &AIndex) {
        // Nodes without children have nothing to expand and go straight on to opening their page.
        if (FTreeModel->rowCount(AIndex) > 0)
            VirtualDrawTreeOptions->setExpanded(AIndex, !VirtualDrawTreeOptions->isExpanded(AIndex));
        TreeClicked(AIndex);
    });

    // FormCreate.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // 255 means opaque and leaves the window untouched. Other values are clamped and scaled to
    // 0..1: 128 gives about 0.5, and 300 is held at 255 and gives 1.
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    // Looked up once per dialog. CreateTree leaves out the Spell check page or the Tidy branch
    // when the library is not found.
    FSpellCheckDLLFound = HunspellLibraryPresent();
    FTidyDLLFound = TidyLibraryPresent();
    CreatePageActions();
}

// The filter may still be installed if an exception ended the run, because Execute then deletes
// the form without reaching its own removal. The application object can already be gone at
// shutdown, hence the test.
TOptionsForm::~TOptionsForm()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

// Makes one action per page and stores it at the position of its Tag, so FPageActions[Tag] needs
// no search. Each Tag below OptionsPageCount must have a table row, as the row is used without a
// test.
void TOptionsForm::CreatePageActions()
{
    FPageActions.resize(OptionsPageCount);
    for (int tag = 0; tag < OptionsPageCount; ++tag) {
        const TOptionsPage *page = OptionsPageOfTag(tag);
        // The table's caption is the starting text. TranslateActions runs over the form later, and
        // CreateTree reads the text back from the action, so the tree shows what the action says
        // by then.
        auto *action = new QAction(QString::fromLatin1(page->Caption), this);
        action->setObjectName(QString::fromLatin1(page->ActionName));
        action->setProperty("ImageIndex", page->ImageIndex);
        action->setProperty("Tag", tag);
        action->setProperty("Category", QStringLiteral("Tree"));
        FPageActions[tag] = action;
    }
}

// The pages are found by parentage instead of being kept in a list: a frame counts when it is a
// direct child of the scroll box's content. Pages are asked for when first opened, so loops over
// this list reach those made so far and not the whole table.
QList<TMyOptionsBaseFrame *> TOptionsForm::Frames() const
{
    return ScrollBox->Content()->findChildren<TMyOptionsBaseFrame *>(QString(), Qt::FindDirectChildrenOnly);
}

TOptionsSearchForm *TOptionsForm::SearchForm() const
{
    return FSearchForm;
}

// Returns the Tag of the selected page, not its row or node id, and -1 when nothing is selected.
int TOptionsForm::SelectedIndex() const
{
    const QModelIndexList selected = VirtualDrawTreeOptions->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return -1;
    return FTreeModel->Node(TOptionsTreeModel::NodeOf(selected.first())).Data.Index;
}

// Runs the dialog once and returns true after OK. The form deletes itself on every way out, by
// return or by exception, so the caller must not touch it afterwards.
bool TOptionsForm::Execute(const QList<QAction *> &AActionList, QObject *AImageList16)
{
    // Both lists must be stored before exec, since the first show already builds the tree with the
    // images and may open a page whose getter asks for the actions.
    FActionList = AActionList;
    FImageList16 = AImageList16;
    bool ok = false;
    try {
        // The texts of the chosen language, the user's override file last.
        TranslateComponent(this, QString(), QStringLiteral(".lng"));
        TranslateComponent(this, QString(), QStringLiteral(".override"));
        TranslateActions(this, QStringLiteral(".lng"), QString(), false);
        TranslateActions(this, QStringLiteral(".override"), QString(), false);
        // Taken after the translation. UpdateCaption appends the page path to this text each time,
        // so it must stay free of any path.
        FCaption = windowTitle();
        SetFormCaption(this, FCaption);
        // The copy must be taken before the dialog is shown, because pages and the Open action
        // change the live settings while it runs.
        FSettingsAtStart = std::make_unique<TOptionsContainer>();
        FSettingsAtStart->Assign(*OptionsContainer());
        // Kept for comparison: WriteSQLFormatterSettings writes nothing when the values equal this
        // copy.
        FSQLFormatterAtStart =
            std::make_unique<TSQLFormatterOptionsContainer>(SQLFormatterOptionsContainer());

        // Installed on the application, so that eventFilter sees presses on any widget, the
        // popup's included. It stays in place for the modal run and is taken out as soon as that
        // ends.
        qApp->installEventFilter(this);
        ok = exec() == QDialog::Accepted;
        qApp->removeEventFilter(this);
        // After Cancel the settings go back first and the pages are refreshed second. The other
        // way round the controls would be filled from the values being discarded.
        if (!ok) {
            RestoreSettingsAfterCancel();
            for (TMyOptionsBaseFrame *frame : Frames())
                frame->RefreshData();
        }
        // The dialog is closed but still exists, so its geometry, splitter and selection can be
        // read. They are stored after Cancel as well as after OK.
        WriteIniSizePosition();
        WriteSelectedIndex();
        // The pages commit now, each once: the controls of every page made during this run after OK,
        // the undoing of what a page applied live otherwise.
        for (TMyOptionsBaseFrame *frame : Frames())
            frame->Commit(ok);
        // Has to follow the commits, since these can still change the SQL formatter values that
        // are compared and written here.
        if (ok && AppParams.UseIni)
            WriteSQLFormatterSettings();
    } catch (...) {
        // The form is deleted here too before the exception goes on, so a failed run leaves no
        // form behind for the next OptionsForm call to return.
        delete this;
        throw;
    }
    // Only the local result may be used after this line; the members are gone.
    delete this;
    return ok;
}

void TOptionsForm::RestoreSettingsAfterCancel()
{
    // The caller wrote the settings file just before the dialog; without one the copy taken at the
    // start stands in for it.
    if (AppParams.UseIni)
        OptionsContainer()->ReadIniFile();
    else if (FSettingsAtStart)
        OptionsContainer()->Assign(*FSettingsAtStart);
}

void TOptionsForm::WriteSQLFormatterSettings()
{
    const TSQLFormatterOptionsContainer &sql = SQLFormatterOptionsContainer();
    // Values nothing has loaded are zeros, not the user's settings; unchanged ones are on file already.
    if (!sql.Loaded() || (FSQLFormatterAtStart && *FSQLFormatterAtStart == sql))
        return;
    // Opens the same settings file that the other options use, so the SQL values are kept beside
    // them instead of in a file of their own.
    TIniFile ini(GetSettingsFileName(2));
    sql.WriteIniFile(ini);
    ini.UpdateFile();
}

// Accept and reject both pass through here, so this clean-up serves OK, Cancel and Escape alike.
// It finishes before exec returns, hence before Execute restores or commits anything.
void TOptionsForm::done(int AResult)
{
    // FormClose: the popup goes; the edit under way ends before the pages are read.
    if (FSearchForm) {
        delete FSearchForm.data();
        FSearchForm.clear();
    }
    // Moving the focus to OK makes the control being edited lose it, which is what ends its edit.
    // A disabled or hidden button cannot take the focus; the next step covers that case by taking
    // the focus away from whatever still has it.
    if (ButtonOK->isEnabled() && ButtonOK->isVisible())
        ButtonOK->setFocus(Qt::OtherFocusReason);
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != ButtonOK)
        focus->clearFocus();
    OptionsContainer()->SupportedFileExtensions(true);
    TMyForm::done(AResult);
}

// Reads the stored size and place just for the first show; after that the user's own placement
// stands.
void TOptionsForm::PlaceBeforeShow()
{
    if (!FShown)
        ReadIniSizePosition();
}

// The set-up runs on the first show alone; FShown lets later show events pass. The tree comes
// before ChangeFrame, which looks up the page's node in it.
void TOptionsForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    if (FShown)
        return;
    FShown = true;
    // A configured size of 0 or less would leave no handle to drag, so at least one pixel is kept.
    Splitter->setHandleWidth(qMax(1, OptionsContainer()->SplitterSize()));
    CreateTree();
    // Tag 0, the Application page, opens when no selection has been stored or no settings file is
    // used.
    int selected = 0;
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        const QList<int> sizes = Splitter->sizes();
        const int treeWidth =
            ini.ReadInteger(QStringLiteral("OptionsSize"), QStringLiteral("TreeWidth"), sizes.value(0));
        // Moves the border while keeping the total: with sizes 200 and 560 and a stored width of
        // 260 the result is 260 and 500. A stored width beyond the total would make the second
        // value negative, so it is held at 1.
        if (sizes.size() == 2)
            Splitter->setSizes({treeWidth, qMax(1, sizes[0] + sizes[1] - treeWidth)});
        selected = ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), 0);
    }
    ChangeFrame(selected, false);
}

// Turns the flat page table into nodes. The level and the last node seen at the level above decide
// the parent, so one pass in table order is enough. Pages that depend on a library are dropped
// here and not merely hidden.
void TOptionsForm::CreateTree()
{
    QList<TOptionsTreeModel::TNode> nodes;
    // The node of the last page added at each level; a branch whose parent was left out is left out.
    QList<int> lastAtLevel;
    for (const TOptionsPage &page : OptionsPageTable()) {
        bool visible = true;
        if (page.Tag == 31)
            visible = FSpellCheckDLLFound;
        else if (page.Tag >= 72 && page.Tag <= 79)
            visible = FTidyDLLFound;
        // Cuts off deeper levels left from an earlier branch and fills new ones with -1. After
        // Snippets the list is {8, 13, 14}; Defaults at level 1 shortens it to {8, 13}, takes 8 as
        // its parent and then leaves {8, 15}.
        lastAtLevel.resize(page.Level + 1, -1);
        const int parent = page.Level > 0 ? lastAtLevel[page.Level - 1] : -1;
        if (!visible || (page.Level > 0 && parent < 0)) {
            // Marks the level as having no node, so that children of a page left out find no
            // parent and are left out too, instead of landing under the previous page.
            lastAtLevel[page.Level] = -1;
            continue;
        }
        TOptionsTreeModel::TNode node;
        QAction *action = FPageActions[page.Tag];
        node.Data.Caption = action->text();
        node.Data.ImageIndex = action->property("ImageIndex").toInt();
        node.Data.Index = page.Tag;
        node.Data.Visible = true;
        node.Parent = parent;
        // The id is the position the node is about to get, so it has to be taken before the
        // append.
        const int id = static_cast<int>(nodes.size());
        nodes << node;
        if (parent >= 0)
            nodes[parent].Children << id;
        // Stored last, for the rows below that name this page as their parent by their level.
        lastAtLevel[page.Level] = id;
    }
    FTreeModel->Reset(nodes, FImageList16);
    // Selects the first page, so that the tree has a current node even if ChangeFrame finds none
    // for the stored Tag. This opens no page, as the tree's clicked signal does not fire for it.
    if (FTreeModel->NodeCount() > 0)
        VirtualDrawTreeOptions->setCurrentIndex(FTreeModel->IndexOfNode(0));
}

// Without a settings file the dialog goes to the top left corner in its built-in size. With one, a
// missing size entry falls back to the present size, 775 by 658 from the constructor, and a
// missing position to 0.
void TOptionsForm::ReadIniSizePosition()
{
    if (!AppParams.UseIni) {
        move(0, 0);
        return;
    }
    TIniFile ini(GetSettingsFileName(2));
    resize(ini.ReadInteger(QStringLiteral("OptionsSize"), QStringLiteral("Width"), width()),
           ini.ReadInteger(QStringLiteral("OptionsSize"), QStringLiteral("Height"), height()));
    PositionForm(this, ini.ReadInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Left"), 0),
                 ini.ReadInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Top"), 0), true);
}

// Stores nothing while the window is minimized, maximized or full screen, because its measures
// then are not those of the normal window. The tree width is skipped along with them, and the
// earlier entries stay.
void TOptionsForm::WriteIniSizePosition()
{
    if (!AppParams.UseIni || windowState() != Qt::WindowNoState)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("OptionsSize"), QStringLiteral("Width"), width());
    ini.WriteInteger(QStringLiteral("OptionsSize"), QStringLiteral("Height"), height());
    ini.WriteInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Left"), x());
    ini.WriteInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Top"), y());
    ini.WriteInteger(QStringLiteral("OptionsSize"), QStringLiteral("TreeWidth"), Splitter->sizes().value(0));
    ini.UpdateFile();
}

// With nothing selected the earlier entry stays, as -1 is no Tag to come back to.
void TOptionsForm::WriteSelectedIndex()
{
    const int selected = SelectedIndex();
    if (!AppParams.UseIni || selected < 0)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), selected);
    ini.UpdateFile();
}

// The one way to switch pages: hides the pages made so far, gets the frame for the Tag, shows it
// and renews the title. AFromTree says that the tree already stands on the page; a control name,
// as given by a search result, moves the focus to that control.
void TOptionsForm::ChangeFrame(int ATag, bool AFromTree, const QString &AControlName)
{
    // Creating or showing a page may lead back here. Such a nested call is dropped, so the outer
    // change finishes with its own page.
    if (FChangingFrame)
        return;
    FChangingFrame = true;
    // Clears the flag even when a getter throws; otherwise one failed page would block all later
    // changes in this dialog.
    const auto done = qScopeGuard([this] { FChangingFrame = false; });
    FFrameIndex = ATag;
    // Looks up the node by Tag, since ids shift when pages are left out. If the tree has no such
    // node, its current one stays.
    if (!AFromTree)
        for (int id = 0; id < FTreeModel->NodeCount(); ++id)
            if (FTreeModel->Node(id).Data.Index == ATag) {
                VirtualDrawTreeOptions->setCurrentIndex(FTreeModel->IndexOfNode(id));
                break;
            }
    // Pages are hidden and not deleted. Frames still finds them, so Execute can commit them all at
    // the end, whichever page is showing by then.
    for (TMyOptionsBaseFrame *frame : Frames())
        frame->HideFrame();
    if (const TOptionsFrameGetter getter = OptionsFrameGetter(ATag))
        if (TMyOptionsBaseFrame *frame = getter(this)) {
            // The page is shown before the focus is set, as a control on a hidden page cannot
            // receive it.
            frame->ShowFrame(false);
            if (!AControlName.isEmpty())
                frame->SetControlFocus(AControlName);
        }
    UpdateCaption();
}

void TOptionsForm::UpdateCaption()
{
    QString path;
    // Climbs from the current node to its root, putting each caption in front. For Snippets the
    // path grows from "Snippets" to "Completion proposal  >  Snippets" and then to "Editor  >
    // Completion proposal  >  Snippets"; the root's parent of -1 ends the loop.
    for (int id = TOptionsTreeModel::NodeOf(VirtualDrawTreeOptions->currentIndex()); id >= 0;
         id = FTreeModel->Node(id).Parent)
        path = path.isEmpty() ? FTreeModel->Node(id).Data.Caption
                              : FTreeModel->Node(id).Data.Caption + OptionsPathSeparator + path;
    if (!path.isEmpty())
        path.prepend(OptionsPathSeparator);
    // Starts from the stored caption and not from the present window title, so the paths do not
    // pile up from page to page.
    SetFormCaption(this, FCaption + path);
}

// Serves both clicks and keys. It is called from Qt's event handling, which does not support
// exceptions passing through it, so an Exception raised by a page is shown here instead.
void TOptionsForm::TreeClicked(const QModelIndex &AIndex)
{
    const int id = TOptionsTreeModel::NodeOf(AIndex);
    if (id < 0)
        return;
    try {
        ChangeFrame(FTreeModel->Node(id).Data.Index, true);
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
}

// Sees the events of all objects in the application during the run. It swallows none of them
// itself: each one goes on to the base class at the end.
bool TOptionsForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Acts on the release and not on the press, because by then the tree has moved its current
    // node and currentIndex names the page to show.
    if (AWatched == VirtualDrawTreeOptions && AEvent->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent *>(AEvent)->key()) {
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down:
            TreeClicked(VirtualDrawTreeOptions->currentIndex());
            break;
        default:
            break;
        }
    }
    // Any left press in the application empties the search box; the emptied text hides the popup.
    if (AEvent->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton && AWatched->isWidgetType() &&
        !EditSearch->text().isEmpty()) {
        // The cast relies on the isWidgetType test in the condition, since an application filter
        // also gets events of objects that are no widgets.
        auto *widget = static_cast<QWidget *>(AWatched);
        // A press on a result button still reaches its click.
        if (!(FSearchForm && FSearchForm->isAncestorOf(widget)))
            EditSearch->clear();
    }
    return TMyForm::eventFilter(AWatched, AEvent);
}

// Allows one search at a time. A timeout that comes while a search is still running returns at
// once, and the guard frees the flag on every way out of the running one.
void TOptionsForm::TimerSearchTimer()
{
    TimerSearch->stop();
    if (FSearching)
        return; // the run under way reads the box again at its end
    FSearching = true;
    const auto done = qScopeGuard([this] { FSearching = false; });
    RunSearch();
}

// The popup is made for the first search and used again until done deletes it. It gets its
// actions, edit, images and click handler before GetData, and GetData runs once per popup while
// Execute runs for every search.
void TOptionsForm::RunSearch()
{
    if (!FSearchForm) {
        FSearchForm = new TOptionsSearchForm(this);
        FSearchForm->SetActionListLink(FPageActions);
        FSearchForm->SetEdit(EditSearch);
        FSearchForm->SetImageList16(FImageList16);
        FSearchForm->SetOnClickResult([this](QObject *ASender) { SearchResultClick(ASender); });
        FSearchForm->GetData();
    }
    FSearchForm->Execute(this);
}

// Opens the page of a result and puts the focus on the control that was found. A sender that is
// null or not marked as a result changes no page, but the box is emptied all the same.
void TOptionsForm::SearchResultClick(QObject *ASender)
{
    if (ASender && ASender->property("OptionsSearchResult").toBool())
        ChangeFrame(ASender->property("Tag").toInt(), false, ASender->property("ControlName").toString());
    // Comes last, after the sender's properties have been read. The change of text starts the
    // timer, so an empty search follows 300 ms later.
    EditSearch->clear();
}

// Escape goes to the popup as long as there is one; without it, Escape cancels the dialog as
// usual.
void TOptionsForm::ActionCloseSearchExecute()
{
    if (FSearchForm) {
        FSearchForm->ActionHideExecute();
        return;
    }
    reject();
}

// Asks for a file and passes it to OpenSettingsFile. When OnChooseOpenFile is set it replaces the
// file dialog. An empty name means that nothing was chosen, and nothing happens.
void TOptionsForm::ActionOpenExecute()
{
    QString filename;
    if (OnChooseOpenFile) {
        filename = OnChooseOpenFile(this);
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QStringLiteral("ini"));
        const QString settingsFile = GetSettingsFileName(2);
        dialog.setDirectory(QFileInfo(settingsFile).absolutePath());
        QString description = LanguageDataModule->GetFileTypes(QStringLiteral("INI"));
        // Cuts the pattern off the language's description so that the filter carries exactly one:
        // a text like "INI files (*.txt)" becomes "INI files " and then "INI files (*.ini)". A
        // text without a bracket is used whole.
        if (const qsizetype bracket = description.indexOf(QLatin1Char('(')); bracket >= 0)
            description.truncate(bracket);
        dialog.setNameFilter(description + QStringLiteral("(*.ini)"));
        dialog.selectFile(settingsFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            filename = dialog.selectedFiles().first();
    }
    if (!filename.isEmpty())
        OpenSettingsFile(filename);
}

// Loads another settings file into the live settings and refreshes the pages made so far. Nothing
// is written to the user's own settings file here, and Cancel still undoes the load through
// RestoreSettingsAfterCancel.
void TOptionsForm::OpenSettingsFile(const QString &AFilename)
{
    // A file that is missing, unreadable or no text changes nothing.
    QFile file(AFilename);
    if (!QFileInfo(AFilename).isFile()) {
        ShowError(LanguageDataModule->GetMessage(QStringLiteral("FileNotFound"))
                      .replace(QStringLiteral("%s"), AFilename));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QStringLiteral("Cannot open file %1: %2").arg(AFilename, file.errorString()));
        return;
    }
    // A zero byte is taken as the sign of a binary file. UTF-16 text is turned away by this as
    // well, since its plain Latin letters contain zero bytes.
    if (file.readAll().contains('\0')) {
        ShowError(QStringLiteral("%1 is not a settings file.").arg(AFilename));
        return;
    }
    // Closed before ReadIniFile opens the same file by its name.
    file.close();
    // A copy of the values as they are now, with changes already made in this dialog. A failed
    // load returns to this state and not to the one at the start of the run.
    TOptionsContainer before;
    before.Assign(*OptionsContainer());
    try {
        OptionsContainer()->ReadIniFile(AFilename);
        for (TMyOptionsBaseFrame *frame : Frames())
            frame->RefreshData();
    } catch (const Exception &E) {
        // The load may have replaced part of the values before it failed, so all are put back
        // first, and then the pages are filled again to match them.
        OptionsContainer()->Assign(before);
        for (TMyOptionsBaseFrame *frame : Frames())
            frame->RefreshData();
        ShowError(E.Message());
    }
}

// The counterpart of ActionOpenExecute, with OnChooseSaveFile in place of the file dialog when it
// is set. It starts on the settings file itself, so choosing that very file is an ordinary case,
// which SaveSettingsFile handles.
void TOptionsForm::ActionSaveAsExecute()
{
    QString filename;
    if (OnChooseSaveFile) {
        filename = OnChooseSaveFile(this);
    } else {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("ini"));
        const QString settingsFile = GetSettingsFileName(2);
        dialog.setDirectory(QFileInfo(settingsFile).absolutePath());
        QString description = LanguageDataModule->GetFileTypes(QStringLiteral("INI"));
        if (const qsizetype bracket = description.indexOf(QLatin1Char('(')); bracket >= 0)
            description.truncate(bracket);
        dialog.setNameFilter(description + QStringLiteral("(*.ini)"));
        dialog.selectFile(settingsFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            filename = dialog.selectedFiles().first();
    }
    if (!filename.isEmpty())
        SaveSettingsFile(filename);
}

// Writes the present state to a file without ending the dialog. The pages post first, because
// WriteIniFile below writes from the settings object and not from the controls.
void TOptionsForm::SaveSettingsFile(const QString &AFilename)
{
    for (TMyOptionsBaseFrame *frame : Frames())
        frame->PostData();
    try {
        // The settings file's other sections come along; onto the settings file itself there is nothing
        // to copy, and without one the settings object is written alone.
        const QString settingsFile = AppParams.UseIni ? GetSettingsFileName(2) : QString();
        const QFileInfo source(settingsFile);
        const QFileInfo target(AFilename);
        // Compares resolved paths, so a link or another spelling of the same file is recognized.
        // Both files must exist, as the canonical path of a missing file is empty and two empty
        // ones would count as equal.
        const bool sameFile = !settingsFile.isEmpty() && target.exists() && source.exists() &&
                              source.canonicalFilePath() == target.canonicalFilePath();
        // QFile::copy does not overwrite, so an existing target is removed first. That makes the
        // sameFile test essential: without it, saving onto the settings file would delete the
        // source before it could be copied.
        if (!settingsFile.isEmpty() && source.isFile() && !sameFile) {
            if (target.exists() && !QFile::remove(AFilename))
                throw Exception(QStringLiteral("Cannot overwrite file %1.").arg(AFilename));
            if (!QFile::copy(settingsFile, AFilename))
                throw Exception(QStringLiteral("Cannot copy %1 to %2.").arg(settingsFile, AFilename));
        }
        // Must come after the copy, so that the current values replace the older ones brought
        // along from the settings file.
        OptionsContainer()->WriteIniFile(AFilename);
    } catch (const Exception &E) {
        // A failed removal, copy or write is reported and the dialog stays open, so the user can
        // choose another file.
        ShowError(E.Message());
    }
}
