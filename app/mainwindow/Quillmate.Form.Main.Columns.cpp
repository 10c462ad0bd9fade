// The editor columns: their page controls, their document managers and what the window wires into
// them, which column is active, how new documents are named, and the file-polling tick.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "app/options/Quillmate.Form.Options.h"
#include "editor/model/Wrenpad.Encoding.h"
#include "platform/Encoding.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>

namespace {

// The Markdown toolbar's glyphs, one a button in the toolbar's order: characters drawn in the
// window's text colour on a transparent square.
TCustomImageList *MarkdownToolbarGlyphs(QWidget *AOwner)
{
    struct TGlyph
    {
        const char16_t *Text;
        bool Bold, Italic, Strike;
    };
    // Images are appended in row order, so a row inserted or moved here shifts the position of the
    // glyphs after it.
    static const TGlyph glyphs[] = {
        {u"B", true, false, false},       {u"I", false, true, false},       {u"S", false, false, true},
        {u"H", true, false, false},       {u"\u2014", true, false, false},  {u"\u275D", false, false, false},
        {u"\u2022", true, false, false},  {u"1.", false, false, false},     {u"\u2611", false, false, false},
        {u"\u21E5", false, false, false}, {u"\u21E4", false, false, false}, {u"{}", false, false, false},
        {u"`", true, false, false},       {u"\u2197", false, false, false}, {u"\u25A3", false, false, false},
        {u"\u229E", false, false, false}, {u"\u21E9", false, false, false}};
    constexpr int size = 32;
    auto *list = new TCustomImageList(size, size, AOwner);
    // CreateEditor searches for this name among the window's direct children before it makes a
    // list, so the two strings must stay the same.
    list->setObjectName(QStringLiteral("CharImageListMarkdownToolbar"));
    // The colour is read once and painted into the images; a later palette change does not
    // recolour them.
    const QColor colour = AOwner->palette().color(QPalette::WindowText);
    for (const TGlyph &g : glyphs) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has uninitialised pixels, so the square must be cleared before the
        // character is drawn on it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font = AOwner->font();
        // The multiplication comes first because this is integer arithmetic: 32 * 5 / 8 gives 20
        // pixels, while 5 / 8 on its own would be 0.
        font.setPixelSize(size * 5 / 8);
        font.setBold(g.Bold);
        font.setItalic(g.Italic);
        font.setStrikeOut(g.Strike);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromUtf16(g.Text));
        // Painting is ended before the image is handed over, so no painter is still active on it
        // when the list takes it.
        painter.end();
        list->Add(image);
    }
    return list;
}

// A size of the settings, given at 96 pixels per inch, at the screen's density.
int ColumnTabScaled(int AValue, const QWidget *AWidget)
{
    // Without a widget, or a screen for it, the primary screen counts; with no screen at all 96 is
    // assumed, which leaves the value unscaled.
    const QScreen *screen =
        AWidget && AWidget->screen() ? AWidget->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // At 144 dpi a setting of 20 becomes 30; at 120 dpi a setting of 5 becomes 6.25 and is rounded
    // to 6.
    return qRound(AValue * dpi / 96.0);
}

// Tab hover of an editor column: the tab under the mouse and the mouse leaving the tab row.
class TColumnTabHoverFilter : public QObject
{
public:
    // The page control is the filter's parent and deletes it, so FPageControl cannot outlive its
    // use here; the form is held as a plain pointer and must still exist while mouse events
    // arrive.
    TColumnTabHoverFilter(TMainForm *AForm, TMyPageControl *APageControl)
        : QObject(APageControl), FForm(AForm), FPageControl(APageControl)
    {}

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::MouseMove) {
            // The event's position is relative to the watched widget, so the filter has to be
            // installed on the tab bar itself, not on the page control.
            const int index =
                FPageControl->TabBar()->TabAt(static_cast<QMouseEvent *>(AEvent)->position().toPoint());
            // The form hears of a change of tab, not of every mouse move: its handler hides the
            // tool tip, and calling it at each pixel would keep the tip from staying up.
            if (index != FIndex) {
                FIndex = index;
                FForm->PageControlEditorMouseEnter(FPageControl, index);
            }
        } else if (AEvent->type() == QEvent::Leave) {
            // -2 is neither a tab index nor -1, Qt's value for no tab, so the first move after the
            // mouse returns is reported even if it is over the same tab as before.
            FIndex = -2;
            FForm->PageControlEditorMouseLeave(FPageControl);
        }
        // The base class returns false, so the tab bar still handles the events that were looked
        // at here.
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    TMainForm *FForm;
    TMyPageControl *FPageControl;
    int FIndex = -2;
};

} // namespace

