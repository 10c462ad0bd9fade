// The window's popup menus, prepared just before they open (what shows, what is checked, the
// snippets and spelling suggestions of the editor menu), their run-time items, the Menu key, and the
// four pickers of the header strip and the status bar.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Directory.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.DataModule.Language.Texts.h"
#include "app/framework/Quillmate.Dialog.Popup.Encoding.h"
#include "app/framework/Quillmate.Dialog.Popup.Files.h"
#include "app/framework/Quillmate.Dialog.Popup.Highlighter.h"
#include "app/framework/Quillmate.Dialog.Popup.HighlighterColor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Popup.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/Keys.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>

namespace {

// Builds the window's context menus once from named actions and main-menu sub-menus, then lets a
// handler on each menu's aboutToShow signal bring visibility, check marks and run-time items up to
// date. The handlers read the active or focused editor through FEditor and mostly change the
// window's shared QAction objects, so a change made for a popup also shows wherever else that
// action appears. Snippet and suggestion items carry their data in a Tag property, which the click
// handlers or the next showing read back. The pickers are wired separately, through callbacks that
// ask the window for its state when they are called.
constexpr int PopupsSuggestionTag = 998;

// A menu with the window's actions in the order given: "-" a separator, "@Name" the named sub-menu
// of the main menu copied (its actions, not its object).
QMenu *PopupsCopyMenu(QWidget *AOwner, const QMenu *ASource, QMenu *AParent)
{
    // With a parent the copy becomes a sub-menu of it; without one it is a free menu owned by
    // AOwner. It keeps the source's object name, by which PopupMenuEditorPopup later finds the
    // toggle-case and translation sub-menus. The menu's own entry is renamed too: MenuFileClose
    // gives ActionFileClose.
    auto *menu = AParent ? AParent->addMenu(ASource->title()) : new QMenu(AOwner);
    menu->setObjectName(ASource->objectName());
    // The entry carries the name of the group action the sub-menu stands for.
    if (ASource->objectName().startsWith(QLatin1String("Menu")))
        menu->menuAction()->setObjectName(QStringLiteral("Action") + ASource->objectName().mid(4));
    // Separators and nested menus are made anew, while plain actions are added as the same
    // objects, so their text, state and visibility stay common to both menus. The structure is a
    // snapshot: entries added to the source afterwards do not appear in the copy.
    for (QAction *action : ASource->actions()) {
        if (action->isSeparator())
            menu->addSeparator();
        else if (action->menu())
            PopupsCopyMenu(AOwner, action->menu(), menu);
        else
            menu->addAction(action);
    }
    return menu;
}

// Indexes outside the table, including the -1 that stands for no choice, give an empty name. The
// negative test must come before the cast to an unsigned size.
QString PopupsTranslationLanguage(int AIndex)
{
    if (AIndex < 0 || AIndex >= int(languagetexts::GoogleLanguages.size()))
        return QString();
    return QString::fromUtf16(languagetexts::GoogleLanguages[std::size_t(AIndex)].Name);
}

} // namespace

