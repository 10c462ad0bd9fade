// The commands the main window carries out itself: the clipboard routing between the panes and the
// views, the favourites, renaming a tab, the loading time, the feedback mail, sorting and splitting
// the columns' tabs, the Markdown heading menu and save, the header-strip pickers' keys and the
// directory pane's shell commands.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/files/Quillmate.Directory.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.FileUtils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.InputQuery.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "editor/control/Wrenpad.h"
#include "platform/HtmlView.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace {

// The in-place name editor of the directory pane when it has the focus; nullptr otherwise.
QLineEdit *DirectoryNameEditor(const TMainForm &AForm)
{
    // The focus widget is null when no widget of the application has the focus, and the cast is
    // null for any widget that is not a line edit. The ancestor test then drops line edits
    // elsewhere, such as a search box, so they are not taken for a name being edited.
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return edit && AForm.FPageControlDirectory && AForm.FPageControlDirectory->isAncestorOf(edit) ? edit
                                                                                                  : nullptr;
}

// Whether the directory pane's tree has the focus (without a name being edited).
bool DirectoryTreeFocused(const TMainForm &AForm)
{
    // A focused name editor is a descendant of the page control too and passes this test as well.
    // Callers therefore have to ask DirectoryNameEditor first; asked the other way round, the
    // clipboard commands would stop here and never reach the name being edited.
    QWidget *focus = QApplication::focusWidget();
    return focus && AForm.FPageControlDirectory && AForm.FPageControlDirectory->isAncestorOf(focus);
}

// The hex view the active tab shows; nullptr without one.
TCustomHexEditor *ShownHexEditor(const TEditor *AEditor)
{
    // The cast gives null both for no hex view and for an object of another type. The hidden test
    // matters because a tab can keep a hex view that is not on show, and the commands must then go
    // to the text editor.
    auto *hex = AEditor ? dynamic_cast<TCustomHexEditor *>(AEditor->GetActiveHexEditor()) : nullptr;
    return hex && !hex->isHidden() ? hex : nullptr;
}

} // namespace

// The first target that matches takes the command: a name being edited in the directory pane, the
// pane itself, a shown hex view, and last the text editor. Cut and paste use the same order, so a
// change to it belongs in all three. AWithLineNumbers has a meaning only for the text editor.
void TMainForm::EditCopy(bool AWithLineNumbers)
{
    if (QLineEdit *edit = DirectoryNameEditor(*this)) {
        edit->copy();
        return;
    }
    // With the focus elsewhere in the directory pane the command ends here, so the clipboard keeps
    // its content instead of receiving the selection of a document the user is not in.
    if (DirectoryTreeFocused(*this))
        return;
    if (TCustomHexEditor *hex = ShownHexEditor(FEditor)) {
        hex->CopyToClipboard();
        return;
    }
    if (FEditor)
        FEditor->Copy(AWithLineNumbers);
}

void TMainForm::EditCut()
{
    if (QLineEdit *edit = DirectoryNameEditor(*this)) {
        edit->cut();
        return;
    }
    // Falling through here would cut from the active tab's document while the focus is in the
    // directory pane.
    if (DirectoryTreeFocused(*this))
        return;
    if (TCustomHexEditor *hex = ShownHexEditor(FEditor)) {
        hex->Cut();
        return;
    }
    if (FEditor)
        FEditor->Cut();
}

void TMainForm::EditPaste()
{
    if (QLineEdit *edit = DirectoryNameEditor(*this)) {
        edit->paste();
        return;
    }
    // As with cut, a paste while the pane has the focus must not change the document behind it.
    if (DirectoryTreeFocused(*this))
        return;
    if (TCustomHexEditor *hex = ShownHexEditor(FEditor)) {
        hex->Paste();
        return;
    }
    if (FEditor)
        FEditor->Paste();
}

void TMainForm::AddToFavourites()
{
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    if (!editor)
        return;
    const QString filename = editor->FullFilename();
    // This is a reference to the options' own list, so the append below changes the stored
    // favourites directly. A copy would lose the new entry.
    QStringList &favourites = OptionsContainer()->FavouriteFileStrings();
    // A document without a file name has nothing to store. The duplicate test compares whole
    // strings with case, so two spellings of one path count as two entries.
    if (filename.isEmpty() || favourites.contains(filename))
        return;
    favourites << filename;
    // The menu and the title bar are refreshed only once the list has changed, so that they can
    // show the new entry.
    CreateFavouritesMenu();
    UpdateTitleBarFavourite();
    UpdateFavouriteItemHint();
}

