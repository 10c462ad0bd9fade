// The views beside a text tab's editor: the Markdown preview with its toolbar, the Rich Text and SVG
// previews and the XML tree. Each pane shares a splitter with whatever held the editor's place before
// it (the editor, or the splitter of an earlier pane), so panes can come and go in any order.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Quillmate.XMLTree.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Panel.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"
#include "platform/Graphics.h"
#include "platform/HtmlView.h"
#include "platform/HttpClient.h"
#include "platform/RichText.h"
#include "platform/SvgImage.h"
#include "tools/markdown/Markdown.Processor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QSplitterHandle>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A web image larger than this is not kept, nor are images once the cache holds this much.
constexpr qint64 PreviewsMaxWebImageSize = 16 * 1024 * 1024;
// Eight images of the largest size fill it exactly: 8 * 16 MB = 128 MB.
constexpr qint64 PreviewsMaxWebImageCache = 128 * 1024 * 1024;

// The widget directly in the tab's content panel that holds the editor.
QWidget *PreviewsEditorHost(TsTabSheet *ATabSheet)
{
    // Climbs from the editor until the parent is the content panel. With no panes this is the
    // editor itself or its direct holder; after a toolbar and a preview were added it is the
    // preview's splitter, so the next pane wraps all of them. Null when there is no editor or it
    // does not sit under that panel.
    QWidget *w = ATabSheet->FEditor;
    while (w && w->parentWidget() != ATabSheet->FPanelContent)
        w = w->parentWidget();
    return w;
}