// The main menu and the named actions must exist beforehand, because names that are not found are
// skipped silently. PopupMenuKeyState and PopupMenuLineBreak must exist too, as does
// PopupMenuToolbar when the header strip has its menu button: they are used here but not created.
// A second call would connect the handlers of those existing menus again.
void TMainForm::CreatePopupMenus()
{
    // The window is the parent, so it owns the menu; the object name is the variable's own name.
    auto make = [this](const char *AName) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(AName));
        return menu;
    };
    // Fills a menu: action names, "-" for a separator, "Menu..." for a copy of that main-menu sub-menu.
    auto fill = [this](QMenu *AMenu, std::initializer_list<const char *> AItems) {
        // The order of the tests matters: a name beginning with Menu is looked up as a sub-menu
        // and never as an action.
        for (const char *item : AItems) {
            const QString name = QString::fromLatin1(item);
            if (name == QLatin1String("-"))
                AMenu->addSeparator();
            else if (name.startsWith(QLatin1String("Menu"))) {
                // The search covers the window's whole child tree, so the main-menu sub-menu is
                // found however deep it lies.
                if (auto *source = findChild<QMenu *>(name))
                    PopupsCopyMenu(this, source, AMenu);
            } else if (QAction *action = Action(name))
                AMenu->addAction(action);
        }
    };

    PopupMenuFile = make("PopupMenuFile");
    fill(PopupMenuFile, {"ActionFileRunCommandFile", "-", "ActionFileNew", "ActionFileOpen", "ActionFileReload"});
    // The reopen and favourites lists fill these two sub-menus themselves.
    for (const char *group : {"ActionFileReopen", "ActionFileFavourites"}) {
        // The group action lends its text and name but is not itself inserted, since the entry
        // must belong to the new sub-menu. Cutting the six letters of Action turns
        // ActionFileReopen into MenuItemFileReopen. The text is taken once, at this moment.
        QAction *action = Action(QString::fromLatin1(group));
        QMenu *sub = PopupMenuFile->addMenu(action ? action->text() : QString());
        sub->setObjectName(QStringLiteral("MenuItem") + QString::fromLatin1(group).mid(6));
        sub->menuAction()->setObjectName(QString::fromLatin1(group));
    }
    fill(PopupMenuFile, {"-", "ActionFileSave", "ActionFileSaveAs", "ActionFileSaveAll", "ActionFileUpload",
                         "ActionFileRenameTab", "MenuFileClose", "-", "ActionFilePrint", "ActionFilePrintPreview",
                         "-", "MenuFileSortFilesBy", "-", "ActionOpenEncoding", "ActionOpenHighlighter",
                         "ActionOpenEditorTheme", "-", "ActionFileOpenInBrowser", "ActionFileOpenCommandPrompt",
                         "ActionFileOpenFileExplorer", "-", "ActionFileAddToFavourites",
                         "ActionToolsSelectForTextCompare", "ActionFileSelectFromDirectory", "-",
                         "ActionFileCanClose", "ActionFileReadOnly", "ActionFileReloadAutomatically",
                         "ActionFileMoveCaretAtTheEndAfterReload", "ActionFileTrimTrailingSpaces",
                         "ActionFileSimpleEditorMode", "-", "ActionFileContextMenu", "ActionFileProperties"});
    // These two belong together: showing the menu stops the timer and hiding it starts the timer
    // again if the settings want it.
    connect(PopupMenuFile, &QMenu::aboutToShow, this, &TMainForm::PopupMenuFilePopup);
    connect(PopupMenuFile, &QMenu::aboutToHide, this, &TMainForm::PopupMenuFileCloseEvent);
    // Custom context menu requests arrive in the widget's own coordinates, so the point is mapped
    // to the screen before the menu opens.
    if (PanelMiddle) {
        PanelMiddle->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(PanelMiddle, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &APos) { PopupMenuFile->popup(PanelMiddle->mapToGlobal(APos)); });
    }
    // The tab strip of each existing column opens the same file menu. The strip is captured by
    // value because the loop variable is gone by the time the request comes.
    for (TMyPageControl *pageControl : {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3})
        if (pageControl) {
            QWidget *strip = pageControl->tabBar();
            strip->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(strip, &QWidget::customContextMenuRequested, this,
                    [this, strip](const QPoint &APos) { PopupMenuFile->popup(strip->mapToGlobal(APos)); });
        }

    PopupMenuEditor = make("PopupMenuEditor");
    fill(PopupMenuEditor, {"ActionEditCut", "ActionEditCopy", "ActionEditCopyWithLineNumbers", "ActionEditPaste",
                           "ActionEditSelectAll", "-", "ActionEditUndo", "ActionEditRedo"});
    {
        // The sub-menu starts empty; PopupMenuEditorPopup fills it from the focused editor's
        // snippets.
        QAction *snippets = Action(QStringLiteral("ActionEditInsertSnippets"));
        QMenu *sub = PopupMenuEditor->addMenu(snippets ? snippets->text() : QStringLiteral("Snippets"));
        sub->setObjectName(QStringLiteral("MenuItemSnippets"));
        sub->menuAction()->setObjectName(QStringLiteral("ActionEditInsertSnippets"));
    }
    fill(PopupMenuEditor, {"-", "ActionSearchBookmarks", "MenuSearchToggleBookmarks",
                           "MenuSearchGoToBookmarks", "ActionSearchClearBookmarks"});
    // The separator gets a name because PopupMenuEditorPopup must find it again to hide it when
    // there are no snippets.
    PopupMenuEditor->addSeparator()->setObjectName(QStringLiteral("MenuItemSeparator3"));
    {
        QAction *view = Action(QStringLiteral("ActionView"));
        QMenu *sub = PopupMenuEditor->addMenu(view ? view->text() : QStringLiteral("View"));
        sub->setObjectName(QStringLiteral("MenuItemView"));
        sub->menuAction()->setObjectName(QStringLiteral("ActionView"));
        // The View sub-menu is filled in two parts so that the split sub-menu, which is built by
        // hand, lands between the ruler and the hex editor entries.
        fill(sub, {"ActionViewWordWrap", "ActionViewLineNumbers", "ActionViewSpecialChars",
                   "ActionViewSelectionMode", "ActionViewMinimap", "ActionViewRuler"});
        QAction *split = Action(QStringLiteral("ActionViewSplitMenu"));
        QMenu *splitMenu = sub->addMenu(split ? split->text() : QStringLiteral("Split"));
        splitMenu->setObjectName(QStringLiteral("MenuItemViewSplit"));
        splitMenu->menuAction()->setObjectName(QStringLiteral("ActionViewSplitMenu"));
        fill(splitMenu, {"ActionViewSplitHorizontal", "ActionViewSplitVertical"});
        fill(sub, {"ActionViewHexEditor", "ActionViewBookmarkList", "ActionViewXMLTree"});
    }
    fill(PopupMenuEditor, {"-", "MenuEditInsert", "MenuEditDelete", "MenuEditConvert", "MenuEditMove",
                           "MenuEditToggleCase", "-", "MenuEditEncode", "MenuEditDecode", "MenuEditEncrypt",
                           "MenuEditDecrypt", "-", "MenuEditTranslate", "-", "ActionSearchReplace",
                           "ActionSearchReplaceNext", "ActionSearchReplaceAll", "-", "MenuEditSort",
                           "ActionEditFormatSQL", "MenuEditFormatJSON", "MenuEditFormatXML", "ActionEditValidateXML",
                           "MenuEditTidy", "-", "MenuViewFolding"});
    connect(PopupMenuEditor, &QMenu::aboutToShow, this, &TMainForm::PopupMenuEditorPopup);

    // This menu and the line-break menu are already there, so they are only filled and connected.
    fill(PopupMenuKeyState, {"ActionStatusBarKeyStateInsert", "ActionStatusBarKeyStateOverwrite",
                             "ActionStatusBarKeyStateReadOnly"});
    connect(PopupMenuKeyState, &QMenu::aboutToShow, this, &TMainForm::PopupMenuKeyStatePopup);
    fill(PopupMenuLineBreak,
         {"ActionStatusBarLineBreakCRLF", "ActionStatusBarLineBreakLF", "ActionStatusBarLineBreakCR"});
    connect(PopupMenuLineBreak, &QMenu::aboutToShow, this, &TMainForm::PopupMenuLineBreakPopup);
    // A check mark shows only on a checkable action, so this is settled once here and the two
    // handlers need only set the state.
    for (const char *name : {"ActionStatusBarKeyStateInsert", "ActionStatusBarKeyStateOverwrite",
                             "ActionStatusBarKeyStateReadOnly", "ActionStatusBarLineBreakCRLF",
                             "ActionStatusBarLineBreakLF", "ActionStatusBarLineBreakCR"})
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setCheckable(true);

    // A heading menu that already exists keeps its items. The handler is connected below in either
    // case, so the marks are refreshed for both.
    if (!PopupMenuMarkdownHeading) {
        PopupMenuMarkdownHeading = make("PopupMenuMarkdownHeading");
        fill(PopupMenuMarkdownHeading,
             {"ActionMarkdownToolbarHeadingNone", "-", "ActionMarkdownToolbarHeadingH1",
              "ActionMarkdownToolbarHeadingH2", "ActionMarkdownToolbarHeadingH3", "ActionMarkdownToolbarHeadingH4",
              "ActionMarkdownToolbarHeadingH5", "ActionMarkdownToolbarHeadingH6"});
    }
    connect(PopupMenuMarkdownHeading, &QMenu::aboutToShow, this, &TMainForm::PopupMenuMarkdownHeadingPopup);

    PopupMenuOutput = make("PopupMenuOutput");
    fill(PopupMenuOutput, {"ActionOutputRefresh", "-"});
    {
        // The Close entry takes the group action's name, which PopupMenuOutputPopup uses to find
        // the separator just before it.
        QAction *close = Action(QStringLiteral("ActionOutputClose"));
        QMenu *sub = PopupMenuOutput->addMenu(close ? close->text() : QStringLiteral("Close"));
        sub->setObjectName(QStringLiteral("MenuItemOutputClose"));
        sub->menuAction()->setObjectName(QStringLiteral("ActionOutputClose"));
        fill(sub, {"ActionOutputCloseActive", "ActionOutputCloseAll", "ActionOutputCloseAllOtherPages",
                   "ActionOutputCloseSelected"});
    }
    fill(PopupMenuOutput, {"-", "ActionOutputCopyAllToClipboard", "ActionOutputCopySelectedToClipboard", "-",
                           "ActionOutputOpenAll", "ActionOutputOpenSelected", "-", "ActionOutputSelectAll",
                           "ActionOutputUnselectAll", "-", "ActionOutputCollapseAll", "ActionOutputExpandAll"});
    connect(PopupMenuOutput, &QMenu::aboutToShow, this, &TMainForm::PopupMenuOutputPopup);

    PopupMenuBookmarkList = make("PopupMenuBookmarkList");
    fill(PopupMenuBookmarkList, {"ActionBookmarkListShowFilters", "-", "ActionSearchClearBookmarks"});
    if (QAction *filters = Action(QStringLiteral("ActionBookmarkListShowFilters")))
        filters->setCheckable(true);
    connect(PopupMenuBookmarkList, &QMenu::aboutToShow, this, &TMainForm::PopupMenuBookmarkListPopup);

    PopupMenuSearch = make("PopupMenuSearch");
    fill(PopupMenuSearch, {"ActionSearchEngine", "ActionSearchTextItems"});
    PopupMenuXMLTree = make("PopupMenuXMLTree");
    fill(PopupMenuXMLTree, {"ActionXMLTreeRefresh"});

    PopupMenuDirectory = make("PopupMenuDirectory");
    fill(PopupMenuDirectory, {"MenuViewDirectory", "MenuViewSFTP", "-", "ActionViewFiles", "ActionDirectoryFindInFiles",
                              "ActionDirectoryOpenAllFiles", "-", "ActionDirectoryRefresh",
                              "ActionDirectorySFTPDownload", "ActionDirectorySFTPUpload", "-",
                              "ActionDirectoryNewFolder", "ActionDirectoryRename", "ActionDirectoryDelete", "-",
                              "ActionDirectoryGenerateTree", "-", "ActionDirectoryContextMenu",
                              "ActionDirectoryOpenFileExplorer", "ActionDirectoryProperties"});
    connect(PopupMenuDirectory, &QMenu::aboutToShow, this, &TMainForm::PopupMenuDirectoryPopup);

    // The header strip's favourites drop-down; the favourites list fills it.
    PopupMenuFileFavourites = make("PopupMenuFileFavourites");
    if (FTitleBarItemFavouriteList)
        connect(FTitleBarItemFavouriteList, &QToolButton::clicked, this, [this] {
            PopupMenuFileFavourites->popup(GetTitleBarItemPopupPoint(FTitleBarItemFavouriteList));
        });
    if (FTitleBarItemMenu) {
        connect(FTitleBarItemMenu, &QToolButton::clicked, this, [this] {
            // The popup call returns at once while the menu is still open, so the pressed look is
            // set by hand and taken back when the menu hides.
            FTitleBarItemMenu->setDown(true);
            PopupMenuToolbar->popup(GetTitleBarItemPopupPoint(FTitleBarItemMenu));
        });
        // The menu button leaves its pressed state when the menu closes.
        connect(PopupMenuToolbar, &QMenu::aboutToHide, this, [this] { FTitleBarItemMenu->setDown(false); });
    }
    // The magnifier and options items show their commands' pictures.
    for (const auto &[item, name] : {std::pair{FTitleBarItemMagnifier, "ActionToolsMagnifier"},
                                     std::pair{FTitleBarItemOptions, "ActionToolsOptions"}})
        if (item)
            if (QAction *action = Action(QString::fromLatin1(name))) {
                // The default action gives the button its text, picture and trigger, so the size
                // and style are set afterwards. An action without a picture leaves the button's
                // style alone, as an icon-only button would then be blank.
                item->setDefaultAction(action);
                if (!action->icon().isNull()) {
                    item->setIconSize(QSize(16, 16));
                    item->setToolButtonStyle(Qt::ToolButtonIconOnly);
                }
            }

    // The Menu key and Shift+F10 open the editor popup at the caret.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        // With the window context the keys work whichever child has the focus. The shortcut
        // therefore also takes the key away from other controls, and PopupEditorMenuAtCaret has to
        // pass the request on to them.
        auto *shortcut = new QShortcut(key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &TMainForm::PopupEditorMenuAtCaret);
    }
    CreatePickers();
    ForgetItemMenus();
}

