// The active tab's own flags (read only, trimming, simple mode, reloading), the split editor, minimap,
// ruler, zoom and folds of the text editors, and the column's dropped files, tab order, file
// properties and open-file list.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.ProgressBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QSplitter>

#include <algorithm>
#include <vector>

namespace {

// The hourglass for the length of a command, restored on every way out.
class TViewWaitCursor
{
public:
    TViewWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TViewWaitCursor() { QApplication::restoreOverrideCursor(); }
    TViewWaitCursor(const TViewWaitCursor &) = delete;
    TViewWaitCursor &operator=(const TViewWaitCursor &) = delete;
};

THexEditor *ViewHexOf(QWidget *AWidget)
{
    return dynamic_cast<THexEditor *>(AWidget);
}

// The text tab of the column's active page, or nullptr for none, an image or a PDF tab.
TsTabSheet *ViewTextTab(const TEditor &AManager)
{
    TsTabSheet *tab = AManager.GetActivePage();
    return tab && tab->FEditor ? tab : nullptr;
}

// Every handler the document manager gave an editor, taken away again: a control on its way out
// must not report its bookmarks' or its text's end to the manager.
void ViewUnwireEditorEvents(TWrenpad *AEditor)
{
    AEditor->OnAdditionalKeywords = nullptr;
    AEditor->OnAfterBookmarkPlaced = nullptr;
    AEditor->OnAfterDeleteBookmark = nullptr;
    AEditor->OnAfterDeleteLine = nullptr;
    AEditor->OnAfterDeleteSelection = nullptr;
    AEditor->OnAfterLineBreak = nullptr;
    AEditor->OnAfterLoadFromStream = nullptr;
    AEditor->OnBeforeSaveToFile = nullptr;
    AEditor->OnCaretChanged = nullptr;
    AEditor->OnChange = nullptr;
    AEditor->OnChangeScale = nullptr;
    AEditor->OnCreateHighlighterStream = nullptr;
    AEditor->OnEnter = nullptr;
    AEditor->OnExit = nullptr;
    AEditor->OnLoadingProgress = nullptr;
    AEditor->OnShowProgressDialog = nullptr;
    AEditor->OnHideProgressDialog = nullptr;
    AEditor->OnLongWork = nullptr;
    AEditor->OnMultiCaretChanged = nullptr;
    AEditor->OnReplaceSearchCount = nullptr;
    AEditor->OnReplaceText = nullptr;
    AEditor->OnSearchEngineChanged = nullptr;
}

// The tab's split: the splitter that holds the main editor's place and the split editor.
QSplitter *ViewSplitterOf(const TsTabSheet *ATab)
{
    return ATab ? qobject_cast<QSplitter *>(ATab->FSplitterSplitEditor) : nullptr;
}

// Whether the split of a tab lies across the orientation that SplitStyle asks for: 1 wants the
// editors one above the other, 2 side by side.
bool ViewSplitDisagrees(const TsTabSheet *ATab, int ASplitStyle)
{
    const QSplitter *splitter = ViewSplitterOf(ATab);
    if (!splitter)
        return false;
    const bool above = splitter->orientation() == Qt::Vertical;
    return (above && ASplitStyle != 1) || (!above && ASplitStyle != 2);
}

void ViewRemoveSplit(TsTabSheet *ATab)
{
    TWrenpad *editor = ATab->FEditor;
    TWrenpad *split = ATab->FSplitEditor;
    QSplitter *splitter = ViewSplitterOf(ATab);
    try {
        if (split) {
            ViewUnwireEditorEvents(split);
            split->RemoveChainedEditor();
            split->setParent(nullptr);
            ATab->FSplitEditor = nullptr;
            if (ATab->FFocusedEditor == split)
                ATab->FFocusedEditor = editor;
            delete split;
        }
        if (splitter) {
            // What stands first in the splitter (the main editor, or a panel that holds it) goes
            // back to the place the splitter took.
            if (QWidget *host = splitter->count() > 0 ? splitter->widget(0) : nullptr) {
                TEditor::PutInPlaceOf(splitter, host);
                host->show();
            }
            ATab->FSplitterSplitEditor = nullptr;
            delete splitter;
        }
        if (editor) {
            TWrenpadHighlighter &highlighter = editor->HighlighterDefinition();
            const QString name = highlighter.Name();
            const QString colors = highlighter.Colors().Name();
            SetHighlighter(editor, name, false);
            SetHighlighterColors(editor, colors, false);
            // The shared lines kept the rule states of whichever view tokenized them last; those of
            // the freed view point into its freed rules.
            editor->RescanHighlighterRanges();
            const QMargins margins = editor->contentsMargins();
            const int margin = OptionsContainer()->EditorMargin();
            editor->setContentsMargins(margins.left(), margins.top(), margin, margin);
            editor->show();
            editor->update();
            editor->setFocus();
        }
    } catch (...) {
        // Taking a split away never fails in the user's eyes: what is left is the main editor.
    }
}

} // namespace