// A splitter in the editor host's place, holding the host and APane (at the left or the right).
QSplitter *PreviewsWrapInSplitter(TsTabSheet *ATabSheet, QWidget *APane, bool ALeft, const QString &AName)
{
    QWidget *host = PreviewsEditorHost(ATabSheet);
    if (!host)
        return nullptr;
    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(AName);
    splitter->setProperty("skinSection", QStringLiteral("HLSPLITTER"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(qMax(1, OptionsContainer()->SplitterSize()));
    // The new splitter takes the host's place first, while the host still has a parent to be
    // replaced in; only then is the host moved into it. On failure APane has not been adopted, so
    // the caller still owns it and must delete it.
    if (!TEditor::PutInPlaceOf(host, splitter)) {
        delete splitter;
        return nullptr;
    }
    splitter->addWidget(host);
    splitter->insertWidget(ALeft ? 0 : 1, APane);
    // The host gets the stretch, so a wider window widens the editor side and the pane keeps its
    // width.
    splitter->setStretchFactor(splitter->indexOf(host), 1);
    splitter->setStretchFactor(splitter->indexOf(APane), 0);
    // PutInPlaceOf hides the old widget when its parent is a splitter, and a widget hidden
    // explicitly stays hidden in its new splitter until it is shown.
    host->show();
    return splitter;
}

// Takes APane's host (a splitter or a toolbar row) away, its other widget back in its place; the host
// is freed with APane.
void PreviewsUnwrap(QWidget *APane)
{
    QWidget *host = APane ? APane->parentWidget() : nullptr;
    if (!host)
        return;
    QWidget *inner = nullptr;
    // A splitter's handles are child widgets as well and are passed over, as are separate windows.
    // What remains beside APane is the editor or the host of another pane.
    for (QObject *child : host->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (w && w != APane && !w->isWindow() && !qobject_cast<QSplitterHandle *>(w)) {
            inner = w;
            break;
        }
    }
    // The inner widget has to move out before the host is deleted, because deleting a widget
    // deletes its children. APane stays inside and goes with the host, so callers clear their
    // pointers to it beforehand.
    if (inner)
        TEditor::PutInPlaceOf(host, inner);
    delete host;
}

// Moves APane to the left or right end of its splitter.
void PreviewsPlacePane(QWidget *APane, bool ALeft)
{
    // A pane that does not sit directly in a splitter is left alone, and so is a null one.
    auto *splitter = APane ? qobject_cast<QSplitter *>(APane->parentWidget()) : nullptr;
    if (!splitter)
        return;
    const int index = splitter->indexOf(APane);
    const int wanted = ALeft ? 0 : splitter->count() - 1;
    // Inserting a widget the splitter already holds moves it, so no new parent is involved. With
    // two widgets the wanted index is 0 for left and 1 for right.
    if (index != wanted)
        splitter->insertWidget(wanted, APane);
    for (int i = 0; i < splitter->count(); ++i)
        splitter->setStretchFactor(i, splitter->widget(i) == APane ? 0 : 1);
}

// A colour setting's text; one that names no colour gives AFallback.
TColor PreviewsSettingColor(const QString &AText, TColor AFallback)
{
    try {
        return JSONTextToColor(AText);
    } catch (const Exception &) {
        return AFallback;
    }
}

QColor PreviewsQColor(TColor AColor)
{
    // These two values stand for no colour and give an invalid QColor, which callers test with
    // isValid or pass on to mean that nothing is set.
    if (AColor == clNone || AColor == clDefault)
        return QColor();
    return ColorToQColor(ColorToRGB(AColor));
}

// The preview panel pattern: a hidden panel with the view filling it.
TMyPanel *PreviewsCreatePanel(TsTabSheet *ATabSheet, QWidget *AView, const QString &AName)
{
    auto *panel = new TMyPanel(ATabSheet->FPanelContent);
    panel->setObjectName(AName);
    panel->setMinimumSize(30, 30);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    AView->setParent(panel);
    layout->addWidget(AView);
    // QSplitter shows the widgets it takes in, except those hidden explicitly, so this hide
    // outlasts the move into the splitter.
    panel->setVisible(false);
    return panel;
}

QByteArray PreviewsEditorBytes(TWrenpad *AEditor, const QString &AText)
{
    TEncoding *encoding = AEditor->Lines()->Encoding();
    // A document without an encoding is written as UTF-8.
    return (encoding ? encoding : TEncoding::UTF8())->GetBytes(AText);
}

} // namespace

// Swaps ANew into the spot AOld holds in a splitter or a layout. A false result means no swap took
// place, and callers rely on that to delete what they built. After success AOld belongs to the
// caller to place again: the splitter case leaves it hidden and without a parent, the layout case
// leaves it a child of the old parent.
bool TEditor::PutInPlaceOf(QWidget *AOld, QWidget *ANew)
{
    QWidget *parent = AOld ? AOld->parentWidget() : nullptr;
    if (!parent || !ANew)
        return false;
    // isHidden tells of the widget's own state, so an editor on a tab in the background still
    // counts as shown, which isVisible would deny.
    const bool shown = !AOld->isHidden();
    // The splitter is tested first because it arranges its children itself and has no QLayout to
    // ask.
    if (auto *splitter = qobject_cast<QSplitter *>(parent)) {
        const int index = splitter->indexOf(AOld);
        if (index < 0)
            return false;
        // The splitter takes ANew with AOld's size and visibility and leaves AOld without a parent.
        if (!splitter->replaceWidget(index, ANew))
            return false;
        AOld->hide();
        return true;
    }
    QLayout *layout = parent->layout();
    if (!layout)
        return false;
    QLayoutItem *item = layout->replaceWidget(AOld, ANew, Qt::FindDirectChildrenOnly);
    if (!item)
        return false;
    // The layout hands back the item of the removed widget and no longer owns it. Deleting the
    // item does not delete AOld.
    delete item;
    ANew->setVisible(shown);
    return true;
}

// The Markdown toolbar

void TEditor::CreateMarkdownToolbar(TsTabSheet *ATabSheet)
{
    // Does nothing for a tab that already has a toolbar, so it may be called again freely. The
    // toolbar is built without a parent and joins the tab at the end, in a frame it shares with
    // the editor's present host.
    if (!ATabSheet || !ATabSheet->FEditor || ATabSheet->FMarkdownToolbarPanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    const bool top = settings.MarkdownToolbarAlign() == 1;
    const int size = qMax(12, settings.MarkdownToolbarSize());
    auto *toolbar = new TMyPanel;
    toolbar->setObjectName(QStringLiteral("MarkdownToolbarPanel"));
    toolbar->setProperty("skinSection", QStringLiteral("PANEL_LOW"));
    toolbar->setProperty("toolbarAlign", top ? 1 : 0);
    toolbar->setProperty("toolbarSize", size);
    auto *row = top ? static_cast<QBoxLayout *>(new QHBoxLayout(toolbar)) : new QVBoxLayout(toolbar);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(0);
    if (top)
        toolbar->setFixedHeight(size);
    else
        toolbar->setFixedWidth(size);
    // A null entry stands for a divider. The order of the other entries has to match the order of
    // the images in the glyph list.
    QAction *const items[] = {ActionMarkdownToolbarBold,
                              ActionMarkdownToolbarItalic,
                              ActionMarkdownToolbarStrikethrough,
                              nullptr,
                              ActionMarkdownToolbarHeading,
                              ActionMarkdownToolbarHorizontalRule,
                              ActionMarkdownToolbarBlockquote,
                              nullptr,
                              ActionMarkdownToolbarBulletList,
                              ActionMarkdownToolbarNumberList,
                              ActionMarkdownToolbarTaskList,
                              nullptr,
                              ActionMarkdownToolbarIndentIncrease,
                              ActionMarkdownToolbarIndentDecrease,
                              nullptr,
                              ActionMarkdownToolbarCodeBlock,
                              ActionMarkdownToolbarInlineCode,
                              nullptr,
                              ActionMarkdownToolbarLink,
                              ActionMarkdownToolbarImage,
                              nullptr,
                              ActionMarkdownToolbarTable,
                              nullptr,
                              ActionMarkdownToolbarExport};
    // The layout keeps a margin of 3 on both sides, hence 6 less than the bar: a size of 30 gives
    // buttons of 24, the smallest size of 12 gives 6.
    const int buttonSize = qMax(6, size - 6);
    // The buttons' glyphs, in the order of the buttons (dividers take none).
    const auto *glyphs = dynamic_cast<const TCustomImageList *>(FCharImageListMarkdownToolbar);
    int glyph = 0;
    for (QAction *action : items) {
        if (!action) {
            auto *divider = new QFrame(toolbar);
            divider->setObjectName(QStringLiteral("MarkdownToolbarDivider"));
            divider->setFrameShape(top ? QFrame::VLine : QFrame::HLine);
            divider->setFrameShadow(QFrame::Sunken);
            row->addWidget(divider);
            continue;
        }
        // The actions are shared by the toolbars of all tabs, so an icon set for an earlier
        // toolbar is kept.
        if (glyphs && glyph < glyphs->Count() && action->icon().isNull())
            action->setIcon(QIcon(QPixmap::fromImage(glyphs->Image(glyph))));
        // Counts buttons whether or not an icon was set and is not reached for dividers. The
        // heading button, fourth among the buttons but fifth in the array, therefore takes image
        // 3.
        ++glyph;
        auto *button = new QToolButton(toolbar);
        button->setAutoRaise(true);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setFixedSize(buttonSize, buttonSize);
        row->addWidget(button);
    }
    row->addStretch(1);

    // The toolbar and the editor's place share a row (or a column for a toolbar on top).
    QWidget *host = PreviewsEditorHost(ATabSheet);
    // The toolbar has no parent yet, so each early way out has to delete it. The frame is still
    // empty at its own failure and would not take the toolbar along.
    if (!host) {
        delete toolbar;
        return;
    }
    auto *frame = new QWidget;
    frame->setObjectName(QStringLiteral("MarkdownToolbarHost"));
    auto *frameLayout = top ? static_cast<QBoxLayout *>(new QVBoxLayout(frame)) : new QHBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    if (!PutInPlaceOf(host, frame)) {
        delete frame;
        delete toolbar;
        return;
    }
    frameLayout->addWidget(toolbar);
    // The stretch of 1 gives the host all the room that the toolbar's fixed height or width
    // leaves.
    frameLayout->addWidget(host, 1);
    host->show();
    // A toolbar switched off in the settings is still created, only hidden, and the layout gives
    // it no room.
    toolbar->setVisible(settings.MarkdownToolbarVisible());
    ATabSheet->FMarkdownToolbarPanel = toolbar;
}

void TEditor::FreeMarkdownToolbar(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FMarkdownToolbarPanel)
        return;
    QWidget *toolbar = ATabSheet->FMarkdownToolbarPanel;
    // The field is cleared first because PreviewsUnwrap deletes the toolbar together with its
    // frame.
    ATabSheet->FMarkdownToolbarPanel = nullptr;
    PreviewsUnwrap(toolbar);
}

// The Markdown preview

void TEditor::CreateMarkdownPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor || ATabSheet->FMarkdownPreviewPanel)
        return;
    auto *view = new THtmlView;
    view->setObjectName(QStringLiteral("MarkdownPreviewHtmlViewer"));
    // The callback holds the tab through a QPointer, which turns null when the tab is deleted. It
    // names the tab it was made for, so a preview in the background resolves its images beside its
    // own document and not beside the active one.
    QPointer<TsTabSheet> tab(ATabSheet);
    view->OnExpandName = [tab](const QString &AName) {
        // Relative names resolve beside the document this preview shows.
        if (!tab || !tab->FEditor || tab->FEditor->FullFilename().isEmpty() || QDir::isAbsolutePath(AName))
            return AName;
        return QFileInfo(tab->FEditor->FullFilename()).absolutePath() + QLatin1Char('/') + AName;
    };
    view->OnStreamRequest = [this](const QString &AName, QByteArray &AData) {
        return MarkdownPreviewStreamRequest(AName, AData);
    };
    view->OnLinkClick = [this](const QUrl &AURL) { MarkdownPreviewLinkClick(AURL); };
    TMyPanel *panel = PreviewsCreatePanel(ATabSheet, view, QStringLiteral("MarkdownPreviewPanel"));
    QSplitter *splitter =
        PreviewsWrapInSplitter(ATabSheet, panel, OptionsContainer()->MarkdownPreviewAlign() == 0,
                               QStringLiteral("SplitterMarkdownPreview"));
    // Without a splitter the panel still belongs to this method. Deleting it takes the view along,
    // and the tab's fields were not set yet.
    if (!splitter) {
        delete panel;
        return;
    }
    ATabSheet->FMarkdownPreviewPanel = panel;
    ATabSheet->FMarkdownPreviewHtmlViewer = view;
    ATabSheet->FSplitterMarkdownPreview = splitter;
    SizePreviewPane(ATabSheet, panel, splitter, OptionsContainer()->MarkdownPreviewAutoSize(), 2,
                    OptionsContainer()->MarkdownPreviewWidth());
}

