// The directory pane of the main window: its page control and splitter left of the columns, the pane
// itself, and the commands that open a tab and show or hide the pane.
#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/documents/Quillmate.Editor.h"
#include "app/files/Quillmate.Directory.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.FileUtils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "editor/control/Wrenpad.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>

#include <algorithm>

namespace {

// A drag of the directory splitter gives the pane the width the splitter is dragged to.
class TDirectorySplitterDrag : public QObject
{
public:
    TDirectorySplitterDrag(QFrame *ASplitter, QWidget *APane, std::function<void()> AReleased)
        : QObject(ASplitter), FPane(APane), FReleased(std::move(AReleased))
    {
        // The filter object is a child of the splitter, so it is destroyed with it and needs no
        // removal.
        ASplitter->setCursor(Qt::SplitHCursor);
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        auto *splitter = static_cast<QWidget *>(AWatched);
        if (AEvent->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(AEvent);
            if (mouse->buttons() & Qt::LeftButton) {
                // The splitter moves along as the pane widens, so a position in its own
                // coordinates would shift under the mouse. The parent's coordinates stay still
                // during the drag.
                const int x = splitter->mapTo(FPane->parentWidget(), mouse->position().toPoint()).x();
                const int room = FPane->parentWidget()->width() - 60;
                // The pane is at least 40 wide and leaves 60 of the parent free. In a parent of
                // 1000, a drag to 1200 with the pane at 0 gives 940. In a parent of 80 the room is
                // only 20, and the inner max lifts the upper bound to 40, since std::clamp needs a
                // lower bound that is not above the upper one.
                FPane->setFixedWidth(std::clamp(x - FPane->x(), 40, std::max(40, room)));
            }
            return true;
        }
        if (AEvent->type() == QEvent::MouseButtonRelease) {
            // Runs once the drag is over, not on each move; the window passes SplitterMouseUp
            // here.
            FReleased();
            return true;
        }
        // Presses, moves and releases end here and do not reach the splitter frame's own handling;
        // other events pass through.
        return AEvent->type() == QEvent::MouseButtonPress;
    }

private:
    QWidget *FPane;
    std::function<void()> FReleased;
};

// A mouse press on the pane's tab row, for the middle-click close.
class TDirectoryTabMouseDown : public QObject
{
public:
    TDirectoryTabMouseDown(TMainForm *AForm, QObject *AParent) : QObject(AParent), FForm(AForm) {}

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(AEvent);
            FForm->PageControlDirectoryMouseDown(mouse->button(), mouse->position().toPoint());
        }
        // The press is only observed. The tab bar must still receive it, or tabs could no longer
        // be selected or moved by mouse.
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    TMainForm *FForm;
};

} // namespace