// Builds one column's page control with its scaled tab style, hover filter and new-tab sheet. It
// makes no document manager; CreateEditor takes the finished control for that.
TMyPageControl *TMainForm::CreateEditorPageControl(QWidget *APanel, bool AVisible)
{
    auto *pageControl = new TMyPageControl(APanel);
    if (APanel->layout())
        APanel->layout()->addWidget(pageControl);
    pageControl->setVisible(AVisible);
    pageControl->setMovable(true);
    pageControl->setProperty("Tag", 1);
    const TOptionsContainer *options = OptionsContainer();
    const int height = ColumnTabScaled(options->DocTabHeight(), this);
    const int margin = ColumnTabScaled(options->DocTabMargin(), this);
    const int spacing = ColumnTabScaled(options->DocTabSpacing(), this);
    // The margin is used twice, as left and right padding. At 144 dpi, settings of 20, 4 and 2
    // give a height of 30, paddings of 6 and a gap of 3 pixels.
    pageControl->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding-left: %2px; "
                                              "padding-right: %2px; margin-right: %3px; }")
                                   .arg(height)
                                   .arg(margin)
                                   .arg(spacing));
    // Without mouse tracking, Qt sends move events only while a button is pressed, and the hover
    // filter would miss plain hovering.
    pageControl->tabBar()->setMouseTracking(true);
    pageControl->tabBar()->installEventFilter(new TColumnTabHoverFilter(this, pageControl));
    // The new-tab sheet, always the last page: choosing it makes a new document in its column.
    auto *plus = new TMyTabSheet(pageControl);
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pageControl);
    return pageControl;
}

// Has to run before CreateDocumentManagers, which builds the first manager on FPageControlEditor1.
void TMainForm::CreateColumnControls()
{
    CreateDirectoryPageControl();
    FPageControlEditor1 = CreateEditorPageControl(PanelMiddle, true);
    FPageControlEditor1->setObjectName(QStringLiteral("PageControlEditor1"));
    WireColumnEvents(FPageControlEditor1, 1);
}

// FEditor1 owns the manager, while FEditor is a plain pointer to the active one. FEditor and
// FPageControlEditor must change together, as they also do in SetActiveEditorColumn.
void TMainForm::CreateDocumentManagers()
{
    FEditor1 = CreateEditor(FPageControlEditor1, QString());
    FEditor = FEditor1.get();
    FPageControlEditor = FPageControlEditor1;
    CreateDirectoryPane();
}

