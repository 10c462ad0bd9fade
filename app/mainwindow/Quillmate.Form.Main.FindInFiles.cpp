// The main window's side of find in files and of the output pane: starting a run from the dialog (in
// folders, in the open documents or in the active document), the worker's events, the end report,
// the re-run of a result tab, opening all listed files and opening the file of a chosen hit.

#include "app/files/Quillmate.Dialog.FindInFiles.h"
#include "app/files/Quillmate.FindInFiles.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Format.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The pictures of the output pane's tab kinds, from the icon theme, at the positions the pane gives
// its tabs; the other positions stay empty.
TCustomImageList *OutputTabImages(QObject *AOwner)
{
    auto *images = new TCustomImageList(16, 16, AOwner);
    const std::pair<int, const char *> pictures[] = {{OutputImageResults, "edit-find"},
                                                     {OutputImageTextOutput, "utilities-terminal"},
                                                     {OutputImageBookmarks, "bookmark-new"}};
    // The highest position decides the length of the list, so that every tab image index up to it
    // has an entry.
    int last = 0;
    for (const auto &picture : pictures)
        last = std::max(last, picture.first);
    // Images are added in order, so the place in the list is the image index. Were the positions
    // 1, 3 and 4, entries 0 and 2 would be added as null images to keep the others in place.
    for (int i = 0; i <= last; ++i) {
        QImage image;
        for (const auto &picture : pictures)
            if (picture.first == i)
                image = IconPixmapAtSize(ThemeImage(QString::fromLatin1(picture.second)), 16).toImage();
        images->Add(image);
    }
    return images;
}

} // namespace

// Joins the output pane and one find-in-files run at a time to the main form. StartRun takes a
// result tree, gathers what to search and starts a worker; the worker's events add hits and move
// the progress bar; OnTerminateFindInFiles writes the report and undoes what StartRun set up.
// FStopWatchRunning marks a run from its start to that end handler, and both places that begin a
// run test it first.
class TMainForm::TFindInFilesGlue : public QObject
{
public:
    // The form is the parent, so Qt deletes the glue with it. This filter on the form serves the
    // first showing; a second one, on the application, is there only during a run.
    explicit TFindInFilesGlue(TMainForm *AForm) : QObject(AForm), FForm(AForm)
    {
        AForm->installEventFilter(this);
    }

    ~TFindInFilesGlue() override
    {
        // Closing the window stops a run; its threads end before the pane goes.
        delete FFindInFilesThread.data();
        if (FOutput) {
            // An exception leaving a destructor would end the program, so a failure to write the
            // output list is dropped.
            try {
                FOutput->WriteOutputFile();
            } catch (const std::exception &) {
            }
        }
    }

