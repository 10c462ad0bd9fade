// Building document tabs and the handlers of their editors' events.

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Format.h"
#include "platform/ResourceStrings.h"

#include "app/documents/Quillmate.Dialog.ChangedFiles.h"
#include "platform/Encoding.h"

#include "app/framework/Vimbrel.Dialog.Progress.h"
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIODevice>
#include <QMenu>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Gives an invalid QDateTime when the file does not exist, which includes the empty name of a new
// document.
QDateTime FileModifiedTime(const QString &AFilename)
{
    const QFileInfo info(AFilename);
    return info.exists() ? info.lastModified() : QDateTime();
}

// "%s" placeholders filled in order, as the language texts write them.
QString FormatText(QString AFormat, const QStringList &AArguments)
{
    // The result is built apart from the format, so inserted text is not scanned again and a file
    // name that contains "%s" stays as it is. A mark without an argument becomes empty: "%s in %s"
    // with the one argument "a" gives "a in ".
    QString result;
    int argument = 0;
    for (qsizetype i = 0; i < AFormat.size(); ++i) {
        // The bounds test comes before the look at the next character, so a "%" at the very end is
        // copied as plain text, as is one followed by anything but "s".
        if (AFormat.at(i) == QLatin1Char('%') && i + 1 < AFormat.size() &&
            AFormat.at(i + 1) == QLatin1Char('s')) {
            result += argument < AArguments.size() ? AArguments.at(argument) : QString();
            ++argument;
            ++i;
        } else
            result += AFormat.at(i);
    }
    return result;
}

// Saving a part over its whole file is asked with No as the default answer, so Enter keeps the file.
bool ConfirmLoadIncompleteSave(const QString &AFilename)
{
    const QString breaks = QStringLiteral("\r\n\r\n");
    const QString text = FormatText(QStringLiteral("Only part of file \"%s\" was loaded.%sSaving writes that "
                                                   "part over the whole file.%sSave anyway?"),
                                    {AFilename, breaks, breaks});
    auto form = CreateMessageDialogDefaultButton(text, TMsgDlgType::mtConfirmation,
                                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo);
    return form->ShowModal() == mrYes;
}

// Works like ConfirmLoadIncompleteSave: No is the default button, and anything but an explicit Yes
// keeps the file as it is.
bool ConfirmBinaryContentSave(const QString &AFilename)
{
    const QString breaks = QStringLiteral("\r\n\r\n");
    const QString text = FormatText(QStringLiteral("File \"%s\" holds binary content (NUL bytes or bytes that "
                                                   "cannot be decoded).%sSaving writes it as text, which may "
                                                   "change those bytes.%sSave anyway?"),
                                    {AFilename, breaks, breaks});
    auto form = CreateMessageDialogDefaultButton(text, TMsgDlgType::mtConfirmation,
                                                 {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo);
    return form->ShowModal() == mrYes;
}

// Tells EditorBeforeSaveToFile which encodings need the search for international characters. A
// null encoding is not narrow, so the save then goes on without that search.
bool IsNarrowEncoding(TEncoding *AEncoding)
{
    return AEncoding && (AEncoding->CodePage() == 1252 || AEncoding->CodePage() == 20127);
}

// The Menu key opens the editor's popup at the caret through the window's shortcut, which takes the
// word there for the spelling suggestions. The window system also sends a context-menu request of
// its own for that key, placed at the mouse pointer; it is dropped, so that the popup does not open
// for the word under the pointer instead.
class TKeyboardContextMenuFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::ContextMenu &&
            static_cast<QContextMenuEvent *>(AEvent)->reason() == QContextMenuEvent::Keyboard) {
            // Returning true stops the event before the editor sees it, so
            // customContextMenuRequested is not raised for it. Requests made with the mouse have
            // another reason and pass through to open the popup.
            AEvent->accept();
            return true;
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

} // namespace

void documents_detail::UseSharedBookmarkImages(TCustomWrenpad *AEditor)
{
    if (!AEditor || !DataModuleImages)
        return;
    // The editors point at one image list owned by the data module, so a change to that list shows
    // in each of them. Scaling is switched off because EditorChangeScale has the images made again
    // for the new resolution.
    AEditor->LeftMargin().Bookmarks().SetImages(DataModuleImages->ImageListBookmarks);
    AEditor->LeftMargin().Bookmarks().SetScaled(false);
}

void documents_detail::StartInDocumentFolder(QFileDialog *ADialog, const TCustomWrenpad *AEditor)
{
    // An unsaved document has no path, and the dialog then keeps the folder it already had.
    if (ADialog && AEditor && !AEditor->FilePath().isEmpty())
        ADialog->setDirectory(AEditor->FilePath());
}

