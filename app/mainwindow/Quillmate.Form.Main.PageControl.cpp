// The events of the column page controls (change, close button, double and middle click, the new-tab
// sheet, a tab dropped in from another column), the active-page refresh, and files dropped on the window.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSlider>
#include <QTabBar>
#include <QUrl>

namespace {

// Drawing of a widget stays off for the lifetime of the guard, also after a failure.
class TDrawingLock
{
public:
    explicit TDrawingLock(QWidget *AWidget) : FWidget(AWidget), FWasEnabled(AWidget->updatesEnabled())
    {
        FWidget->setUpdatesEnabled(false);
    }
    ~TDrawingLock() { FWidget->setUpdatesEnabled(FWasEnabled); }
    TDrawingLock(const TDrawingLock &) = delete;
    TDrawingLock &operator=(const TDrawingLock &) = delete;

private:
    QWidget *FWidget;
    bool FWasEnabled;
};

} // namespace

int TMainForm::ColumnOf(const TMyPageControl *APageControl) const
{
    if (APageControl && APageControl == FPageControlEditor3)
        return 3;
    if (APageControl && APageControl == FPageControlEditor2)
        return 2;
    return 1;
}

void TMainForm::WireColumnEvents(TMyPageControl *APageControl, int AColumn)
{
    APageControl->OnChange = [this, AColumn](QObject *) { PageControlEditorChange(AColumn); };
    APageControl->OnCloseButtonClick = [this, AColumn, APageControl](QObject *, TMyTabSheet *APage) {
        if (APage)
            PageControlEditorCloseBtnClick(AColumn, APageControl->indexOf(APage));
    };
    APageControl->OnAfterDragDrop = [this, AColumn](QObject *) { PageControlEditorAfterDragDrop(AColumn); };
    APageControl->tabBar()->installEventFilter(this);
}

void TMainForm::PageControlEditorChange(int AColumn)
{
    const TDrawingLock lock(this);
    SetActiveEditorColumn(AColumn);
    ActivePageChanged();
}

void TMainForm::PageControlEditorCloseBtnClick(int AColumn, int ATabIndex)
{
    SetActiveEditorColumn(AColumn);
    TMyPageControl *pageControl = FPageControlEditor;
    try {
        // The manager frees the tab itself, after asking about unsaved changes.
        if (FEditor && ATabIndex >= 0 && ATabIndex < FEditor->DocumentTabCount())
            FEditor->Close(ATabIndex);
        ActivePageChanged();
        AssignMenuImageLists();
    } catch (...) {
        QCoreApplication::processEvents();
        if (pageControl)
            pageControl->repaint();
        throw;
    }
    if (pageControl)
        pageControl->update();
}

void TMainForm::PageControlEditorDblClick(int AColumn)
{
    SetActiveEditorColumn(AColumn);
    if (OptionsContainer()->DocCloseTabByDblClick() && FEditor && FEditor->DocumentTabCount() > 0)
        FEditor->Close(-1);
}

void TMainForm::PageControlEditorMouseDown(int AColumn, Qt::MouseButton AButton, const QPoint &APosition)
{
    SetActiveEditorColumn(AColumn);
    if (AButton != Qt::MiddleButton || !OptionsContainer()->DocCloseTabByMiddleClick() || !FEditor)
        return;
    TMyPageControl *pageControl = FEditor->PageControl();
    const int index = pageControl->IndexOfTabAt(APosition);
    // Only a real tab closes: never the new-tab sheet at the end.
    if (index < 0 || index > pageControl->PageCount() - 2)
        return;
    pageControl->SetActivePageIndex(index);
    FEditor->Close(-1);
    ActivePageChanged();
}

void TMainForm::PageControlEditorNewPage(int AColumn)
{
    SetActiveEditorColumn(AColumn);
    if (ActionFileNew)
        ActionFileNew->trigger();
}

void TMainForm::PageControlEditorAfterDragDrop(int AColumn)
{
    SetActiveEditorColumn(AColumn);
    ActivePageChanged();
    // The tab came with its editor from another column: its events now belong to this column.
    if (FEditor)
        if (TsTabSheet *tab = FEditor->GetActivePage()) {
            if (tab->FEditor)
                FEditor->AssignEvents(tab->FEditor);
            if (tab->FSplitEditor)
                FEditor->AssignEvents(tab->FSplitEditor);
        }
    for (TEditor *editor : Editors())
        editor->UpdateModifiedEditors();
}

