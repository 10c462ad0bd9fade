// The settings applied to a column: the options dialog, the page control, every tab and the panes
// beside and below its documents; the user's extra keywords and the shared bookmark images.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Vosspane.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "platform/Encoding.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QSplitter>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

const QString EditorOptionsKeywordSeparator = QStringLiteral("@#/%&");

int EditorOptionsScaled(int AValue, const QWidget *AControl)
{
    return TOptionsContainer::ScaleInt(AValue, AControl);
}

// Moves APane to the top or the foot of the box layout it stands in.
void EditorOptionsPlaceInBox(QWidget *APane, bool ATop)
{
    QWidget *parent = APane ? APane->parentWidget() : nullptr;
    auto *box = parent ? qobject_cast<QBoxLayout *>(parent->layout()) : nullptr;
    if (!box || box->indexOf(APane) < 0)
        return;
    const int wanted = ATop ? 0 : box->count() - 1;
    if (box->indexOf(APane) == wanted)
        return;
    box->removeWidget(APane);
    box->insertWidget(ATop ? 0 : box->count(), APane);
}

// The margins around a tab's document and its search bar: the editor margin on every side without
// highlighted tabs (between the document and the bar the bar's own margin, at least 2, as well),
// none with them. They stand on the content panel's layout, which no style sheet resets.
void EditorOptionsContentMargins(QWidget *AContent)
{
    QLayout *layout = AContent ? AContent->layout() : nullptr;
    if (!layout)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    const int m = settings.HighlightActiveTabFiles() ? 0 : settings.EditorMargin();
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(settings.HighlightActiveTabFiles() ? 0 : m + std::max(m, EditorOptionsScaled(2, AContent)));
}

// A side pane: no outer margin and no border with highlighted tabs, else the editor margin on every
// side but the document's, and a single border.
void EditorOptionsStyleSidePane(QWidget *APane, QWidget *ABorderOwner, bool ARight)
{
    if (!APane)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    const bool flat = settings.HighlightActiveTabFiles();
    const int m = flat ? 0 : settings.EditorMargin();
    APane->setContentsMargins(ARight ? 0 : m, m, ARight ? m : 0, m);
    if (auto *frame = qobject_cast<QFrame *>(ABorderOwner ? ABorderOwner : APane))
        frame->setFrameShape(flat ? QFrame::NoFrame : QFrame::StyledPanel);
}

} // namespace

// ---- The options dialog ----

bool TEditor::Options()
{
    if (!ExecuteOptions)
        return false;
    TOptionsContainer &settings = *OptionsContainer();
    FProcessing = true;
    // A new list of the window's actions for this run; freed at the end in every case, as is the
    // busy state and the cursor.
    QList<QAction *> actions = GetActionList ? GetActionList() : QList<QAction *>();
    struct TOptionsRunEnd
    {
        QList<QAction *> &List;
        bool &Processing;
        bool Cursor = false;
        ~TOptionsRunEnd()
        {
            qDeleteAll(List);
            Processing = false;
            if (Cursor)
                QApplication::restoreOverrideCursor();
        }
    } runEnd{actions, FProcessing};
    // Cancel reads the settings back from the file written here.
    if (AppParams.UseIni)
        settings.WriteIniFile();
    // A window kept on top would hide the dialog.
    QWidget *window = FPageControl ? FPageControl->window() : nullptr;
    const bool onTop = window && settings.StayOnTop() && (window->windowFlags() & Qt::WindowStaysOnTopHint);
    const auto keepOnTop = [window](bool AOn) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, AOn);
        window->show();
    };
    if (onTop)
        keepOnTop(false);
    bool ok = false;
    try {
        ok = ExecuteOptions(actions, FImageList16);
    } catch (...) {
        if (onTop)
            keepOnTop(true);
        throw;
    }
    if (onTop)
        keepOnTop(true);
    if (!ok)
        return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    runEnd.Cursor = true;
    if (AppParams.UseIni) {
        settings.WriteIniFile();
        settings.WriteHighlightLine();
        settings.WriteSnippets();
    }
    // The keywords' change mark is taken here once, so that the main window can reload the other
    // columns from the same answer.
    FOptionsChangedKeywords = TakeAdditionalKeywordsChanged();
    SetOptions();
    if (FOptionsChangedKeywords)
        ReloadAdditionalKeywords();
    // The window's controls and then its actions take the language files again: the shipped file,
    // then the user's override.
    if (window) {
        const QString language = AppliedLanguage();
        TranslateComponent(window, language, QStringLiteral(".lng"));
        TranslateComponent(window, language, QStringLiteral(".override"));
        TranslateActions(window, QStringLiteral(".lng"), language, settings.StatusBarShowHints());
        TranslateActions(window, QStringLiteral(".override"), language, settings.StatusBarShowHints());
    }
    // The colour themes may have been edited: every editor reads its theme again.
    UpdateHighlighterColors();
    if (AppParams.UseIni)
        WriteIniFile();
    return true;
}