// ---- Per-tab flags ----

bool TEditor::CanCloseActivePage() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FCanClose : true;
}

bool TEditor::ReadOnly() const
{
    TsTabSheet *tab = ViewTextTab(*this);
    return tab && tab->FEditor->ReadOnly();
}

bool TEditor::TrimTrailingSpaces() const
{
    TsTabSheet *tab = GetActivePage();
    return tab && tab->FTrimTrailingSpaces;
}

bool TEditor::SimpleMode() const
{
    TsTabSheet *tab = ViewTextTab(*this);
    return tab && tab->FEditor->SimpleMode();
}

bool TEditor::ReloadAutomatically() const
{
    TsTabSheet *tab = GetActivePage();
    return tab && tab->FReloadAutomatically;
}

bool TEditor::MoveCaretAtTheEndAfterReload() const
{
    TsTabSheet *tab = GetActivePage();
    return tab && tab->FMoveCaretAtTheEndAfterReload;
}

bool TEditor::SearchAllFiles() const
{
    TsTabSheet *tab = GetActivePage();
    auto *button = tab ? qobject_cast<QAbstractButton *>(tab->FSpeedButtonSearchAllFiles) : nullptr;
    // Shown means shown within the tab: a button on a hidden search panel is not.
    return button && button->isVisibleTo(tab) && button->isChecked();
}

void TEditor::ToggleReadOnly()
{
    TsTabSheet *tab = ViewTextTab(*this);
    if (!tab)
        return;
    BeginRedraw(FPageControl);
    const bool dim = OptionsContainer()->DocDimReadOnlyWhenNotActive();
    for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor}) {
        if (!editor)
            continue;
        editor->SetReadOnly(!editor->ReadOnly());
        tab->SetDimPage(dim && editor->ReadOnly());
    }
    EndRedraw(FPageControl);
}

void TEditor::ToggleTrimTrailingSpaces()
{
    TsTabSheet *tab = ViewTextTab(*this);
    if (!tab)
        return;
    tab->FTrimTrailingSpaces = !tab->FTrimTrailingSpaces;
    tab->FEditor->SetOption(TWrenpadOption::eoTrimTrailingSpaces, tab->FTrimTrailingSpaces);
    if (tab->FTrimTrailingSpaces)
        tab->FEditor->TrimTrailingSpaces();
}

void TEditor::ToggleSimpleMode()
{
    const TViewWaitCursor wait;
    if (TsTabSheet *tab = ViewTextTab(*this))
        tab->FEditor->SetSimpleMode(!tab->FEditor->SimpleMode());
}

void TEditor::ToggleReloadAutomatically()
{
    if (TsTabSheet *tab = ViewTextTab(*this))
        tab->FReloadAutomatically = !tab->FReloadAutomatically;
}

void TEditor::ToggleMoveCaretAtTheEndAfterReload()
{
    if (TsTabSheet *tab = ViewTextTab(*this))
        tab->FMoveCaretAtTheEndAfterReload = !tab->FMoveCaretAtTheEndAfterReload;
}

// ---- The split editor ----