// Builds the style block that is handed to the Markdown processor along with the text. Colours
// come from the editor's theme when that is chosen and a tab with an editor is given, otherwise
// from the settings, where text that names no colour falls back to a fixed one.
QString TEditor::GetMarkdownPreviewCSS(TsTabSheet *ATabSheet) const
{
    const TOptionsContainer &settings = *OptionsContainer();
    TColor code, background, table, heading, line;
    if (settings.MarkdownPreviewUseEditorColors() && ATabSheet && ATabSheet->FEditor) {
        const TWrenpadColors &colors = ATabSheet->FEditor->Colors();
        code = colors.EditorForeground();
        const TColor editorBackground = ColorToRGB(colors.EditorBackground());
        background = ColorValue(0x00FAF8F6);
        // On a light theme code blocks keep the fixed light background. On a dark one each channel
        // is scaled by 160/255 and rounded, so they stand out darker than the page: 30 becomes
        // 18.8, rounded to 19.
        if (IsDarkColor(editorBackground)) {
            const auto darker = [](int AValue) { return int(std::floor(AValue * 160.0 / 255.0 + 0.5)); };
            background = RGB(darker(GetRValue(editorBackground)), darker(GetGValue(editorBackground)),
                             darker(GetBValue(editorBackground)));
        }
        heading = colors.EditorMethodForeground();
        table = line = colors.LeftMarginLineNumberLine();
    } else {
        code = PreviewsSettingColor(settings.MarkdownPreviewCodeForegroundColor(), clBlack);
        background =
            PreviewsSettingColor(settings.MarkdownPreviewCodeBackgroundColor(), ColorValue(0x00FAF8F6));
        heading = PreviewsSettingColor(settings.MarkdownPreviewHeading(), clBlack);
        line = PreviewsSettingColor(settings.MarkdownPreviewLine(), clSilver);
        table = PreviewsSettingColor(settings.MarkdownPreviewTableBorder(), clSilver);
    }
    const QString C = ColorToHex(code), B = ColorToHex(background), T = ColorToHex(table),
                  H = ColorToHex(heading), L = ColorToHex(line);
    return QStringLiteral("<style type=\"text/css\">code{font-size: medium;color:") + C +
           QStringLiteral(";background-color: ") + B + QStringLiteral("}") +
           QStringLiteral("pre{background-color: ") + B +
           QStringLiteral(";overflow: auto;padding: 1em 1.5em;display: block;}") +
           QStringLiteral(
               "Blockquote{border-left: 3px solid #0d6efd;padding-left: 0.5em;margin-left:1em;font-style: "
               "italic;}") +
           QStringLiteral(
               "Blockquote p{margin-top: 8px;margin-right: 2px;margin-bottom: 8px;margin-left: 2px;}") +
           QStringLiteral("table{border:1px solid ") + T + QStringLiteral(";border-collapse:collapse;}") +
           QStringLiteral("th{padding:5px;border:1px solid ") + T + QStringLiteral(";}") +
           QStringLiteral("td{padding:5px;border:1px solid ") + T + QStringLiteral(";}") +
           QStringLiteral("h1,h2,h3,h4,h5,h6 {font-weight: bold; line-height: 1.25; color: ") + H +
           QStringLiteral(";}") + QStringLiteral("h1 {font-size: 2em; border-bottom: 1px solid ") + L +
           QStringLiteral(";}") + QStringLiteral("h2 {font-size: 1.5em; border-bottom: 1px solid ") + L +
           QStringLiteral(";}") + QStringLiteral("h3 {font-size: 1.25em;}") +
           QStringLiteral("h4 {font-size: 1em;}") + QStringLiteral("h5 {font-size: .875em;}") +
           QStringLiteral("h6 {font-size: .85em;}") + QStringLiteral("</style>") + QStringLiteral("\r\n");
}

