// The arrangements that offer the window's actions: the classic menu, the menu bar (a tab per menu,
// each holding one button bar), the roll-out menu (six collapsible panels), the toolbar and the side
// bar; the item lists the user edits in the options are read from the settings file.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.BarItems.Defaults.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quorrel.Control.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"

#include <QAction>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// The order ties several things together: the name at index i belongs to page i + 1 of the menu
// bar, to entry i of FRollOutPanels and to the action "ActionMenu" plus the name. The names are
// also the endings of the object names by which ButtonBar finds its bars.
const char *const Containers[] = {"File", "Edit", "Search", "View", "Tools", "Help"};

// The classic menu: each group action with the items of its drop-down, in order; an item that is
// itself a group opens a sub-menu.
const QHash<QString, QStringList> &MenuItems()
{
    // The table is built on the first call and shared by the later ones, so the reference returned
    // stays valid until the program ends.
    static const QHash<QString, QStringList> items = [] {
        QHash<QString, QStringList> m;
        // A second entry under the same name would replace the first, so each group has to be
        // given in one call.
        auto add = [&m](const char *AName, std::initializer_list<const char *> AItems) {
            QStringList list;
            for (const char *item : AItems)
                list << QString::fromLatin1(item);
            m.insert(QString::fromLatin1(AName), list);
        };
        // Whether an item opens a sub-menu is not marked here. It follows from the item having an
        // entry of its own in this table, as ActionFileReopen, ActionFileClose and
        // ActionFileSortFilesBy have; ActionFileSave has none and becomes a plain command.
        add("ActionFile", {"ActionFileNew",
                           "ActionFileOpen",
                           "ActionFileReopen",
                           "ActionFileFavourites",
                           "-",
                           "ActionFileSave",
                           "ActionFileSaveAs",
                           "ActionFileSaveAll",
                           "ActionFileUpload",
                           "-",
                           "ActionFileClose",
                           "-",
                           "ActionFilePrint",
                           "ActionFilePrintPreview",
                           "ActionFileHTMLExport",
                           "-",
                           "ActionFileOpenInBrowser",
                           "ActionFileOpenCommandPromptItems",
                           "ActionFileOpenPowerShellItems",
                           "ActionFileOpenFileExplorer",
                           "-",
                           "ActionFileInfo",
                           "ActionFileProperties",
                           "ActionFileReload",
                           "ActionFileReadOnly",
                           "ActionFileReloadAutomatically",
                           "ActionFileMoveCaretAtTheEndAfterReload",
                           "ActionFileCanClose",
                           "ActionFileSimpleEditorMode",
                           "ActionFileTrimTrailingSpaces",
                           "ActionFileSelectFromDirectory",
                           "ActionFileSortFilesBy",
                           "ActionFileRunCommandFile",
                           "ActionFileRenameTab",
                           "-",
                           "ActionFileExit"});
        add("ActionFileReopen", {"ActionFileReopenProperties"});
        add("ActionFileFavourites", {"ActionFileAddToFavourites", "ActionFileFavouritesProperties"});
        add("ActionFileClose",
            {"ActionFileCloseActive", "ActionFileCloseAll", "ActionFileCloseAllOther",
             "ActionFileCloseModified", "ActionFileCloseSelected", "ActionFileCloseUnmodified"});
        // The group has a name of its own, ending in "Items", so the command inside it is an
        // ordinary entry and not the group over again.
        add("ActionFileOpenCommandPromptItems",
            {"ActionFileOpenCommandPrompt", "-", "ActionFileOpenCommandPromptProperties"});
        add("ActionFileOpenPowerShellItems",
            {"ActionFileOpenPowerShell", "-", "ActionFileOpenPowerShellProperties"});
        add("ActionFileSortFilesBy", {"ActionFileSortFilesByNone", "ActionFileSortFilesByDateTime",
                                      "ActionFileSortFilesByName", "ActionFileSortFilesByPath"});
        add("ActionEdit", {"ActionEditUndo",
                           "ActionEditRedo",
                           "-",
                           "ActionEditCut",
                           "ActionEditCopy",
                           "ActionEditCopyWithLineNumbers",
                           "ActionEditPaste",
                           "ActionEditSelectAll",
                           "-",
                           "ActionEditInsert",
                           "ActionEditDelete",
                           "ActionEditMove",
                           "ActionEditConvert",
                           "ActionEditToggleCase",
                           "-",
                           "ActionEditEncode",
                           "ActionEditDecode",
                           "ActionEditEncrypt",
                           "ActionEditDecrypt",
                           "-",
                           "ActionEditSort",
                           "ActionEditTrim",
                           "ActionEditFormatJSON",
                           "ActionEditFormatXML",
                           "ActionEditFormatSQL",
                           "ActionEditValidateXML",
                           "ActionEditTidy",
                           "ActionEditTranslate"});
        // ActionEditInsertControlCharacter and ActionEditInsertSnippets are groups in turn, so
        // AddMenu goes down a third level for them.
        add("ActionEditInsert",
            {"ActionEditInsertDateTime", "ActionEditInsertGUID", "ActionEditInsertHexColor",
             "ActionEditInsertTag", "ActionEditInsertLine", "ActionEditInsertNull", "ActionEditInsertText",
             "ActionEditInsertLineComment", "ActionEditInsertBlockComment",
             "ActionEditInsertControlCharacter", "ActionEditInsertSnippets"});
        add("ActionEditInsertControlCharacter",
            {"ActionEditInsertControlCharacterACK", "ActionEditInsertControlCharacterBS",
             "ActionEditInsertControlCharacterBEL", "ActionEditInsertControlCharacterCAN",
             "ActionEditInsertControlCharacterDLE", "ActionEditInsertControlCharacterDC1",
             "ActionEditInsertControlCharacterDC2", "ActionEditInsertControlCharacterDC3",
             "ActionEditInsertControlCharacterDC4", "ActionEditInsertControlCharacterEM",
             "ActionEditInsertControlCharacterETX", "ActionEditInsertControlCharacterEOT",
             "ActionEditInsertControlCharacterETB", "ActionEditInsertControlCharacterENQ",
             "ActionEditInsertControlCharacterESC", "ActionEditInsertControlCharacterFS",
             "ActionEditInsertControlCharacterFF",  "ActionEditInsertControlCharacterGS",
             "ActionEditInsertControlCharacterNAK", "ActionEditInsertControlCharacterNBSP",
             "ActionEditInsertControlCharacterNEL", "ActionEditInsertControlCharacterRS",
             "ActionEditInsertControlCharacterSI",  "ActionEditInsertControlCharacterSO",
             "ActionEditInsertControlCharacterSOH", "ActionEditInsertControlCharacterSTX",
             "ActionEditInsertControlCharacterSYN", "ActionEditInsertControlCharacterUS",
             "ActionEditInsertControlCharacterVT",  "ActionEditInsertControlCharacterZWSP"});
        // The empty list is still an entry, so AddMenu finds the name and makes an empty sub-menu
        // called MenuEditInsertSnippets. Without this line the item would be a plain command and
        // no menu of that name would exist.
        add("ActionEditInsertSnippets", {});
        add("ActionEditDelete",
            {"ActionEditDeleteBeginningOfLine", "ActionEditDeleteCharForward", "ActionEditDeleteComments",
             "ActionEditDeleteDuplicateLines", "ActionEditDeleteEmptyLines", "ActionEditDeleteEndOfLine",
             "ActionEditDeleteLine", "ActionEditDeleteWhitespace", "ActionEditDeleteWhitespaceBackward",
             "ActionEditDeleteWhitespaceForward", "ActionEditDeleteWord", "ActionEditDeleteWordBackward",
             "ActionEditDeleteWordForward"});
        add("ActionEditMove",
            {"ActionEditIndentIncrease", "ActionEditIndentDecrease", "ActionEditMoveLinesUp",
             "ActionEditMoveLinesDown", "ActionEditMoveNextWord", "ActionEditMovePreviousWord", "-",
             "ActionEditMoveSelectionUp", "ActionEditMoveSelectionDown", "ActionEditMoveSelectionLeft",
             "ActionEditMoveSelectionRight"});
        add("ActionEditConvert",
            {"ActionEditConvertSplit", "ActionEditConvertJoin", "ActionEditConvertLineWrap",
             "ActionEditConvertLineBreaks", "ActionEditConvertTabsToSpaces", "ActionEditConvertSpacesToTabs",
             "-", "ActionEditConvertXMLToJSON", "ActionEditConvertJSONToXML", "ActionEditConvertJSONToBSON",
             "ActionEditConvertBSONToJSON"});
        add("ActionEditConvertLineBreaks",
            {"ActionEditConvertLineBreaksCRLF", "ActionEditConvertLineBreaksLF",
             "ActionEditConvertLineBreaksCR"});
        // The group lists itself first, so that its own command can be picked from its sub-menu.
        // AddMenu compares the names for this case; without that test it would open the same
        // sub-menu inside itself without end.
        add("ActionEditToggleCase",
            {"ActionEditToggleCase", "-", "ActionEditToggleCaseUpper", "ActionEditToggleCaseLower",
             "ActionEditToggleCaseAlternating", "ActionEditToggleCaseSentence", "ActionEditToggleCaseTitle",
             "ActionEditToggleCaseKeywords"});
        add("ActionEditToggleCaseKeywords",
            {"ActionEditToggleCaseKeywordsUpper", "ActionEditToggleCaseKeywordsLower",
             "ActionEditToggleCaseKeywordsTitle"});
        add("ActionEditEncode",
            {"ActionEditEncodeASCIIDecimal", "ActionEditEncodeBase", "ActionEditEncodeBinary",
             "ActionEditEncodeHex", "ActionEditEncodeHexWithoutSpaces", "ActionEditEncodeHTML",
             "ActionEditEncodeOctal", "ActionEditEncodeRotate", "ActionEditEncodeURL"});
        add("ActionEditEncodeBase",
            {"ActionEditEncodeBase32", "ActionEditEncodeBase64", "ActionEditEncodeBase64WithLineBreaks",
             "ActionEditEncodeBase85", "ActionEditEncodeBase91", "ActionEditEncodeBase128",
             "ActionEditEncodeBase256", "ActionEditEncodeBase1024", "ActionEditEncodeBase4096"});
        add("ActionEditEncodeRotate", {"ActionEditEncodeRotate5", "ActionEditEncodeRotate13",
                                       "ActionEditEncodeRotate18", "ActionEditEncodeRotate47"});
        add("ActionEditDecode",
            {"ActionEditDecodeASCIIDecimal", "ActionEditDecodeBase", "ActionEditDecodeBinary",
             "ActionEditDecodeHex", "ActionEditDecodeHexWithoutSpaces", "ActionEditDecodeHTML",
             "ActionEditDecodeOctal", "ActionEditDecodeRotate", "ActionEditDecodeURL"});
        add("ActionEditDecodeBase",
            {"ActionEditDecodeBase32", "ActionEditDecodeBase64", "ActionEditDecodeBase85",
             "ActionEditDecodeBase91", "ActionEditDecodeBase128", "ActionEditDecodeBase256",
             "ActionEditDecodeBase1024", "ActionEditDecodeBase4096"});
        add("ActionEditDecodeRotate", {"ActionEditDecodeRotate5", "ActionEditDecodeRotate13",
                                       "ActionEditDecodeRotate18", "ActionEditDecodeRotate47"});
        add("ActionEditEncrypt", {"ActionEditEncryptAES"});
        add("ActionEditDecrypt", {"ActionEditDecryptAES"});
        add("ActionEditSort", {"ActionEditSortAsc", "ActionEditSortDesc", "ActionEditSortRandom"});
        add("ActionEditTrim", {"ActionEditTrimBoth", "ActionEditTrimLeft", "ActionEditTrimRight"});
        add("ActionEditFormatJSON", {"ActionEditFormatJSONMinify", "ActionEditFormatJSONIndent2",
                                     "ActionEditFormatJSONIndent3", "ActionEditFormatJSONIndent4"});
        add("ActionEditFormatXML", {"ActionEditFormatXMLFormat", "ActionEditFormatXMLMinify"});
        add("ActionEditTidy", {"ActionEditTidyAnalyze", "ActionEditTidyRun"});
        add("ActionEditTranslate", {"ActionEditTranslateFromTo", "ActionEditTranslateToFrom"});
        add("ActionSearch", {"ActionSearchSearchButton",
                             "ActionSearchFindNext",
                             "ActionSearchFindPrevious",
                             "ActionSearchFindAll",
                             "-",
                             "ActionSearchReplace",
                             "ActionSearchFindInFiles",
                             "ActionSearchFindDuplicates",
                             "-",
                             "ActionSearchBookmarks",
                             "ActionSearchToggleBookmark",
                             "ActionSearchToggleBookmarks",
                             "ActionSearchGoToBookmarks",
                             "ActionSearchClearBookmarks",
                             "-",
                             "ActionSearchGoToLine",
                             "ActionSearchGoToMatchingPair",
                             "-",
                             "ActionSearchSpellCheck",
                             "ActionSearchSpellCheckPreviousError",
                             "ActionSearchSpellCheckNextError"});
        add("ActionSearchToggleBookmarks",
            {"ActionToggleBookmarks1", "ActionToggleBookmarks2", "ActionToggleBookmarks3",
             "ActionToggleBookmarks4", "ActionToggleBookmarks5", "ActionToggleBookmarks6",
             "ActionToggleBookmarks7", "ActionToggleBookmarks8", "ActionToggleBookmarks9",
             "ActionToggleBookmarksN"});
        add("ActionSearchGoToBookmarks",
            {"ActionGoToNextBookmark", "ActionGoToPreviousBookmark", "-", "ActionGoToBookmarks1",
             "ActionGoToBookmarks2", "ActionGoToBookmarks3", "ActionGoToBookmarks4", "ActionGoToBookmarks5",
             "ActionGoToBookmarks6", "ActionGoToBookmarks7", "ActionGoToBookmarks8", "ActionGoToBookmarks9"});
        add("ActionView", {"ActionViewDirectory",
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
                           "ActionViewSplitMenu",
                           "ActionViewHexEditor",
                           "ActionViewBookmarkList",
                           "ActionViewXMLTree",
                           "-",
                           "ActionViewSyncEdit",
                           "ActionViewFullScreen",
                           "-",
                           "ActionViewFolding",
                           "ActionViewZoomEditorIn",
                           "ActionViewZoomEditorOut",
                           "ActionViewZoomEditorReset",
                           "-",
                           "ActionViewMainMenu",
                           "ActionViewMenuBar",
                           "ActionViewRollOutMenu",
                           "ActionViewToolbar",
                           "ActionViewSidebarMenu",
                           "ActionViewStatusBar",
                           "ActionViewOutput",
                           "ActionViewSkinSelector",
                           "ActionViewEncodingSelection",
                           "ActionViewHighlighterSelection",
                           "ActionViewEditorThemeSelection",
                           "ActionViewTitleBar",
                           "-",
                           "ActionViewPreviousPage",
                           "ActionViewNextPage"});
        add("ActionViewDirectory", {"ActionViewDirectoryOpen", "ActionViewDirectoryEdit",
                                    "ActionViewDirectoryClose", "ActionViewDirectoryVisibility"});
        add("ActionViewSFTP", {"ActionViewSFTPConnect", "ActionViewSFTPEdit", "ActionViewSFTPDisconnect"});
        // The group is ActionViewSplitMenu and the command in it ActionViewSplit, so the two are
        // not confused when AddMenu looks the names up.
        add("ActionViewSplitMenu",
            {"ActionViewSplit", "-", "ActionViewSplitHorizontal", "ActionViewSplitVertical"});
        add("ActionViewFolding",
            {"ActionViewFoldingCollapseAll", "ActionViewFoldingCollapseAllDownFromActiveLine",
             "ActionViewFoldingCollapseAllUpFromActiveLine", "ActionViewFoldingCollapseLine", "-",
             "ActionViewFoldingExpandAll", "ActionViewFoldingExpandAllDownFromActiveLine",
             "ActionViewFoldingExpandAllUpFromActiveLine", "ActionViewFoldingExpandLine", "-",
             "ActionViewFoldingNext", "ActionViewFoldingPrevious"});
        add("ActionViewTitleBar",
            {"ActionViewTitleBarApplicationName", "ActionViewTitleBarFavourite",
             "ActionViewTitleBarFavouriteList", "ActionViewTitleBarFileList", "ActionViewTitleBarFilename",
             "ActionViewTitleBarMagnifier", "ActionViewTitleBarOptions"});
        // ActionToolsExecute, ActionToolsMacro, ActionToolsMagnifier and ActionToolsSpeech have
        // entries below and open sub-menus; the other names are plain commands, ActionToolsConvert
        // and ActionToolsTranslate among them.
        add("ActionTools", {"ActionToolsOptions", "-", "ActionToolsAIChat", "ActionToolsCharacterMap",
                            "ActionToolsClipboardHistory", "ActionToolsConvert", "ActionToolsExecute",
                            "ActionToolsMacro", "ActionToolsMagnifier", "ActionToolsRunCommandFile",
                            "ActionToolsSpeech", "ActionToolsTextCompare", "ActionToolsSelectForTextCompare",
                            "ActionToolsTranslate", "-", "ActionToolsLanguageEditor"});
        add("ActionToolsExecute", {"ActionToolsExecuteConfigure"});
        add("ActionToolsMacro", {"ActionToolsMacroRecord", "ActionToolsMacroPause", "ActionToolsMacroStop",
                                 "ActionToolsMacroPlayback", "ActionToolsMacroPlaybackUntilEndOfFile", "-",
                                 "ActionToolsMacroOpen", "ActionToolsMacroSaveAs", "ActionToolsMacroReopen"});
        add("ActionToolsMacroReopen", {"ActionToolsMacroReopenProperties"});
        // Another group that holds its own command as the first entry, like ActionEditToggleCase.
        add("ActionToolsMagnifier",
            {"ActionToolsMagnifier", "-", "ActionToolsMagnifierBorderStyle", "ActionToolsMagnifierScaling",
             "ActionToolsMagnifierStyle", "-", "ActionToolsMagnifierClose"});
        add("ActionToolsMagnifierBorderStyle",
            {"ActionToolsMagnifierBorderStyleDefault", "ActionToolsMagnifierBorderStyleFlat",
             "ActionToolsMagnifierBorderStyleNone"});
        add("ActionToolsMagnifierScaling",
            {"ActionToolsMagnifierScaling2x", "ActionToolsMagnifierScaling4x",
             "ActionToolsMagnifierScaling8x", "ActionToolsMagnifierScaling16x"});
        add("ActionToolsMagnifierStyle",
            {"ActionToolsMagnifierStyleLens", "ActionToolsMagnifierStyleRectangle"});
        add("ActionToolsSpeech",
            {"ActionToolsStartSpeaking", "ActionToolsPauseSpeaking", "ActionToolsStopSpeaking"});
        add("ActionHelp", {"ActionHelpShortcuts", "-", "ActionHelpCheckForUpdates", "ActionHelpVisitHomepage",
                           "ActionHelpSendFeedback", "ActionHelpLicense", "-", "ActionHelpAboutQuillmate"});
        return m;
    }();
    return items;
}

