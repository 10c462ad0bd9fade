// What the commands and the main window ask of the active tab: the control a command acts on, the
// modified state, tab navigation, the previews beside the text and the hex view's change handler.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "platform/ResourceStrings.h"

namespace {

// Shows a tab's preview pane and its splitter when hidden, after placing and styling it. Only the
// active tab is brought to the front again: a tab in the background whose preview comes up (the
// settings applied to every tab of a restored session) leaves the active tab where it is.
void ShowPreviewPane(TEditor &AManager, TsTabSheet *ATabSheet, QWidget *APane, QWidget *ASplitter,
                     const std::function<void(TsTabSheet *)> &AStyle)
{
    // Read before anything is shown. With no active page the tab counts as active too, so it is
    // brought to the front.
    const bool active = AManager.GetActivePage() == ATabSheet || !AManager.GetActivePage();
    // isVisible is false for a pane in a background tab even when the pane itself is up;
    // isVisibleTo covers that case. Without it such a pane would be styled and shown again on each
    // call.
    if (APane->isVisible() || APane->isVisibleTo(ATabSheet))
        return;
    // The style callback runs while the pane is still hidden, so its changes don't show as a jump.
    if (AStyle)
        AStyle(ATabSheet);
    APane->setVisible(true);
    if (ASplitter)
        ASplitter->setVisible(true);
    ATabSheet->SetTabVisible(true);
    if (active)
        AManager.SetActivePage(ATabSheet);
}

} // namespace

TWrenpad *TEditor::GetActiveSplitEditor() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FSplitEditor : nullptr;
}

TWrenpad *TEditor::GetFocusedEditor() const
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return nullptr;
    if (tab->FSplitEditor && (tab->FSplitEditor->hasFocus() || !tab->FSplitEditor->isVisibleTo(tab)))
        return tab->FSplitEditor;
    return tab->FEditor;
}

QWidget *TEditor::GetActiveHexEditor() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FHexEditor : nullptr;
}

QWidget *TEditor::GetActiveSplitHexEditor() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FSplitHexEditor : nullptr;
}

QWidget *TEditor::GetFocusedHexEditor() const
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return nullptr;
    // The split view is chosen only while it holds the focus. With the focus anywhere else the
    // main view is returned, which is null for a tab without one.
    if (tab->FSplitHexEditor && tab->FSplitHexEditor->hasFocus())
        return tab->FSplitHexEditor;
    return tab->FHexEditor;
}

QWidget *TEditor::GetVosspane() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FVosspane : nullptr;
}

QWidget *TEditor::GetImageView() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FImage32 : nullptr;
}

QWidget *TEditor::GetActiveSpeedButtonSearchAllFiles() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FSpeedButtonSearchAllFiles : nullptr;
}

QString TEditor::GetActiveFullFilename() const
{
    TWrenpad *editor = GetActiveEditor();
    // A document without a path gives an empty string, even when it is modified.
    if (!editor || editor->FullFilename().isEmpty())
        return QString();
    return GetTabCaption(editor->FullFilename(), editor->Modified());
}

bool TEditor::AnyModified(bool AIncludeActive) const
{
    TsTabSheet *active = GetActivePage();
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        // Only visible tabs of the type ttTab count. With AIncludeActive false the active tab is
        // passed over, which answers whether any other tab is modified.
        if (!tab || tab->TabType() != TTabType::ttTab || !tab->TabVisible() || (!AIncludeActive && tab == active))
            continue;
        if (tab->Modified())
            return true;
    }
    return false;
}

QString TEditor::GetModifiedInfo(TWrenpad *AEditor) const
{
    // Auto save is tested first, so its text is returned even for a modified or a null editor.
    if (OptionsContainer()->AutoSave())
        return LoadResString(SStatusAutoSave);
    if (AEditor && AEditor->Modified())
        return LoadResString(SStatusModified);
    return QString();
}

bool TEditor::CanClosePages() const
{
    // One tab that has an editor and may be closed is enough; tabs without an editor are passed
    // over.
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); tab && tab->FEditor && tab->FCanClose)
            return true;
    return false;
}