void TMainForm::RemoveFromFavourites()
{
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    if (!editor)
        return;
    QStringList &favourites = OptionsContainer()->FavouriteFileStrings();
    const qsizetype at = favourites.indexOf(editor->FullFilename());
    // indexOf gives -1 for a file that is not in the list, and removeAt needs a valid index, so
    // this test has to come before the removal.
    if (editor->FullFilename().isEmpty() || at < 0)
        return;
    favourites.removeAt(at);
    CreateFavouritesMenu();
    UpdateTitleBarFavourite();
}

// The editor with the focus wins over the active one. When neither exists, the title bar keeps the
// state it had.
void TMainForm::UpdateTitleBarFavourite()
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    if (!editor)
        editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    if (editor)
        SetTitleBarFavouriteState(editor->FullFilename());
}

void TMainForm::RenameTab()
{
    TsTabSheet *tab = FEditor ? FEditor->GetActivePage() : nullptr;
    if (!tab)
        return;
    // The caption passes through GetTabCaption twice: here with false, so the dialog starts from
    // the form for an unmodified document, and after the dialog with the document's real state.
    // Only the tab's caption is set; the file on disk keeps its name.
    QString caption = TEditor::GetTabCaption(tab->Caption(), false);
    if (TInputQueryDialog::ClassShowModal(this, LanguageDataModule->GetConstant(QStringLiteral("RenameTab")),
                                          caption, 186, false) != mrOk)
        return;
    tab->SetCaption(TEditor::GetTabCaption(caption, tab->FEditor && tab->FEditor->Modified()));
}

void TMainForm::FileContextMenu()
{
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    // The shell menu acts on a real file, so a document that was never saved, or whose file has
    // since been deleted, gets none.
    if (!editor || editor->FullFilename().isEmpty() || !QFileInfo::exists(editor->FullFilename()))
        return;
    // The cursor position is in screen coordinates and is converted to this window's own.
    ShowShellContextMenu(this, editor->FullFilename(), mapFromGlobal(QCursor::pos()));
}

// 61234 ms gives 1 minute and 1.234 seconds, and 3661005 ms gives 61 minutes and 1.005 seconds.
// Under a minute the minute part is left out, and a negative time reads as 0.000 seconds.
QString TMainForm::FileOpeningTimeText(qint64 AMilliseconds)
{
    const qint64 time = qMax<qint64>(0, AMilliseconds);
    // Every minute counts: an hour and a minute reads "61 min", not "1 min".
    const qint64 minutes = time / 60000;
    // The milliseconds are padded to three digits because they stand after a decimal point: 5 ms
    // must read 0.005, where unpadded it would read 0.5.
    const QString seconds = QStringLiteral("%1.%2 %3")
                                .arg(time % 60000 / 1000)
                                .arg(time % 1000, 3, 10, QLatin1Char('0'))
                                .arg(LanguageDataModule->GetConstant(QStringLiteral("Second")));
    if (minutes > 0)
        return QStringLiteral("%1 %2 ").arg(minutes).arg(
                   LanguageDataModule->GetConstant(QStringLiteral("Minute"))) +
               seconds;
    return seconds;
}

void TMainForm::ShowFileOpeningTime()
{
    if (!OptionsContainer()->StatusBarShowFileOpeningTime() || !FEditor || !LabelStatusBarHint)
        return;
    LabelStatusBarHint->setText(FileOpeningTimeText(FEditor->LoadingTime()));
}

void TMainForm::SendFeedback()
{
    // The address is a setting of its own in the settings file's options, with the project's address
    // when none is stored.
    QString address = QStringLiteral("feedback@quillmate.org");
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        // The built-in address goes in as the default, so it survives when the key is missing.
        address = ini.ReadString(QStringLiteral("Options"), QStringLiteral("FeedbackAddress"), address);
    }
    const QUrl url(QStringLiteral("mailto:") + address);
    // A handler set in OnOpenMailto replaces the desktop's mail program entirely, and its result
    // decides whether the error is shown.
    const bool opened = OnOpenMailto ? OnOpenMailto(url) : QDesktopServices::openUrl(url);
    if (!opened)
        ShowError(LanguageDataModule->GetErrorMessage(QStringLiteral("DefaultEmailProgramNotFound")));
}