// Fills the callbacks of the pickers: one kind supplies the list or the current choice, one
// carries out a selection, one reports the closing. They capture the window and read its fields at
// call time, so header items that are absent simply give an empty current choice.
void TMainForm::CreatePickers()
{
    FPopupEncodingDialog = new TPopupEncodingDialog(this, this);
    FPopupEncodingDialog->OnGetEncodingList = [] {
        QList<TPopupEncodingDialog::TEncodingListEntry> list;
        for (int i = 0; i < EncodingListCount(); ++i)
            list.append({EncodingListName(i), EncodingListEntry(i)});
        return list;
    };
    FPopupEncodingDialog->OnGetSelectedEncoding = [this](TEncoding *&AEncoding) { AEncoding = GetActiveEncoding(); };
    FPopupEncodingDialog->OnSelectEncoding = [this](int AIndex) { SelectedEncodingClick(AIndex); };
    FPopupEncodingDialog->OnPopupClose = [this](bool ASkip) { EncodingPopupClose(ASkip); };

    FPopupFilesDialog = new TPopupFilesDialog(this, this);
    // Each name travels with its position in the list, so the third file carries 2.
    // PopupFilesSelectedFileClick takes the number it receives as a tab index, which means
    // GetOpenTabFiles must list the files in tab order.
    FPopupFilesDialog->OnGetFiles = [this](QList<std::pair<QString, int>> &AFiles) {
        const QStringList files = GetOpenTabFiles();
        for (int i = 0; i < files.size(); ++i)
            AFiles.append({files.at(i), i});
    };
    // The current file is known by the caption on the header item, not by a tab index.
    FPopupFilesDialog->OnGetSelectedFile = [this](QString &AFile) {
        AFile = FTitleBarItemFilename ? FTitleBarItemFilename->text() : QString();
    };
    FPopupFilesDialog->OnSelectFile = [this](int APageIndex) { PopupFilesSelectedFileClick(APageIndex); };
    FPopupFilesDialog->OnPopupClose = [this](bool ASkip) { FilesPopupClose(ASkip); };

    FPopupHighlighterDialog = new TPopupHighlighterDialog(this, this);
    FPopupHighlighterDialog->OnGetSelectedHighlighter = [this](QString &AName) {
        AName = FTitleBarItemHighlighter ? FTitleBarItemHighlighter->text() : QString();
    };
    FPopupHighlighterDialog->OnSelectHighlighter = [this](const QString &AName) { SelectedHighlighterClick(AName); };
    FPopupHighlighterDialog->OnPopupClose = [this](bool ASkip) { HighlighterPopupClose(ASkip); };

    FPopupHighlighterColorDialog = new TPopupHighlighterColorDialog(this, this);
    FPopupHighlighterColorDialog->OnGetSelectedThemeColor = [this](QString &AName) {
        AName = FTitleBarItemEditorTheme ? FTitleBarItemEditorTheme->text() : QString();
    };
    FPopupHighlighterColorDialog->OnSelectHighlighterColor = [this](const QString &AName) {
        SelectedHighlighterColorClick(AName);
    };
    FPopupHighlighterColorDialog->OnPopupClose = [this](bool ASkip) { EditorThemePopupClose(ASkip); };
}