    // Builds the pane and wires its events on the first call; later calls return the same object.
    // Code that needs the pane goes through here, while code that must not create it tests
    // FOutput.
    TOutput *Output()
    {
        if (FOutput)
            return FOutput.get();
        // Without an output panel the pane is placed in the form itself. A layout is added only
        // where there is none, since a Qt widget holds just one.
        QWidget *panel = FForm->PanelOutput ? static_cast<QWidget *>(FForm->PanelOutput) : FForm;
        if (!panel->layout()) {
            auto *layout = new QVBoxLayout(panel);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        FPageControl = new TMyPageControl(panel);
        FPageControl->setObjectName(QStringLiteral("PageControlOutput"));
        panel->layout()->addWidget(FPageControl);
        if (QMenu *menu = FForm->PopupMenuOutput) {
            FPageControl->setContextMenuPolicy(Qt::CustomContextMenu);
            // The position arrives in the page control's own coordinates, while a menu opens at a
            // screen position. Naming the page control as the context ends the connection together
            // with it.
            QObject::connect(FPageControl, &QWidget::customContextMenuRequested, FPageControl,
                             [pages = FPageControl, menu](const QPoint &APos) { menu->popup(pages->mapToGlobal(APos)); });
        }
        FOutput = std::make_unique<TOutput>(FPageControl, nullptr);
        FOutput->SetImageList16(OutputTabImages(FPageControl));
        FOutput->OnTabsheetDblClick = [this](QObject *) { FForm->OutputDblClickActionExecute(); };
        FOutput->OnOpenAll = [this](QStringList &AFiles) { OpenAllFiles(AFiles); };
        FOutput->OnOutputRefresh =
            [this](TVirtualDrawTree *ATree, const QString &AFindWhat, const QString &AFileType,
                   const QString &ADirectories, bool AIgnoreComments, bool ACaseSensitive, bool AWholeWords,
                   bool AIncludeSubdirectories, bool AShowOnlyResult, bool ASearchInCurrentFile,
                   TWrenpadSearchEngine AEngine, const QStringList &AFiles) {
                // A re-run is refused while another search goes on, because the worker, the tree
                // and the stop watch exist once.
                if (Running())
                    return;
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // The tab is marked as being filled before StartRun, which counts on that mark;
                // StartFindInFiles keeps the same order.
                FOutput->SetProcessingTabSheet(true);
                QApplication::restoreOverrideCursor();
                // An empty list from the tab becomes "no list", which makes StartRun search the
                // folders; a filled one is searched again file by file.
                StartRun(ATree, AFindWhat, AFileType, ADirectories, AIgnoreComments, ACaseSensitive,
                         AWholeWords, AIncludeSubdirectories, AShowOnlyResult, ASearchInCurrentFile, AEngine,
                         AFiles.isEmpty() ? std::nullopt : std::optional<QStringList>(AFiles));
            };
        FPageControl->OnChange = [this](QObject *) {
            // The find-in-files tab works as a button: choosing it is undone at once and opens the
            // dialog instead of showing a page.
            if (FPageControl->ActivePage() == FOutput->TabSheetFindInFiles()) {
                FPageControl->SetActivePage(nullptr);
                FForm->FindInFiles();
                return;
            }
            FOutput->HighlightActiveTabSheet();
        };
        FPageControl->OnCloseButtonClick = [this](QObject *, TMyTabSheet *APage) {
            const int index = APage->PageIndex();
            // Close answers false when the tab stays open, and then nothing more happens here.
            if (APage == FOutput->TabSheetFindInFiles() || !FOutput->Close(index))
                return;
            // Only the answer Yes for the tab being filled stops the run.
            if (FOutput->CancelSearch() && FFindInFilesThread)
                FFindInFilesThread->Terminate();
            // The find-in-files tab counts as a page, so one page left means that no result is
            // there to show.
            if (FPageControl->PageCount() <= 1)
                HidePane();
        };
        // A double click closes the active tab, a middle click the tab under the mouse, each when its
        // setting is on; the find-in-files button is no tab to close.
        FPageControl->OnDblClick = [this](QObject *) {
            // Goes through the close button's handler, so the same question, the same stop of a
            // run and the same exception for the find-in-files tab apply.
            if (OptionsContainer()->OutputCloseTabByDblClick())
                if (TMyTabSheet *page = FPageControl->ActivePage(); page && FPageControl->OnCloseButtonClick)
                    FPageControl->OnCloseButtonClick(FPageControl, page);
        };
        FPageControl->OnMouseDown = [this](QObject *, Qt::MouseButton AButton, const QPoint &APoint) {
            if (AButton != Qt::MiddleButton || !OptionsContainer()->OutputCloseTabByMiddleClick())
                return;
            TMyTabSheet *page = FPageControl->Pages(FPageControl->IndexOfTabAt(APoint));
            if (!page || page == FOutput->TabSheetFindInFiles() || !FPageControl->OnCloseButtonClick)
                return;
            FPageControl->SetActivePage(page);
            FPageControl->OnCloseButtonClick(FPageControl, page);
        };
        FOutput->SetOptions();
        return FOutput.get();
    }

    bool Running() const { return FStopWatchRunning; }

    // The splitter is shown and hidden together with the panel, since it would have nothing to
    // divide without it.
    void ShowPane()
    {
        if (FForm->PanelOutput && !FForm->PanelOutput->isVisible()) {
            FForm->PanelOutput->show();
            if (FForm->SplitterHorizontal)
                FForm->SplitterHorizontal->show();
        }
    }

    void HidePane()
    {
        if (FForm->PanelOutput)
            FForm->PanelOutput->hide();
        if (FForm->SplitterHorizontal)
            FForm->SplitterHorizontal->hide();
    }

    void SetHint(const QString &AText)
    {
        if (FForm->LabelStatusBarHint)
            FForm->LabelStatusBarHint->setText(AText);
    }

    // A run into ATree, which the pane already marks as the one being filled.
    void StartRun(TVirtualDrawTree *ATree, const QString &AFindWhat, const QString &AFileType,
                  const QString &ADirectories, bool AIgnoreComments, bool ACaseSensitive, bool AWholeWords,
                  bool AIncludeSubdirectories, bool AShowOnlyResult, bool ASearchInCurrentFile,
                  TWrenpadSearchEngine AEngine, std::optional<QStringList> AFiles)
    {
        // Held in a QPointer: if the tree is destroyed during the run, the pointer turns null and
        // the end handler skips its report.
        FOutputTreeView = ATree;
        FFindInFilesSearchText = AFindWhat;
        FStopWatch.start();
        // Set before processEvents below, because an event handled there could ask for another
        // search; Running() then already refuses it.
        FStopWatchRunning = true;
        ShowPane();
        QCoreApplication::processEvents();
        // Stops repainting for each hit. The matching EndUpdate is in OnTerminateFindInFiles.
        if (FOutputTreeView)
            FOutputTreeView->BeginUpdate();
        QStringList files;
        std::function<void(TWrenpadLines &, const QString &)> loader;
        int count = 0;
        if (ASearchInCurrentFile) {
            // The active document is searched as it stands in the editor, saved or not.
            TWrenpad *editor = FForm->FEditor ? FForm->FEditor->GetActiveEditor() : nullptr;
            // The text is copied into bytes here, so the worker reads the copy and later typing
            // does not change what is searched. The same encoding serves for writing and for
            // reading back.
            QByteArray bytes;
            TEncoding *encoding = nullptr;
            if (editor) {
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                encoding = editor->Lines()->Encoding();
                editor->Lines()->SaveToStream(&buffer, encoding);
            }
            files = {editor ? FForm->FEditor->ActiveFullFilename() : QString()};
            // Bytes and encoding are captured by value because the worker calls this after
            // StartRun has returned and its locals are gone.
            loader = [bytes, encoding, found = editor != nullptr](TWrenpadLines &ALines, const QString &) {
                if (!found)
                    throw std::runtime_error("no text editor");
                QBuffer buffer;
                buffer.setData(bytes);
                buffer.open(QIODevice::ReadOnly);
                ALines.LoadFromStream(&buffer, encoding);
            };
            count = 1;
        } else if (AFiles) {
            files = *AFiles;
            count = int(files.size());
        } else {
            // The folders are counted beforehand only to give the progress bar its range; events
            // are processed so that the hint is painted before the counting starts.
            QApplication::setOverrideCursor(Qt::WaitCursor);
            SetHint(LanguageDataModule->GetConstant(QStringLiteral("CountingFiles")));
            QCoreApplication::processEvents();
            count = CountFiles(ADirectories, AFileType);
            SetHint(QString());
            QApplication::restoreOverrideCursor();
        }
        if (FForm->FProgressBar && !ASearchInCurrentFile) {
            // In Qt a range of 0 to 0 shows a busy animation instead of progress, so a count of 0
            // is raised to 1.
            FForm->FProgressBar->setRange(0, std::max(count, 1));
            FForm->FProgressBar->setValue(0);
            FForm->FProgressBar->show();
        }
        auto *worker =
            new TFindInFilesThread(AFileType, ADirectories, AIncludeSubdirectories, AShowOnlyResult,
                                   files.isEmpty() ? nullptr : &files, AIgnoreComments, this);
        worker->SetSearch(AFindWhat, AEngine, ACaseSensitive, AWholeWords);
        if (ASearchInCurrentFile)
            worker->SetThreadCount(1);
        if (loader)
            worker->OnLoadFile = loader;
        worker->OnAddTreeViewLine = [this](QObject *, const QString &AFilename, int ALine, int ACharacter,
                                           const QString &AText, quint32 ATextCharacter,
                                           const QString &ASearchString, int ALength) {
            FOutput->AddTreeViewHit(FOutputTreeView.data(), AFilename, ALine, ACharacter, AText,
                                    ATextCharacter, ASearchString, ALength);
        };
        worker->OnProgressBarStep = [this](QObject *) {
            // A search in the active document does not show the bar, and its steps are then
            // ignored.
            if (FForm->FProgressBar && FForm->FProgressBar->isVisible())
                FForm->FProgressBar->setValue(FForm->FProgressBar->value() + 1);
        };
        // The worker asks for the pane's cancel flag through this, which is how Esc and closing
        // the tab being filled reach it.
        worker->OnCancelSearch = [this] { return FOutput->CancelSearch(); };
        worker->OnTerminate = [this](QObject *ASender) { OnTerminateFindInFiles(ASender); };
        FFindInFilesThread = worker;
        // Esc anywhere in the window stops the run while it goes on.
        qApp->installEventFilter(this);
        // Started last, when all handlers, the pointer to the worker and the Esc filter are in
        // place, so that even a very short run finds them.
        worker->Start();
        // The find-in-files command stays off until the run ends.
        FForm->UpdateActionStates();
    }

    void OnTerminateFindInFiles(QObject *ASender)
    {
        // Only the first end of a run counts; a later call finds the flag cleared and must not
        // close the tree's update twice.
        if (!FStopWatchRunning)
            return;
        // Removes the application-wide filter only; the one on the form stays.
        qApp->removeEventFilter(this);
        auto *worker = qobject_cast<TFindInFilesThread *>(ASender);
        if (FForm->FProgressBar)
            FForm->FProgressBar->hide();
        FStopWatchRunning = false;
        const qint64 elapsed = FStopWatch.elapsed();
        // A cancelled or stopped run reports no count: its hits are not all there.
        const bool stopped = FOutput->CancelSearch() || (worker && worker->Terminated());
        if (!stopped && FOutputTreeView) {
            const int count = worker ? worker->Count() : 0;
            if (count == 0) {
                // An empty filename and line -1 make this a row of plain text that belongs to no
                // file.
                FOutput->AddTreeViewLine(
                    FOutputTreeView, QString(), -1, 0,
                    Format(LanguageDataModule->GetMessage(QStringLiteral("CannotFindString")),
                           {FFindInFilesSearchText}),
                    QString(), 0);
                SetHint(QString());
            }
            const QString text = Format(LanguageDataModule->GetConstant(QStringLiteral("OccurencesFound")),
                                        {count, FindInFilesElapsedText(elapsed)});
            // The count goes into the tree, below a blank row, or else to the status bar. After a
            // search without hits the tree shows both the message above and the count of 0.
            if (OptionsContainer()->OutputShowResultCount()) {
                FOutput->AddTreeViewLine(FOutputTreeView, QString(), -1, 0, QStringLiteral(" "), QString(),
                                         0);
                FOutput->AddTreeViewLine(FOutputTreeView, QString(), -1, 0, text, QString(), 0);
            } else
                SetHint(text);
        }
        // The tree leaves its update whatever the end, so that it never stays frozen.
        if (FOutputTreeView) {
            FOutputTreeView->EndUpdate();
            if (!stopped)
                FOutput->AutoExpand();
        }
        FOutput->SetProcessingTabSheet(false);
        // The worker is still in the call that brought us here, so it is deleted later from the
        // event loop. The pointer is cleared now, so that nobody terminates a worker that is only
        // waiting for its deletion.
        if (worker)
            worker->deleteLater();
        FFindInFilesThread = nullptr;
        // Comes after the running flag is cleared, so that the find-in-files command can be
        // switched on again.
        FForm->UpdateActionStates();
    }

    // Stops the running search as answering yes to closing its tab does: no further hit is taken and
    // the end reports no count.
    void CancelRun()
    {
        if (!FStopWatchRunning || !FOutput)
            return;
        // Only asks for the stop: the run counts as going on until OnTerminateFindInFiles, which
        // finds this flag set and leaves out the report.
        FOutput->SetCancelSearch(true);
        if (FFindInFilesThread)
            FFindInFilesThread->Terminate();
    }

    void OpenAllFiles(const QStringList &AFiles)
    {
        if (!FForm->FEditor)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        for (qsizetype i = 0; i < AFiles.size(); ++i)
            FForm->FEditor->Open(AFiles[i], false, i == AFiles.size() - 1, true);
        QApplication::restoreOverrideCursor();
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Qt sends ShortcutOverride before it looks for a shortcut; accepting it keeps an Esc
        // shortcut from firing, and the key then arrives as a KeyPress.
        if (FStopWatchRunning && (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride)) {
            auto *key = static_cast<QKeyEvent *>(AEvent);
            auto *widget = qobject_cast<QWidget *>(AWatched);
            // Only a plain Esc inside this window is taken. In a dialog, window() is the dialog
            // itself, so its Esc still closes it.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
                widget->window() == FForm) {
                // The key is the run's while it goes on: no other Esc action takes it.
                AEvent->accept();
                // One press brings both event types, and only the second one stops the run.
                if (AEvent->type() == QEvent::KeyPress)
                    CancelRun();
                return true;
            }
        }
        if (AWatched == FForm && AEvent->type() == QEvent::Show && !FOutputRead) {
            FOutputRead = true;
            // After the window's own first showing has reopened its documents.
            QTimer::singleShot(0, this, [this] {
                // The pane may already exist, because a command needed it before this timer ran.
                // It is then only filled, and whether it is visible is left as it was.
                if (!FOutput) {
                    Output();
                    FOutput->ReadOutputFile();
                    // More than the find-in-files tab means that earlier results were read back,
                    // and only then is the pane opened.
                    if (FPageControl->PageCount() > 1)
                        ShowPane();
                } else
                    FOutput->ReadOutputFile();
            });
        }
        return QObject::eventFilter(AWatched, AEvent);
    }

public:
    TMainForm *FForm;
    TMyPageControl *FPageControl = nullptr;
    std::unique_ptr<TOutput> FOutput;
    QPointer<TFindInFilesThread> FFindInFilesThread;
    QPointer<TVirtualDrawTree> FOutputTreeView;
    // Kept for the message about a search without hits, which is written after the dialog's values
    // are gone.
    QString FFindInFilesSearchText;
    QElapsedTimer FStopWatch;
    bool FStopWatchRunning = false;
    // A window can be shown many times, but the stored output is read only at the first showing;
    // reading again would bring the tabs in twice.
    bool FOutputRead = false;
};

