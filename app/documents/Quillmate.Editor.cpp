/*
 * Builds the tab sheets of an editor column and answers questions about them: which document is
 * active, whether it is modified, what its caption reads and which panels show. Most queries start
 * at GetActivePage, which gives nullptr for the new-tab sheet, so callers treat "no document" and
 * "no tab" alike. Documents are the pages before the last one, and loops reach them through
 * DocumentTabCount and DocumentTab. A change of the modified state runs through SetEditorModified,
 * which updates the editor, the caption and the column-wide FModifiedEditors flag together. Each
 * tab writes its own bookmarks to the store when it is destroyed.
 */
#include "app/documents/Quillmate.Editor.h"

#include "app/documents/HexEditor.Editor.UndoStorage.h"
#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Vosspane.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.FileUtils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Format.h"
#include "platform/ResourceStrings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

// Open requests

TEditorOpenParams TEditorOpenParams::New()
{
    TEditorOpenParams params;
    params.ShowBookmarkList = OptionsContainer()->BookmarkListVisible();
    params.ShowMinimap = OptionsContainer()->MinimapVisible();
    return params;
}

// Document tabs

TsTabSheet::TsTabSheet(QWidget *AOwner) : TMyTabSheet(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FPanelTop = new QWidget(this);
    FPanelTop->setObjectName(QStringLiteral("PanelTop"));
    FPanelTop->setProperty("skinSection", QStringLiteral("HLPANEL"));
    FPanelTop->setFixedHeight(2);
    layout->addWidget(FPanelTop);
    FPanelContent = new QWidget(this);
    FPanelContent->setObjectName(QStringLiteral("PanelContent"));
    FPanelContent->setProperty("skinSection", QStringLiteral("PAGECONTROL"));
    auto *content = new QVBoxLayout(FPanelContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    // The stretch factor 1 gives the content panel all the height that the fixed 2-pixel strip
    // above it leaves.
    layout->addWidget(FPanelContent, 1);
}

TsTabSheet::~TsTabSheet()
{
    // The tab goes whatever the store does: its write errors were reported by the store itself.
    try {
        // An exception leaving a destructor would end the program. This body runs before the base
        // class destructors delete the child widgets, so the editor can still be read here.
        SaveBookmarks();
    } catch (...) {
    }
}

QString documents_detail::BookmarkSectionName(const QString &AKey)
{
    // A lookup of a tab's bookmarks has to build its section name from the same key through this
    // function, or it will not find what SaveBookmarks wrote.
    return QStringLiteral("Bookmarks_") + MakeValidFileName(AKey, false);
}

void TsTabSheet::SaveBookmarks()
{
    // Image and PDF tabs have no text editor and so store nothing.
    if (!AppParams.UseIni || !FEditor || !OptionsContainer()->LeftMarginSaveBookmarks())
        return;
    // A document with a hot-exit copy is filed under the name of that copy, while the Filename
    // entry below still holds the document's full name.
    const QString key = FEditor->HotFilename().isEmpty() ? FEditor->FullFilename() : FEditor->HotFilename();
    const QString section = documents_detail::BookmarkSectionName(key);
    TIniFile store(GetSettingsFileName(9));
    // The old section goes first because entries are numbered from 0: after a drop from three
    // bookmarks to one, entries 1 and 2 would otherwise stay. With no bookmarks left the section
    // simply disappears.
    if (store.SectionExists(section))
        store.EraseSection(section);
    const TWrenpadMarkList &bookmarks = FEditor->Bookmarks();
    if (bookmarks.Count() > 0) {
        store.WriteString(section, QStringLiteral("Filename"), FEditor->FullFilename());
        for (int i = 0; i < bookmarks.Count(); ++i) {
            const TWrenpadMark *mark = bookmarks[i];
            const QString text = WrenpadLineTextToText(FEditor->Lines()->GetStrings(mark->Line()));
            store.WriteString(section, QString::number(i),
                              QStringLiteral("%1;%2;%3;%4;%5")
                                  .arg(mark->Index())
                                  .arg(mark->Line())
                                  .arg(mark->Char())
                                  .arg(mark->ImageIndex())
                                  .arg(text));
        }
    }
    store.UpdateFile();
}

bool TsTabSheet::Modified() const
{
    if (FEditor && FEditor->Modified())
        return true;
    // The casts give nullptr for a missing view as well as for one of another class, so a tab
    // without a hex or PDF view falls through to false.
    if (const auto *hex = dynamic_cast<const TCustomHexEditor *>(FHexEditor); hex && hex->Modified())
        return true;
    const auto *view = qobject_cast<const TVosspane *>(FVosspane);
    return view && view->Modified();
}

void TsTabSheet::SetSkinSection(const QString &AValue)
{
    FSkinSection = AValue;
    setProperty("skinSection", AValue);
}

void TsTabSheet::resizeEvent(QResizeEvent *AEvent)
{
    QWidget::resizeEvent(AEvent);
    TabSheetResize();
}

void TsTabSheet::TabSheetResize()
{
    // The image view and the previews lay themselves out once they exist on a tab.
    if (FImageViewComboBoxZoom)
        AlignImageViewControls();
}

// The document manager

TEditor::TEditor(TMyPageControl *AOwner, QObject *ASkinProvider)
    : FPageControl(AOwner), FSkinProvider(ASkinProvider)
{
    // Restarting a single-shot timer that is still waiting begins its wait again, so a burst of
    // typing ends in one timeout. Only the filter timer gets its interval here.
    auto makeTimer = [] {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        return timer;
    };
    FSearchOnTypingTimer = makeTimer();
    FPDFSearchOnTypingTimer = makeTimer();
    FFilterOnTypingTimer = makeTimer();
    FFilterOnTypingTimer->setInterval(300);
    // The column comes with its new-tab sheet as the only page.
    if (FPageControl && FPageControl->PageCount() > 0) {
        // Index 0 holds only while the column has no documents. Later the new-tab sheet is the
        // last page, which DocumentTabCount and DocumentTab rely on.
        FTabSheetNew = FPageControl->Pages(0);
        if (FTabSheetNew) {
            FTabSheetNew->SetTabType(TTabType::ttButton);
            FTabSheetNew->SetImageIndex(-1);
        }
    }
}

TEditor::~TEditor()
{
    // The tabs belong to the page control, which frees them (each writes its own bookmarks).
    FAdditionalKeywords.clear();
}

TsTabSheet *TEditor::GetActivePage() const
{
    if (!FPageControl)
        return nullptr;
    TMyTabSheet *page = FPageControl->ActivePage();
    if (!page || page == FTabSheetNew)
        return nullptr;
    return qobject_cast<TsTabSheet *>(page);
}

// A null tab leaves the page control as it is and reports through OnAllTabsClosed that no document
// is left.
void TEditor::SetActivePage(TsTabSheet *ATabSheet)
{
    if (ATabSheet && FPageControl)
        FPageControl->SetActivePage(ATabSheet);
    HighlightActiveTabSheet();
    if (!ATabSheet && OnAllTabsClosed)
        OnAllTabsClosed(nullptr);
}

int TEditor::DocumentTabCount() const
{
    // The new-tab sheet is taken off: 4 pages give 3 documents, and a control without pages gives
    // 0 rather than -1.
    return FPageControl ? qMax(FPageControl->PageCount() - 1, 0) : 0;
}

TsTabSheet *TEditor::DocumentTab(int AIndex) const
{
    // The count is 0 without a page control, so this check also guards the use of FPageControl
    // below.
    if (AIndex < 0 || AIndex >= DocumentTabCount())
        return nullptr;
    return qobject_cast<TsTabSheet *>(FPageControl->Pages(AIndex));
}

TWrenpad *TEditor::GetActiveEditor() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FEditor : nullptr;
}