bool TEditor::CancelledLoadCloses() const
{
    // Both parts are needed: EditorLoadingProgress raises the flag when the user cancels, and the
    // option says whether such a tab should go. With the option off, the tab stays with what was
    // loaded.
    return FCloseAfterCancelingLoad && OptionsContainer()->CloseAfterCancelingLoad();
}

TsTabSheet *TEditor::CreateNewDocumentTab()
{
    return CreateDocumentTab(TEditorOpenParams::New());
}

// Opens a document, PDF or image in a tab. It either reuses the active blank document or builds a
// new sheet, and returns null when a cancelled load closed the new tab, so callers must test the
// result.
TsTabSheet *TEditor::CreateDocumentTab(const TEditorOpenParams &AParams)
{
    // A cancel counts for the load of this request only: a later new document is never thrown away.
    FCloseAfterCancelingLoad = false;
    const bool view = AParams.PDFium || AParams.Image;
    // The blank document is reused when the page control holds exactly two pages and the active
    // one has an editor with no file name, no hot-exit name and no changes. PDF and image views
    // are left out because they do not use that editor.
    if (FPageControl->PageCount() == 2 && !view) {
        TsTabSheet *tab = GetActivePage();
        if (tab && tab->FEditor && tab->FEditor->FullFilename().isEmpty() &&
            tab->FEditor->HotFilename().isEmpty() && !tab->FEditor->Modified()) {
            // The name and both time marks are set before the load, as CreateDocumentEditor does
            // for a new tab. The editor already exists with its events and search panel, so just
            // the defaults and the text are renewed. A cancelled load does not remove this tab.
            tab->FEditor->SetFullFilename(AParams.Filename);
            tab->FEditor->SetFileDateTime(FileModifiedTime(AParams.Filename));
            tab->FFileTimeStamp = FileTimeStamp(AParams.Filename);
            SetDocumentTabCaption(tab, AParams);
            InitializeDocumentTab(tab, AParams);
            SetDocumentDefaults(tab, AParams);
            LoadDocumentFile(tab, AParams);
            ApplyTabOptions(tab, false);
            FinishDocumentTab(tab, AParams);
            return tab;
        }
    }
    auto *tab = new TsTabSheet(FPageControl);
    // Kept hidden while it is built. For a document the sheet joins the page control inside
    // CreateDocumentEditor, before its file is loaded.
    tab->setVisible(false);
    InitializeDocumentTab(tab, AParams);
    SetDocumentTabCaption(tab, AParams);
    if (!view)
        CreateDocumentEditor(tab, AParams);
    if (CancelledLoadCloses()) {
        // CreateDocumentEditor has already put the sheet into the page control, so it has to be
        // deleted here and not merely forgotten. Nothing below may touch it, which is why this
        // test stands directly after the load.
        delete tab;
        return nullptr;
    }
    ApplyTabOptions(tab, false);
    if (AParams.PDFium)
        CreatePDFViewTab(tab, AParams);
    else if (AParams.Image)
        CreateImageViewTab(tab, AParams);
    // Does nothing for a document, whose sheet was inserted before loading. It matters for PDF and
    // image views, which skip CreateDocumentEditor.
    InsertDocumentTab(tab);
    // InsertDocumentTab leaves the tab hidden, so it is shown here once its content is in place. A
    // tab that is to stay hidden is not made active either.
    tab->SetTabVisible(AParams.TabVisible);
    if (AParams.TabVisible && AParams.SetActivePage)
        SetActivePage(tab);
    FinishDocumentTab(tab, AParams);
    return tab;
}

void TEditor::InsertDocumentTab(TsTabSheet *ATabSheet)
{
    // A sheet that already has a page index is left where it is, so a second call is harmless.
    if (ATabSheet->PageIndex() >= 0)
        return;
    // Inserted before the new-tab sheet, which thereby stays the last page.
    ATabSheet->SetTabVisible(false);
    // The sheet must belong to the page control before it can take a position there. With the
    // new-tab sheet at index 1, the document takes index 1 and the new-tab sheet moves to 2.
    ATabSheet->SetPageControl(FPageControl);
    if (FTabSheetNew && FTabSheetNew->PageIndex() >= 0)
        ATabSheet->SetPageIndex(FTabSheetNew->PageIndex());
}