void TEditor::ToggleSplit(int AStyle)
{
    TsTabSheet *tab = ViewTextTab(*this);
    if (!tab)
        return;
    if (tab->FSplitEditor) {
        const bool disagrees = ViewSplitDisagrees(tab, OptionsContainer()->SplitStyle());
        BeginRedraw(FPageControl);
        ViewRemoveSplit(tab);
        EndRedraw(FPageControl);
        if (!disagrees)
            return;
    }
    TOptionsContainer &settings = *OptionsContainer();
    TWrenpad *editor = tab->FEditor;
    const bool above = AStyle == 1;
    const int handle = qMax(1, settings.SplitterSize());
    BeginRedraw(FPageControl);

    // The splitter takes the place of what holds the main editor in the tab (the editor itself, or
    // the splitter it shares with a bookmark list or a preview), so that those panes can come and go
    // inside it, and holds it with the split editor below or to the right.
    QWidget *host = editor;
    while (host && host->parentWidget() != tab->FPanelContent)
        host = host->parentWidget();
    if (!host) {
        EndRedraw(FPageControl);
        return;
    }
    auto *splitter = new QSplitter(above ? Qt::Vertical : Qt::Horizontal);
    splitter->setObjectName(above ? QStringLiteral("SplitterSplitEditor") : QStringLiteral("EditorSplit"));
    splitter->setProperty("skinSection", QStringLiteral("HLSPLITTER"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(handle);
    if (!PutInPlaceOf(host, splitter)) {
        delete splitter;
        EndRedraw(FPageControl);
        return;
    }
    splitter->addWidget(host);
    host->show();
    tab->FSplitterSplitEditor = splitter;

    auto *split = new TWrenpad(tab);
    tab->FSplitEditor = split;
    tab->FSplit = true;
    AssignEvents(split);
    if (QMenu *menu = FPopupMenuEditor) {
        split->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(split, &QWidget::customContextMenuRequested, split,
                         [split, menu](const QPoint &APos) { menu->popup(split->mapToGlobal(APos)); });
    }
    TWrenpadHighlighter &highlighter = editor->HighlighterDefinition();
    try {
        SetHighlighter(split, highlighter.Name(), false);
        SetHighlighterColors(split, highlighter.Colors().Name(), false);
    } catch (const Exception &) {
        // The definition loaded for the main editor once; the split editor shows plain text meanwhile.
    }
    settings.AssignTo(split);
    documents_detail::UseSharedBookmarkImages(split);
    split->LeftMargin().MarksPanel().SetOption(TWrenpadLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup,
                                               true);
    splitter->addWidget(split);
    const int margin = settings.EditorMargin();
    split->setContentsMargins(above ? margin : 0, above ? 0 : margin, margin, margin);
    split->SetFullFilename(editor->FullFilename());
    split->SetReadOnly(editor->ReadOnly());
    split->ChainEditor(editor);

    // Half of the column each; the main editor keeps the rest of an odd size.
    const int total = (above ? FPageControl->height() : FPageControl->width()) - handle;
    const int first = qMax(total / 2, 1);
    splitter->setSizes({first, qMax(total - first, 1)});

    // The bookmarks set so far show in both; the copies are not mirrored back.
    {
        const bool processing = tab->FProcessing;
        tab->FProcessing = true;
        TWrenpadMarkList &marks = editor->Bookmarks();
        for (int i = 0; i < marks.Count(); ++i) {
            const TWrenpadMark *mark = marks.Items(i);
            split->SetBookmark(mark->Index(), TWrenpadTextPosition{mark->Char(), mark->Line()}, mark->ImageIndex());
        }
        tab->FProcessing = processing;
    }
    split->show();
    EndRedraw(FPageControl);
    split->update();
    editor->setFocus();
}

// ---- Minimap, ruler, zoom ----

void TEditor::ToggleMiniMap()
{
    TsTabSheet *tab = ViewTextTab(*this);
    if (!tab)
        return;
    for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
        if (editor)
            editor->Minimap().SetVisible(!editor->Minimap().Visible());
}

void TEditor::ToggleRuler()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return;
    for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
        if (editor && !editor->isHidden())
            editor->Ruler().SetVisible(!editor->Ruler().Visible());
    for (QWidget *widget : {tab->FHexEditor, tab->FSplitHexEditor})
        if (THexEditor *hex = ViewHexOf(widget))
            hex->SetShowRuler(!hex->ShowRuler());
}

void TEditor::Zoom(int APercentage)
{
    TsTabSheet *tab = ViewTextTab(*this);
    if (!tab)
        return;
    for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
        if (editor)
            editor->Zoom(APercentage);
}

// ---- Folds ----

void TEditor::FoldingNext()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->FoldingGoToNext();
}