void TMainForm::ActivePageChanged()
{
    if (IsBusy())
        return;
    TWrenpad *editor = FEditor->GetActiveEditor();
    const TOptionsContainer *options = OptionsContainer();
    if (editor) {
        GuardEncodingLoss(editor);
        if (options->StatusBarShowEditorZoom() && TrackBarEditorZoom)
            TrackBarEditorZoom->setValue(editor->ZoomPercentage());
        if (isActiveWindow())
            editor->setFocus();
    }
    if (options->StatusBarShowUnderEditor() && PanelStatusBar &&
        PanelStatusBar->parentWidget() != centralWidget())
        PanelStatusBar->setVisible(options->StatusBarVisible() &&
                                   (editor || FEditor->DocumentTabCount() == 0));
    if (FEditor->DocumentTabCount() == 0)
        FPageControlEditor->SetActivePage(nullptr);
    // The tab's own toggles check themselves when chosen; another tab brings its own states.
    const std::pair<const char *, bool> toggles[] = {
        {"ActionFileReadOnly", FEditor->ReadOnly()},
        {"ActionFileReloadAutomatically", FEditor->ReloadAutomatically()},
        {"ActionFileMoveCaretAtTheEndAfterReload", FEditor->MoveCaretAtTheEndAfterReload()},
        {"ActionFileSimpleEditorMode", FEditor->SimpleMode()},
        {"ActionFileTrimTrailingSpaces", FEditor->TrimTrailingSpaces()}};
    for (const auto &[name, checked] : toggles)
        if (QAction *action = Action(QString::fromLatin1(name)))
            action->setChecked(checked);
    // The active tab's previews follow its text.
    FEditor->SetMarkdownPreviewText();
    FEditor->SetRTFPreviewText();
    FEditor->SetSVGPreviewText();
    FEditor->HighlightActiveTabSheet();
    SelectActiveFileInDirectory(false);
    // The favourite item shows the state of the document now active.
    if (editor)
        SetTitleBarFavouriteState(editor->FullFilename());
    UpdateFavouriteItemHint();
    if (TitleBar)
        TitleBar->update();
    if (editor)
        UpdateStatusBar(editor);
}

bool TMainForm::DropFiles(const QStringList &ANames)
{
    QStringList files;
    for (const QString &name : ANames) {
        if (name.isEmpty())
            continue;
        const QFileInfo info(name);
        if (!info.isDir()) {
            files << name;
            continue;
        }
        // A folder gives its own files, not those of its subfolders.
        QDir folder(name);
        const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QString &entry : entries)
            files << folder.filePath(entry);
    }
    if (files.isEmpty() || !FEditor)
        return false;
    // Each file opens or is reported by the open road itself, once; the rest open all the same.
    FEditor->DropFiles(this, files);
    ActivePageChanged();
    SetTitleBarMenuCaptions();
    SetStatusBarOptions();
    UpdateFavouriteItemHint();
    return true;
}

void TMainForm::dragEnterEvent(QDragEnterEvent *AEvent)
{
    if (AEvent->mimeData()->hasUrls() && OptionsContainer()->DropFiles()) {
        // The files are opened, never taken from their place.
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    } else
        QMainWindow::dragEnterEvent(AEvent);
}

void TMainForm::dropEvent(QDropEvent *AEvent)
{
    if (!AEvent->mimeData()->hasUrls() || !OptionsContainer()->DropFiles()) {
        QMainWindow::dropEvent(AEvent);
        return;
    }
    AEvent->setDropAction(DropMimeData(AEvent->mimeData()));
    AEvent->accept();
}

Qt::DropAction TMainForm::DropMimeData(const QMimeData *AData)
{
    QStringList names;
    if (AData)
        for (const QUrl &url : AData->urls())
            if (url.isLocalFile())
                names << url.toLocalFile();
    DropFiles(names);
    BringToFront();
    // A move drop is answered as a copy, so the source never deletes the dropped files.
    return Qt::CopyAction;
}

void TMainForm::PopupFilesSelectedFileClick(int APageIndex)
{
    if (!FEditor || APageIndex < 0 || APageIndex >= FEditor->DocumentTabCount())
        return;
    FEditor->SetActivePage(FEditor->DocumentTab(APageIndex));
    ActivePageChanged();
    AssignMenuImageLists();
    UpdateFavouriteItemHint();
}