void TEditor::InitializeDocumentTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    TOptionsContainer &settings = *OptionsContainer();
    // FProcessing has to start out false, because the bookmark handlers return at once while it is
    // set.
    ATabSheet->FProcessing = false;
    ATabSheet->FCanClose = true;
    ATabSheet->FSaveChanges = true;
    ATabSheet->FSFTPStream = false;
    // The file icon itself comes with the image lists; the index says that the tab shows one.
    ATabSheet->SetImageIndex(settings.DocShowImage() ? (AParams.Filename.isEmpty() ? 1 : 0) : -1);
    if (settings.SimplePageControlFiles())
        ATabSheet->SetSkinSection(QStringLiteral("TRANSPARENT"));
    else if (settings.HighlightActiveTabFiles()) {
        // The highlight is taken from the other tabs first, so that the new tab alone carries it.
        // The simple page control style is tested first and wins when both options are on.
        for (int i = 0; i < DocumentTabCount(); ++i)
            if (TsTabSheet *tab = DocumentTab(i))
                tab->SetSkinSection(QString());
        ATabSheet->SetSkinSection(QStringLiteral("HLTAB"));
    }
}

void TEditor::SetDocumentTabCaption(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    // An explicit caption wins over the file name, and the file name over a generated one. Without
    // any of them the text stays empty. The false passed below marks the document as unchanged;
    // EditorChange later passes the real state.
    QString text;
    if (!AParams.Caption.isEmpty())
        text = AParams.Caption;
    else if (!AParams.Filename.isEmpty())
        text = GetDocumentDisplayName(AParams.Filename);
    else if (GetNewFilename)
        text = GetNewFilename();
    ATabSheet->SetCaption(GetTabCaption(text, false));
}

// Connects an editor to this manager. The handlers hold a plain pointer to the manager, so it must
// outlive the editors it has connected. OnEnter keeps a copy of FOnCaretChanged, so replacing that
// handler later reaches EditorCaretChanged but not the OnEnter of editors connected before.
void TEditor::AssignEvents(TWrenpad *AEditor)
{
    using namespace std::placeholders;
    AEditor->OnAdditionalKeywords = std::bind(&TEditor::EditorAdditionalKeywords, this, _1, _2, _3);
    AEditor->OnAfterBookmarkPlaced = std::bind(&TEditor::EditorAfterBookmarkPlaced, this, _1, _2, _3, _4);
    AEditor->OnAfterDeleteBookmark = std::bind(&TEditor::EditorAfterDeleteBookmark, this, _1, _2);
    // Deleting a line, deleting a selection and breaking a line share one handler, because each of
    // them can shift bookmarks to other lines.
    AEditor->OnAfterDeleteLine = std::bind(&TEditor::EditorLinesChanged, this, _1);
    AEditor->OnAfterDeleteSelection = std::bind(&TEditor::EditorLinesChanged, this, _1);
    AEditor->OnAfterLineBreak = std::bind(&TEditor::EditorLinesChanged, this, _1);
    AEditor->OnAfterLoadFromStream = std::bind(&TEditor::EditorAfterLoadFromStream, this, _1, _2, _3);
    AEditor->OnBeforeSaveToFile = std::bind(&TEditor::EditorBeforeSaveToFile, this, _1, _2, _3, _4);
    AEditor->OnCaretChanged = [this](TCustomWrenpad *ASender, int, int, int) { EditorCaretChanged(ASender); };
    AEditor->OnChange = std::bind(&TEditor::EditorChange, this, _1);
    AEditor->OnChangeScale = [this](TCustomWrenpad *ASender, int, int, bool) { EditorChangeScale(ASender); };
    AEditor->OnCreateHighlighterStream = std::bind(&TEditor::EditorCreateHighlighterStream, this, _1, _2, _3);
    // The handler of this moment: the status bar of the entered editor.
    if (TEditorNotifyEvent caretChanged = FOnCaretChanged)
        AEditor->OnEnter = [caretChanged](TCustomWrenpad *ASender) { caretChanged(ASender); };
    else
        AEditor->OnEnter = nullptr;
    AEditor->OnExit = std::bind(&TEditor::EditorExit, this, _1);
    AEditor->OnLoadingProgress = std::bind(&TEditor::EditorLoadingProgress, this, _1, _2);
    AEditor->OnShowProgressDialog = std::bind(&TEditor::EditorShowProgressDialog, this, _1);
    AEditor->OnHideProgressDialog = std::bind(&TEditor::EditorHideProgressDialog, this, _1);
    // Long work of the editor's own commands (the order of a sort) runs beside the window, with the
    // progress dialog and its Cancel when it takes long.
    AEditor->OnLongWork = [](const std::function<void()> &AWork) {
        // The work object is shared, so it lives as long as either side still holds it, and it
        // keeps its own copy of the function. The result of RunWithProgress goes back to the
        // editor command that asked for the work.
        auto work = std::make_shared<TBackgroundWork>();
        work->Run = [AWork](TBackgroundWork &) { AWork(); };
        return RunWithProgress(work, LanguageDataModule->GetConstant(QStringLiteral("PleaseWait")));
    };
    AEditor->OnMultiCaretChanged = std::bind(&TEditor::EditorMultiCaretChanged, this, _1);
    AEditor->OnReplaceSearchCount = std::bind(&TEditor::EditorReplaceSearchCount, this, _1, _2, _3);
    AEditor->OnReplaceText = std::bind(&TEditor::EditorReplaceText, this, _1, _2, _3);
    AEditor->OnSearchEngineChanged = std::bind(&TEditor::SearchTextChange, this, _1);
}