void TEditor::FoldingPrevious()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->FoldingGoToPrevious();
}

void TEditor::CollapseAll()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->CollapseAll(-1, -1);
}

void TEditor::ExpandAll()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->ExpandAll(-1, -1);
}

void TEditor::CollapseAllDownFromSelectedLine()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->CollapseAll(editor->TextPosition().Line + 1, editor->Lines()->Count());
}

void TEditor::ExpandAllDownFromSelectedLine()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->ExpandAll(editor->TextPosition().Line + 1, editor->Lines()->Count());
}

void TEditor::CollapseAllUpFromSelectedLine()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->CollapseAll(1, editor->TextPosition().Line + 1);
}

void TEditor::ExpandAllUpFromSelectedLine()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->ExpandAll(1, editor->TextPosition().Line + 1);
}

void TEditor::ExpandLine()
{
    if (TWrenpad *editor = GetFocusedEditor())
        editor->FoldingExpandLine();
}

// ---- Bookmarks ----

void TEditor::ClearBookmarks()
{
    TWrenpad *editor = GetFocusedEditor();
    if (editor && !editor->isHidden()) {
        editor->ClearBookmarks();
        editor->update();
    } else if (THexEditor *hex = ViewHexOf(GetFocusedHexEditor())) {
        hex->ClearBookmarks();
        hex->update();
    }
}

TWrenpadMarkList *TEditor::GetActiveBookmarkList() const
{
    TWrenpad *editor = GetFocusedEditor();
    return editor && !editor->isHidden() ? &editor->Bookmarks() : nullptr;
}

// ---- The column ----

void TEditor::DropFiles(QObject *, const QStringList &AFiles)
{
    if (AFiles.isEmpty())
        return;
    auto *progress = AFiles.size() >= 6 ? qobject_cast<TMyProgressBar *>(FProgressBar) : nullptr;
    {
        const TViewWaitCursor wait;
        struct TProgressEnd
        {
            TMyProgressBar *Bar;
            ~TProgressEnd()
            {
                if (Bar)
                    Bar->Hide();
            }
        } end{progress};
        if (progress)
            progress->Show(AFiles.size());
        for (qsizetype i = 0; i < AFiles.size(); ++i) {
            if (progress)
                progress->StepIt();
            Open(AFiles.at(i), i == 0, i == AFiles.size() - 1, true);
        }
    }
    PostUpdateActions();
    HighlightActiveTabSheet();
}

void TEditor::SortFileTabs()
{
    const int by = OptionsContainer()->SortFilesBy();
    if (by == 0 || !FPageControl)
        return;
    struct TSortEntry
    {
        TsTabSheet *Tab;
        QString Name;
        QDateTime Time;
    };
    std::vector<TSortEntry> entries;
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); tab && tab->FEditor) {
            const QString full = tab->FEditor->FullFilename();
            entries.push_back({tab, by == 2 ? QFileInfo(full).fileName() : full,
                               by == 1 && !full.isEmpty() ? QFileInfo(full).lastModified() : QDateTime()});
        }
    // Names by their UTF-16 code units, as they stand: "Zeta" before "readme".
    std::stable_sort(entries.begin(), entries.end(), [by](const TSortEntry &A, const TSortEntry &B) {
        if (by == 1)
            return A.Time > B.Time;
        return A.Name < B.Name;
    });
    BeginRedraw(FPageControl);
    for (int i = int(entries.size()) - 1; i >= 0; --i)
        entries[std::size_t(i)].Tab->SetPageIndex(i);
    EndRedraw(FPageControl);
    FPageControl->repaint();
}

void TEditor::FileProperties()
{
    TWrenpad *editor = GetActiveEditor();
    if (editor && !editor->FullFilename().isEmpty())
        ShowFileProperties(editor->FullFilename());
}

QStringList TEditor::GetOpenFilesList() const
{
    QStringList result;
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); tab && tab->FEditor && !tab->FEditor->FullFilename().isEmpty())
            result << tab->FEditor->FullFilename();
    return result;
}