// Makes the document manager for one column and hands its ownership to the caller. The callbacks
// capture the window as a plain pointer, so the window must exist for as long as the manager may
// call them.
std::unique_ptr<TEditor> TMainForm::CreateEditor(TMyPageControl *APageControl, const QString &AINIPostFix)
{
    auto editor = std::make_unique<TEditor>(APageControl, this);
    // The click handler at the end keeps this plain pointer. It stays valid after the return,
    // because moving a unique_ptr does not move the object it owns.
    TEditor *manager = editor.get();
    manager->MainWindow = this;
    // 1. The popup menus of the search panel, the editor, the XML tree and the bookmark list.
    manager->SetPopupMenuSearch(findChild<QMenu *>(QStringLiteral("PopupMenuSearch")));
    // Menus are looked up by object name, so they must be made and named before the manager;
    // findChild gives null for one that does not exist.
    manager->SetPopupMenuEditor(findChild<QMenu *>(QStringLiteral("PopupMenuEditor")));
    manager->SetPopupMenuXMLTree(findChild<QMenu *>(QStringLiteral("PopupMenuXMLTree")));
    manager->SetPopupMenuBookmarkList(findChild<QMenu *>(QStringLiteral("PopupMenuBookmarkList")));
    // 2. Events and dialogs.
    manager->SetBookmarks = [this] { SetBookmarks(); };
    manager->SetTitleBarMenuCaptions = [this] { SetTitleBarMenuCaptions(); };
    manager->SetColorDialog(ColorDialog());
    // The manager gets functions rather than dialogs, so Get() runs when a dialog is asked for and
    // not while the column is being made.
    manager->SetOpenDialogMaker([this] { return OpenDialog.Get(); });
    manager->SetSaveDialogMaker([this] { return SaveDialog.Get(); });
    manager->CreateFileReopenList = [this] { CreateFileReopenList(); };
    manager->CreateMacroReopenList = [this] { CreateMacroReopenList(); };
    manager->BookmarkListUpdateForAllBookmarkLists = [this] { BookmarkListUpdateForAllBookmarkLists(); };
    manager->GetActionList = [this] { return GetActionList(); };
    manager->ExecuteOptions = [](const QList<QAction *> &AActions, QObject *AImageList16) {
        return OptionsForm()->Execute(AActions, AImageList16);
    };
    manager->GetNewFilename = [this] { return GetNewFilename(); };
    manager->SetOnCaretChanged([this](QObject *ASender) { UpdateStatusBar(ASender); });
    manager->OnAllTabsClosed = [this](QObject *) { AllTabsClosed(); };
    manager->ClearStatusPanelHint = [this](QObject *) { ClearStatusPanelHint(); };
    manager->EncodingAt = [](int AIndex) { return EncodingListEntry(AIndex); };
    // 3. to 6. The search, image-view, PDF and Markdown-toolbar actions built into the tabs.
#define QUILLMATE_ASSIGN_ACTION(Name) manager->Name = Action(QStringLiteral(#Name));
    // The list macro applies the assignment to its names. A name serves both as a member of the
    // manager and, turned into a string, as the name given to Action, so the two must be spelled
    // alike.
    QUILLMATE_EDITOR_ACTIONS(QUILLMATE_ASSIGN_ACTION)
#undef QUILLMATE_ASSIGN_ACTION
    WireSearchBar(manager);
    // 7. The shared objects.
    manager->SetProgressBar(FProgressBar);
    if (DataModuleImages)
        manager->SetImageList16(DataModuleImages->ImageList16);
    // The first manager finds no list and has one made with the window as its owner; managers made
    // later find that one by name and share it.
    QObject *glyphs =
        findChild<QObject *>(QStringLiteral("CharImageListMarkdownToolbar"), Qt::FindDirectChildrenOnly);
    manager->SetCharImageListMarkdownToolbar(glyphs ? glyphs
                                                    : static_cast<QObject *>(MarkdownToolbarGlyphs(this)));
    manager->SetINIPostFix(AINIPostFix);
    manager->SetPDFiumDLLFound(FPDFiumDLLFound);
    manager->SetTidyDLLFound(FTidyDLLFound);
    // 8. The additional keywords of the highlighters, once the manager has them.
    []<class TManager>(TManager *AManager) {
        // The test needs the manager's type as a template parameter: outside a template, a member
        // that does not exist would stop compilation instead of making the condition false.
        if constexpr (requires { AManager->AddAdditionalKeywords(true); })
            AManager->AddAdditionalKeywords(true);
    }(manager);

    // A click on the new-tab sheet opens a new document in that column.
    QObject::connect(
        APageControl, &QTabWidget::tabBarClicked, this, [this, manager, APageControl](int AIndex) {
            // tabBarClicked gives -1 for a click beside the tabs. The sheet is recognised by
            // pointer because its index shifts as documents open and close, and a click is dropped
            // while the manager is processing.
            if (AIndex < 0 || APageControl->widget(AIndex) != manager->TabSheetNew() || manager->Processing())
                return;
            PageControlEditorNewPage(ColumnOf(APageControl));
        });
    return editor;
}