// ---- The column ----

void TEditor::SetOptions()
{
    TOptionsContainer &settings = *OptionsContainer();
    if (FPageControl) {
        TMyPageControl *pageControl = FPageControl;
        const bool highlight = settings.HighlightActiveTabFiles();
        const bool simple = settings.SimplePageControlFiles();
        pageControl->setProperty("PageMargins", highlight ? -4 : 0);
        pageControl->setProperty("BoldActiveTab", settings.DocBoldActiveTab());
        pageControl->setProperty("MultiLine", settings.DocMultiLine());
        pageControl->setProperty("EnlargeActiveTab", settings.DocEnlargeActiveTab() && !simple && !highlight);
        pageControl->setProperty("skinSection", simple ? QStringLiteral("TRANSPARENT") : QString());
        pageControl->SetRightClickSelect(settings.DocRightClickSelect());
        ApplyDocumentTabSizes(pageControl);

        // The "+" sheet and its image: 0 and 1 the image two before the new-file image, 2 the one
        // before it, 3 the new-file image itself.
        if (FTabSheetNew) {
            FTabSheetNew->SetTabVisible(settings.DocShowNewFileButton());
            if (DataModuleImages) {
                const int newFile = DataModuleImages->ImageIndexNewFile();
                const int choice = settings.DocNewFileButtonImage();
                FTabSheetNew->SetImageIndex(choice >= 3 ? newFile : choice == 2 ? newFile - 1 : newFile - 2);
            }
        }

        QFont font = pageControl->tabBar()->font();
        const QFont windowFont = pageControl->window()->font();
        font.setFamily(settings.DocUseSystemFont() ? windowFont.family() : settings.DocFontName());
        const int size = settings.DocUseSystemFontSize() ? windowFont.pointSize() : settings.DocFontSize();
        if (size > 0)
            font.setPointSize(size);
        pageControl->tabBar()->setFont(font);

        SetBookmarkImageList(EditorOptionsScaled(96, pageControl));
    }

    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        if (!tab)
            continue;
        ApplyTabOptions(tab, true);
        // The caption follows DocShowLastFolder and DocShowFileExtension; a tab without a file keeps its own.
        QString filename;
        bool modified = false;
        if (tab->FEditor) {
            filename = tab->FEditor->FullFilename();
            modified = tab->FEditor->Modified();
        } else if (tab->FImage32 || tab->FVosspane)
            filename = tab->FBitmap32Filename;
        if (!filename.isEmpty())
            tab->SetCaption(GetTabCaption(tab->FEditor ? GetDocumentDisplayName(filename) : QFileInfo(filename).fileName(),
                                          modified));
    }
    if (FPageControl)
        SetPageControlCloseButtons(FPageControl, settings.DocShowCloseButton());
    HighlightActiveTabSheet();
    AddAdditionalKeywords(false);
}

void TEditor::ApplyDocumentTabSizes(TMyPageControl *APageControl)
{
    if (!APageControl)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    const int margin = APageControl->property("PageMargins").toInt();
    const QString sheet =
        QStringLiteral("QTabBar::tab { min-height: %1px; padding-left: %2px; padding-right: %2px; margin-right: %3px; }%4%5")
            .arg(EditorOptionsScaled(settings.DocTabHeight(), APageControl))
            .arg(EditorOptionsScaled(settings.DocTabMargin(), APageControl))
            .arg(EditorOptionsScaled(settings.DocTabSpacing(), APageControl))
            .arg(margin ? QStringLiteral(" QTabWidget::pane { margin: %1px; }").arg(margin) : QString())
            .arg(APageControl->property("BoldActiveTab").toBool() ? QStringLiteral(" QTabBar::tab:selected { font-weight: bold; }")
                                                                   : QString()) +
        (APageControl->property("EnlargeActiveTab").toBool() ? QStringLiteral(" QTabBar::tab:!selected { margin-top: 2px; }")
                                                              : QString());
    if (APageControl->styleSheet() != sheet)
        APageControl->setStyleSheet(sheet);
}