// Opens a picker below its button. A missing button or picker, or a picker already on screen, ends
// the call before the skip mark is looked at, so the mark then survives for a later call.
void TMainForm::ShowStatusBarPicker(QToolButton *AButton, TPopupListDialog *APicker)
{
    if (!AButton || !APicker || APicker->isVisible())
        return;
    // The mark suppresses exactly one opening: with it set, the first call clears it and returns,
    // and the next call opens the picker.
    if (AButton->property("SkipMenuShowing").toBool()) {
        AButton->setProperty("SkipMenuShowing", false);
        return;
    }
    // The point is the button's lower left corner on the screen.
    const QPoint point = AButton->mapToGlobal(QPoint(0, AButton->height()));
    // The popup object is local and ends with this method, so everything it needs is set before
    // Popup is called.
    TFormPopupMenu menu;
    menu.SetForm(APicker);
    menu.SetSkinProvider(this);
    menu.SetStatusBar(true);
    menu.Popup(point.x(), point.y());
}

// The files picker has no combo box counterpart and passes null; the three pickers below pass the
// combo box that offers the same choice, along with their header item.
void TMainForm::FilesPopupClose(bool ASkipMenuShowing)
{
    TitleBarPopupClosed(FTitleBarItemFilename, nullptr, ASkipMenuShowing);
}