// The dialog is made at the first call and found by its object name afterwards, so the columns
// share one dialog, which the window owns as its child.
QColorDialog *TMainForm::ColorDialog()
{
    auto *dialog = findChild<QColorDialog *>(QStringLiteral("ColorDialog"), Qt::FindDirectChildrenOnly);
    if (!dialog) {
        dialog = new QColorDialog(this);
        dialog->setObjectName(QStringLiteral("ColorDialog"));
    }
    return dialog;
}

// The splitter is a plain frame of fixed width, not a QSplitter, so it moves nothing by itself;
// its events pass through the window's event filter first.
QFrame *TMainForm::CreateSplitter(QWidget *AOwner, bool AWithMargins)
{
    auto *splitter = new QFrame(AOwner);
    splitter->setProperty("SkinSection", QStringLiteral("HLSPLITTER"));
    // The setting is in pixels as they are; it is not scaled.
    const int size = OptionsContainer()->SplitterSize();
    splitter->setFixedWidth(size);
    splitter->setProperty("SplitterSize", size);
    if (AWithMargins)
        splitter->setContentsMargins(0, 4, 0, 0);
    // A plain widget does not fill its own background; this makes it paint the palette's window
    // colour.
    splitter->setAutoFillBackground(true);
    splitter->setBackgroundRole(QPalette::Window);
    splitter->installEventFilter(this);
    return splitter;
}

// Gives the width left for the editor columns once the directory pane and the layout's splitters
// are taken off. With 1000, a pane of 200 and splitters of 5, layout 1 gives 795 and layout 2
// gives 790; other layouts subtract no splitter.
int TMainForm::ColumnBaseWidth(int AMiddleWidth, int ADirectoryPaneWidth, int ALayout, int ASplitter1Width,
                               int ASplitter2Width)
{
    int width = AMiddleWidth - ADirectoryPaneWidth;
    if (ALayout == 1)
        width -= ASplitter1Width;
    else if (ALayout == 2)
        width -= ASplitter1Width + ASplitter2Width;
    return width;
}

// A splitter that does not exist counts as 0 wide. The base width is worked out from the current
// widths, so this belongs after the drag, when they are final.
void TMainForm::SplitterMouseUp()
{
    const int layout = OptionsContainer()->Layout();
    StoreEditorColumnSizeFactors(layout,
                                 ColumnBaseWidth(PanelMiddle->width(), GetDirectoryPaneWidth(), layout,
                                                 FSplitterEditor1 ? FSplitterEditor1->width() : 0,
                                                 FSplitterEditor2 ? FSplitterEditor2->width() : 0));
}

void TMainForm::BookmarkListUpdateForAllBookmarkLists()
{
    const int width = OptionsContainer()->BookmarkListWidth();
    for (TEditor *editor : Editors())
        for (int i = 0; i < editor->DocumentTabCount(); ++i)
            if (QWidget *panel = editor->DocumentTab(i)->FBookmarkListPanel) {
                // The list shares a splitter with the document: its part of the splitter changes, and
                // the user can still drag it afterwards.
                auto *splitter = qobject_cast<QSplitter *>(panel->parentWidget());
                // A panel that does not sit in a splitter of exactly two parts is resized
                // directly, since the calculation below holds for two parts only.
                if (!splitter || splitter->count() != 2) {
                    panel->resize(width, panel->height());
                    continue;
                }
                const QList<int> sizes = splitter->sizes();
                const int total = sizes.value(0) + sizes.value(1);
                // The total stays the same: with sizes 600 and 200 and a new width of 250, the
                // other part gets 550. If the splitter is narrower than the setting, the other
                // part gets 0 rather than a negative size.
                const int other = qMax(0, total - width);
                // setSizes takes the sizes in the order of the widgets, and the list can be on
                // either side of the document.
                splitter->setSizes(splitter->indexOf(panel) == 0 ? QList<int>{width, other}
                                                                 : QList<int>{other, width});
            }
}