void TMainForm::ToggleColorSelection()
{
    // The option is flipped first, since the two refreshes after it are there to bring actions and
    // menu captions in line with the new value.
    OptionsContainer()->SetShowHighlighterColorSelection(
        !OptionsContainer()->ShowHighlighterColorSelection());
    UpdateActionStates();
    SetTitleBarMenuCaptions();
}

void TMainForm::ToggleEncodingSelection()
{
    OptionsContainer()->SetShowEncodingSelection(!OptionsContainer()->ShowEncodingSelection());
    UpdateActionStates();
    SetTitleBarMenuCaptions();
}

void TMainForm::ToggleHighlighterSelection()
{
    OptionsContainer()->SetShowHighlighterSelection(!OptionsContainer()->ShowHighlighterSelection());
    UpdateActionStates();
    SetTitleBarMenuCaptions();
}

void TMainForm::ToggleSkinSelector()
{
    OptionsContainer()->SetSkinSelectorVisible(!OptionsContainer()->SkinSelectorVisible());
    // The check mark is set from the option read back after the flip, so it follows the stored
    // value and not the action's own state.
    if (QAction *action = Action(QStringLiteral("ActionViewSkinSelector")))
        action->setChecked(OptionsContainer()->SkinSelectorVisible());
    SetTitleBarMenuCaptions();
}

void TMainForm::SortAllFileTabs()
{
    for (TEditor *editor : Editors())
        editor->SortFileTabs();
}

void TMainForm::SortFilesBy(int AValue)
{
    // SortFileTabs is given no order, so the new one has to be stored before the tabs are sorted.
    OptionsContainer()->SetSortFilesBy(AValue);
    SortAllFileTabs();
}

// Style 0 toggles the split with the stored style; any other value becomes the stored style and is
// used at once. After ViewSplit(2), a later ViewSplit(0) toggles with style 2 again.
void TMainForm::ViewSplit(int AStyle)
{
    TOptionsContainer *options = OptionsContainer();
    if (AStyle == 0) {
        // The plain split key works only where its menu can show which split it makes.
        if (!options->MenuBarVisible() && !options->RollOutMenuVisible())
            return;
        ProcessCommand(TEditorCommand::ecToggleSplit, TCommandData::OfInteger(options->SplitStyle()));
        return;
    }
    options->SetSplitStyle(AStyle);
    ProcessCommand(TEditorCommand::ecToggleSplit, TCommandData::OfInteger(AStyle));
}

void TMainForm::MarkdownSaveAs()
{
    TsTabSheet *tab = FEditor ? FEditor->GetActivePage() : nullptr;
    if (!tab)
        return;
    // The file type text is cut at its first bracket and gets a pattern of its own: "HTML
    // (*.html;*.htm)" would become "HTML (*.html)". Text without a bracket is kept whole.
    QString types = LanguageDataModule->GetFileTypes(QStringLiteral("HTML with Scripts"));
    if (const qsizetype at = types.indexOf(QLatin1Char('(')); at >= 0)
        types.truncate(at);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one, so "notes" is saved as "notes.html".
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.setNameFilter(types + QStringLiteral("(*.html)"));
    dialog.setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    auto *view = dynamic_cast<THtmlView *>(tab->FMarkdownPreviewHtmlViewer);
    QFile file(dialog.selectedFiles().constFirst());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ShowError(file.errorString());
        return;
    }
    // What is written is the HTML held by the tab's preview, encoded as UTF-8, and not the
    // Markdown source.
    file.write((view ? view->Html() : QString()).toUtf8());
}

void TMainForm::PopupMarkdownHeading()
{
    // The menu is built on first use and then reused; the window owns it as its parent. It holds
    // the window's shared actions, so their state shows in the menu without a rebuild. Names
    // without an action are skipped.
    if (!PopupMenuMarkdownHeading) {
        PopupMenuMarkdownHeading = new QMenu(this);
        PopupMenuMarkdownHeading->setObjectName(QStringLiteral("PopupMenuMarkdownHeading"));
        for (const char *name : {"ActionMarkdownToolbarHeadingH1", "ActionMarkdownToolbarHeadingH2",
                                 "ActionMarkdownToolbarHeadingH3", "ActionMarkdownToolbarHeadingH4",
                                 "ActionMarkdownToolbarHeadingH5", "ActionMarkdownToolbarHeadingH6",
                                 "ActionMarkdownToolbarHeadingNone"})
            if (QAction *action = Action(QString::fromLatin1(name)))
                PopupMenuMarkdownHeading->addAction(action);
    }
    // popup returns at once while the menu is still open, which is why the menu is a member and
    // not a local object.
    PopupMenuMarkdownHeading->popup(QCursor::pos());
}