// Makes an empty bar; CreateMenuBarItems and CreateRollOutMenuItems fill it later. AName matters
// because ButtonBar finds the bar by it, as "ButtonBarFile" or "RollOutBarFile".
TQuorrel *MakeBar(QWidget *AParent, const QString &AName, bool AVertical)
{
    auto *bar = new TQuorrel(AParent);
    bar->setObjectName(AName);
    bar->setProperty("ButtonBar", true);
    bar->SetOptions({TQuorrelOption::opShowCaptions, TQuorrelOption::opShowHints});
    if (AVertical) {
        // A column of buttons with their pictures left of the captions, as high as a menu's rows.
        bar->SetOrientation(TPageScrollerOrientation::soVertical);
        bar->Defaults().SetButtonSize(24);
        bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    return bar;
}

// Adds a button, or a divider for "-"; the item takes its place when the bar's update ends. A
// button whose action has a menu of the same name drops that menu down.
TQuorrelCollectionItem *AddBarItem(TQuorrel *ABar, QAction *AAction, bool ADivider, bool AGlyphLeft,
                                   QObject *AMenus)
{
    TQuorrelCollectionItem *item = ABar->Items().Add();
    // A divider is finished here: it gets no action, layout or drop-down.
    if (ADivider) {
        item->SetStyle(TQuorrelItemStyle::stDivider);
        return item;
    }
    if (AAction) {
        item->SetAction(AAction);
        // An action without the property "AutoCheck" yields an invalid value, which reads as
        // false.
        item->SetAllowAllUp(AAction->property("AutoCheck").toBool());
        item->SetDown(AAction->isChecked());
    }
    if (AGlyphLeft)
        item->SetLayout(TButtonLayout::blGlyphLeft);
    // AddMenu names its menus the same way, so an item named "FileReopen" finds "MenuFileReopen".
    // The search goes through all levels below AMenus and therefore finds sub-menus too. Without
    // AMenus or a name there is no drop-down.
    QMenu *menu = AMenus && !item->Name().isEmpty()
                      ? AMenus->findChild<QMenu *>(QStringLiteral("Menu") + item->Name())
                      : nullptr;
    item->SetDropdownMenu(menu);
    item->Dropdown().SetVisible(menu != nullptr);
    return item;
}

// Deletes the buttons and dividers but not the layout, which is no widget. Its closing stretch
// stays as well, and AddToolbarButton relies on it. The list of children is a copy, so deleting
// while walking through it does no harm.
void ClearToolbar(QWidget *APanel)
{
    for (QWidget *child : APanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
}

// Adds a toolbar button (or a divider for "-") before the panel's closing stretch.
QToolButton *AddToolbarButton(QWidget *APanel, QAction *AAction, bool ADivider)
{
    // The cast is unchecked: the panel must already have a box layout, which BuildArrangements
    // gives it.
    auto *layout = static_cast<QBoxLayout *>(APanel->layout());
    // The stretch is the last item, so with 5 items the new one goes to index 4 and pushes the
    // stretch to 5. An empty layout gives 0 instead of -1.
    const int at = std::max(0, layout->count() - 1);
    if (ADivider) {
        auto *divider = new QFrame(APanel);
        divider->setObjectName(QStringLiteral("Divider"));
        divider->setFrameShape(QFrame::VLine);
        divider->setFrameShadow(QFrame::Sunken);
        divider->setFixedWidth(7);
        divider->setContentsMargins(0, 2, 0, 2);
        layout->insertWidget(at, divider);
        // The caller gets no pointer for a divider and so leaves its width of 7 alone.
        return nullptr;
    }
    auto *button = new QToolButton(APanel);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (AAction) {
        button->setDefaultAction(AAction);
        button->setObjectName(AAction->objectName().mid(6)); // the action's name without "Action"
        // The button shows and hides with its action.
        button->setVisible(AAction->isVisible());
        // The button is the context of the connection, so the connection ends when ClearToolbar
        // deletes the button, and the action cannot reach a button that is gone.
        QObject::connect(AAction, &QAction::changed, button,
                         [button, AAction] { button->setVisible(AAction->isVisible()); });
    }
    layout->insertWidget(at, button);
    return button;
}

} // namespace

// Builds one menu with its sub-menus by calling itself for each item that is a group. Without
// AParent the menu goes into the classic menu bar. The titles are copied from the actions at this
// moment; a group without an action gets an empty title.
QMenu *TMainForm::AddMenu(QMenu *AParent, const char *AName, const QStringList &AItems)
{
    QAction *group = Action(QString::fromLatin1(AName));
    auto *menu = AParent ? AParent->addMenu(group ? group->text() : QString())
                         : MainMenuBar()->addMenu(group ? group->text() : QString());
    // Six characters, "Action", are cut off: "ActionFileReopen" becomes "MenuFileReopen".
    // AddBarItem, the side bar and UpdateMainMenu search for menus by these names.
    menu->setObjectName(QStringLiteral("Menu") + QString::fromLatin1(AName).mid(6));
    for (const QString &item : AItems) {
        if (item == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        // An item that opens a drop-down of its own becomes a sub-menu, unless it is the sub-menu's
        // own first entry.
        if (item != QString::fromLatin1(AName) && MenuItems().contains(item)) {
            // The temporary byte array behind constData lives until the call has returned, which
            // is long enough because AddMenu makes its own strings from the name.
            AddMenu(menu, item.toLatin1().constData(), MenuItems().value(item));
            continue;
        }
        // A name without an action is left out without notice.
        if (QAction *action = Action(item))
            menu->addAction(action);
    }
    return menu;
}

// Makes the menu bar on first use and keeps it hidden. It has to exist even when the classic menu
// is switched off, because the side bar and the drop-downs of the button bars take their menus
// from it; UpdateMainMenu decides whether it is seen.
QMenuBar *TMainForm::MainMenuBar()
{
    if (!FMainMenuBar) {
        FMainMenuBar = new QMenuBar(this);
        FMainMenuBar->setObjectName(QStringLiteral("MainMenu"));
        FMainMenuBar->hide();
    }
    return FMainMenuBar;
}

void TMainForm::CreateMenuBar()
{
    // The menus come before BuildArrangements: AddBarItem looks for a button's drop-down while the
    // bars are being filled, and would find none if the menus were made later.
    for (const char *name :
         {"ActionFile", "ActionEdit", "ActionSearch", "ActionView", "ActionTools", "ActionHelp"})
        AddMenu(nullptr, name, MenuItems().value(QString::fromLatin1(name)));
    BuildArrangements();
    CreateToolbarPopupMenu();
    ForgetItemMenus();
}

// Meant to run once, as it gives each panel its layout and connects the actions; a second run
// would connect them twice. The frames of all arrangements are made first, then the stored
// settings decide which are shown and filled.
void TMainForm::BuildArrangements()
{
    // The menu bar: the menu button's tab, then one page per menu, each holding one button bar.
    auto *menuLayout = new QVBoxLayout(PanelMenuBar);
    menuLayout->setContentsMargins(0, 0, 0, 0);
    PageControlMenuBar = new QTabWidget(PanelMenuBar);
    PageControlMenuBar->setObjectName(QStringLiteral("PageControlMenuBar"));
    // The page is made without a parent because addTab hands it to the tab widget.
    auto *buttonTab = new QWidget;
    buttonTab->setObjectName(QStringLiteral("TabSheetButton"));
    PageControlMenuBar->addTab(buttonTab, QStringLiteral("\u2261"));
    for (const char *container : Containers) {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("TabSheet") + QString::fromLatin1(container));
        auto *layout = new QHBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(MakeBar(page, QStringLiteral("ButtonBar") + QString::fromLatin1(container), false));
        PageControlMenuBar->addTab(page, QString::fromLatin1(container));
        // The item editors of the options show a page by its caption.
        MenuBarTabCaptions.insert(page->objectName(), QString::fromLatin1(container));
    }
    // Index 0 is the tab of the menu button, so 1 is the page of the File menu.
    PageControlMenuBar->setCurrentIndex(1);
    menuLayout->addWidget(PageControlMenuBar);

    // The roll-out menu: six collapsible panels, a title button over a vertical bar.
    auto *rollLayout = new QVBoxLayout(PanelRollOutMenu);
    rollLayout->setContentsMargins(0, 0, 0, 0);
    rollLayout->setSpacing(0);
    for (const char *container : Containers) {
        auto *panel = new QFrame(PanelRollOutMenu);
        panel->setObjectName(QStringLiteral("RollOutPanel") + QString::fromLatin1(container));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *title = new QToolButton(panel);
        title->setObjectName(QStringLiteral("RollOutTitle"));
        title->setText(QString::fromLatin1(container));
        // The captions of the panels go into the same table as those of the tabs; the keys differ,
        // "RollOutPanelFile" here and "TabSheetFile" there.
        MenuBarTabCaptions.insert(panel->objectName(), title->text());
        title->setToolButtonStyle(Qt::ToolButtonTextOnly);
        title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(title);
        QWidget *bar = MakeBar(panel, QStringLiteral("RollOutBar") + QString::fromLatin1(container), true);
        layout->addWidget(bar);
        // The panels start closed, with just the title showing.
        bar->hide();
        // A click on a closed panel goes through ExpandRollOutPanel, which closes the others; a
        // click on the open one merely closes it. isHidden tells whether the bar itself was
        // hidden, even while the window around it is not on screen.
        connect(title, &QToolButton::clicked, this, [this, panel, bar] {
            if (bar->isHidden())
                ExpandRollOutPanel(panel);
            else
                bar->hide();
        });
        rollLayout->addWidget(panel);
        FRollOutPanels << panel;
    }
    // The stretch takes the free height, so the panels stay together at the top.
    rollLayout->addStretch(1);

    // The toolbar: one row of buttons.
    auto *toolLayout = new QHBoxLayout(PanelToolbar);
    // With the width ignored, a long row of buttons does not force a minimum width on the window.
    PanelToolbar->setSizePolicy(QSizePolicy::Ignored, PanelToolbar->sizePolicy().verticalPolicy());
    toolLayout->setContentsMargins(0, 0, 0, 0);
    toolLayout->setSpacing(0);
    // This closing stretch keeps the buttons to the left and has to stay the last item, because
    // AddToolbarButton inserts in front of it.
    toolLayout->addStretch(1);

    // The side bar: seven buttons that pop up a copy of one menu.
    auto *sideLayout = new QVBoxLayout(PanelSideBarMenu);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    // The names are matched to the side bar's actions by position, so their order has to follow
    // ActionListSideBar.
    const QStringList sideMenus{QStringLiteral("MenuFile"),   QStringLiteral("MenuEdit"),
                                QStringLiteral("MenuSearch"), QStringLiteral("MenuView"),
                                QStringLiteral("MenuTools"),  QStringLiteral("MenuHelp")};
    for (QAction *action : ActionListSideBar()) {
        auto *button = new QToolButton(PanelSideBarMenu);
        button->setDefaultAction(action);
        button->setObjectName(action->objectName().mid(6));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        sideLayout->addWidget(button);
        const qsizetype index = ActionListSideBar().indexOf(action);
        // An action beyond the six menus gets its button but no popup here, and its enabled state
        // is left as it is.
        if (index < sideMenus.size()) {
            const QString menuName = sideMenus[index];
            connect(action, &QAction::triggered, this, [this, button, menuName] {
                // The menu is looked up at each click and not held as a pointer, so a menu that
                // does not exist is simply not shown. It opens 6 pixels to the right of the
                // button, level with its top.
                if (QMenu *menu = MainMenuBar()->findChild<QMenu *>(menuName))
                    menu->popup(button->mapToGlobal(QPoint(button->width() + 6, 0)));
            });
            FActionInfo[action].Built = true;
            action->setEnabled(true);
        }
    }
    sideLayout->addStretch(1);

    // Alt+F ... Alt+H activate a menu-bar tab or expand a roll-out panel.
    for (int i = 0; i < 6; ++i) {
        QAction *action = Action(QStringLiteral("ActionMenu") + QString::fromLatin1(Containers[i]));
        if (!action)
            continue;
        // The handler looks at which arrangement is shown when the key is pressed. The menu bar
        // comes first, and if both it and the roll-out menu are hidden, nothing happens.
        connect(action, &QAction::triggered, this, [this, i] {
            // One more than the index into Containers, since the first tab belongs to the menu
            // button: "Edit" has index 1 and page 2.
            if (!PanelMenuBar->isHidden())
                PageControlMenuBar->setCurrentIndex(i + 1);
            else if (!PanelRollOutMenu->isHidden())
                ExpandRollOutPanel(FRollOutPanels.value(i));
        });
        FActionInfo[action].Built = true;
        action->setEnabled(true);
    }

    // Hints: in the status bar while it shows them, otherwise as tool tips at the pointer.
    for (QAction *action : FActionList)
        connect(action, &QAction::hovered, this, [this, action] {
            // The option is asked at each hover, so a change takes effect without connecting
            // anything anew.
            if (!OptionsContainer()->StatusBarShowHints())
                return;
            if (PanelStatusBar && !PanelStatusBar->isHidden() && LabelStatusBarHint)
                LabelStatusBarHint->setText(action->statusTip());
            else
                QToolTip::showText(QCursor::pos(), action->toolTip());
        });

    // The roll-out menu leaves out what is hidden at the moment of its build.
    UpdateActionStates();
    const TOptionsContainer *options = OptionsContainer();
    // What the settings hide is not filled here; the toggle methods build an arrangement when it
    // is switched on.
    PanelMenuBar->setVisible(options->MenuBarVisible());
    PanelRollOutMenu->setVisible(options->RollOutMenuVisible());
    PanelToolbar->setVisible(options->ToolbarVisible());
    ApplySidebarMenuSettings();
    if (options->MenuBarVisible())
        CreateMenuBarItems(true);
    if (options->RollOutMenuVisible())
        CreateRollOutMenuItems(true);
    if (options->ToolbarVisible())
        CreateToolbarItems(true);
    // Nothing stored may leave the window without a way to its commands and options.
    if (!options->MenuBarVisible() && !options->RollOutMenuVisible() && !options->ToolbarVisible() &&
        !options->MainMenuVisible() && !options->SidebarMenuVisible())
        OptionsContainer()->SetMainMenuVisible(true);
    // Comes after the test above, so that a classic menu switched on there is really put into the
    // window.
    UpdateMainMenu(false);
}

// Turns a container's name into its bar. "TabSheetFile" leads to "ButtonBarFile" on the page of
// that name, "RollOutPanelFile" to "RollOutBarFile" in the panel. An unknown name gives null, and
// the callers test for it.
TQuorrel *TMainForm::ButtonBar(const QString &AContainer) const
{
    if (AContainer.startsWith(QLatin1String("TabSheet")) && PageControlMenuBar) {
        // The first page holds the menu button, never a bar.
        for (int i = 1; i < PageControlMenuBar->count(); ++i)
            if (PageControlMenuBar->widget(i)->objectName() == AContainer)
                return PageControlMenuBar->widget(i)->findChild<TQuorrel *>(QStringLiteral("ButtonBar") +
                                                                            AContainer.mid(8));
        return nullptr;
    }
    // "RollOutPanel" has 12 characters, so what follows is the bare menu name; above it is 8 for
    // "TabSheet".
    if (QWidget *panel = RollOutPanel(AContainer))
        return panel->findChild<TQuorrel *>(QStringLiteral("RollOutBar") + AContainer.mid(12));
    return nullptr;
}

QWidget *TMainForm::RollOutPanel(const QString &AName) const
{
    for (QWidget *panel : FRollOutPanels)
        if (panel->objectName() == AName)
            return panel;
    return nullptr;
}

// Sets the bars of all panels, opening that of APanel and closing the rest. A null APanel matches
// none, so all panels are closed.
void TMainForm::ExpandRollOutPanel(QWidget *APanel)
{
    // One panel open at a time: opening another closes the one before.
    for (QWidget *panel : FRollOutPanels)
        if (QWidget *bar = ButtonBar(panel->objectName()))
            bar->setVisible(panel == APanel);
}

namespace {

// The stored item list of a section, after its flags were read and erased; empty without file.
QStringList ReadItems(const QString &ASection, bool AForce, bool &ABuild)
{
    // Without a settings file nothing can have been marked as changed, so only a forced call
    // builds; the empty list then makes the caller use its built-in items.
    ABuild = AForce;
    if (!AppParams.UseIni)
        return {};
    TIniFile ini(GetSettingsFileName(2));
    const QString changedSection = ASection + QStringLiteral("Changed");
    const QString resetSection = ASection + QStringLiteral("Reset");
    // The flags work once: they are read and their sections erased in the same call, so the next
    // call without force finds nothing to do. A caller that gets ABuild as true must therefore
    // really rebuild, or the change is not shown.
    const bool changed = ini.ReadBool(changedSection, QStringLiteral("Changed"), false);
    if (ini.SectionExists(changedSection))
        ini.EraseSection(changedSection);
    const bool reset = ini.ReadBool(resetSection, QStringLiteral("Reset"), false);
    if (ini.SectionExists(resetSection))
        ini.EraseSection(resetSection);
    // Either flag leads to a rebuild, and both lead to the same reading of the section. If that
    // turns out empty, the caller falls back on its built-in list.
    ABuild = AForce || changed || reset;
    QStringList lines;
    if (ABuild)
        ini.ReadSectionValues(ASection, lines);
    // Comes after both sections are erased, so that the erasing reaches the file, and also when
    // nothing is to be built.
    ini.UpdateFile();
    QStringList values;
    for (const QString &line : lines) {
        // The key in front of the first "=" is dropped: "0=TabSheetFile:ActionFileNew" gives
        // "TabSheetFile:ActionFileNew". A line without "=" is taken whole.
        const qsizetype at = line.indexOf(QLatin1Char('='));
        values << (at < 0 ? line : line.mid(at + 1));
    }
    return values;
}

} // namespace

// Empties the bars of the menu bar and fills them from entries of the form container, colon,
// action name. AForce rebuilds in any case; otherwise it depends on the flags that ReadItems
// finds.
void TMainForm::CreateMenuBarItems(bool AForce)
{
    bool build = false;
    QStringList entries = ReadItems(QStringLiteral("MenuBarItems"), AForce, build);
    if (!build)
        return;
    // Without a settings file, or with an empty list, the built-in list serves.
    if (entries.isEmpty())
        entries = MenuBarDefaultItems();
    QList<TQuorrel *> bars;
    // Starts at 1 to skip the tab of the menu button, and does nothing when the tab widget has not
    // been made yet.
    for (int i = 1; PageControlMenuBar && i < PageControlMenuBar->count(); ++i)
        if (TQuorrel *bar = ButtonBar(PageControlMenuBar->widget(i)->objectName())) {
            // One rebuild of each bar, when its items are all in.
            bar->Items().BeginUpdate();
            bar->Clear();
            // The option is added to those the bar already has, so captions and hints from MakeBar
            // stay on.
            bar->SetOptions(bar->Options() + TQuorrelOptions{TQuorrelOption::opFormatCaptions});
            bars << bar;
        }
    // The old button belonged to the items cleared above, so the pointer is dropped before
    // anything can use it.
    SearchButton = nullptr;
    TQuorrelCollectionItem *searchItem = nullptr;
    {
        // Ends the updates when the block is left, by whatever way, so no bar stays locked. The
        // block has to close before the search button is read below.
        const TCleanup endUpdates([&bars] {
            for (TQuorrel *bar : bars)
                bar->Items().EndUpdate();
        });
        for (const QString &entry : entries) {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            // An entry without a colon names no container and is skipped, as are entries with an
            // unknown container or action. One bad line in the settings thus costs one button and
            // not the whole menu.
            if (colon < 0)
                continue;
            TQuorrel *bar = ButtonBar(entry.left(colon));
            if (!bar)
                continue;
            const QString name = entry.mid(colon + 1);
            QAction *action = Action(name);
            if (!action && name != QLatin1String("-"))
                continue;
            // "TabSheetFile:-" arrives here with a null action and becomes a divider on the File
            // page.
            TQuorrelCollectionItem *item =
                AddBarItem(bar, action, name == QLatin1String("-"), false, FMainMenuBar);
            if (name == QLatin1String("ActionSearchSearchButton"))
                searchItem = item;
        }
    }
    // The item's button is read only now, because items take their place in the bar when its
    // update ends. If the list has no search button, SearchButton stays null.
    if (searchItem)
        SearchButton = searchItem->Button;
}

// Works like CreateMenuBarItems, but on the panels' vertical bars and without the actions that are
// hidden. Such an action does not appear by itself when it becomes visible later; the menu has to
// be built again.
void TMainForm::CreateRollOutMenuItems(bool AForce)
{
    bool build = false;
    QStringList entries = ReadItems(QStringLiteral("RollOutMenuItems"), AForce, build);
    if (!build)
        return;
    if (entries.isEmpty())
        entries = RollOutMenuDefaultItems();
    // The state is noted before the panel is hidden for the rebuild, so that it can be restored at
    // the end.
    const bool shown = !PanelRollOutMenu->isHidden();
    PanelRollOutMenu->hide();
    QList<TQuorrel *> bars;
    for (QWidget *panel : FRollOutPanels)
        if (TQuorrel *bar = ButtonBar(panel->objectName())) {
            bar->Items().BeginUpdate();
            bar->Clear();
            bar->SetOptions(bar->Options() + TQuorrelOptions{TQuorrelOption::opFormatCaptions});
            bar->Defaults().SetTextOffset(TOptionsContainer::ScaleInt(3, bar));
            bars << bar;
        }
    {
        const TCleanup endUpdates([&bars] {
            for (TQuorrel *bar : bars)
                bar->Items().EndUpdate();
        });
        for (const QString &entry : entries) {
            const qsizetype colon = entry.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            // ButtonBar would also accept a "TabSheet" name and return a bar of the menu bar,
            // which is not under update here. Entries of that kind are therefore turned away
            // first.
            const QString container = entry.left(colon);
            if (!container.startsWith(QLatin1String("RollOutPanel")))
                continue;
            TQuorrel *bar = ButtonBar(container);
            if (!bar)
                continue;
            const QString name = entry.mid(colon + 1);
            QAction *action = Action(name);
            // An action hidden at this moment has no place in the roll-out menu.
            if ((!action && name != QLatin1String("-")) || (action && !action->isVisible()))
                continue;
            // The flag before the menus puts the pictures left of the captions, which suits a
            // column of buttons.
            AddBarItem(bar, action, name == QLatin1String("-"), true, FMainMenuBar);
        }
    }
    // After a rebuild the File panel is open and the others closed, whichever was open before.
    ExpandRollOutPanel(RollOutPanel(QStringLiteral("RollOutPanelFile")));
    PanelRollOutMenu->setVisible(shown || OptionsContainer()->RollOutMenuVisible());
}

// Rebuilds the toolbar from plain action names; unlike the other two lists, its entries have no
// container in front.
void TMainForm::CreateToolbarItems(bool AForce)
{
    // A hidden toolbar returns before ReadItems, so the flags in the settings file are not used up
    // by a call that builds nothing.
    if (!AForce && PanelToolbar->isHidden())
        return;
    bool build = false;
    QStringList entries = ReadItems(QStringLiteral("ToolbarItems"), AForce, build);
    if (!build)
        return;
    if (entries.isEmpty())
        entries = ToolbarDefaultItems();
    // The option is read once here and sets the height of the panel as well as the width of the
    // buttons, which keeps the two in step.
    const bool small = OptionsContainer()->ToolbarIconSizeSmall();
    PanelToolbar->setFixedHeight(small ? 28 : 36);
    ClearToolbar(PanelToolbar);
    for (QString name : entries) {
        // An entry under the first name gets the action of the second. This has to happen before
        // the lookup, and it is why the loop takes the name as a copy.
        if (name == QLatin1String("ActionToolsCompareFiles"))
            name = QStringLiteral("ActionToolsSelectForTextCompare");
        QAction *action = Action(name);
        if (!action && name != QLatin1String("-"))
            continue;
        // Dividers return null and so keep their own width.
        if (QToolButton *button = AddToolbarButton(PanelToolbar, action, name == QLatin1String("-"))) {
            button->setFixedWidth(small ? 26 : 36);
            // A button without picture shows its caption, so that it can still be told apart.
            if (action && action->icon().isNull())
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
    }
}

// Switches the menu bar. The toolbar, the roll-out menu and the classic menu give way when it is
// turned on, in the options as well as on the screen, so that the stored settings match what is
// seen.
void TMainForm::ToggleMenuBar()
{
    TOptionsContainer *options = OptionsContainer();
    options->SetMenuBarVisible(!options->MenuBarVisible());
    PanelMenuBar->setVisible(options->MenuBarVisible());
    if (options->MenuBarVisible()) {
        options->SetToolbarVisible(false);
        PanelToolbar->hide();
        options->SetRollOutMenuVisible(false);
        PanelRollOutMenu->hide();
        options->SetMainMenuVisible(false);
        UpdateMainMenu(true);
        // Forced, because the bars may never have been filled: BuildArrangements leaves out what
        // was hidden at that time. The options are applied afterwards, when the items exist.
        CreateMenuBarItems(true);
        SetMenuBarOptions();
        AssignDummyActionHandlers();
    }
}

// The counterpart of ToggleMenuBar, with the same order of steps: first the option, then the
// panel, then the others off, and the building last.
void TMainForm::ToggleRollOutMenu()
{
    TOptionsContainer *options = OptionsContainer();
    options->SetRollOutMenuVisible(!options->RollOutMenuVisible());
    PanelRollOutMenu->setVisible(options->RollOutMenuVisible());
    if (options->RollOutMenuVisible()) {
        options->SetToolbarVisible(false);
        PanelToolbar->hide();
        options->SetMenuBarVisible(false);
        PanelMenuBar->hide();
        options->SetMainMenuVisible(false);
        UpdateMainMenu(true);
        // Built after the panel has been shown, so CreateRollOutMenuItems finds it visible and
        // shows it again when it is done.
        CreateRollOutMenuItems(true);
        SetRollOutMenuOptions();
        AssignDummyActionHandlers();
    }
}

void TMainForm::ToggleToolbar()
{
    TOptionsContainer *options = OptionsContainer();
    options->SetToolbarVisible(!options->ToolbarVisible());
    PanelToolbar->setVisible(options->ToolbarVisible());
    if (options->ToolbarVisible()) {
        // The classic menu stays beside the toolbar.
        options->SetMenuBarVisible(false);
        PanelMenuBar->hide();
        options->SetRollOutMenuVisible(false);
        PanelRollOutMenu->hide();
        // Shown before it is filled, and forced, so the test for a hidden toolbar does not stop
        // the build.
        CreateToolbarItems(true);
        SetToolbarOptions();
        AssignDummyActionHandlers();
    }
}

// Changes the classic menu alone and leaves the other arrangements as they are.
void TMainForm::ToggleMainMenu()
{
    OptionsContainer()->SetMainMenuVisible(!OptionsContainer()->MainMenuVisible());
    UpdateMainMenu(true);
}

// The side bar is independent of the other arrangements too. Its buttons were made in
// BuildArrangements, so only visibility, place and sizes need to be applied.
void TMainForm::ToggleSidebarMenu()
{
    OptionsContainer()->SetSidebarMenuVisible(!OptionsContainer()->SidebarMenuVisible());
    ApplySidebarMenuSettings();
}

// Brings the classic menu in line with the option. It can be called at any time, as the menu bar
// is made if need be.
void TMainForm::UpdateMainMenu(bool)
{
    QMenuBar *menu = MainMenuBar();
    const bool visible = OptionsContainer()->MainMenuVisible();
    // The bar is installed when it is first to be seen and then stays installed; hiding it is
    // enough to switch it off. The test avoids handing the window a bar it already has.
    if (visible && menuWidget() != menu)
        setMenuBar(menu);
    menu->setVisible(visible);
    // AddMenu copied the title when the menu was made, so it is taken from the action again here
    // to follow a change of the action's text.
    if (QMenu *edit = menu->findChild<QMenu *>(QStringLiteral("MenuEditToggleCase")))
        if (QAction *toggle = Action(QStringLiteral("ActionEditToggleCase")))
            edit->setTitle(toggle->text());
}

// Applies all settings of the side bar to the existing panel and buttons. Nothing is created, so
// it can be repeated after each change of the options.
void TMainForm::ApplySidebarMenuSettings()
{
    const TOptionsContainer *options = OptionsContainer();
    PanelSideBarMenu->setVisible(options->SidebarMenuVisible());
    // The width is at least 1 pixel, even if the stored width is 0 or negative.
    PanelSideBarMenu->setFixedWidth(std::max(1, TOptionsContainer::ScaleInt(options->SidebarMenuWidth(), this)));
    // Left of the content or right of it; the margin towards the window's edge goes with the skin.
    const bool left = options->SidebarMenuAlign() == 0;
    const int margin = TOptionsContainer::ScaleInt(options->SidebarMenuMargin(), this);
    // The margin on the side of the window's edge falls away while a skin is active; the one
    // towards the content stays.
    const int edge = AppParams.SkinActive ? 0 : margin;
    // The layout that holds the panel may be nested, so all box layouts below the parent are
    // searched. indexOf gives -1 for those without the panel, and the search ends at the first
    // that has it.
    for (QBoxLayout *layout : PanelSideBarMenu->parentWidget()->findChildren<QBoxLayout *>()) {
        const int index = layout->indexOf(PanelSideBarMenu);
        if (index < 0)
            continue;
        const int wanted = left ? 0 : layout->count() - 1;
        if (index != wanted) {
            // The panel is taken out first, so count() is one lower when it is put back. Of 3
            // items, a panel moved from the left to the right leaves 2 and goes in at index 2,
            // which is the end.
            layout->removeWidget(PanelSideBarMenu);
            layout->insertWidget(left ? 0 : layout->count(), PanelSideBarMenu);
        }
        break;
    }
    if (QLayout *layout = PanelSideBarMenu->layout()) {
        const QMargins margins = layout->contentsMargins();
        // With a margin of 4 and an active skin, a panel on the left gets 0 on its left and 4 on
        // its right, and a panel on the right gets the reverse. The margins above and below are
        // kept.
        layout->setContentsMargins(left ? edge : margin, margins.top(), left ? margin : edge, margins.bottom());
    }
    // The buttons' captions under their images; the images a little larger without them.
    const bool captions = options->SidebarMenuShowCaptions();
    for (QToolButton *button : PanelSideBarMenu->findChildren<QToolButton *>()) {
        button->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        // The sizes are 16 with captions and 19 without, each scaled for this window before use.
        const int size = TOptionsContainer::ScaleInt(captions ? 16 : 19, this);
        button->setIconSize(QSize(size, size));
    }
}