void TMainForm::PageControlEditorMouseEnter(TMyPageControl *APageControl, int ATabIndex)
{
    // Takes down the tip of the tab the mouse came from, which could otherwise stay up over the
    // new one.
    QToolTip::hideText();
    QString hint;
    if (OptionsContainer()->DocShowFileNameAsHint() && ATabIndex >= 0)
        if (auto *tab = qobject_cast<TsTabSheet *>(APageControl->widget(ATabIndex)); tab && tab->FEditor)
            hint = tab->FEditor->FullFilename();
    // An empty hint is set as well: over the new-tab sheet, a tab without an editor or no tab at
    // all, it clears the previous file name.
    APageControl->setToolTip(hint);
    APageControl->tabBar()->setToolTip(hint);
}

void TMainForm::PageControlEditorMouseLeave(TMyPageControl *APageControl)
{
    // In Qt a child without a tool tip falls back on its parent's, so a name left here could show
    // up over the page below the tabs.
    APageControl->setToolTip(QString());
    APageControl->tabBar()->setToolTip(QString());
}

// AEditor is a reference to the caller's pointer and is passed on as such, so AddOutput can set
// it. Without an output object nothing is shown and the pointer stays as it was.
void TMainForm::AddOutputTab(const QString &ACaption, TWrenpad *&AEditor)
{
    TOutput *output = Output();
    if (!output)
        return;
    output->AddOutput(ACaption, AEditor);
    PanelOutput->show();
    SplitterHorizontal->show();
    // Lets the newly shown panel be laid out and painted before the caller goes on. User input is
    // held back so that no click or key starts another command meanwhile, but timers and other
    // events can still run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::RemoveWrenpadPointerFromDirectory(TWrenpad *AEditor)
{
    // The directory pane forgets the editor once it exists; until then no pane holds one.
    [AEditor]<class TForm>(TForm *AForm) {
        // Decided at compile time: the body is empty unless the form has a Directory() whose
        // result accepts this call. A null directory is passed over at run time.
        if constexpr (requires { AForm->Directory()->RemoveWrenpadPointer(AEditor); })
            if (auto *directory = AForm->Directory())
                directory->RemoveWrenpadPointer(AEditor);
    }(this);
}

// Gives the existing managers in column order, leaving out columns without one. The pointers do
// not own anything, so a list should not be kept past the removal of a column.
QList<TEditor *> TMainForm::Editors() const
{
    QList<TEditor *> editors;
    // The loop goes over addresses because unique_ptrs cannot be copied into an initializer list.
    for (const auto *editor : {&FEditor1, &FEditor2, &FEditor3})
        if (*editor)
            editors << editor->get();
    return editors;
}

QString TMainForm::GetNewFilename()
{
    const QString untitled = LanguageDataModule->GetConstant(QStringLiteral("Untitled"));
    for (;;) {
        // The counter is not turned back when a document closes, so numbers are not handed out
        // again. If it stands at 2 and Untitled3 is already open, 3 is skipped and the result is
        // Untitled4.
        ++FNumberOfNewEditor;
        const QString candidate = untitled + QString::number(FNumberOfNewEditor);
        bool used = false;
        for (TEditor *editor : Editors())
            for (int i = 0; i < editor->DocumentTabCount() && !used; ++i) {
                TsTabSheet *tab = editor->DocumentTab(i);
                used = tab->FEditor && TEditor::GetTabCaption(tab->Caption(), false) == candidate;
            }
        if (!used)
            return candidate;
    }
}

QList<QAction *> TMainForm::GetActionList()
{
    // An action's image is its "ImageIndex"; the properties image of the tools list shows as 86 in the
    // item editors' own image list.
    const auto imageOf = [](const QAction *AAction) {
        // A null action and one without the property both give -1, which the loop below takes as
        // having no image.
        const QVariant image = AAction ? AAction->property("ImageIndex") : QVariant();
        return image.isValid() ? image.toInt() : -1;
    };
    const int executeConfigureImage = imageOf(Action(QStringLiteral("ActionToolsExecuteConfigure")));
    QList<QAction *> copies;
    for (QAction *action : ActionList()) {
        const int imageIndex = imageOf(action);
        if (imageIndex == -1)
            continue;
        // The copies have no parent, so whoever receives the list has to delete them. Changing
        // their caption or hint leaves the window's own actions untouched.
        auto *copy = new QAction(action->objectName());
        copy->setObjectName(action->objectName());
        QString caption = action->text();
        // Removes the first accelerator mark, so "&Save" becomes "Save".
        if (const qsizetype amp = caption.indexOf(QLatin1Char('&')); amp >= 0)
            caption.remove(amp, 1);
        copy->setText(caption);
        QString hint = action->toolTip();
        // The shortcut is looked for as it appears in a hint, in brackets and in the platform's
        // notation, such as "(Ctrl+S)". An action without a shortcut searches for "()", which
        // ordinary hints do not contain.
        const QString shortcut =
            QLatin1Char('(') + action->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')');
        if (const qsizetype at = hint.indexOf(shortcut); at >= 0)
            hint.remove(at, shortcut.size());
        copy->setToolTip(hint);
        copy->setIcon(action->icon());
        // If the configure action has no image its value is -1, and nothing is replaced, since
        // actions with -1 were skipped above.
        copy->setProperty("ImageIndex", imageIndex == executeConfigureImage ? 86 : imageIndex);
        copy->setProperty("Tag", action->property("Tag"));
        copy->setData(action->data());
        copy->setProperty("Used", false);
        copies << copy;
    }
    return copies;
}