void TEditor::ApplyTabOptions(TsTabSheet *ATabSheet, bool AFull)
{
    if (!ATabSheet)
        return;
    TOptionsContainer &settings = *OptionsContainer();
    const bool highlight = settings.HighlightActiveTabFiles();
    const int margin = settings.EditorMargin();
    if (AFull)
        ATabSheet->SetSkinSection(settings.SimplePageControlFiles() ? QStringLiteral("TRANSPARENT") : QString());
    ATabSheet->FPanelTop->setVisible(highlight);
    if (ATabSheet->FEditor) {
        if (!settings.DocShowImage())
            ATabSheet->SetImageIndex(-1);
        else if (ATabSheet->FEditor->FullFilename().isEmpty() && DataModuleImages)
            ATabSheet->SetImageIndex(DataModuleImages->ImageIndexNewFile());
        else if (ATabSheet->ImageIndex() < 0)
            ATabSheet->SetImageIndex(0);
        ATabSheet->SetDimPage(settings.DocDimReadOnlyWhenNotActive() && ATabSheet->FEditor->ReadOnly());
    }
    ApplyCloseButton(ATabSheet);
    // Every application of the settings resets what per-tab commands changed.
    ATabSheet->FMoveCaretAtTheEndAfterReload = settings.MoveCaretAtTheEndAfterReload();
    ATabSheet->FReloadAutomatically = settings.ReloadAutomaticallyModifiedFiles();
    ATabSheet->FReloadAutomaticallyOnLastLine = settings.ReloadAutomaticallyModifiedFilesOnlyOnLastLine();
    ATabSheet->FTrimTrailingSpaces = settings.TrimTrailingSpaces();

    if (QWidget *panel = ATabSheet->FPanelSearch) {
        StyleSearchBar(panel, settings.SearchBarAlign());
        panel->setVisible(settings.SearchVisible());
        if (ATabSheet->FSpeedButtonSearchAllFiles)
            ATabSheet->FSpeedButtonSearchAllFiles->setVisible(settings.SearchShowSearchAllFilesButton());
        const auto button = [](QWidget *AWidget) { return qobject_cast<QAbstractButton *>(AWidget); };
        SetButtonWidths({button(ATabSheet->FSpeedButtonFindAll)}, 60);
        SetButtonWidths({button(ATabSheet->FSpeedButtonMatchCase), button(ATabSheet->FSpeedButtonWholeWords),
                         button(ATabSheet->FSpeedButtonInSelection), button(ATabSheet->FSpeedButtonSearchAllFiles)},
                        80);
        if (auto *box = qobject_cast<QComboBox *>(ATabSheet->FComboBoxSearchText))
            SetComboBoxAutoComplete(box, settings.SearchAutoComplete(),
                                    int(settings.SearchAutoCompleteDelayInterval()));
    }

    if (TWrenpad *editor = ATabSheet->FEditor) {
        if (AFull) {
            settings.AssignTo(editor);
            EditorOptionsContentMargins(ATabSheet->FPanelContent);
            // The trim flag trims on saving (the editor's option, set above); applying the settings
            // changes no document's text.
        }
        // The strip is made again from the shared bookmark images at its next use.
        editor->FreeBookmarkImages();
    }
    for (QWidget *hex : {ATabSheet->FHexEditor, ATabSheet->FSplitHexEditor})
        if (hex) {
            const int m = highlight ? 0 : margin;
            hex->setContentsMargins(m, m, 0, m);
            if (auto *hexEditor = dynamic_cast<THexEditor *>(hex))
                SetHexEditorOptions(hexEditor);
        }
    if (TWrenpad *split = ATabSheet->FSplitEditor) {
        const int m = highlight ? 0 : margin;
        settings.AssignTo(split);
        split->setContentsMargins(m, 0, m, m);
        if (ATabSheet->FSplitterSplitEditor)
            ATabSheet->FSplitterSplitEditor->setProperty("skinSection", QStringLiteral("HLSPLITTER"));
    }
    if (QWidget *panel = ATabSheet->FPDFControlPanel) {
        panel->setVisible(settings.PDFViewControlPanelVisible());
        StyleControlPanel(panel, settings.PDFViewControlPanelAlign());
        if (auto *view = qobject_cast<TVosspane *>(ATabSheet->FVosspane))
            view->SetAllowFormFieldEdit(settings.PDFViewAllowFormFieldEdit());
        if (QWidget *thumbnails = ATabSheet->FVosspaneThumbnails) {
            thumbnails->setVisible(settings.PDFViewThumbnailsVisible());
            thumbnails->setFixedWidth(std::max(1, EditorOptionsScaled(settings.PDFViewThumbnailsWidth(), thumbnails)));
            if (auto *splitter = qobject_cast<QSplitter *>(thumbnails->parentWidget()))
                splitter->insertWidget(settings.PDFViewThumbnailsAlign() != 0 ? splitter->count() : 0, thumbnails);
        }
    }
    if (QWidget *panel = ATabSheet->FImageViewControlPanel) {
        panel->setVisible(settings.ImageViewControlPanelVisible());
        StyleControlPanel(panel, settings.ImageViewControlPanelAlign());
    }
    if (QWidget *panel = ATabSheet->FPDFSearchPanel) {
        panel->setVisible(settings.PDFViewSearchBarVisible());
        const auto button = [](QWidget *AWidget) { return qobject_cast<QAbstractButton *>(AWidget); };
        SetButtonWidths({button(ATabSheet->FSpeedButtonPDFMatchCase), button(ATabSheet->FSpeedButtonPDFWholeWords),
                         button(ATabSheet->FSpeedButtonPDFHighlightAll)},
                        80);
        StyleSearchBar(panel, settings.PDFViewSearchBarAlign());
    }

    // The panes beside the text (previews, Markdown toolbar, XML tree) follow their own settings.
    if (QWidget *toolbar = ATabSheet->FMarkdownToolbarPanel) {
        toolbar->setVisible(settings.MarkdownToolbarVisible());
        if (settings.MarkdownToolbarVisible() &&
            (toolbar->property("toolbarAlign").toInt() != (settings.MarkdownToolbarAlign() == 1 ? 1 : 0) ||
             toolbar->property("toolbarSize").toInt() != qMax(12, settings.MarkdownToolbarSize()))) {
            BeginRedraw(ATabSheet);
            FreeMarkdownToolbar(ATabSheet);
            CreateMarkdownToolbar(ATabSheet);
            EndRedraw(ATabSheet);
        }
    }
    if (AFull && ATabSheet->FEditor) {
        const auto shown = [ATabSheet](QWidget *APanel) { return APanel && APanel->isVisibleTo(ATabSheet); };
        SetMarkdownPreviewVisible(ATabSheet,
                                  WantsMarkdownPreview(ATabSheet) || shown(ATabSheet->FMarkdownPreviewPanel), true);
        SetRTFPreviewVisible(ATabSheet, WantsRTFPreview(ATabSheet) || shown(ATabSheet->FRTFPreviewPanel), false);
        SetSVGPreviewVisible(ATabSheet, WantsSVGPreview(ATabSheet) || shown(ATabSheet->FSVGPreviewPanel), false);
    }
    StyleMarkdownPreview(ATabSheet);
    StyleRTFPreview(ATabSheet);
    StyleSVGPreview(ATabSheet);
    if (AFull && ATabSheet->FEditor) {
        const bool listShown = ATabSheet->FBookmarkListPanel && ATabSheet->FBookmarkListPanel->isVisibleTo(ATabSheet);
        if (settings.BookmarkListVisible() || listShown) {
            if (!ATabSheet->FBookmarkListPanel)
                CreateBookmarkList(ATabSheet);
            StyleBookmarkList(ATabSheet);
        } else if (ATabSheet->FBookmarkListPanel)
            RemoveBookmarkList(ATabSheet);
    }
    UpdateXMLTreeVisibility(ATabSheet);
    StyleXMLTree(ATabSheet);
    if (QWidget *tree = ATabSheet->FXMLTree)
        tree->setContentsMargins(margin, margin, 0, margin);
    UpdateBookmarkList(ATabSheet);
}