bool TEditor::IsImageFile(const QString &AFilename)
{
    static const QStringList extensions = {".bmp", ".png",  ".jpg", ".jpeg",
                                           ".tif", ".tiff", ".gif", ".webp"};
    const QString suffix = QFileInfo(AFilename).suffix();
    if (suffix.isEmpty())
        return false;
    // The suffix comes without its dot and in the case of the file name: "photo.JPG" gives "JPG",
    // which is looked up as ".jpg".
    return extensions.contains(QLatin1Char('.') + QLocale().toLower(suffix));
}

bool TEditor::IsPDFFile(const QString &AFilename)
{
    return QLocale().toLower(QFileInfo(AFilename).suffix()) == QLatin1String("pdf");
}

QString TEditor::GetDocumentDisplayName(const QString &AFilename) const
{
    return OptionsContainer()->DocShowLastFolder() ? GetFileNameWithParentFolder(AFilename)
                                                   : QFileInfo(AFilename).fileName();
}

QString TEditor::GetTabCaption(const QString &ACaption, bool AModified)
{
    QString caption = ACaption.trimmed();
    // The mark goes before the extension is looked at and is added again at the end, so a caption
    // can be fed back in without collecting marks: "notes.txt~", still modified, becomes
    // "notes.txt", then "notes" with extensions hidden, then "notes~".
    if (caption.endsWith(QLatin1Char('~')))
        caption.chop(1);
    if (!OptionsContainer()->DocShowFileExtension()) {
        // Only the extension of the last path element; a leading dot names a file, not an extension.
        const qsizetype slash = caption.lastIndexOf(QLatin1Char('/'));
        const qsizetype dot = caption.lastIndexOf(QLatin1Char('.'));
        // In ".profile" the slash is at -1 and the dot at 0, so the name stays whole; "a.txt" has
        // its dot at 1 and becomes "a". In "v1.2/readme" the dot lies before the slash and is left
        // alone.
        if (dot > slash + 1)
            caption.truncate(dot);
    }
    if (AModified)
        caption += QLatin1Char('~');
    return caption;
}