// Carries settings and text into an existing preview: width, colours, fonts, then the page. It
// creates nothing and returns when the tab has no Markdown view, so it can be called for a tab
// whose preview is off.
void TEditor::UpdateMarkdownPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    auto *view = dynamic_cast<THtmlView *>(ATabSheet->FMarkdownPreviewHtmlViewer);
    if (!view)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    TWrenpad *editor = ATabSheet->FEditor;
    // With automatic width the pane is measured again on each update, since the tab may have been
    // resized. A fixed width is left as the user dragged it.
    if (settings.MarkdownPreviewAutoSize())
        SizePreviewPane(ATabSheet, ATabSheet->FMarkdownPreviewPanel, ATabSheet->FSplitterMarkdownPreview,
                        true, 2, settings.MarkdownPreviewWidth());
    // The view's defaults: colours, fonts and link colours.
    QColor background, foreground, link, visited;
    QFont font;
    QString codeFont;
    if (settings.MarkdownPreviewUseEditorColors()) {
        background = PreviewsQColor(editor->Colors().EditorBackground());
        foreground = PreviewsQColor(editor->Colors().EditorForeground());
        link = visited = PreviewsQColor(editor->Colors().EditorWebLinkForeground());
    } else {
        background = PreviewsQColor(PreviewsSettingColor(settings.MarkdownPreviewBackgroundColor(), clWhite));
        foreground = PreviewsQColor(PreviewsSettingColor(settings.MarkdownPreviewForegroundColor(), clBlack));
        link = PreviewsQColor(PreviewsSettingColor(settings.MarkdownPreviewLinkColor(), clBlue));
        visited = PreviewsQColor(PreviewsSettingColor(settings.MarkdownPreviewVisitedLinkColor(), clPurple));
    }
    // The editor's font is used only together with the editor's colours; the font option alone has
    // no effect.
    if (settings.MarkdownPreviewUseEditorColors() && settings.MarkdownPreviewUseEditorFont()) {
        font = QFont(editor->Fonts().Text().Name());
        // Qt does not accept a point size of 0 or less, so the smallest size passed is 1.
        font.setPointSize(qMax(1, editor->Fonts().Text().Size()));
        codeFont = editor->Fonts().CodeFoldingHint().Name();
    } else {
        font = QFont(settings.MarkdownPreviewFontName());
        font.setPointSize(qMax(1, settings.MarkdownPreviewFontSize()));
        codeFont = settings.MarkdownPreviewCodeBlockFontName();
    }
    // Starts from the view's present palette, so a colour that came out invalid leaves the entry
    // as it was.
    QPalette palette = view->palette();
    if (background.isValid())
        palette.setColor(QPalette::Base, background);
    if (foreground.isValid())
        palette.setColor(QPalette::Text, foreground);
    if (link.isValid())
        palette.setColor(QPalette::Link, link);
    if (visited.isValid())
        palette.setColor(QPalette::LinkVisited, visited);
    view->setPalette(palette);
    view->setFont(font);
    // Each of these lays the whole page out again, even when nothing changes: set only on a change.
    if (view->document()->defaultFont() != font)
        view->document()->setDefaultFont(font);
    const QString styleSheet = QStringLiteral("pre, code { font-family: \"%1\"; }").arg(codeFont);
    if (view->document()->defaultStyleSheet() != styleSheet)
        view->document()->setDefaultStyleSheet(styleSheet);

    QString html;
    std::vector<qsizetype> blocks;
    try {
        auto processor = TMarkdownProcessor::CreateDialect(settings.MarkdownPreviewDialect() == 1
                                                               ? TMarkdownProcessorDialect::mdDaringFireball
                                                               : TMarkdownProcessorDialect::mdCommonMark);
        // The page and its block positions come from the same run and are passed on together. When
        // the conversion throws, the view is not touched and keeps showing the previous page.
        html = processor->ProcessBlocks(GetMarkdownPreviewCSS(ATabSheet), editor->Text(), blocks);
    } catch (const Exception &E) {
        ShowError(E.Message());
        return;
    } catch (const std::exception &E) {
        ShowError(QString::fromLocal8Bit(E.what()));
        return;
    }
    // The view reads again only the blocks of the page that changed.
    view->LoadHtml(html, blocks);
}

// Frees panel, view and splitter in one step, since unwrapping deletes the splitter with all that
// is left in it. The three fields are cleared before that so none points to a deleted widget. The
// Markdown toolbar has a frame of its own and stays.
void TEditor::FreeMarkdownPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FMarkdownPreviewPanel)
        return;
    BeginRedraw(ATabSheet);
    QWidget *panel = ATabSheet->FMarkdownPreviewPanel;
    ATabSheet->FMarkdownPreviewPanel = nullptr;
    ATabSheet->FMarkdownPreviewHtmlViewer = nullptr;
    ATabSheet->FSplitterMarkdownPreview = nullptr;
    PreviewsUnwrap(panel);
    EndRedraw(ATabSheet);
}