// Builds the editor of a new tab and loads its file. The events are connected before the load
// because progress, cancelling and simple mode all arrive through them.
void TEditor::CreateDocumentEditor(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    auto *editor = new TWrenpad(ATabSheet);
    ATabSheet->FEditor = editor;
    editor->resize(0, 0);
    editor->SetFullFilename(AParams.Filename);
    editor->SetSearchString(QString());
    editor->SetFileDateTime(FileModifiedTime(AParams.Filename));
    ATabSheet->FFileTimeStamp = FileTimeStamp(AParams.Filename);
    editor->Lines()->SetLineBreak(static_cast<TWrenpadLineBreak>(OptionsContainer()->DefaultLineBreak()));
    AssignEvents(editor);
    if (FPopupMenuEditor) {
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        QMenu *menu = FPopupMenuEditor;
        // The editor is also the context object of the connection, so the connection ends with the
        // editor. The menu is shared and is captured as a pointer, so it must still exist when a
        // request arrives.
        QObject::connect(editor, &QWidget::customContextMenuRequested, editor,
                         [editor, menu](const QPoint &APos) { menu->popup(editor->mapToGlobal(APos)); });
        // The filter is a child of the editor and is deleted with it.
        editor->installEventFilter(new TKeyboardContextMenuFilter(editor));
    }
    editor->SyncEdit().SetActive(true);
    documents_detail::UseSharedBookmarkImages(editor);
    if (editor->Minimap().Visible() || AParams.ShowMinimap)
        editor->Minimap().SetVisible(true);
    // Tabs opened at start-up or kept hidden need no drawing while they load, so painting is
    // locked for them. Each lock needs exactly one release, hence the same flag in the unlock
    // function.
    const bool locked = AParams.StartUp || !AParams.TabVisible;
    if (locked)
        editor->IncPaintLock();
    auto unlock = [&] {
        if (locked)
            editor->DecPaintLock();
    };
    try {
        // Colours, highlighter and, for a new document, the default encoding are set before the
        // text arrives. The sheet is also inserted before the load, which handles window events
        // while its progress dialog is open.
        SetDocumentDefaults(ATabSheet, AParams);
        ATabSheet->FPanelContent->layout()->addWidget(editor);
        editor->SetSpellCheck(FSpellCheck);
        InsertDocumentTab(ATabSheet);
        LoadDocumentFile(ATabSheet, AParams);
    } catch (...) {
        // LoadDocumentFile reports an Exception itself, but other exceptions can still get here.
        // The paint lock is released before they go on, as otherwise the editor would stay locked.
        unlock();
        throw;
    }
    unlock();
    // After a cancel that closes the tab, CreateDocumentTab deletes the sheet straight away, so no
    // panels are built for it.
    if (!CancelledLoadCloses()) {
        CreateSearchPanel(ATabSheet);
        if (AParams.ShowBookmarkList)
            CreateBookmarkList(ATabSheet);
    }
}

void TEditor::CreateSearchPanel(TsTabSheet *ATabSheet)
{
    // The panel the search box and its buttons are built into; shown as SearchVisible says.
    auto *panel = new QWidget(ATabSheet->FPanelContent);
    panel->setObjectName(QStringLiteral("PanelSearch"));
    // Added after the editor, so it follows the editor in the layout. The panel is also made when
    // SearchVisible is off, and is then just hidden.
    ATabSheet->FPanelContent->layout()->addWidget(panel);
    panel->setVisible(OptionsContainer()->SearchVisible());
    ATabSheet->FPanelSearch = panel;
    BuildSearchPanel(ATabSheet);
    StyleSearchBar(panel, OptionsContainer()->SearchBarAlign());
}