void TMainForm::EncodingPopupClose(bool ASkipMenuShowing)
{
    TitleBarPopupClosed(FTitleBarItemEncoding, SelectorComboBoxEncoding, ASkipMenuShowing);
}

void TMainForm::HighlighterPopupClose(bool ASkipMenuShowing)
{
    TitleBarPopupClosed(FTitleBarItemHighlighter, SelectorComboBoxHighlighter, ASkipMenuShowing);
}

void TMainForm::EditorThemePopupClose(bool ASkipMenuShowing)
{
    TitleBarPopupClosed(FTitleBarItemEditorTheme, SelectorComboBoxHighlighterColor, ASkipMenuShowing);
}

void TMainForm::ToggleStatusBar()
{
    // The setting is flipped first and then read back, so the panel and SetStatusBarOptions both
    // work from the new value. Without a panel the setting still changes.
    OptionsContainer()->SetStatusBarVisible(!OptionsContainer()->StatusBarVisible());
    if (PanelStatusBar)
        PanelStatusBar->setVisible(OptionsContainer()->StatusBarVisible());
    SetStatusBarOptions();
}

void TMainForm::PopupMenuFilePopup()
{
    // Polling for file changes rests while the menu is open, so a timer tick cannot alter the tabs
    // the user is choosing a command for. PopupMenuFileCloseEvent resumes it.
    if (Timer)
        Timer->stop();
    auto visible = [this](const char *AName, bool AVisible) {
        if (QAction *action = Action(QString::fromLatin1(AName)))
            action->setVisible(AVisible);
    };
    // Setting the state emits toggled but not triggered, so commands connected to triggered do not
    // run just because the menu opens.
    auto checked = [this](const char *AName, bool AChecked) {
        if (QAction *action = Action(QString::fromLatin1(AName))) {
            action->setCheckable(true);
            action->setChecked(AChecked);
        }
    };
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    // The command entry depends on the highlighter chosen for the active editor, matched by its
    // exact name, and not on the file's extension. Without an editor it is hidden.
    const bool commandFile = editor && editor->HighlighterDefinition().Name() == QLatin1String("Command File");
    visible("ActionFileRunCommandFile", commandFile);
    // The separator below an item follows its visibility.
    const QList<QAction *> items = PopupMenuFile->actions();
    // Gives the separator directly below an item, or null when the item is missing, is the last
    // one, or is followed by an ordinary entry. With the item at 0 and a separator at 1, entry 1
    // is returned. A null item is not found in the list and also gives null.
    auto separatorAfter = [&items](const QAction *AItem) -> QAction * {
        const qsizetype at = items.indexOf(const_cast<QAction *>(AItem));
        return at >= 0 && at + 1 < items.size() && items.at(at + 1)->isSeparator() ? items.at(at + 1) : nullptr;
    };
    if (QAction *separator = separatorAfter(Action(QStringLiteral("ActionFileRunCommandFile"))))
        separator->setVisible(commandFile);
    const QString filename = FEditor ? FEditor->ActiveFullFilename() : QString();
    // The entry needs a file on disk: a tab that was never saved has no name, and a named file may
    // have been deleted since.
    visible("ActionFileContextMenu", !filename.isEmpty() && QFileInfo::exists(filename));
    // Without an active page these marks keep whatever state they had.
    if (FEditor && FEditor->GetActivePage()) {
        checked("ActionFileCanClose", FEditor->CanCloseActivePage());
        checked("ActionFileReadOnly", FEditor->ReadOnly());
        checked("ActionFileReloadAutomatically", FEditor->ReloadAutomatically());
        checked("ActionFileTrimTrailingSpaces", FEditor->TrimTrailingSpaces());
        checked("ActionFileMoveCaretAtTheEndAfterReload", FEditor->MoveCaretAtTheEndAfterReload());
        checked("ActionFileSimpleEditorMode", FEditor->SimpleMode());
    }
    // The pickers' items only without the styled look: the header strip offers them otherwise.
    const bool pickers = !AppParams.SkinActive;
    for (const char *name : {"ActionOpenEncoding", "ActionOpenHighlighter", "ActionOpenEditorTheme"})
        for (QAction *item : items)
            if (item->objectName() == QLatin1String(name))
                item->setVisible(pickers);
    // The picker entries form one group, so the separator that closes it goes with them, while the
    // one above remains to divide the neighbouring groups.
    if (QAction *separator = separatorAfter(Action(QStringLiteral("ActionOpenEditorTheme"))))
        separator->setVisible(pickers);
}