// Resolves a name beside the active tab's document, for links, which are clicked in the tab on
// show. Absolute names come back unchanged, as do names while the document has no file yet.
QString TEditor::MarkdownPreviewExpandName(const QString &AName) const
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FEditor || tab->FEditor->FullFilename().isEmpty() || QDir::isAbsolutePath(AName))
        return AName;
    return QFileInfo(tab->FEditor->FullFilename()).absolutePath() + QLatin1Char('/') + AName;
}

// Makes a new client per call and reads no state of the editor, so the image fetch can call it
// from a worker thread.
std::unique_ptr<THttpClient> TEditor::CreateHTTPClient()
{
    THttpClientOptions options;
    options.ConnectTimeoutMs = 60000;
    options.ResponseTimeoutMs = 60000;
    options.MaxRedirects = 5;
    options.HttpsRedirectsOnly = true;
    return std::make_unique<THttpClient>(options);
}

// Answers at once and does not wait for the network. True comes only with bytes from the cache;
// otherwise an image not yet requested is fetched in the background and the result is false for
// now. When the bytes arrive they are cached and the previews are rendered again.
bool TEditor::MarkdownPreviewStreamRequest(const QString &AName, QByteArray &AData)
{
    if (!OptionsContainer()->MarkdownPreviewShowURLImages())
        return false;
    const QString lower = AName.toLower();
    // The prefix covers both http and https.
    if (!lower.startsWith(QLatin1String("http")))
        return false;
    static const QStringList Extensions = {QStringLiteral("ico"), QStringLiteral("bmp"),
                                           QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                           QStringLiteral("gif"), QStringLiteral("png")};
    // The suffix is taken from the whole address, so one that ends in "logo.png" passes, while
    // "logo.png?v=2" has the suffix "png?v=2" and is not fetched.
    if (!Extensions.contains(QFileInfo(lower).suffix()))
        return false;
    if (auto it = FMarkdownURLList.find(AName); it != FMarkdownURLList.end()) {
        AData = it->second;
        return true;
    }
    // Several previews, or one rendered repeatedly, may ask for the same image while it is under
    // way; one fetch serves them all.
    if (FMarkdownURLRequests.count(AName))
        return false;
    // The fetch runs beside the window; the previews render again once the image is cached.
    FMarkdownURLRequests.insert(AName);
    // The weak pointer lets the finished fetch find out whether the editor still exists. It is
    // tested in the main thread, where the cache and the request set are also changed, so neither
    // needs a lock.
    std::weak_ptr<int> alive = FAlive;
    QThreadPool::globalInstance()->start([this, alive, AName] {
        QByteArray bytes;
        bool ok = false;
        try {
            bool tooLarge = false;
            const THttpResult result =
                CreateHTTPClient()->Get(AName, [&](const char *AData, std::size_t ASize) {
                    // The test comes before the append, so bytes never grows past the limit. With
                    // 15 MB held, a chunk of 2 MB is refused and the fetch counts as failed.
                    if (bytes.size() + qint64(ASize) > PreviewsMaxWebImageSize) {
                        tooLarge = true;
                        return false;
                    }
                    bytes.append(AData, qsizetype(ASize));
                    return true;
                });
            ok = result.Completed && result.StatusCode == 200 && !tooLarge;
        } catch (...) {
            ok = false;
        }
        // The application object lives in the main thread, so the queued call runs there once its
        // event loop gets to it.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, AName, bytes, ok] {
                if (alive.expired())
                    return;
                // The name is released after a failure too, so a later rendering may try again. A
                // failure does not render by itself, which keeps an unreachable image from being
                // requested in a circle.
                FMarkdownURLRequests.erase(AName);
                // An image that does not fit is dropped and the cached ones stay: with 120 MB
                // held, one of 10 MB is not kept, one of 8 MB still is.
                if (!ok || FMarkdownURLListSize + bytes.size() > PreviewsMaxWebImageCache)
                    return;
                FMarkdownURLList[AName] = bytes;
                FMarkdownURLListSize += bytes.size();
                RenderMarkdownPreviews();
            },
            Qt::QueuedConnection);
    });
    return false;
}

// Waits until no image request is open or the time is up. The result says only that none is
// pending; a failed fetch counts as finished too. Events have to be handled while waiting, because
// requests are closed by calls queued to this thread and the set would otherwise not empty.
bool TEditor::WaitForMarkdownImages(int AMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!FMarkdownURLRequests.empty() && timer.elapsed() < AMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    // One more round handles events still queued after the loop, and is the only one when the time
    // given is 0.
    QCoreApplication::processEvents();
    return FMarkdownURLRequests.empty();
}

// The image cache is shared by all tabs, so each open preview is loaded again, not just the one
// that asked.
void TEditor::RenderMarkdownPreviews()
{
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i))
            if (auto *view = dynamic_cast<THtmlView *>(tab->FMarkdownPreviewHtmlViewer))
                view->Reload();
}

// Sorts a clicked link by its scheme: web and mail addresses go to the system, a bare fragment
// scrolls, a local file is offered as a document, and other schemes are only reported.
void TEditor::MarkdownPreviewLinkClick(const QUrl &AURL)
{
    const QString scheme = AURL.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(AURL);
        return;
    }
    // A link such as "#setup" has a fragment alone. One such as "notes.md#setup" has a path as
    // well and goes on to the file case, where the fragment is dropped.
    if (scheme.isEmpty() && AURL.path().isEmpty() && AURL.hasFragment()) {
        if (TsTabSheet *tab = GetActivePage())
            if (auto *view = dynamic_cast<THtmlView *>(tab->FMarkdownPreviewHtmlViewer))
                view->scrollToAnchor(AURL.fragment());
        return;
    }
    // A local file is opened as a document when the user agrees; it is never run.
    if (scheme.isEmpty() || AURL.isLocalFile()) {
        const QString path = MarkdownPreviewExpandName(AURL.isLocalFile() ? AURL.toLocalFile() : AURL.path());
        // A folder or a missing file is passed over without a message.
        if (QFileInfo(path).isFile() &&
            ConfirmYesNo(QStringLiteral("Open \"%1\" as a document?").arg(QDir::toNativeSeparators(path))))
            Open(path);
        return;
    }
    ShowInformation(QStringLiteral("The link \"%1\" is not opened: only web and mail links are followed.")
                        .arg(AURL.toString()));
}