QString TEditor::ActiveFilename() const
{
    TWrenpad *editor = GetActiveEditor();
    return editor ? editor->Filename() : QString();
}

QString TEditor::ActiveFullFilename() const
{
    TWrenpad *editor = GetActiveEditor();
    return editor ? editor->FullFilename() : QString();
}

QString TEditor::ActivePageFilename() const
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return QString();
    // An unnamed document is answered with an empty text here, since the caption rule would turn
    // an empty name into a lone "~" once the document is modified.
    if (tab->FEditor)
        return tab->FEditor->FullFilename().isEmpty()
                   ? QString()
                   : GetTabCaption(tab->FEditor->FullFilename(), tab->FEditor->Modified());
    return tab->FBitmap32Filename;
}

bool TEditor::CanUndo() const
{
    // A text editor hidden behind its hex view must not answer for it, hence the visibility test
    // relative to the page; the question then passes to the hex view. CanRedo follows the same
    // order.
    if (TWrenpad *editor = GetFocusedEditor(); editor && editor->isVisibleTo(GetActivePage()) && editor->CanUndo())
        return true;
    auto *hex = dynamic_cast<TCustomHexEditor *>(GetFocusedHexEditor());
    return hex && hex->CanUndo();
}

bool TEditor::CanRedo() const
{
    if (TWrenpad *editor = GetFocusedEditor(); editor && editor->isVisibleTo(GetActivePage()) && editor->CanRedo())
        return true;
    auto *hex = dynamic_cast<TCustomHexEditor *>(GetFocusedHexEditor());
    return hex && hex->CanRedo();
}

bool TEditor::BookmarkListVisible() const
{
    TsTabSheet *tab = GetActivePage();
    // isHidden reflects only an explicit hide, so the panel still counts as shown while the window
    // itself is not on screen.
    return tab && tab->FBookmarkListPanel && !tab->FBookmarkListPanel->isHidden();
}

bool TEditor::XMLTreeVisible() const
{
    TsTabSheet *tab = GetActivePage();
    return tab && tab->FXMLTree && !tab->FXMLTree->isHidden();
}