// The class is defined only in this source file, so the rest of the form gets its object here and
// knows it as a pointer.
TMainForm::TFindInFilesGlue *TMainForm::CreateFindInFilesGlue()
{
    return new TFindInFilesGlue(this);
}

TOutput *TMainForm::Output()
{
    return FFindInFilesGlue->Output();
}

// Asks the glue directly instead of through Output(), so that a mere state query does not build
// the pane.
bool TMainForm::FindInFilesRunning() const
{
    return FFindInFilesGlue->Running();
}

// Carries out one command of the output pane. A command not listed gives false, which tells the
// caller that it was not handled here; Output() builds the pane first if need be.
bool TMainForm::RunOutputCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    using enum TEditorCommand;
    TFindInFilesGlue &glue = *FFindInFilesGlue;
    TOutput *output = Output();
    switch (ACommand) {
    case ecOutputClose:
        output->Close(-1);
        break;
    case ecOutputCloseAll:
        output->CloseAll();
        break;
    case ecOutputCloseAllOther:
        output->CloseAllOther();
        break;
    case ecOutputCloseSelected:
        output->CloseSelected();
        break;
    case ecOutputCollapseAll:
        output->ExpandAll(false);
        break;
    case ecOutputExpandAll:
        output->ExpandAll(true);
        break;
    case ecOutputCopyToClipboard:
        output->CopyToClipboard(false);
        break;
    case ecOutputCopySelectedToClipboard:
        output->CopyToClipboard(true);
        break;
    case ecOutputOpenFiles:
        output->OpenFiles(false);
        break;
    case ecOutputOpenSelectedFiles:
        output->OpenFiles(true);
        break;
    case ecOutputRefresh:
        output->Refresh();
        break;
    case ecOutputSelection:
        // 2 is the value of Qt::Checked; any other number, or data that is not an integer, clears
        // the check marks.
        output->SetCheckedState(
            AData.Kind == TCommandData::TKind::Integer && AData.Integer == 2 ? Qt::Checked : Qt::Unchecked);
        break;
    case ecOutputBookmarks:
        output->ShowBookmarks();
        glue.ShowPane();
        break;
    default:
        return false;
    }
    // Closing the tab of a run, and answering yes, stops the run.
    if (output->CancelSearch() && glue.FFindInFilesThread)
        glue.FFindInFilesThread->Terminate();
    return true;
}