// The Rich Text preview

void TEditor::CreateRTFPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor || ATabSheet->FRTFPreviewPanel)
        return;
    auto *view = new QTextBrowser;
    view->setObjectName(QStringLiteral("RTFPreviewRichEdit"));
    view->setFrameShape(QFrame::NoFrame);
    // A click must not make the text browser load the target in place of the preview.
    view->setOpenLinks(false);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setLineWrapMode(QTextEdit::WidgetWidth);
    // The text keeps 20 pixels from both sides.
    view->document()->setDocumentMargin(20);
    TMyPanel *panel = PreviewsCreatePanel(ATabSheet, view, QStringLiteral("RTFPreviewPanel"));
    QSplitter *splitter = PreviewsWrapInSplitter(ATabSheet, panel, OptionsContainer()->RTFPreviewAlign() == 0,
                                                 QStringLiteral("SplitterRTFPreview"));
    if (!splitter) {
        delete panel;
        return;
    }
    ATabSheet->FRTFPreviewPanel = panel;
    ATabSheet->FRTFPreviewRichEdit = view;
    ATabSheet->FSplitterRTFPreview = splitter;
    SizePreviewPane(ATabSheet, panel, splitter, OptionsContainer()->RTFPreviewAutoSize(), 2,
                    OptionsContainer()->RTFPreviewWidth());
}

void TEditor::UpdateRTFPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    auto *view = qobject_cast<QTextBrowser *>(ATabSheet->FRTFPreviewRichEdit);
    if (!view)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    if (settings.RTFPreviewAutoSize())
        SizePreviewPane(ATabSheet, ATabSheet->FRTFPreviewPanel, ATabSheet->FSplitterRTFPreview, true, 2,
                        settings.RTFPreviewWidth());
    const QString text = ATabSheet->FEditor->Text();
    // Unchanged text is not parsed again. The second property is needed for an empty document: a
    // property that was never set also reads as an empty string and would look like text already
    // loaded.
    if (view->property("sourceText").toString() == text && view->property("sourceLoaded").toBool())
        return;
    // Loading puts new content into the view, so the scroll position is saved here and set back at
    // the end. The scroll bar limits the value itself when the new text is shorter.
    const int top = view->verticalScrollBar()->value();
    // The bytes the document would be saved as; the editor's modified state is not touched.
    if (!LoadRichText(PreviewsEditorBytes(ATabSheet->FEditor, text), *view->document()))
        view->setPlainText(text);
    view->document()->setDocumentMargin(20);
    view->setProperty("sourceText", text);
    view->setProperty("sourceLoaded", true);
    view->verticalScrollBar()->setValue(top);
}

// Clears the fields before the unwrapping deletes panel, view and splitter, as FreeMarkdownPreview
// does.
void TEditor::FreeRTFPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FRTFPreviewPanel)
        return;
    BeginRedraw(ATabSheet);
    QWidget *panel = ATabSheet->FRTFPreviewPanel;
    ATabSheet->FRTFPreviewPanel = nullptr;
    ATabSheet->FRTFPreviewRichEdit = nullptr;
    ATabSheet->FSplitterRTFPreview = nullptr;
    PreviewsUnwrap(panel);
    EndRedraw(ATabSheet);
}

// The SVG preview

void TEditor::CreateSVGPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor || ATabSheet->FSVGPreviewPanel)
        return;
    auto *image = new TSVGIconImage;
    TMyPanel *panel = PreviewsCreatePanel(ATabSheet, image, QStringLiteral("SVGPreviewPanel"));
    QSplitter *splitter = PreviewsWrapInSplitter(ATabSheet, panel, OptionsContainer()->SVGPreviewAlign() == 0,
                                                 QStringLiteral("SplitterSVGPreview"));
    if (!splitter) {
        delete panel;
        return;
    }
    ATabSheet->FSVGPreviewPanel = panel;
    ATabSheet->FSVGPreviewSVGIconImage = image;
    ATabSheet->FSplitterSVGPreview = splitter;
    // The divisor of 4 gives the image a quarter of the tab's width, where the text previews take
    // half.
    SizePreviewPane(ATabSheet, panel, splitter, OptionsContainer()->SVGPreviewAutoSize(), 4,
                    OptionsContainer()->SVGPreviewWidth());
}

void TEditor::UpdateSVGPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    auto *image = dynamic_cast<TSVGIconImage *>(ATabSheet->FSVGPreviewSVGIconImage);
    if (!image)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    if (settings.SVGPreviewAutoSize())
        SizePreviewPane(ATabSheet, ATabSheet->FSVGPreviewPanel, ATabSheet->FSplitterSVGPreview, true, 4,
                        settings.SVGPreviewWidth());
    // The colour is set before the text is compared, so a changed colour setting takes effect
    // although the text is the same. An invalid QColor stands for no fixed colour.
    image->SetFixedColor(settings.SVGPreviewUseFixedColor()
                             ? PreviewsQColor(PreviewsSettingColor(settings.SVGPreviewFixedColor(), clNone))
                             : QColor());
    const QString text = ATabSheet->FEditor->Text();
    // An image that is empty is loaded again even when the text matches.
    if (!image->Empty() && image->SVGText() == text)
        return;
    if (text.isEmpty()) {
        image->Clear();
        return;
    }
    image->LoadFromText(text, PreviewsEditorBytes(ATabSheet->FEditor, text));
}