void TEditor::BeginRedraw(QWidget *AControl)
{
    // This is a flag and not a counter: with nested brackets on one control, the inner EndRedraw
    // already turns painting on again.
    if (AControl)
        AControl->setUpdatesEnabled(false);
}

void TEditor::EndRedraw(QWidget *AControl)
{
    if (AControl) {
        AControl->setUpdatesEnabled(true);
        AControl->update();
    }
}

bool TEditor::WantsMarkdownPreview(TsTabSheet *ATabSheet) const
{
    // The editor's tag selects the preview: 4 for Markdown, 6 for RTF and 7 for SVG, so at most
    // one of the three functions can be true for a tab.
    return OptionsContainer()->MarkdownPreviewVisible() && ATabSheet && ATabSheet->FEditor &&
           ATabSheet->FEditor->Tag() == 4;
}

bool TEditor::WantsRTFPreview(TsTabSheet *ATabSheet) const
{
    return OptionsContainer()->RTFPreviewVisible() && ATabSheet && ATabSheet->FEditor &&
           ATabSheet->FEditor->Tag() == 6;
}

bool TEditor::WantsSVGPreview(TsTabSheet *ATabSheet) const
{
    return OptionsContainer()->SVGPreviewVisible() && ATabSheet && ATabSheet->FEditor &&
           ATabSheet->FEditor->Tag() == 7;
}

void TEditor::HexEditorBookmarkChanged()
{
    // Calling an empty std::function throws, so the handler is tested first.
    if (SetBookmarks)
        SetBookmarks();
}

void TEditor::HighlightActiveTabSheet()
{
    if (!OptionsContainer()->HighlightActiveTabFiles() || OptionsContainer()->SimplePageControlFiles())
        return;
    // With the new-tab sheet in front this is nullptr, which matches no tab, so every document tab
    // loses its highlight.
    TsTabSheet *active = GetActivePage();
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i))
            tab->SetSkinSection(tab == active ? QStringLiteral("HLTAB") : QString());
}

void TEditor::SetActivePageCaptionModified(bool AModified)
{
    if (TsTabSheet *tab = GetActivePage())
        tab->SetCaption(GetTabCaption(tab->Caption(), AModified));
    if (FPageControl)
        FPageControl->update();
}

void TEditor::SetEditorModified(TWrenpad *AEditor, bool AModified)
{
    if (!AEditor)
        return;
    AEditor->SetModified(AModified);
    if (TsTabSheet *tab = TabSheetOf(AEditor))
        tab->SetCaption(GetTabCaption(tab->Caption(), AModified));
    UpdateModifiedEditors();
    // The rescan above skips tabs that are not shown, so a change in a hidden tab has to set the
    // flag here.
    if (AModified)
        FModifiedEditors = true;
    AEditor->update();
}

void TEditor::ApplyCloseButton(TsTabSheet *ATabSheet)
{
    if (!ATabSheet)
        return;
    // The button is withheld only when both hold: the tab may not be closed and the setting hides
    // the button for such tabs.
    ATabSheet->SetCloseButtonAllowed(ATabSheet->FCanClose ||
                                     !OptionsContainer()->DocHideCloseButtonWhenCanCloseIsNotChecked());
}

TsTabSheet *TEditor::TabSheetOf(TCustomWrenpad *AEditor) const
{
    // Climbing the parents finds the tab for main and split editors alike, however deep they sit
    // in panels or splitters. A null editor, or one outside a tab, gives nullptr.
    for (QWidget *w = AEditor ? AEditor->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *tab = qobject_cast<TsTabSheet *>(w))
            return tab;
    return nullptr;
}

void TEditor::UpdateModifiedEditors()
{
    FModifiedEditors = false;
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        // One modified tab settles the answer, so the scan stops there; if none is found, the flag
        // stays false as set above.
        if (tab && tab->TabVisible() && tab->Modified()) {
            FModifiedEditors = true;
            return;
        }
    }
}