// Builds the page control and its splitter, both hidden, and returns the page control. It has to
// run before CreateDirectoryPane, which hands FPageControlDirectory to the TDirectory it creates.
TMyPageControl *TMainForm::CreateDirectoryPageControl()
{
    // Null when the middle panel has no layout or one of another kind; the two widgets are then
    // created but not inserted below.
    auto *layout = qobject_cast<QHBoxLayout *>(PanelMiddle->layout());
    FPageControlDirectory = new TMyPageControl(PanelMiddle);
    FPageControlDirectory->setObjectName(QStringLiteral("PageControlDirectory"));
    FPageControlDirectory->setContentsMargins(0, 4, 0, 0);
    FPageControlDirectory->setMovable(true);
    const TOptionsContainer *options = OptionsContainer();
    // Each arg call fills the lowest marker left, so the calls must stay in the order height,
    // margin, spacing. The marker %2 stands twice and gets the same margin on both sides.
    FPageControlDirectory->setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { min-height: %1px; padding-left: %2px; padding-right: %2px; margin-right: %3px; }")
            .arg(TOptionsContainer::ScaleInt(options->DirTabHeight(), this))
            .arg(TOptionsContainer::ScaleInt(options->DirTabMargin(), this))
            .arg(TOptionsContainer::ScaleInt(options->DirTabSpacing(), this)));
    // The starting width, which lasts until a drag of the splitter sets another fixed width.
    FPageControlDirectory->setFixedWidth(TOptionsContainer::ScaleInt(323, this));
    FPageControlDirectory->hide();
    // The open-directory tab: a button that opens a new tab.
    auto *open = new TMyTabSheet(FPageControlDirectory);
    open->SetTabType(TTabType::ttButton);
    open->SetCaption(QString());
    open->SetPageControl(FPageControlDirectory);
    connect(FPageControlDirectory, &QTabWidget::tabBarClicked, this, [this](int AIndex) {
        // The pane is looked up at the click, because this control exists before the pane does.
        // Comparing the widget instead of an index keeps the test right after tabs have been
        // dragged to other places.
        if (AIndex >= 0 && Directory() &&
            FPageControlDirectory->widget(AIndex) == Directory()->TabSheetOpen())
            if (QAction *action = Action(QStringLiteral("ActionViewDirectoryOpen")))
                action->trigger();
    });
    FPageControlDirectory->OnChange = [this](QObject *) { PageControlDirectoryChange(); };
    FPageControlDirectory->OnCloseButtonClick = [this](QObject *, TMyTabSheet *ATab) {
        PageControlDirectoryCloseBtnClick(ATab);
    };
    connect(FPageControlDirectory, &QTabWidget::tabBarDoubleClicked, this, [this](int AIndex) {
        if (AIndex >= 0)
            PageControlDirectoryDblClick();
    });
    // The filter sits on the tab bar, not on the page control, so the positions it reports are in
    // tab bar coordinates, as PageControlDirectoryMouseDown needs for its tab lookup.
    FPageControlDirectory->tabBar()->installEventFilter(
        new TDirectoryTabMouseDown(this, FPageControlDirectory));
    FSplitterDirectory = CreateSplitter(PanelMiddle, true);
    FSplitterDirectory->setObjectName(QStringLiteral("SplitterDirectory"));
    FSplitterDirectory->installEventFilter(
        new TDirectorySplitterDrag(FSplitterDirectory, FPageControlDirectory, [this] { SplitterMouseUp(); }));
    FSplitterDirectory->hide();
    if (layout) {
        // The inserts put the pane at 0 and the splitter at 1, so a widget that was first in the
        // layout ends up at 2, right of both.
        layout->insertWidget(0, FPageControlDirectory);
        layout->insertWidget(1, FSplitterDirectory);
    }
    return FPageControlDirectory;
}

// Creates the pane on the existing page control, connects it to the window, loads its settings and
// then decides whether it shows. The handlers and images are set before ReadIniFile, so they are
// in place for whatever it loads.
void TMainForm::CreateDirectoryPane()
{
    // The pane receives the address of this object; being static, it stays valid until the program
    // ends.
    static const TSkinInfo noSkin;
    // The deleter is made here, where TDirectory is a complete type. Code that knows only the
    // class name can then still destroy the pointer correctly.
    FDirectory = std::unique_ptr<TDirectory, void (*)(TDirectory *)>(
        new TDirectory(FPageControlDirectory, &noSkin), [](TDirectory *ADirectory) { delete ADirectory; });
    TDirectory *directory = FDirectory.get();
    directory->OnFileTreeViewClick = [this](QObject *) { FileTreeViewClickActionExecute(); };
    directory->OnFileTreeViewDblClick = [this](QObject *) { FileTreeViewDblClickActionExecute(); };
    directory->OnSFTPTreeViewDblClick = [this](QObject *) { SFTPTreeViewDblClickActionExecute(); };
    // FEditor is tested at the moment of the call, not when the handler is assigned, so a missing
    // document manager makes the call do nothing.
    directory->OnSearchForFilesOpenFile = [this](const QString &AFilename) {
        if (FEditor)
            FEditor->Open(AFilename, true);
    };
    directory->OnAddOutputEvent = [this](const QString &ACaption, TWrenpad *&AEditor) {
        AddOutputTab(ACaption, AEditor);
    };
    if (DataModuleImages)
        directory->SetImages(DataModuleImages->ImageList16);
    directory->ReadIniFile();
    // The pane shows as it was left.
    if (AppParams.UseIni && directory->IsAnyDirectory()) {
        TIniFile ini(GetSettingsFileName(2));
        // A missing key reads as false, so the pane stays hidden until a session has saved it as
        // shown. Without any directory it stays hidden whatever the key says.
        if (ini.ReadBool(QStringLiteral("Options"), QStringLiteral("ShowDirectory"), false))
            ShowDirectoryPane();
    }
}