void TEditor::FreeSVGPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FSVGPreviewPanel)
        return;
    BeginRedraw(ATabSheet);
    QWidget *panel = ATabSheet->FSVGPreviewPanel;
    ATabSheet->FSVGPreviewPanel = nullptr;
    ATabSheet->FSVGPreviewSVGIconImage = nullptr;
    ATabSheet->FSplitterSVGPreview = nullptr;
    PreviewsUnwrap(panel);
    EndRedraw(ATabSheet);
}

// Showing, placing and sizing

void TEditor::SizePreviewPane(TsTabSheet *ATabSheet, QWidget *APanel, QWidget *ASplitter, bool AAutoSize,
                              int ADivisor, int AWidth)
{
    auto *splitter = qobject_cast<QSplitter *>(ASplitter);
    // The sizes below are worked out for one pane and one neighbour, so a splitter with another
    // number of widgets is left as it is.
    if (!splitter || !APanel || splitter->count() != 2)
        return;
    const int handle = splitter->handleWidth();
    // A splitter just created may not have been laid out yet and can report a width smaller than
    // its place, so the tab's width serves as the lower limit.
    const int total = qMax(splitter->width(), ATabSheet->width());
    // For a tab of 1000 pixels and a handle of 4, a divisor of 2 gives (1000 - 4) / 2 = 498 and
    // leaves 498 for the editor; a divisor of 4 gives 249 and leaves 747. A total too small to
    // divide falls back to the set width, and neither side gets less than 30.
    int width = AAutoSize && total > 2 * handle ? (ATabSheet->width() - handle) / ADivisor : AWidth;
    width = qMax(30, width);
    const int rest = qMax(30, total - width - handle);
    splitter->setSizes(splitter->indexOf(APanel) == 0 ? QList<int>{width, rest} : QList<int>{rest, width});
}

void TEditor::AlignMarkdownPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FMarkdownPreviewPanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    // Placing comes before sizing, because SizePreviewPane reads the pane's index to decide which
    // of the two sizes is the pane's.
    PreviewsPlacePane(ATabSheet->FMarkdownPreviewPanel, settings.MarkdownPreviewAlign() == 0);
    SizePreviewPane(ATabSheet, ATabSheet->FMarkdownPreviewPanel, ATabSheet->FSplitterMarkdownPreview,
                    settings.MarkdownPreviewAutoSize(), 2, settings.MarkdownPreviewWidth());
}

void TEditor::AlignRTFPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FRTFPreviewPanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    PreviewsPlacePane(ATabSheet->FRTFPreviewPanel, settings.RTFPreviewAlign() == 0);
    SizePreviewPane(ATabSheet, ATabSheet->FRTFPreviewPanel, ATabSheet->FSplitterRTFPreview,
                    settings.RTFPreviewAutoSize(), 2, settings.RTFPreviewWidth());
}

void TEditor::AlignSVGPreview(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FSVGPreviewPanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    PreviewsPlacePane(ATabSheet->FSVGPreviewPanel, settings.SVGPreviewAlign() == 0);
    SizePreviewPane(ATabSheet, ATabSheet->FSVGPreviewPanel, ATabSheet->FSplitterSVGPreview,
                    settings.SVGPreviewAutoSize(), 4, settings.SVGPreviewWidth());
}

// Hiding frees the preview and showing builds it when needed, so whether the panel field is set
// tells whether the preview is on. Should the building fail, the field stays null and the align
// and update steps return without doing anything.
void TEditor::SetMarkdownPreviewVisible(TsTabSheet *ATabSheet, bool AVisible, bool ARefreshText)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    if (!AVisible) {
        FreeMarkdownPreview(ATabSheet);
        return;
    }
    BeginRedraw(ATabSheet);
    if (!ATabSheet->FMarkdownPreviewPanel) {
        // The toolbar is made first so that its frame lies inside the preview's splitter, directly
        // beside the editor. It is not taken away when the preview is hidden.
        if (!ATabSheet->FMarkdownToolbarPanel)
            CreateMarkdownToolbar(ATabSheet);
        CreateMarkdownPreview(ATabSheet);
    }
    AlignMarkdownPreview(ATabSheet);
    UpdateMarkdownPreview(ATabSheet);
    EndRedraw(ATabSheet);
    if (ARefreshText)
        SetMarkdownPreviewText(ATabSheet);
}

void TEditor::SetRTFPreviewVisible(TsTabSheet *ATabSheet, bool AVisible, bool ARefreshText)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    if (!AVisible) {
        FreeRTFPreview(ATabSheet);
        return;
    }
    BeginRedraw(ATabSheet);
    if (!ATabSheet->FRTFPreviewPanel)
        CreateRTFPreview(ATabSheet);
    AlignRTFPreview(ATabSheet);
    UpdateRTFPreview(ATabSheet);
    // Painting is released before the text step, so each path after BeginRedraw reaches its
    // EndRedraw.
    EndRedraw(ATabSheet);
    if (ARefreshText)
        SetRTFPreviewText(ATabSheet);
}

void TEditor::SetSVGPreviewVisible(TsTabSheet *ATabSheet, bool AVisible, bool ARefreshText)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    if (!AVisible) {
        FreeSVGPreview(ATabSheet);
        return;
    }
    BeginRedraw(ATabSheet);
    if (!ATabSheet->FSVGPreviewPanel)
        CreateSVGPreview(ATabSheet);
    AlignSVGPreview(ATabSheet);
    UpdateSVGPreview(ATabSheet);
    EndRedraw(ATabSheet);
    if (ARefreshText)
        SetSVGPreviewText(ATabSheet);
}

// The XML tree