// Each entry maps an action's name to the code that runs when it is triggered. The functions
// capture this window's pointer, so the table must not be used after the window is gone.
void TMainForm::CreateOperationActions(QHash<QString, std::function<void()>> &ADirect)
{
    // The entries of the reopen menus hand themselves over in the action's "Sender".
    const auto senderItem = [this](const char *AAction) {
        // The lookup runs when the command is triggered, not when the table is filled, so it finds
        // the entry chosen last. It gives null when the action is missing or its property holds no
        // QAction. The lambdas copy senderItem because the local one ends with this function.
        QAction *action = Action(QString::fromLatin1(AAction));
        return action ? qobject_cast<QAction *>(action->property("Sender").value<QObject *>()) : nullptr;
    };
    ADirect.insert(QStringLiteral("ActionSelectReopenFile"),
                   [this, senderItem] { SelectReopenFile(senderItem("ActionSelectReopenFile")); });
    ADirect.insert(QStringLiteral("ActionToolsMacroSelectReopenFile"), [this, senderItem] {
        ProcessCommand(TEditorCommand::ecMacroReopenFile,
                       TCommandData::OfObject(senderItem("ActionToolsMacroSelectReopenFile")));
    });
    ADirect.insert(QStringLiteral("ActionFileFavouritesProperties"), [this] {
        ProcessCommand(TEditorCommand::ecFavouriteProperties);
        UpdateTitleBarFavourite();
    });
    ADirect.insert(QStringLiteral("ActionFileAddToFavourites"), [this] { AddToFavourites(); });
    ADirect.insert(QStringLiteral("ActionFileRemoveFromFavourites"), [this] { RemoveFromFavourites(); });
    ADirect.insert(QStringLiteral("ActionFileRenameTab"), [this] { RenameTab(); });
    ADirect.insert(QStringLiteral("ActionFileContextMenu"), [this] { FileContextMenu(); });
    // The index is both the place in the name list and the sort value that gets stored: 2 pairs
    // ActionFileSortFilesByName with SortFilesBy(2). Reordering the names would change what each
    // action sorts by. The value is captured by copy, so each entry keeps its own.
    for (int value = 0; value < 4; ++value) {
        static const char *const names[] = {"ActionFileSortFilesByNone", "ActionFileSortFilesByDateTime",
                                            "ActionFileSortFilesByName", "ActionFileSortFilesByPath"};
        ADirect.insert(QString::fromLatin1(names[value]), [this, value] { SortFilesBy(value); });
    }
    ADirect.insert(QStringLiteral("ActionViewSplit"), [this] { ViewSplit(0); });
    ADirect.insert(QStringLiteral("ActionViewSplitHorizontal"), [this] { ViewSplit(1); });
    ADirect.insert(QStringLiteral("ActionViewSplitVertical"), [this] { ViewSplit(2); });
    ADirect.insert(QStringLiteral("ActionMarkdownToolbarHeading"), [this] { PopupMarkdownHeading(); });
    ADirect.insert(QStringLiteral("ActionMarkdownSaveAs"), [this] { MarkdownSaveAs(); });
    // Only the window is captured, so the title bar item is read when the command runs and may be
    // created after this table is filled.
    ADirect.insert(QStringLiteral("ActionOpenHighlighter"),
                   [this] { OpenTitleBarPicker(FTitleBarItemHighlighter, nullptr); });
    ADirect.insert(QStringLiteral("ActionOpenEditorTheme"),
                   [this] { OpenTitleBarPicker(FTitleBarItemEditorTheme, nullptr); });
    ADirect.insert(QStringLiteral("ActionOpenFileList"),
                   [this] { OpenTitleBarPicker(FTitleBarItemFilename, nullptr); });
    ADirect.insert(QStringLiteral("ActionBookmarkListShowFilters"),
                   [this] { ToggleBookmarkListShowFilters(); });
}

void TMainForm::ToggleBookmarkListShowFilters()
{
    if (FEditor)
        FEditor->ToggleBookmarkListShowFilters();
}