// Prepares an editor for its document before the text is loaded. CreateDocumentTab and
// CreateDocumentEditor both call it ahead of LoadDocumentFile. A sheet without an editor, such as
// a PDF or image view, is skipped.
void TEditor::SetDocumentDefaults(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    TWrenpad *editor = ATabSheet->FEditor;
    if (!editor)
        return;
    TOptionsContainer &settings = *OptionsContainer();
    // A theme or definition that does not import is reported; the document opens as plain text.
    try {
        if (!AParams.Filename.isEmpty()) {
            // A colour or highlighter given with the request goes before the default colour or the
            // choice by file name.
            SetHighlighterColors(editor, AParams.Color.isEmpty() ? settings.DefaultColor() : AParams.Color,
                                 false);
            if (!AParams.Highlighter.isEmpty())
                SetHighlighter(editor, AParams.Highlighter, false);
            else
                SetHighlighterByFileName(editor, AParams.Filename);
        } else {
            // The default encoding is for documents without a file name; with a name, the encoding
            // is left to the load. EncodingAt may be unset or may return null, and the editor then
            // keeps the encoding it has.
            if (EncodingAt)
                if (TEncoding *encoding = EncodingAt(settings.DefaultEncoding()))
                    editor->Lines()->SetEncoding(encoding);
            SetHighlighterColors(editor, settings.DefaultColor(), false);
            SetHighlighter(editor, settings.DefaultHighlighter(), false);
        }
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
    // Stands outside the try block, so the general settings and skin colours also reach an editor
    // whose theme or highlighter failed.
    settings.AssignTo(editor);
    SetSkinColors(editor);
}

// Reads the hot-exit copy when there is one, and otherwise the document's file. The editor keeps
// the name it was given before, so unsaved text from the copy still belongs to the original file.
void TEditor::LoadDocumentFile(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    TWrenpad *editor = ATabSheet->FEditor;
    if (!editor)
        return;
    // QFileInfo::exists follows links, so a copy reached through one counts.
    const QString path = !AParams.HotFilename.isEmpty() && QFileInfo::exists(AParams.HotFilename)
                             ? AParams.HotFilename
                             : AParams.Filename;
    if (path.isEmpty())
        return;
    // Records the document's own name even when the text comes from the hot-exit copy, because
    // EditorBeforeSaveToFile compares the save target with it. For a document never saved it is
    // empty, and no target then counts as the loaded file.
    ATabSheet->FLoadedFrom = AParams.Filename;
    // Reset for each load, so that the first stage reported to EditorLoadingProgress differs from
    // it and sets its message.
    FProgressType = TEditorProgressType::ptNone;
    try {
        // A hot-exit copy without a byte-order mark is in the document's own encoding.
        editor->LoadFromFile(path, path == AParams.HotFilename ? FHotCopyEncoding : nullptr);
        // Looking at the content is pointless when the tab is about to be deleted. The test is
        // needed because a cancelled load can return normally instead of throwing.
        if (!CancelledLoadCloses()) {
            DetectObjectiveCOrMATLAB(editor);
            UpdateXMLTreeVisibility(ATabSheet);
        }
    } catch (const Exception &E) {
        // A file that is there but could not be read is not replaced by the empty text.
        if (QFileInfo::exists(path))
            editor->SetFileLoadIncomplete(true);
        ShowError(E.Message());
    }
}

// Last step for a new and for a reused tab: it refreshes the title bar menu, the previews and the
// counts in the status bar. It runs after the load because the previews and the SVG test need the
// text.
void TEditor::FinishDocumentTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    if (SetTitleBarMenuCaptions)
        SetTitleBarMenuCaptions();
    TOptionsContainer &settings = *OptionsContainer();
    if (TWrenpad *editor = ATabSheet->FEditor) {
        SetMarkdownPreviewVisible(ATabSheet, WantsMarkdownPreview(ATabSheet), false);
        SetRTFPreviewVisible(ATabSheet, WantsRTFPreview(ATabSheet), false);
        if (editor->Tag() == 2) {
            const QString text = editor->Text();
            // An XML document becomes kind 7 when "<svg " comes before the first apostrophe. In
            // <svg width="9"> the tag is at 0 with no apostrophe, so the kind is 7. In <a b='<svg
            // '> the apostrophe at 5 precedes the tag at 6, so it stays 2. EditorChange refreshes
            // the SVG preview for kind 7 only.
            const qsizetype svg = text.indexOf(QLatin1String("<svg "));
            const qsizetype quote = text.indexOf(QLatin1Char('\''));
            if (svg >= 0 && (quote < 0 || svg < quote))
                editor->SetTag(7);
        }
        SetSVGPreviewVisible(ATabSheet, WantsSVGPreview(ATabSheet), false);
        // Tabs restored at start-up do not get their preview texts filled here.
        if (!AParams.StartUp) {
            SetMarkdownPreviewText(ATabSheet);
            SetRTFPreviewText(ATabSheet);
            SetSVGPreviewText(ATabSheet);
        }
        if (FOnCaretChanged && (settings.StatusBarShowCharacterCount() || settings.StatusBarShowLineCount()))
            FOnCaretChanged(editor);
    }
}