// A window without an active manager counts as busy, so a caller that gets false may use FEditor
// without testing it for null.
bool TMainForm::IsBusy() const
{
    return FProcessingEventHandler || !FEditor || FEditor->Processing();
}

// Columns count from 1. The request is ignored while the window is busy, for a number outside 1 to
// 3 and for a column without a manager.
void TMainForm::SetActiveEditorColumn(int AColumn)
{
    if (IsBusy())
        return;
    TEditor *editors[] = {FEditor1.get(), FEditor2.get(), FEditor3.get()};
    TMyPageControl *pageControls[] = {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3};
    // The range is tested first, so the array is not read with an index outside it.
    if (AColumn < 1 || AColumn > 3 || !editors[AColumn - 1])
        return;
    FEditor = editors[AColumn - 1];
    FPageControlEditor = pageControls[AColumn - 1];
    // The bookmark actions and the title bar follow the new column.
    SetBookmarks();
    SetTitleBarMenuCaptions();
    // While the timer is missing or stopped, the refresh of action states and menu images is left
    // out; the column itself has already changed.
    if (Timer && Timer->isActive()) {
        UpdateActionStates();
        AssignMenuImageLists();
    }
    // Hints show as tool tips when the status bar cannot take them.
    const TOptionsContainer *options = OptionsContainer();
    setProperty("ShowHint", !options->StatusBarVisible() || options->StatusBarShowHints());
}

void TMainForm::FocusChanged(QWidget *, QWidget *ANew)
{
    TMyPageControl *pageControls[] = {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3};
    for (int column = 0; column < 3; ++column)
        if (pageControls[column] && ANew && pageControls[column]->isAncestorOf(ANew)) {
            // Focus moving within the active column changes nothing, so the refresh in
            // SetActiveEditorColumn runs only when the focus enters another column. A null ANew,
            // as when the program loses the focus, leaves the active column as it is.
            if (pageControls[column] != FPageControlEditor)
                SetActiveEditorColumn(column + 1);
            return;
        }
}

void TMainForm::TimerTimer()
{
    // Another program's window being active leaves the files unchecked until the user comes back.
    if (QApplication::activeWindow() != this || !FEditor)
        return;
    // Reached only when the main window itself is active: a dialog of this program in front also
    // holds the check back, since activeWindow() is then the dialog. The call goes to the active
    // column's manager.
    FEditor->CheckFileDateTimes();
}