void TEditor::NextPage()
{
    const int count = DocumentTabCount();
    if (count == 0)
        return;
    const int index = FPageControl->ActivePageIndex();
    // Wraps at the end: with 3 tabs, index 2 goes to 0. No active page (-1), or one beyond the
    // document tabs, also leads to the first.
    SetActivePage(DocumentTab(index + 1 < count && index >= 0 ? index + 1 : 0));
}

void TEditor::PreviousPage()
{
    const int count = DocumentTabCount();
    if (count == 0)
        return;
    // Wraps at the start: with 3 tabs, index 0 becomes -1 and leads to tab 2. No active page gives
    // -2 and leads there as well, as does an index beyond the document tabs.
    const int index = FPageControl->ActivePageIndex() - 1;
    SetActivePage(DocumentTab(index < 0 || index >= count ? count - 1 : index));
}

void TEditor::SetMarkdownPreviewText(TsTabSheet *ATabSheet)
{
    // A null tab stands for the active one. When the option is off the method just returns; it
    // does not hide a pane that is up.
    TsTabSheet *tab = ATabSheet ? ATabSheet : GetActivePage();
    if (!OptionsContainer()->MarkdownPreviewVisible() || !tab || !tab->FMarkdownPreviewPanel)
        return;
    ShowPreviewPane(*this, tab, tab->FMarkdownPreviewPanel, tab->FSplitterMarkdownPreview, nullptr);
    // Runs even when the pane was already up, since the early return in ShowPreviewPane ends only
    // that helper. Repeated calls therefore refresh the text.
    UpdateMarkdownPreview(tab);
}

void TEditor::SetRTFPreviewText(TsTabSheet *ATabSheet)
{
    TsTabSheet *tab = ATabSheet ? ATabSheet : GetActivePage();
    if (!OptionsContainer()->RTFPreviewVisible() || !tab || !tab->FRTFPreviewPanel)
        return;
    // The align step is handed over as the style callback, so it runs only when the pane comes up
    // from hidden, not on each refresh.
    ShowPreviewPane(*this, tab, tab->FRTFPreviewPanel, tab->FSplitterRTFPreview,
                    [this](TsTabSheet *ATab) { AlignRTFPreview(ATab); });
    UpdateRTFPreview(tab);
}

void TEditor::SetSVGPreviewText(TsTabSheet *ATabSheet)
{
    TsTabSheet *tab = ATabSheet ? ATabSheet : GetActivePage();
    if (!OptionsContainer()->SVGPreviewVisible() || !tab || !tab->FSVGPreviewPanel)
        return;
    // As with the RTF pane, aligning happens once per showing and the update below on every call
    // that gets this far.
    ShowPreviewPane(*this, tab, tab->FSVGPreviewPanel, tab->FSplitterSVGPreview,
                    [this](TsTabSheet *ATab) { AlignSVGPreview(ATab); });
    UpdateSVGPreview(tab);
}

void TEditor::HexEditorChange(QWidget *ASender)
{
    auto *hex = dynamic_cast<TCustomHexEditor *>(ASender);
    if (!hex)
        return;
    // The flag is only ever raised here: a view that reports itself unmodified does not lower it,
    // as another document may still be modified.
    if (!FModifiedEditors)
        FModifiedEditors = hex->Modified();
    // The tab that owns the changed view is the one saved or marked, wherever the focus is.
    TsTabSheet *tab = nullptr;
    // Climbs the parents until the first tab sheet; if the top is reached without one, tab stays
    // null and nothing is saved or marked.
    for (QWidget *w = ASender->parentWidget(); w && !tab; w = w->parentWidget())
        tab = qobject_cast<TsTabSheet *>(w);
    if (!tab)
        return;
    // With auto save on, the tab is saved only when its document has a path, and the caption is
    // not touched here. With it off, the caption gets its mark unless FProcessing is set.
    if (OptionsContainer()->AutoSave()) {
        if (tab->FEditor && !tab->FEditor->FullFilename().isEmpty())
            SaveDocument(tab);
    } else if (!FProcessing)
        tab->SetCaption(GetTabCaption(tab->Caption(), hex->Modified()));
}