void TMainForm::StartFindInFiles(const QString &AFolder)
{
    TFindInFilesGlue &glue = *FFindInFilesGlue;
    // Tested before the dialog opens, so the user does not fill it in for a search that could not
    // start.
    if (glue.Running())
        return;
    TOutput *output = Output();
    TFindInFilesDialog *dialog = FindInFilesDialog();
    if (!AFolder.isEmpty())
        dialog->SetDirectories(AFolder);
    // A selection in the active editor replaces the search text left in the dialog; without one
    // the old text stays.
    if (TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr)
        if (editor->SelectionAvailable())
            dialog->SetFindWhat(editor->SelectedText());
    if (dialog->ShowModal() != mrOk)
        return;
    // Stays without a value for a search in folders or in the active document; StartRun tells the
    // three kinds of search apart by this and by the dialog's current-file choice.
    std::optional<QStringList> files;
    if (!dialog->SearchInDirectories() && !dialog->SearchInCurrentFile()) {
        QStringList list;
        // The named text documents of every column, in tab order.
        for (TEditor *editor : Editors())
            if (TMyPageControl *pages = editor->PageControl())
                for (int i = 0; i < pages->PageCount(); ++i)
                    if (auto *sheet = qobject_cast<TsTabSheet *>(pages->Pages(i)))
                        if (sheet->FEditor && !sheet->FEditor->FullFilename().isEmpty())
                            list.append(sheet->FEditor->FullFilename());
        files = list;
    }
    // The tab receives the complete settings of the search, which is what a later refresh passes
    // back through OnOutputRefresh.
    TVirtualDrawTree *tree = output->AddTreeView(
        dialog->FindWhat(), dialog->FileType(), dialog->Directories(), dialog->SearchIgnoreComments(),
        dialog->SearchMatchCase(), dialog->WholeWords(), dialog->IncludeSubdirectories(),
        dialog->ShowOnlyResult(), SearchEngineToString(dialog->SearchEngine()), files ? &*files : nullptr,
        dialog->SearchInCurrentFile());
    output->SetProcessingTabSheet(true);
    glue.StartRun(tree, dialog->FindWhat(), dialog->FileType(), dialog->Directories(),
                  dialog->SearchIgnoreComments(), dialog->SearchMatchCase(), dialog->WholeWords(),
                  dialog->IncludeSubdirectories(), dialog->ShowOnlyResult(), dialog->SearchInCurrentFile(),
                  dialog->SearchEngine(), files);
}