void TMainForm::PopupMenuFileCloseEvent()
{
    // The timer starts only when the program has finished starting and the settings ask for
    // polling, so closing the menu never switches on polling the user has turned off.
    if (Timer && FProgramStarted && OptionsContainer()->PollFileChanges())
        Timer->start();
}

// Counts from the very first character: "## Title" gives 2, while an empty line or one that begins
// with a space gives 0. The length is tested before each character is read, so a line made of
// hashes alone ends cleanly.
int TMainForm::CountLeadingHashes(const QString &ALine)
{
    int count = 0;
    while (count < ALine.size() && ALine.at(count) == QLatin1Char('#'))
        ++count;
    return count;
}

void TMainForm::PopupMenuMarkdownHeadingPopup()
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    if (!editor)
        return;
    // A caret line outside the text, as in an empty document, counts as having no hashes and so
    // checks the None entry.
    const int line = editor->TextPosition().Line;
    const int hashes =
        line >= 0 && line < editor->Lines()->Count() ? CountLeadingHashes(editor->Lines()->Strings(line)) : 0;
    // The position in this table is the heading level, with 0 for no heading, so the order must
    // not change.
    static const char *const names[] = {"ActionMarkdownToolbarHeadingNone", "ActionMarkdownToolbarHeadingH1",
                                        "ActionMarkdownToolbarHeadingH2",   "ActionMarkdownToolbarHeadingH3",
                                        "ActionMarkdownToolbarHeadingH4",   "ActionMarkdownToolbarHeadingH5",
                                        "ActionMarkdownToolbarHeadingH6"};
    // At most one entry ends up checked: "### Part" marks H3 and clears the rest, and seven or
    // more hashes leave them all unchecked.
    for (int level = 0; level <= 6; ++level)
        if (QAction *action = Action(QString::fromLatin1(names[level]))) {
            action->setCheckable(true);
            action->setChecked(level == hashes);
        }
}

void TMainForm::PopupMenuKeyStatePopup()
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    if (!editor)
        return;
    // Read-only outranks the typing mode, so exactly one of the three entries is checked. A
    // read-only editor in insert mode shows only the read-only mark.
    const bool readOnly = editor->ReadOnly();
    const bool insert = editor->OvertypeMode() == TWrenpadOvertypeMode::omInsert;
    SetActionChecked(QStringLiteral("ActionStatusBarKeyStateInsert"), !readOnly && insert);
    SetActionChecked(QStringLiteral("ActionStatusBarKeyStateOverwrite"), !readOnly && !insert);
    SetActionChecked(QStringLiteral("ActionStatusBarKeyStateReadOnly"), readOnly);
}

void TMainForm::PopupMenuLineBreakPopup()
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    if (!editor)
        return;
    // The marks come from the line break held by the editor's text, so at most one of them is set.
    const TWrenpadLineBreak lineBreak = editor->Lines()->LineBreak();
    SetActionChecked(QStringLiteral("ActionStatusBarLineBreakCRLF"), lineBreak == TWrenpadLineBreak::lbCRLF);
    SetActionChecked(QStringLiteral("ActionStatusBarLineBreakLF"), lineBreak == TWrenpadLineBreak::lbLF);
    SetActionChecked(QStringLiteral("ActionStatusBarLineBreakCR"), lineBreak == TWrenpadLineBreak::lbCR);
}

void TMainForm::PopupMenuOutputPopup()
{
    // Anything but an active text output counts as a tree, including no output at all. The glue
    // and the panel are tested before Output() is asked, so the later calls are reached only when
    // both exist.
    const bool tree = !(FFindInFilesGlue && PanelOutput && Output() && Output()->IsActiveTextOutput());
    // With every action present the separators at 1, 9 and 12 are the ones that precede Close,
    // Select all and Collapse all; those at 3 and 6 stay, as they border the copy commands that a
    // text output keeps. The search below starts at 1 because it looks at the entry before.
    const QList<QAction *> items = PopupMenuOutput->actions();
    for (const char *name : {"ActionOutputRefresh", "ActionOutputOpenAll", "ActionOutputOpenSelected",
                             "ActionOutputSelectAll", "ActionOutputUnselectAll", "ActionOutputCollapseAll",
                             "ActionOutputExpandAll"})
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setVisible(tree);
    // The separators before Close, before Select all and before Collapse all.
    for (const char *name : {"ActionOutputClose", "ActionOutputSelectAll", "ActionOutputCollapseAll"})
        for (qsizetype at = 1; at < items.size(); ++at)
            if (items.at(at)->objectName() == QLatin1String(name) && items.at(at - 1)->isSeparator())
                items.at(at - 1)->setVisible(tree);
}

void TMainForm::PopupMenuBookmarkListPopup()
{
    if (FEditor)
        SetActionChecked(QStringLiteral("ActionBookmarkListShowFilters"), FEditor->BookmarkListShowFilters());
}