// Saves the pane's own settings and whether it was shown, the key CreateDirectoryPane reads at the
// next start. Does nothing without a pane or when settings files are switched off.
void TMainForm::WriteDirectoryIniFile()
{
    if (!FDirectory || !AppParams.UseIni)
        return;
    FDirectory->WriteIniFile();
    TIniFile ini(GetSettingsFileName(2));
    // The test is isHidden, not isVisible: a child of a window that is itself hidden counts as not
    // visible, and a pane left open would then be saved as closed.
    ini.WriteBool(QStringLiteral("Options"), QStringLiteral("ShowDirectory"),
                  FPageControlDirectory && !FPageControlDirectory->isHidden());
    ini.UpdateFile();
}

void TMainForm::FileTreeViewClickActionExecute()
{
    // With no file selected the text is empty, which clears the previous hint.
    if (FDirectory && LabelStatusBarHint)
        LabelStatusBarHint->setText(FDirectory->SelectedFile());
}

void TMainForm::FileTreeViewDblClickActionExecute()
{
    if (!FDirectory || !FEditor)
        return;
    const QString filename = FDirectory->SelectedFile();
    // Leaves before the wait cursor is set, so a double click on a folder has nothing to undo.
    if (filename.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An image opens with the window's drawing held.
    const bool image = TEditor::IsImageFile(filename);
    if (image)
        setUpdatesEnabled(false);
    // Undoes the cursor and the held drawing on leaving the method, also when Open throws. Without
    // it an exception would leave the window frozen and the wait cursor in place. Drawing is
    // switched back on only if it was switched off here.
    struct TRestore
    {
        TMainForm *Form;
        bool Image;
        ~TRestore()
        {
            if (Image)
                Form->setUpdatesEnabled(true);
            QApplication::restoreOverrideCursor();
        }
    } restore{this, image};
    FEditor->Open(filename, true);
    ActivePageChanged();
    UpdateActionStates();
    UpdateFavouriteItemHint();
}

// Fetches the selected server file into memory, then opens a new document and fills it from there.
// The fetch comes first so that a failure or a missing stream leaves no empty tab behind.
void TMainForm::SFTPTreeViewDblClickActionExecute()
{
    if (!FDirectory || !FEditor)
        return;
    QElapsedTimer stopwatch;
    stopwatch.start();
    std::unique_ptr<QBuffer> stream;
    try {
        stream = FDirectory->SelectedFileStream();
    } catch (const Exception &error) {
        // A failed fetch is reported here and goes no further up.
        ShowError(error.Message());
        return;
    }
    if (!stream)
        return;
    const QString filename = FDirectory->SelectedFile();
    FEditor->New();
    // Asked for after New, so that page and editor are those of the new document and not of the
    // one that was active before.
    TsTabSheet *tab = FEditor->GetActivePage();
    TWrenpad *editor = FEditor->GetActiveEditor();
    if (!tab || !editor)
        return;
    tab->SetCaption(filename);
    SetHighlighterByFileName(editor, filename);
    // The buffer may still stand where its last write ended; loading has to start at the first
    // byte.
    stream->seek(0);
    editor->LoadFromStream(stream.get());
    // The document remembers where it came from: its save goes back to the server.
    editor->SetFilename(filename);
    // File name and path are the two values UploadActiveDocument hands to Upload, so both have to
    // be set for a save to reach the same place on the server.
    editor->SetFilePath(FDirectory->SelectedPath());
    tab->FSFTPPath = FDirectory->SelectedPath();
    tab->FSFTPStream = true;
    SetTitleBarMenuCaptions();
    (void)stopwatch.elapsed();
}

// Writes the focused document to a buffer and hands it to the pane for the upload. Returns false
// without an editor or a pane, and otherwise the result of Upload.
bool TMainForm::UploadActiveDocument()
{
    TWrenpad *editor = FEditor ? FEditor->GetFocusedEditor() : nullptr;
    if (!editor || !FDirectory)
        return false;
    // The text in the document's own encoding; the modified mark changes only after the upload.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    editor->SaveToStream(&stream, editor->Lines()->Encoding(), false);
    const bool uploaded = FDirectory->Upload(editor->Filename(), editor->FilePath(), &stream);
    // A failed upload leaves the modified mark as it was, so the document still shows that it has
    // unsaved text.
    if (uploaded)
        FEditor->SetEditorModified(editor, false);
    return uploaded;
}

void TMainForm::PageControlDirectoryChange()
{
    if (!FPageControlDirectory || !FDirectory)
        return;
    // The open-directory tab is created with the control, so a count of 1 means no directory is
    // left. That tab is a button and must not stay active. With one directory open the count is 2
    // and the highlight is refreshed instead.
    if (FPageControlDirectory->PageCount() == 1)
        FPageControlDirectory->SetActivePage(nullptr);
    else
        FDirectory->HighlightActiveTabSheet();
}

void TMainForm::PageControlDirectoryCloseBtnClick(TMyTabSheet *ATab)
{
    if (!FPageControlDirectory || !FDirectory || !ATab)
        return;
    FPageControlDirectory->setUpdatesEnabled(false);
    // Switches drawing back on and repaints when the method ends, also when CloseDirectory throws.
    struct TUnlock
    {
        TMyPageControl *PageControl;
        ~TUnlock()
        {
            PageControl->setUpdatesEnabled(true);
            PageControl->update();
        }
    } unlock{FPageControlDirectory};
    // The tabs can be dragged, so the index is looked up at the moment of closing.
    FDirectory->CloseDirectory(FPageControlDirectory->indexOf(ATab));
}

void TMainForm::PageControlDirectoryDblClick()
{
    if (OptionsContainer()->DirCloseTabByDblClick())
        if (QAction *action = Action(QStringLiteral("ActionViewDirectoryClose")))
            action->trigger();
}

// Closes the tab under a middle click if the option allows it. TDirectoryTabMouseDown calls this
// for every button, so the button is checked here.
void TMainForm::PageControlDirectoryMouseDown(Qt::MouseButton AButton, const QPoint &APoint)
{
    if (AButton != Qt::MiddleButton || !OptionsContainer()->DirCloseTabByMiddleClick() || !FDirectory)
        return;
    const int index = FPageControlDirectory->TabBar()->TabAt(APoint);
    // Only a real tab closes, never the open-directory tab.
    if (index < 0 || FPageControlDirectory->Pages(index) == FDirectory->TabSheetOpen())
        return;
    // The close action is not told which tab was clicked, so that tab has to become the active one
    // first.
    FPageControlDirectory->SetActivePageIndex(index);
    if (QAction *action = Action(QStringLiteral("ActionViewDirectoryClose")))
        action->trigger();
}

namespace {

// The selected file of the pane, or its folder when no file is selected.
QString DirectorySelectedEntry(const TDirectory *ADirectory)
{
    // Can still be empty when neither a file nor a folder is selected; the callers test for that
    // before they use it.
    const QString file = ADirectory->SelectedFile();
    return file.isEmpty() ? ADirectory->SelectedPath() : file;
}

} // namespace

void TMainForm::ShowDirectoryContextMenu()
{
    if (!FDirectory)
        return;
    const QString entry = DirectorySelectedEntry(FDirectory.get());
    // The menu opens at the mouse, in screen coordinates.
    if (!entry.isEmpty())
        ShowShellContextMenu(this, entry, QCursor::pos());
}

void TMainForm::DirectoryOpenFileExplorer()
{
    if (!FDirectory)
        return;
    const QString entry = DirectorySelectedEntry(FDirectory.get());
    if (!entry.isEmpty())
        OpenInExplorer(entry);
}

void TMainForm::DirectoryGenerateTree()
{
    if (!FDirectory)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every way out, including the early return for an empty path below.
    struct TRestore
    {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString path = FDirectory->SelectedPath();
    if (path.isEmpty())
        return;
    const TOptionsContainer *options = OptionsContainer();
    const QString tree = TDirectory::GenerateTree(path, QString(), options->DirGenerateTreeUseASCII(),
                                                  options->DirGenerateTreeShowFiles());
    // The path forms the first line above the tree. Trimming drops the line breaks at the end, so
    // an empty tree leaves just the path on the clipboard.
    QGuiApplication::clipboard()->setText((path + QStringLiteral("\r\n") + tree).trimmed());
}

// Opens the files of the selected folder one after another with a progress bar. An empty path
// gives an empty list, and the steps after the loop still run.
void TMainForm::DirectoryOpenAllFiles()
{
    if (!FDirectory || !FEditor)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore
    {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString path = FDirectory->SelectedPath();
    const QStringList files = path.isEmpty() ? QStringList() : GetFiles(path, QStringLiteral("*"), false);
    // Remembered before the loop, because opening files can change the active page; -1 when there
    // is no page control.
    const int index = FEditor->PageControl() ? FEditor->PageControl()->ActivePageIndex() : -1;
    if (FProgressBar)
        FProgressBar->Show(files.size());
    try {
        for (const QString &file : files) {
            if (FProgressBar)
                FProgressBar->StepIt();
            // The second argument is false here, while a double click passes true; the tab
            // highlight is refreshed once after the loop.
            FEditor->Open(file, false);
        }
    } catch (...) {
        if (FProgressBar)
            FProgressBar->Hide();
        // The bar is hidden before the exception goes on to the caller, or it would stay on the
        // window. The cursor is restored by the guard above.
        throw;
    }
    if (FProgressBar)
        FProgressBar->Hide();
    FEditor->HighlightActiveTabSheet();
    if (TMyPageControl *pages = FEditor->PageControl()) {
        for (int i = 0; i < pages->PageCount(); ++i)
            pages->Pages(i)->SetTabVisible(true);
        // Only a start on the first page is restored. After a start on page 3, for example, the
        // active page stays where the opening left it.
        if (index == 0)
            pages->SetActivePageIndex(0);
    }
    UpdateActionStates();
    UpdateFavouriteItemHint();
}

// Shows pane and splitter together. Both must exist, as there is no test for null, so
// CreateDirectoryPageControl has to have run.
void TMainForm::ShowDirectoryPane()
{
    if (FPageControlDirectory->isHidden()) {
        FPageControlDirectory->show();
        FSplitterDirectory->show();
    }
}

void TMainForm::OpenDirectoryTab()
{
    if (!FDirectory)
        return;
    FDirectory->OpenDirectory();
    // Tested after the call, because OpenDirectory may end without a new tab. The pane then
    // appears only if it holds another directory.
    if (FDirectory->IsAnyDirectory())
        ShowDirectoryPane();
}

void TMainForm::ToggleDirectoryPane()
{
    if (!FPageControlDirectory)
        return;
    // This is the state to switch to, not the present one: a hidden pane gives true and is shown.
    // Splitter and pane get the same value so that they never part.
    const bool visible = FPageControlDirectory->isHidden();
    FSplitterDirectory->setVisible(visible);
    FPageControlDirectory->setVisible(visible);
}

// The width the pane takes from the columns, splitter included: a pane of 323 and a splitter of 5
// give 328. A hidden pane gives 0.
int TMainForm::GetDirectoryPaneWidth() const
{
    if (!FPageControlDirectory || FPageControlDirectory->isHidden())
        return 0;
    return FPageControlDirectory->width() + (FSplitterDirectory ? FSplitterDirectory->width() : 0);
}