void TMainForm::OutputDblClickActionExecute()
{
    QString filename;
    int line = 0;
    int character = 0;
    QString text;
    int length = 0;
    // A row that stands for no hit, or a window without an editor column, ends the double click
    // without effect.
    if (!Output()->SelectedLine(filename, line, character, text, &length) || !FEditor)
        return;
    if (!QFileInfo::exists(filename)) {
        // A hit whose file has gone away opens nothing, and says so.
        if (LabelStatusBarHint)
            LabelStatusBarHint->setText(
                Format(LanguageDataModule->GetWarningMessage(QStringLiteral("FileAccessError")), {filename}));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FEditor->Open(filename, line, character, text);
    QApplication::restoreOverrideCursor();
    // The match is selected as a find selects it, the caret after it, when it stands where it was found.
    if (TWrenpad *editor = FEditor->GetActiveEditor(); editor && length > 0) {
        const TWrenpadTextPosition begin = editor->TextPosition();
        // Characters count from 1, so a hit at character 5 with length 3 needs a line of at least
        // 5 - 1 + 3 = 7 characters and ends with the caret at 8. If the line has become shorter,
        // or the caret did not land on the asked character, nothing is selected.
        if (begin.Char == character && begin.Char - 1 + length <= editor->Lines()->StringLength(begin.Line)) {
            const TWrenpadTextPosition end{begin.Char + length, begin.Line};
            editor->SetTextPositionAndSelection(end, begin, end);
        }
    }
    ActivePageChanged();
    UpdateFavouriteItemHint();
}