void TMainForm::PopupMenuDirectoryPopup()
{
    // Without a directory panel the entries stay as the last showing left them.
    TDirectory *directory = Directory();
    if (!directory)
        return;
    // Two facts decide all the entries. A local folder shows Open all files and Find in files but
    // not Properties; a remote file shows both download and upload; a remote folder shows upload
    // alone.
    const bool sftp = directory->IsActiveSFTP();
    const bool folder = directory->IsSelectedDirectory();
    auto set = [this](const char *AName, bool AVisible) {
        if (QAction *action = Action(QString::fromLatin1(AName)))
            action->setVisible(AVisible);
    };
    set("ActionDirectoryOpenAllFiles", !sftp && folder);
    set("ActionDirectoryProperties", !sftp && !folder);
    set("ActionDirectorySFTPDownload", sftp && !folder);
    set("ActionDirectorySFTPUpload", sftp);
    set("ActionDirectoryFindInFiles", !sftp);
    // This entry is greyed and not hidden, so it keeps its place in the menu during a remote
    // session.
    if (QAction *files = Action(QStringLiteral("ActionViewFiles")))
        files->setEnabled(!sftp);
}

void TMainForm::PopupMenuEditorPopup()
{
    // The copied sub-menu's entry got its caption when the menus were built, so the action's
    // current text is carried over at each showing.
    if (QAction *toggleCase = Action(QStringLiteral("ActionEditToggleCase")))
        for (QAction *item : PopupMenuEditor->actions())
            if (item->menu() && item->menu()->objectName() == QLatin1String("MenuEditToggleCase"))
                item->setText(toggleCase->text());
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;

    // Snippets: one item per snippet of the focused editor, rebuilt at every showing.
    QMenu *snippets = PopupMenuEditor->findChild<QMenu *>(QStringLiteral("MenuItemSnippets"));
    // Without a focused editor the count is 0, which hides the sub-menu and its separator and
    // still clears the old items below.
    const int snippetCount = editor ? editor->CompletionProposal().Snippets().Items().Count() : 0;
    if (snippets) {
        snippets->menuAction()->setVisible(snippetCount > 0);
        // The loop runs over a copy of the action list, so removing items does not disturb it.
        // Deletion waits for the event loop, because an item may still be delivering its own
        // signal.
        for (QAction *item : snippets->actions()) {
            snippets->removeAction(item);
            item->deleteLater();
        }
        for (int i = 0; i < snippetCount; ++i) {
            const TWrenpadCompletionProposalSnippetItem &snippet =
                editor->CompletionProposal().Snippets().Items().Item(i);
            // A snippet with keyword "for" and description "Loop" reads "for - Loop"; without a
            // description the keyword stands alone.
            QString caption = snippet.Keyword;
            if (!snippet.Description.isEmpty())
                caption += QStringLiteral(" - ") + snippet.Description;
            QAction *item = snippets->addAction(caption);
            // The tag is the snippet's index, which OnSnippetClick uses to find it again. It
            // cannot be mistaken for the suggestion tag, because suggestions are sought only among
            // the top-level entries and these lie in the sub-menu.
            item->setProperty("Tag", i);
            // The key is there to be seen in the menu. With the widget context it is not claimed
            // for the whole window, where it could collide with other shortcuts.
            item->setShortcut(QKeySequence(ShortCutToText(snippet.ShortCut)));
            item->setShortcutContext(Qt::WidgetShortcut);
            connect(item, &QAction::triggered, this, [this, item] { OnSnippetClick(item); });
        }
    }
    for (QAction *item : PopupMenuEditor->actions())
        if (item->objectName() == QLatin1String("MenuItemSeparator3"))
            item->setVisible(snippetCount > 0);

    // Spelling suggestions: those of the last showing go; the misspelled word under the mouse (or at
    // the caret, from the keyboard) brings its own at the top.
    const QList<QAction *> items = PopupMenuEditor->actions();
    // Entries without the property read as 0 and are kept. The suggestions' separator carries the
    // same tag and goes with them.
    for (qsizetype at = items.size() - 1; at >= 0; --at)
        if (items.at(at)->property("Tag").toInt() == PopupsSuggestionTag) {
            PopupMenuEditor->removeAction(items.at(at));
            items.at(at)->deleteLater();
        }
    // Both the option and a spelling checker must be present; otherwise the menu opens with no
    // suggestions.
    if (editor && editor->Options().Contains(TWrenpadOption::eoSpellCheck) && editor->SpellCheck()) {
        // OnSuggestionClick replaces the editor's selection, so the word examined here has to be
        // the selected one by the time an item is clicked.
        QString word;
        if (FEditorPopupAtCaret) {
            // The caret just after a word, as typing leaves it, stands for that word too.
            const TWrenpadTextPosition caret = editor->TextPosition();
            // With the caret at Char 4 just after "teh" there may be no word at 4, so position 3
            // is tried. At Char 1 nothing lies before the caret and the second attempt is skipped.
            word = editor->WordAtTextPosition(caret, true);
            if (word.isEmpty() && caret.Char > 1)
                word = editor->WordAtTextPosition({caret.Char - 1, caret.Line}, true);
        } else
            word = editor->WordAtMouse(true);
        if (!word.isEmpty() && !editor->SpellCheck()->IsCorrectlyWritten(word)) {
            const std::vector<QString> suggestions = editor->SpellCheck()->GetSuggestions(word);
            if (!suggestions.empty()) {
                // The old suggestions are already out of the menu, so this is its first lasting
                // entry. An empty menu gives null, and inserting before null appends.
                QAction *first = PopupMenuEditor->actions().value(0);
                QAction *separator = new QAction(PopupMenuEditor);
                separator->setSeparator(true);
                separator->setProperty("Tag", PopupsSuggestionTag);
                PopupMenuEditor->insertAction(first, separator);
                QAction *before = separator;
                // Going backwards and inserting each item before the previous one keeps the
                // checker's order: for a, b, c the inserts are c, b, a, and the menu reads a, b,
                // c, separator.
                for (auto it = suggestions.rbegin(); it != suggestions.rend(); ++it) {
                    auto *item = new QAction(*it, PopupMenuEditor);
                    item->setProperty("Tag", PopupsSuggestionTag);
                    item->setProperty("ImageIndex", 188);
                    connect(item, &QAction::triggered, this, [this, item] { OnSuggestionClick(item); });
                    PopupMenuEditor->insertAction(before, item);
                    before = item;
                }
            }
        }
    }

    // Translation: only once both languages have been chosen.
    const bool translate = FTranslateLeftIndex != -1 && FTranslateRightIndex != -1;
    // This hides the entry of the copied sub-menu, which is a separate object; the group action
    // itself is handled just after.
    for (QAction *item : PopupMenuEditor->actions())
        if (item->menu() && item->menu()->objectName() == QLatin1String("MenuEditTranslate"))
            item->setVisible(translate);
    if (QAction *translateAction = Action(QStringLiteral("ActionEditTranslate")))
        translateAction->setVisible(translate);
    if (translate) {
        // The captions are rebuilt at each showing, so they follow the current choice: names X and
        // Y give "X => Y" for one direction and "Y => X" for the other.
        const QString left = PopupsTranslationLanguage(FTranslateLeftIndex);
        const QString right = PopupsTranslationLanguage(FTranslateRightIndex);
        if (QAction *fromTo = Action(QStringLiteral("ActionEditTranslateFromTo")))
            fromTo->setText(left + QStringLiteral(" => ") + right);
        if (QAction *toFrom = Action(QStringLiteral("ActionEditTranslateToFrom")))
            toFrom->setText(right + QStringLiteral(" => ") + left);
    }
}