void TEditor::CreateXMLTree(TsTabSheet *ATabSheet, bool ARedraw)
{
    if (!ATabSheet || !ATabSheet->FEditor || ATabSheet->FXMLTree)
        return;
    if (ARedraw)
        BeginRedraw(ATabSheet);
    // The tree has no parent until the splitter takes it in, so a failure to wrap it has to delete
    // it by hand.
    auto *tree = new TXMLTree(nullptr, FSkinProvider);
    tree->SetProgressBar(qobject_cast<TMyProgressBar *>(FProgressBar));
    tree->SetEditor(ATabSheet->FEditor);
    if (DataModuleImages)
        tree->SetImages(DataModuleImages->ImageListXMLTree16);
    if (QMenu *menu = FPopupMenuXMLTree) {
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
        // The tree is also the context of the connection, which therefore ends with it. The
        // position arrives in the coordinates of the viewport, so it is mapped from there and not
        // from the tree's frame.
        QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [tree, menu](const QPoint &APos) {
            menu->popup(tree->viewport()->mapToGlobal(APos));
        });
    }
    tree->OnClick = [this](TXMLTree *) { XMLTreeClick(); };
    if (FPageControl)
        tree->setFont(FPageControl->font());
    QSplitter *splitter = PreviewsWrapInSplitter(ATabSheet, tree, OptionsContainer()->XMLTreeAlign() == 0,
                                                 QStringLiteral("SplitterXMLTree"));
    if (!splitter) {
        delete tree;
        // Painting was suspended above, so this way out has to resume it as well.
        if (ARedraw)
            EndRedraw(ATabSheet);
        return;
    }
    // The fields are set before AlignXMLTree, which finds the tree and its splitter through them.
    ATabSheet->FXMLTree = tree;
    ATabSheet->FSplitterXMLTree = splitter;
    tree->LoadFromXML(ATabSheet->FEditor->Text());
    AlignXMLTree(ATabSheet);
    if (ARedraw)
        EndRedraw(ATabSheet);
}

void TEditor::FreeXMLTree(TsTabSheet *ATabSheet, bool ARedraw)
{
    if (!ATabSheet || !ATabSheet->FXMLTree)
        return;
    if (ARedraw)
        BeginRedraw(ATabSheet);
    QWidget *tree = ATabSheet->FXMLTree;
    ATabSheet->FXMLTree = nullptr;
    ATabSheet->FSplitterXMLTree = nullptr;
    PreviewsUnwrap(tree);
    if (ARedraw)
        EndRedraw(ATabSheet);
}

void TEditor::AlignXMLTree(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FXMLTree)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    PreviewsPlacePane(ATabSheet->FXMLTree, settings.XMLTreeAlign() == 0);
    // The tree has no automatic width, so the divisor of 1 is not used and the width comes from
    // the settings.
    SizePreviewPane(ATabSheet, ATabSheet->FXMLTree, ATabSheet->FSplitterXMLTree, false, 1,
                    settings.XMLTreeWidth());
}

// Takes the text range of the selected node to the active tab's editor: the caret goes to its
// start, the place is scrolled into view and the range is selected. The focus moves along, so
// typing continues in the editor. With no node selected nothing changes.
void TEditor::XMLTreeClick()
{
    TsTabSheet *tab = GetActivePage();
    auto *tree = tab ? dynamic_cast<TXMLTree *>(tab->FXMLTree) : nullptr;
    if (!tree || !tab->FEditor)
        return;
    const std::optional<TXMLTreeDataRec> data = tree->SelectedData();
    if (!data)
        return;
    TWrenpad *editor = tab->FEditor;
    editor->SetTextPosition(data->BlockBegin);
    editor->EnsureCursorPositionVisible();
    editor->SetSelectionStartPosition(data->BlockBegin);
    editor->SetSelectionEndPosition(data->BlockEnd);
    editor->setFocus();
}

// Returns whether the tree exists afterwards, read from the field, so a tree that could not be
// placed gives false. The choice holds for this tab and does not write the XMLTreeVisible setting.
bool TEditor::ToggleXMLTree()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return false;
    if (tab->FXMLTree)
        FreeXMLTree(tab);
    else
        CreateXMLTree(tab);
    return tab->FXMLTree != nullptr;
}

void TEditor::RefreshXMLTree()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FEditor)
        return;
    // The cast of a null field gives null, so a tab without a tree is skipped.
    if (auto *tree = dynamic_cast<TXMLTree *>(tab->FXMLTree))
        tree->LoadFromXML(tab->FEditor->Text());
}

// Applies the setting to editors whose Tag is 2 or 7; with another Tag a tree that is already open
// stays.
void TEditor::UpdateXMLTreeVisibility(TsTabSheet *ATabSheet, bool ARedraw)
{
    if (!ATabSheet || !ATabSheet->FEditor ||
        (ATabSheet->FEditor->Tag() != 2 && ATabSheet->FEditor->Tag() != 7))
        return;
    if (OptionsContainer()->XMLTreeVisible()) {
        CreateXMLTree(ATabSheet, ARedraw);
        // CreateXMLTree returns at once when the tree exists, so this call is what brings a
        // changed side or width to a tree already open.
        AlignXMLTree(ATabSheet);
    } else
        FreeXMLTree(ATabSheet, ARedraw);
}

namespace documents_detail {

// The side-pane host the previews use, shared with the other panes beside the editor.
QSplitter *SidePaneWrap(TsTabSheet *ATabSheet, QWidget *APane, bool ALeft, const QString &AName)
{
    // Null means the pane was not placed and still belongs to the caller.
    return PreviewsWrapInSplitter(ATabSheet, APane, ALeft, AName);
}

void SidePaneUnwrap(QWidget *APane)
{
    // Deletes APane along with its host, so the caller has to drop its own pointers to both first.
    PreviewsUnwrap(APane);
}

void SidePanePlace(QWidget *APane, bool ALeft)
{
    // Moves the pane without setting its width; sizing is a separate step that should follow.
    PreviewsPlacePane(APane, ALeft);
}

} // namespace documents_detail