// Editor event handlers

void TEditor::EditorShowProgressDialog(TCustomWrenpad *)
{
    // Removes a dialog left from an earlier load. Deleting a null pointer does nothing, so the
    // first load needs no test.
    delete FProgressDialog;
    // A gauge and a Cancel button that stays a Cancel button: the load decides when it ends.
    FProgressDialog = new TProgressDialog(MainWindow, 0, 100, QString(), false, true);
    FProgressDialog->ProgressBar->setVisible(false);
    FProgressDialog->Gauge->setVisible(true);
    FProgressDialog->PanelButton->setVisible(true);
    FProgressDialog->SetChangeCancelToOK(false);
    FProgressDialog->show();
    // The load runs without going back to the event loop, so the dialog is given the chance to
    // paint here.
    QCoreApplication::processEvents();
}

void TEditor::EditorHideProgressDialog(TCustomWrenpad *)
{
    delete FProgressDialog;
    // The null pointer matters: EditorLoadingProgress takes it to mean that no dialog is open, and
    // the next EditorShowProgressDialog deletes whatever it points to.
    FProgressDialog = nullptr;
}

// Called repeatedly during a load; it moves the gauge and passes the user's Cancel back to the
// loader. Without a dialog it leaves ACancelled as it came.
void TEditor::EditorLoadingProgress(TCustomWrenpad *ASender, bool &ACancelled)
{
    if (!FProgressDialog)
        return;
    auto *editor = static_cast<TCustomWrenpad *>(ASender);
    FProgressDialog->SetValue(editor->Lines()->ProgressPosition());
    ACancelled = FProgressDialog->Cancelled();
    if (ACancelled) {
        // Remembers the cancel after the load has ended, since CancelledLoadCloses is asked when
        // the dialog may already be gone.
        FCloseAfterCancelingLoad = true;
        return;
    }
    // Lets the dialog repaint and take clicks. Cancelled was read above, so a click handled here
    // is noticed on the next call.
    QCoreApplication::processEvents();
    const auto kind = static_cast<TEditorProgressType>(editor->Lines()->ProgressType());
    // The message is changed just when the stage changes, not on each step of the gauge.
    if (kind != FProgressType) {
        if (kind == TEditorProgressType::ptProcessing)
            FProgressDialog->SetProgressMessage(LoadResString(SStatusProcessingFile));
        else if (kind == TEditorProgressType::ptLoading)
            FProgressDialog->SetProgressMessage(LoadResString(SStatusLoadingFile));
        else
            FProgressDialog->SetProgressMessage(QString());
        FProgressType = kind;
    }
}

void TEditor::EditorAdditionalKeywords(TCustomWrenpad *, const QString &AHighlighterName,
                                       QStringList &AKeywords)
{
    if (FAdditionalKeywords.empty())
        return;
    // Keywords for this highlighter are added first and those for all highlighters after them.
    // Both are appended to what the caller already has, and a word found in both lists appears
    // twice.
    if (auto it = FAdditionalKeywords.find(AHighlighterName); it != FAdditionalKeywords.end())
        AKeywords += it->second;
    if (auto it = FAdditionalKeywords.find(AllHighlightersName()); it != FAdditionalKeywords.end())
        AKeywords += it->second;
}

void TEditor::EditorAfterBookmarkPlaced(TCustomWrenpad *ASender, int AIndex, int AImageIndex,
                                        const TWrenpadTextPosition &ATextPosition)
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || tab->FProcessing)
        return;
    if (tab->FSplitEditor) {
        // Setting the bookmark in the other half of a split raises this same event there. The flag
        // makes that inner call return at once, so the two editors do not answer each other
        // without end.
        tab->FProcessing = true;
        TWrenpad *other = ASender == tab->FSplitEditor ? tab->FEditor : tab->FSplitEditor;
        try {
            other->SetBookmark(AIndex, ATextPosition, AImageIndex);
        } catch (...) {
            // Were the flag left set after an exception, later bookmark changes on this tab would
            // be ignored.
            tab->FProcessing = false;
            throw;
        }
        tab->FProcessing = false;
    }
    if (SetBookmarks)
        SetBookmarks();
    UpdateBookmarkList(TabSheetOf(ASender));
}