void TMainForm::OnSnippetClick(QAction *AItem)
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    if (!editor || !AItem)
        return;
    // The focused editor is fetched afresh at the click and may offer other snippets than the one
    // the menu was built for, so the index is checked against its present list.
    const int index = AItem->property("Tag").toInt();
    auto &items = editor->CompletionProposal().Snippets().Items();
    if (index < 0 || index >= items.Count())
        return;
    editor->InsertSnippet(items.Item(index), editor->TextPosition());
}

void TMainForm::OnSuggestionClick(QAction *AItem)
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    // Without a selection there is nothing to replace, and the click does nothing.
    if (!editor || !AItem || !editor->SelectionAvailable())
        return;
    // The block makes the replacement a single undo step. It has to be closed on the failure path
    // as well, or later edits would join it.
    editor->BeginUndoBlock();
    try {
        const TWrenpadTextPosition caret = editor->TextPosition();
        // The caret's place is recorded ahead of the text change, so that undoing the block has
        // the old position to return to.
        editor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                      TWrenpadSelectionMode::smNormal);
        // In a menu caption an ampersand marks the access key, so it is removed before the word
        // enters the text. The text is a copy and the item itself is unchanged.
        editor->SetSelectedText(AItem->text().remove(QLatin1Char('&')));
        // Moving the start to the end leaves nothing selected, so the next key typed does not
        // overwrite the new word.
        editor->SetSelectionStartPosition(editor->SelectionEndPosition());
    } catch (...) {
        editor->EndUndoBlock();
        throw;
    }
    editor->EndUndoBlock();
}

void TMainForm::PopupEditorMenuAtCaret()
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    QWidget *focused = QApplication::focusWidget();
    // The focus may sit on a child of the editor, which counts as being in the editor too.
    const bool inEditor = editor && (editor->hasFocus() || (focused && editor->isAncestorOf(focused)));
    if (!inEditor || !PopupMenuEditor) {
        // Elsewhere the focused control opens its own menu, as the key does by itself.
        if (focused) {
            // The keyboard reason tells the control that no mouse position is involved; its centre
            // serves as the place, once in its own and once in screen coordinates. The event may
            // live on the stack because sendEvent delivers it before returning.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, focused->rect().center(),
                                    focused->mapToGlobal(focused->rect().center()));
            QApplication::sendEvent(focused, &event);
        }
        return;
    }
    // One line height is added so that the menu opens below the caret's line and leaves the word
    // readable.
    const QPoint at = editor->viewport()->mapToGlobal(editor->ViewPositionToPixels(editor->ViewPosition()) +
                                                      QPoint(0, editor->fontMetrics().height()));
    // The popup call emits aboutToShow before it returns, so PopupMenuEditorPopup runs while this
    // flag is set and takes the word at the caret instead of the one under the mouse.
    FEditorPopupAtCaret = true;
    try {
        PopupMenuEditor->popup(at);
    } catch (...) {
        // A flag left set would make the next showing by mouse look at the caret.
        FEditorPopupAtCaret = false;
        throw;
    }
    FEditorPopupAtCaret = false;
}