void TEditor::SetActivePageOptions()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return;
    TOptionsContainer &settings = *OptionsContainer();
    if (tab->FEditor)
        settings.AssignTo(tab->FEditor);
    if (tab->FSplitEditor)
        settings.AssignTo(tab->FSplitEditor);
    if (tab->FEditor) {
        SetMarkdownPreviewVisible(tab, WantsMarkdownPreview(tab), true);
        SetRTFPreviewVisible(tab, WantsRTFPreview(tab), false);
        SetSVGPreviewVisible(tab, WantsSVGPreview(tab), false);
    }
}

void TEditor::SetControlPanels()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return;
    if (tab->FImage32)
        tab->AlignImageViewControls();
    if (QWidget *panel = tab->FPDFControlPanel)
        StyleControlPanel(panel, OptionsContainer()->PDFViewControlPanelAlign());
}

// ---- Styling of the panes ----

void TEditor::StyleSearchBar(QWidget *APanel, int AAlign)
{
    if (!APanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    const bool bottom = AAlign == 0;
    EditorOptionsPlaceInBox(APanel, !bottom);
    if (settings.HighlightActiveTabFiles()) {
        APanel->setProperty("skinSection", QStringLiteral("PANEL_LOW"));
        if (APanel->layout())
            APanel->layout()->setContentsMargins(4, 4, 4, 4);
        APanel->setFixedHeight(EditorOptionsScaled(28, APanel));
    } else {
        APanel->setProperty("skinSection", QStringLiteral("TRANSPARENT"));
        if (APanel->layout())
            APanel->layout()->setContentsMargins(0, 0, 0, 0);
        APanel->setFixedHeight(EditorOptionsScaled(21, APanel));
    }
    // Its outer margins are those of the panel it stands in.
    EditorOptionsContentMargins(APanel->parentWidget());
}

void TEditor::StyleControlPanel(QWidget *APanel, int AAlign)
{
    if (!APanel)
        return;
    const bool highlight = OptionsContainer()->HighlightActiveTabFiles();
    const bool top = AAlign != 0;
    EditorOptionsPlaceInBox(APanel, top);
    const int inner = highlight ? EditorOptionsScaled(4, APanel) : 0;
    APanel->setProperty("skinSection", highlight ? QStringLiteral("PANEL_LOW") : QStringLiteral("TRANSPARENT"));
    if (APanel->layout())
        APanel->layout()->setContentsMargins(inner, inner, inner, inner);
    const int gap = EditorOptionsScaled(2, APanel);
    APanel->setContentsMargins(0, top ? 0 : gap, 0, top ? gap : 0);
    APanel->setFixedHeight(EditorOptionsScaled(highlight ? 28 : 21, APanel) + gap);
}

void TEditor::StyleMarkdownPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FMarkdownPreviewPanel)
        return;
    AlignMarkdownPreview(ATabSheet);
    EditorOptionsStyleSidePane(ATabSheet->FMarkdownPreviewPanel, ATabSheet->FMarkdownPreviewHtmlViewer,
                               OptionsContainer()->MarkdownPreviewAlign() != 0);
}