void TEditor::EditorAfterDeleteBookmark(TCustomWrenpad *ASender, TWrenpadMark *ABookmark)
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || tab->FProcessing)
        return;
    if (tab->FSplitEditor && ABookmark) {
        // The same guard as in EditorAfterBookmarkPlaced, for the deletion event of the other
        // half. Without a bookmark to name there is nothing to match, so the other editor is left
        // alone.
        tab->FProcessing = true;
        TWrenpad *other = ASender == tab->FSplitEditor ? tab->FEditor : tab->FSplitEditor;
        try {
            // That bookmark alone: another one on its line stays in both editors.
            other->DeleteBookmark(other->Bookmarks().Find(ABookmark->Index()));
        } catch (...) {
            tab->FProcessing = false;
            throw;
        }
        tab->FProcessing = false;
    }
    if (SetBookmarks)
        SetBookmarks();
    UpdateBookmarkList(TabSheetOf(ASender));
}

// Passes the change on to the caret handler too, whether or not the tab has a bookmark list.
void TEditor::EditorLinesChanged(TCustomWrenpad *ASender)
{
    // Lines joined or removed move the bookmarks: the list shows their new lines.
    if (TsTabSheet *tab = TabSheetOf(ASender); tab && tab->FBookmarkListPanel)
        UpdateBookmarkList(tab);
    if (FOnCaretChanged)
        FOnCaretChanged(ASender);
}

void TEditor::EditorAfterLoadFromStream(TCustomWrenpad *ASender, QIODevice *AStream, TEncoding *)
{
    TOptionsContainer &settings = *OptionsContainer();
    if (!settings.FileSimpleModeEnabled() || !ASender)
        return;
    // The size must exceed the limit: with 4194304, a stream of exactly that many bytes stays in
    // normal mode and one byte more turns simple mode on. Without a stream this test is false.
    const bool bySize =
        settings.FileSimpleModeSize() && AStream && AStream->size() > settings.FileMinUseSimpleModeSize();
    // The option is tested first, so the longest line is not looked for when that limit is off.
    const bool byLength = settings.FileSimpleModeLength() &&
                          ASender->Lines()->GetLengthOfLongestLine() > settings.FileMinUseSimpleModeLength();
    // Sets the mode in both directions, so a small file loaded into an editor that was in simple
    // mode returns it to normal.
    ASender->SetSimpleMode(bySize || byLength);
}

// Last check before writing. It can stop the save through ACancel or replace the encoding through
// AEncoding; both are references and otherwise keep the caller's values. The questions about
// losing file content come before the one about characters.
void TEditor::EditorBeforeSaveToFile(TCustomWrenpad *ASender, const QString &AFilename, TEncoding *&AEncoding,
                                     bool &ACancel)
{
    auto *editor = dynamic_cast<TWrenpad *>(ASender);
    if (!editor)
        return;
    TOptionsContainer &settings = *OptionsContainer();
    const auto overLoadedFile = [&] {
        TsTabSheet *tab = TabSheetOf(editor);
        // The recorded source is used rather than the editor's current name. Saving a partly
        // loaded document under another name therefore asks nothing, since the source file is not
        // overwritten.
        const QString source = tab ? tab->FLoadedFrom : editor->FullFilename();
        const QFileInfo target(AFilename), loaded(source);
        // Absolute paths match even if the file has since been deleted. Canonical paths also see
        // through links, but they are empty for a missing file, so the target must exist or two
        // missing files would look the same.
        return !source.isEmpty() &&
               (target.absoluteFilePath() == loaded.absoluteFilePath() ||
                (target.exists() && target.canonicalFilePath() == loaded.canonicalFilePath()));
    };
    // Only part of the file is in the editor: writing it over that file would lose the rest.
    if (editor->FileLoadIncomplete() && overLoadedFile() && !ConfirmLoadIncompleteSave(AFilename)) {
        ACancel = true;
        return;
    }
    // A binary file read as text may not come back byte for byte: its owner decides.
    if (editor->Lines()->BinaryContentFound() && overLoadedFile() && !ConfirmBinaryContentSave(AFilename)) {
        ACancel = true;
        return;
    }
    TEncoding *encoding = editor->Lines()->Encoding();
    if (!IsNarrowEncoding(encoding))
        return;
    int charIndex = 0, line = 0;
    // The text is searched only when one of the two options needs the answer. A hit leaves its
    // position in charIndex and line.
    const bool found = (settings.CheckInternationalCharacters() || settings.AutoChangeEncoding()) &&
                       editor->Lines()->InternationalCharacterFound(charIndex, line);
    if (!found)
        return;
    if (settings.CheckInternationalCharacters()) {
        const QString breaks = QStringLiteral("\r\n\r\n");
        const bool yes = ConfirmYesNo(
            FormatText(LanguageDataModule->GetYesOrNoMessage(QStringLiteral("CheckInternationalCharacters")),
                       {AFilename, breaks, breaks}));
        if (!yes)
            ACancel = true;
        // The caret goes to the character that was found whatever the answer, so after a No the
        // user sees what stopped the save.
        editor->SetTextPosition(TWrenpadTextPosition{charIndex, line});
        if (ACancel)
            return;
    }
    // Reached after a Yes, or without a question when just the automatic change is on. A negative
    // index or an encoding that is not available keeps the current one.
    if (settings.AutoChangeEncoding() && settings.AutoChangeEncodingIndex() >= 0 && EncodingAt)
        if (TEncoding *target = EncodingAt(settings.AutoChangeEncodingIndex()))
            AEncoding = target;
}