void TEditor::StyleRTFPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FRTFPreviewPanel)
        return;
    AlignRTFPreview(ATabSheet);
    EditorOptionsStyleSidePane(ATabSheet->FRTFPreviewPanel, ATabSheet->FRTFPreviewRichEdit,
                               OptionsContainer()->RTFPreviewAlign() != 0);
}

void TEditor::StyleSVGPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FSVGPreviewPanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    AlignSVGPreview(ATabSheet);
    // The SVG view has no border of its own: the panel's counts.
    EditorOptionsStyleSidePane(ATabSheet->FSVGPreviewPanel, nullptr, settings.SVGPreviewAlign() != 0);
    if (QWidget *view = ATabSheet->FSVGPreviewSVGIconImage)
        view->setProperty("FixedColor", settings.SVGPreviewUseFixedColor() ? settings.SVGPreviewFixedColor() : QString());
}

void TEditor::StyleBookmarkList(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FBookmarkListPanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    QWidget *panel = ATabSheet->FBookmarkListPanel;
    if (auto *splitter = qobject_cast<QSplitter *>(panel->parentWidget()))
        splitter->insertWidget(settings.BookmarkListAlign() != 0 ? splitter->count() : 0, panel);
    EditorOptionsStyleSidePane(panel, ATabSheet->FBookmarkListBox, settings.BookmarkListAlign() != 0);
    panel->resize(std::max(1, EditorOptionsScaled(settings.BookmarkListWidth(), panel)), panel->height());
    panel->setProperty("skinSection", QStringLiteral("HLTRANSPARENT"));
    if (ATabSheet->FBookmarkListBox)
        ATabSheet->FBookmarkListBox->setProperty("skinSection", QStringLiteral("HLTRANSPARENT"));
    if (ATabSheet->FBookmarkListFilterPanel)
        ATabSheet->FBookmarkListFilterPanel->setVisible(settings.BookmarkListShowFilters());
}