// Reads FOnCaretChanged at the time of the call, so a handler set after the editor was connected
// is used.
void TEditor::EditorCaretChanged(TCustomWrenpad *ASender)
{
    if (FOnCaretChanged)
        FOnCaretChanged(ASender);
}

void TEditor::EditorMultiCaretChanged(TCustomWrenpad *ASender)
{
    if (FOnCaretChanged)
        FOnCaretChanged(ASender);
}

// Runs on each change of the text: it either saves the document or updates its caption, then
// refreshes the preview and the counts.
void TEditor::EditorChange(TCustomWrenpad *ASender)
{
    auto *editor = dynamic_cast<TWrenpad *>(ASender);
    if (!editor)
        return;
    TOptionsContainer &settings = *OptionsContainer();
    // Only ever set here, so undoing back to an unmodified text does not clear it in this handler.
    if (editor->Modified())
        FModifiedEditors = true;
    // A document holding part of its file is never saved unasked.
    if (settings.AutoSave() && editor->Modified() && !editor->FileLoadIncomplete() &&
        !editor->FullFilename().isEmpty()) {
        if (TsTabSheet *tab = TabSheetOf(editor))
            SaveDocument(tab);
    } else if (!FProcessing) {
        if (TsTabSheet *tab = TabSheetOf(editor))
            tab->SetCaption(GetTabCaption(tab->Caption(), editor->Modified()));
    }
    // The preview of the document's kind follows its text.
    if (TsTabSheet *tab = TabSheetOf(editor)) {
        // Kinds 4, 6 and 7 have a preview here. Kind 7 comes from FinishDocumentTab, so an XML
        // text that gains an "<svg " tag while being typed stays 2 in this handler.
        if (editor->Tag() == 4)
            SetMarkdownPreviewText(tab);
        else if (editor->Tag() == 6)
            SetRTFPreviewText(tab);
        else if (editor->Tag() == 7)
            SetSVGPreviewText(tab);
    }
    if (FOnCaretChanged && (settings.StatusBarShowCharacterCount() || settings.StatusBarShowLineCount()))
        FOnCaretChanged(ASender);
}

void TEditor::EditorChangeScale(TCustomWrenpad *ASender)
{
    // The bookmark images are made again for the editor's new resolution.
    if (ASender)
        SetBookmarkImageList(ASender->PixelsPerInch());
}

// Hands the editor ownership of a stream with the named highlighter's definition. An empty name
// leaves AStream as the caller passed it.
void TEditor::EditorCreateHighlighterStream(TCustomWrenpad *, const QString &AName,
                                            std::unique_ptr<QIODevice> &AStream)
{
    if (!AName.isEmpty())
        AStream = LanguageDataModule->CreateHighlighterStream(AName);
}

void TEditor::EditorExit(TCustomWrenpad *ASender)
{
    // The editor's own tab: when the focus leaves because another tab became active, the active tab
    // is already the new one, whose focused editor this editor must never become.
    TsTabSheet *tab = TabSheetOf(ASender);
    // Remembers which editor of the tab last had the focus, which matters when the tab is split.
    // An editor without a tab changes nothing.
    if (auto *editor = dynamic_cast<TWrenpad *>(ASender); tab && editor)
        tab->FFocusedEditor = editor;
}