void TEditor::StyleXMLTree(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FXMLTree)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    AlignXMLTree(ATabSheet);
    EditorOptionsStyleSidePane(ATabSheet->FXMLTree, nullptr, settings.XMLTreeAlign() != 0);
    ATabSheet->FXMLTree->setProperty("UseExplorerTheme", settings.XMLTreeUseExplorerTheme());
}

// ---- Extra keywords and bookmark images ----

QString TEditor::AllHighlightersName()
{
    return QStringLiteral("All highlighters");
}

QStringList TEditor::AllHighlightersTexts()
{
    QStringList texts{AllHighlightersName()};
    const auto add = [&texts](const QString &AText) {
        if (!AText.isEmpty() && !texts.contains(AText))
            texts.append(AText);
    };
    add(LanguageDataModule->GetConstant(QStringLiteral("AllHighlighters")));
    const QDir folder(GetApplicationPath() + QStringLiteral("Languages"));
    for (const QString &name : folder.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name)) {
        TIniFile language(folder.filePath(name), TEncoding::Unicode());
        add(language.ReadString(QStringLiteral("Constant"), QStringLiteral("AllHighlighters"), QString()));
    }
    return texts;
}

bool TEditor::TakeAdditionalKeywordsChanged()
{
    if (!AppParams.UseIni)
        return false;
    TIniFile ini(GetSettingsFileName(2));
    const QString changedSection = QStringLiteral("AdditionalKeywordsChanged");
    if (!ini.ReadBoolean(changedSection, QStringLiteral("Changed"), false))
        return false;
    ini.EraseSection(changedSection);
    ini.UpdateFile();
    return true;
}

void TEditor::AddAdditionalKeywords(bool AStartup)
{
    if (!AppParams.UseIni)
        return;
    if (!AStartup) {
        if (TakeAdditionalKeywordsChanged())
            ReloadAdditionalKeywords();
        return;
    }
    QStringList lines;
    TIniFile(GetSettingsFileName(2)).ReadSectionValues(QStringLiteral("AdditionalKeywords"), lines);
    FAdditionalKeywords.clear();
    const QStringList all = AllHighlightersTexts();
    for (const QString &line : lines) {
        const QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        const qsizetype at = value.indexOf(EditorOptionsKeywordSeparator);
        QString name = at < 0 ? value : value.left(at);
        // The rows for every highlighter are kept under one name, whichever language wrote them.
        if (all.contains(name))
            name = AllHighlightersName();
        // A name that comes again after another highlighter's lines joins its earlier list.
        FAdditionalKeywords[name].append(at < 0 ? QString()
                                                : value.mid(at + EditorOptionsKeywordSeparator.size()));
    }
}

void TEditor::ReloadAdditionalKeywords()
{
    if (!AppParams.UseIni)
        return;
    AddAdditionalKeywords(true);
    const bool every = FAdditionalKeywords.empty() || FAdditionalKeywords.count(AllHighlightersName()) > 0;
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        if (!tab || !tab->FEditor)
            continue;
        const QString name = tab->FEditor->HighlighterDefinition().Name();
        if (name.isEmpty() || (!every && FAdditionalKeywords.count(name) == 0))
            continue;
        // The load drops the highlight-line rules the settings gave; they are given again.
        for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
            if (editor) {
                SetHighlighter(editor, name, true);
                OptionsContainer()->AssignTo(editor);
            }
    }
}

void TEditor::SetBookmarkImageList(int APixelsPerInch)
{
    if (!DataModuleImages)
        return;
    TCustomImageList *source = DataModuleImages->ImageListBookmarks100;
    int base = 96;
    if (APixelsPerInch >= 192) {
        source = DataModuleImages->ImageListBookmarks200;
        base = 192;
    } else if (APixelsPerInch >= 144) {
        source = DataModuleImages->ImageListBookmarks150;
        base = 144;
    }
    TCustomImageList *shared = DataModuleImages->ImageListBookmarks;
    const int width = int(std::lround(source->Width() * double(APixelsPerInch) / base));
    const int height = int(std::lround(source->Height() * double(APixelsPerInch) / base));
    if (shared->Count() > 0 && shared->Height() == height)
        return;
    shared->SetSize(APixelsPerInch == base ? source->Width() : width, APixelsPerInch == base ? source->Height() : height);
    for (int i = 0; i < source->Count(); ++i) {
        const QImage image = source->Image(i).convertToFormat(QImage::Format_ARGB32);
        shared->Add(APixelsPerInch == base ? image
                                           : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}
