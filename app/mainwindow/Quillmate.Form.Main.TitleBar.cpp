// The header strip below the system title bar: the document, favourite, encoding, highlighter and
// theme items, the selector combos that follow the active document, the pickers' anchoring, full
// screen, and the window's own caption context menu.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Dialog.Popup.Encoding.h"
#include "app/framework/Quillmate.Dialog.Popup.Files.h"
#include "app/framework/Quillmate.Dialog.Popup.Highlighter.h"
#include "app/framework/Quillmate.Dialog.Popup.HighlighterColor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Popup.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include "platform/Skins.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QCursor>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The styled look is on unless "-noskin" was given or the settings switch it off.
bool SkinActive()
{
    // SetTitleBarMenuCaptions and TitleBarPopupClosed read this together with IsFullScreen. With
    // the styled look on and the window not in full screen the strip's buttons serve as selectors,
    // otherwise the combos do.
    return SkinEngineActive();
}

// The icon theme's picture AName on the item, 16 pixels large, or AText where the theme has none.
void ShowTitleBarImage(QToolButton *AItem, const QString &AName, const QString &AText)
{
    const QIcon image = ThemeImage(AName);
    // Both branches set the tool button style, because the same item is drawn again later and may
    // change between picture and text. The old icon is cleared here so that none is left behind
    // the fallback text.
    if (image.isNull()) {
        AItem->setIcon(QIcon());
        AItem->setToolButtonStyle(Qt::ToolButtonTextOnly);
        AItem->setText(AText);
        return;
    }
    AItem->setIcon(image);
    AItem->setIconSize(QSize(16, 16));
    AItem->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

// Appends a button to the strip, so the order of the calls is the order from left to right. The
// strip must already have its layout.
QToolButton *TitleBarItem(QFrame *AStrip, const char *AName)
{
    auto *item = new QToolButton(AStrip);
    item->setObjectName(QString::fromLatin1(AName));
    item->setAutoRaise(true);
    item->setToolButtonStyle(Qt::ToolButtonTextOnly);
    AStrip->layout()->addWidget(item);
    return item;
}

// Each combo starts hidden, and SetTitleBarMenuCaptions decides when it shows. As with
// TitleBarItem, the panel needs its layout before the first call.
QComboBox *SelectorCombo(QFrame *APanel, const char *AName)
{
    auto *combo = new QComboBox(APanel);
    combo->setObjectName(QString::fromLatin1(AName));
    combo->hide();
    APanel->layout()->addWidget(combo);
    return combo;
}

// Selects the item whose text is ACaption, without telling the combo's change handler; a caption
// that is not among the items leaves the combo without selection.
void FollowCaption(QComboBox *ACombo, const QString &ACaption)
{
    // The blocker lives to the end of the function and so covers both index changes below.
    const QSignalBlocker blocker(ACombo);
    ACombo->setCurrentIndex(-1);
    ACombo->setCurrentIndex(ACombo->findText(ACaption, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

} // namespace

// Image 3 draws the filled star, any other number the hollow one. A null item is ignored, so this
// can be called before the strip is built.
void ShowTitleBarFavouriteImage(QToolButton *AItem, int AImage)
{
    if (AItem)
        ShowTitleBarImage(AItem, AImage == 3 ? QStringLiteral("starred") : QStringLiteral("non-starred"),
                          AImage == 3 ? QStringLiteral("\u2605") : QStringLiteral("\u2606"));
}

// Builds the strip once and puts it on top of the central widget. The central widget must exist by
// then. The menu bar and roll-out panels get the window's context menu only if they have been
// created before this runs.
void TMainForm::CreateTitleBar()
{
    TitleBar = new QFrame(centralWidget());
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    auto *layout = new QHBoxLayout(TitleBar);
    // With the horizontal policy ignored, the strip's own width does not count in the window's
    // layout. A long file name in one of the items would otherwise force the window to stay at
    // least that wide.
    TitleBar->setSizePolicy(QSizePolicy::Ignored, TitleBar->sizePolicy().verticalPolicy());
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    FTitleBarItemMenu = TitleBarItem(TitleBar, "TitleBarItemMenu");
    ShowTitleBarImage(FTitleBarItemMenu, QStringLiteral("format-justify-fill"), QStringLiteral("\u2261"));
    // The spacers are ordinary buttons that are disabled, so they take no clicks. They get their
    // fixed width further down.
    TitleBarItem(TitleBar, "TitleBarItemSpacing0")->setEnabled(false);
    FTitleBarItemCaption = TitleBarItem(TitleBar, "TitleBarItemCaption");
    TitleBarItem(TitleBar, "TitleBarItemSpacing1")->setEnabled(false);
    FTitleBarItemFilename = TitleBarItem(TitleBar, "TitleBarItemFilename");
    FTitleBarItemFavourite = TitleBarItem(TitleBar, "TitleBarItemFavourite");
    // This property is the item's state and not only its picture: 2 means the document is no
    // favourite, 3 that it is one. The click handler and the hint both read it, so it must change
    // together with the picture.
    FTitleBarItemFavourite->setProperty("ImageIndex", 2);
    ShowTitleBarFavouriteImage(FTitleBarItemFavourite, 2);
    // Enter and leave events of the item reach eventFilter this way, which moves the hints between
    // the tool tip and the status bar.
    FTitleBarItemFavourite->installEventFilter(this);
    connect(FTitleBarItemFavourite, &QToolButton::clicked, this, &TMainForm::TitleBarItemFavouriteClick);
    FTitleBarItemFavouriteList = TitleBarItem(TitleBar, "TitleBarItemFavouriteList");
    FTitleBarItemFavouriteList->setText(QStringLiteral("\u25BE"));
    TitleBarItem(TitleBar, "TitleBarItemSpacing2")->setEnabled(false);
    // The stretch takes the free width, so what is added before it keeps to the left, and the
    // items and the combo panel added after it sit at the right.
    layout->addStretch(1);
    FTitleBarItemEncoding = TitleBarItem(TitleBar, "TitleBarItemEncoding");
    FTitleBarItemHighlighter = TitleBarItem(TitleBar, "TitleBarItemHighlighter");
    FTitleBarItemEditorTheme = TitleBarItem(TitleBar, "TitleBarItemEditorTheme");
    TitleBarItem(TitleBar, "TitleBarItemSpacing3")->setEnabled(false);
    FTitleBarItemMagnifier = TitleBarItem(TitleBar, "TitleBarItemMagnifier");
    FTitleBarItemOptions = TitleBarItem(TitleBar, "TitleBarItemOptions");
    TitleBarItem(TitleBar, "TitleBarItemSpacing4")->setEnabled(false);
    // The spacers are found again by object name and the result is used at once, so this list must
    // match the names given above.
    for (const char *name : {"TitleBarItemSpacing0", "TitleBarItemSpacing1", "TitleBarItemSpacing2",
                             "TitleBarItemSpacing3", "TitleBarItemSpacing4"})
        TitleBar->findChild<QToolButton *>(QString::fromLatin1(name))->setFixedWidth(4);
    // The pickers exist once the actions do; a click before that does nothing.
    connect(FTitleBarItemEncoding, &QToolButton::clicked, this,
            [this] { ShowTitleBarPicker(FTitleBarItemEncoding, FPopupEncodingDialog); });
    // The lambda captures the window and not the picker, so the pointer is read at the moment of
    // the click. A picker created after this function has run is still found.
    connect(FTitleBarItemHighlighter, &QToolButton::clicked, this, [this] {
        ShowTitleBarPicker(FTitleBarItemHighlighter, FPopupHighlighterDialog);
    });
    connect(FTitleBarItemEditorTheme, &QToolButton::clicked, this, [this] {
        ShowTitleBarPicker(FTitleBarItemEditorTheme, FPopupHighlighterColorDialog);
    });
    connect(FTitleBarItemFilename, &QToolButton::clicked, this,
            [this] { ShowTitleBarPicker(FTitleBarItemFilename, FPopupFilesDialog); });

    // The panel holds the combos that stand in for the strip's buttons. It starts hidden, and
    // SetTitleBarMenuCaptions shows it only when at least one combo in it is wanted.
    PanelCombo = new QFrame(TitleBar);
    PanelCombo->setObjectName(QStringLiteral("PanelCombo"));
    auto *comboLayout = new QHBoxLayout(PanelCombo);
    comboLayout->setContentsMargins(0, 0, 0, 0);
    comboLayout->setSpacing(4);
    SelectorComboBoxEncoding = SelectorCombo(PanelCombo, "SelectorComboBoxEncoding");
    SelectorComboBoxHighlighter = SelectorCombo(PanelCombo, "SelectorComboBoxHighlighter");
    SelectorComboBoxHighlighterColor = SelectorCombo(PanelCombo, "SelectorComboBoxHighlighterColor");
    SkinSelector = SelectorCombo(PanelCombo, "SkinSelector");
    layout->addWidget(PanelCombo);
    PanelCombo->hide();
    // The combo's item index is its encoding-list index.
    connect(SelectorComboBoxEncoding, &QComboBox::activated, this, &TMainForm::SelectedEncodingClick);
    // The activated signal comes only from a choice the user makes, not from an index set by code.
    // Following the active document therefore does not apply the highlighter a second time.
    connect(SelectorComboBoxHighlighter, &QComboBox::activated, this,
            [this](int AIndex) { SelectedHighlighterClick(SelectorComboBoxHighlighter->itemText(AIndex)); });
    connect(SelectorComboBoxHighlighterColor, &QComboBox::activated, this, [this](int AIndex) {
        SelectedHighlighterColorClick(SelectorComboBoxHighlighterColor->itemText(AIndex));
    });

    // The menu is created empty here because the owners below connect to it.
    // CreateToolbarPopupMenu fills it, and until then a right click shows nothing.
    PopupMenuToolbar = new QMenu(this);
    PopupMenuToolbar->setObjectName(QStringLiteral("PopupMenuToolbar"));
    // The window's own menu: on the header strip, the menu bar and the roll-out menu.
    for (QWidget *owner : {static_cast<QWidget *>(TitleBar), static_cast<QWidget *>(PanelMenuBar),
                           static_cast<QWidget *>(PanelRollOutMenu)}) {
        if (!owner)
            continue;
        // With this policy Qt emits the signal instead of calling the widget's own context menu
        // handler. The position in the signal is relative to the owner, so the handler takes the
        // pointer's screen position instead.
        owner->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(owner, &QWidget::customContextMenuRequested, this, [this](const QPoint &) {
            if (!PopupMenuToolbar->isEmpty())
                PopupMenuToolbar->popup(QCursor::pos());
        });
    }

    // Index 0 places the strip above everything the central layout already holds.
    if (auto *outer = qobject_cast<QVBoxLayout *>(centralWidget()->layout()))
        outer->insertWidget(0, TitleBar);
}

void TMainForm::CreateToolbarPopupMenu()
{
    // The menu is built from nothing on each call. Without the clearing a second call would append
    // all entries again.
    PopupMenuToolbar->clear();
    auto add = [this](QMenu *AMenu, const char *AName) {
        // A name without an action is passed over, so the menu lacks that entry but the rest is
        // still built.
        if (QAction *action = Action(QString::fromLatin1(AName)))
            AMenu->addAction(action);
    };
    auto sub = [this](QMenu *AMenu, const char *AGroup) {
        QAction *group = Action(QString::fromLatin1(AGroup));
        // The title is the group action's text at this moment, so a later change of that text
        // needs a new build to show. A missing group action still gives a sub-menu, with an empty
        // title.
        QMenu *menu = AMenu->addMenu(group ? group->text() : QString());
        // The first six characters, "Action", are replaced: "ActionViewTitleBar" names the menu
        // "PopupMenuViewTitleBar".
        menu->setObjectName(QStringLiteral("PopupMenu") + QString::fromLatin1(AGroup).mid(6));
        return menu;
    };
    // The language items are filled by the language switch; the sub-menu stands first in any case.
    sub(PopupMenuToolbar, "ActionToolbarMenuLanguage");
    QMenu *layout = sub(PopupMenuToolbar, "ActionToolbarMenuLayout");
    for (const char *name : {"ActionToolbarMenuLayoutSingle", "ActionToolbarMenuLayoutTwoColumns",
                             "ActionToolbarMenuLayoutThreeColumns"})
        add(layout, name);
    QMenu *view = sub(PopupMenuToolbar, "ActionToolbarMenuView");
    for (const char *name :
         {"ActionViewDirectoryVisibility", "ActionViewMainMenu", "ActionViewMenuBar", "ActionViewOutput",
          "ActionViewRollOutMenu", "ActionViewSidebarMenu", "ActionViewSkinSelector", "ActionViewStatusBar"})
        add(view, name);
    QMenu *titleBar = sub(view, "ActionViewTitleBar");
    for (const char *name :
         {"ActionViewTitleBarApplicationName", "ActionViewEditorThemeSelection",
          "ActionViewEncodingSelection", "ActionViewTitleBarFavourite", "ActionViewTitleBarFavouriteList",
          "ActionViewTitleBarFilename", "ActionViewTitleBarFileList", "ActionViewHighlighterSelection",
          "ActionViewTitleBarMagnifier", "ActionViewTitleBarOptions"})
        add(titleBar, name);
    add(view, "ActionViewToolbar");
    PopupMenuToolbar->addSeparator();
    add(PopupMenuToolbar, "ActionToolsOptions");
    PopupMenuToolbar->addSeparator();
    for (const char *name :
         {"ActionHelpCheckForUpdates", "ActionHelpVisitHomepage", "ActionHelpSendFeedback"})
        add(PopupMenuToolbar, name);
    PopupMenuToolbar->addSeparator();
    add(PopupMenuToolbar, "ActionHelpAboutQuillmate");
    PopupMenuToolbar->addSeparator();
    add(PopupMenuToolbar, "ActionHelpLicense");
    PopupMenuToolbar->addSeparator();
    add(PopupMenuToolbar, "ActionFileExit");
}

bool TMainForm::IsFullScreen() const
{
    // Full screen here means maximized without a frame, not Qt's own full screen state. A
    // maximized window that still has its frame does not count.
    return (windowState() & Qt::WindowMaximized) && (windowFlags() & Qt::FramelessWindowHint);
}

// The direction depends on the maximized state alone: a maximized window goes back to its normal
// size with a frame, any other becomes maximized without one.
void TMainForm::ToggleFullScreen()
{
    const bool maximized = windowState() & Qt::WindowMaximized;
    // The geometry is saved only on the way in, since the maximized size would be useless for
    // coming back. The current geometry serves when Qt has no valid normal one.
    if (!maximized)
        FNormalGeometry = normalGeometry().isValid() ? normalGeometry() : geometry();
    // Changing the frame recreates the native window: keep it shown.
    const bool visible = isVisible();
    // Changing a window flag hides the window, which is why its visibility was read before this
    // line.
    setWindowFlag(Qt::FramelessWindowHint, !maximized);
    if (maximized) {
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        // There is no saved geometry if the window was already maximized before the first toggle.
        // The size is then left to the state change above.
        if (FNormalGeometry.isValid())
            setGeometry(FNormalGeometry);
    } else
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    // A window that was hidden before the toggle stays hidden.
    if (visible)
        show();
    // The events of the state change are handled before the captions are worked out. Other
    // handlers can run in here as well, so nothing read before this line is used after it.
    QCoreApplication::processEvents();
    SetTitleBarMenuCaptions();
}

// Brings every view of the document's encoding, highlighter and theme up to date. The order
// matters: visibility first, then the captions of the strip and the status bar, and the combos
// last, because they take two of their captions from the strip's items.
void TMainForm::SetTitleBarMenuCaptions()
{
    if (!PanelCombo)
        return;
    const TOptionsContainer *options = OptionsContainer();
    // With the styled look on and the window not in full screen this is false, and the three
    // document combos stay hidden whatever the options say. The skin selector follows its option
    // alone.
    const bool combos = !SkinActive() || IsFullScreen();
    SelectorComboBoxEncoding->setVisible(combos && options->ShowEncodingSelection());
    SelectorComboBoxHighlighter->setVisible(combos && options->ShowHighlighterSelection());
    SelectorComboBoxHighlighterColor->setVisible(combos && options->ShowHighlighterColorSelection());
    SkinSelector->setVisible(options->SkinSelectorVisible());
    // The test is made relative to the panel. While the panel is hidden, isVisible would be false
    // for every combo in it, and the panel could never come back.
    const bool comboPanel = SelectorComboBoxEncoding->isVisibleTo(PanelCombo) ||
                            SelectorComboBoxHighlighter->isVisibleTo(PanelCombo) ||
                            SelectorComboBoxHighlighterColor->isVisibleTo(PanelCombo) ||
                            SkinSelector->isVisibleTo(PanelCombo);
    PanelCombo->setVisible(comboPanel);
    // Without an editor the visibility above is settled, but the captions keep what they showed
    // last.
    if (!FEditor)
        return;

    if (TWrenpad *editor = FEditor->GetActiveEditor()) {
        const int S = FStatusBarPanelSpacing;
        // The strip's item takes the caption in any case, because the combos read it from there
        // later. The status bar button is optional, and when its option is off it is emptied and
        // narrowed to width 0 instead of being hidden.
        auto mirror = [S](QToolButton *AItem, QToolButton *AButton, const QString &ACaption, bool AShown) {
            AItem->setText(ACaption);
            if (!AButton)
                return;
            AButton->setText(AShown ? ACaption : QString());
            // The width is measured in the button's own font: a caption of 60 pixels with a
            // spacing of 10 gives a button of 70.
            AButton->setFixedWidth(AShown ? QFontMetrics(AButton->font()).horizontalAdvance(ACaption) + S
                                          : 0);
        };
        mirror(FTitleBarItemEncoding, SpeedButtonStatusBarEncoding,
               GetEncodingDisplayName(editor->Lines()->Encoding()), options->StatusBarShowEncoding());
        TWrenpadHighlighter &highlighter = editor->HighlighterDefinition();
        mirror(FTitleBarItemHighlighter, SpeedButtonStatusBarHighlighter, highlighter.Name(),
               options->StatusBarShowHighlighter());
        mirror(FTitleBarItemEditorTheme, SpeedButtonStatusBarEditorTheme, highlighter.Colors().Name(),
               options->StatusBarShowEditorTheme());
    }
    if (comboPanel) {
        // The combos follow the document without changing it: their change handlers stay silent.
        if (SelectorComboBoxEncoding->count() != EncodingListCount())
            FillEncodingComboBox(SelectorComboBoxEncoding);
        // The definitions and themes there are, built in and in the user's folders.
        if (SelectorComboBoxHighlighter->count() == 0) {
            // Adding the first items to an empty combo makes item 0 current, and the blocker keeps
            // that from being signalled. The list is read only while the combo is empty, so later
            // refreshes keep the items it has.
            const QSignalBlocker blocker(SelectorComboBoxHighlighter);
            SelectorComboBoxHighlighter->addItems(LanguageDataModule->GetHighlighters());
        }
        if (SelectorComboBoxHighlighterColor->count() == 0) {
            const QSignalBlocker blocker(SelectorComboBoxHighlighterColor);
            SelectorComboBoxHighlighterColor->addItems(LanguageDataModule->GetHighlighterColors());
        }
        // A negative list index, for an encoding that is not in the list, is raised to 0 and
        // selects the first entry. Without an active editor the ANSI encoding is looked up.
        FollowCaption(SelectorComboBoxEncoding,
                      EncodingListName(std::max(0, EncodingListIndexOf(GetActiveEncoding()))));
        // The item's text was set by the mirror step above, so combo and strip show the same name.
        // Without an active editor it is still the last document's.
        FollowCaption(SelectorComboBoxHighlighter, FTitleBarItemHighlighter->text());
        FollowCaption(SelectorComboBoxHighlighterColor, FTitleBarItemEditorTheme->text());
    }
}

void TMainForm::SelectedHighlighterClick(const QString &AName)
{
    if (!FEditor || AName.isEmpty())
        return;
    // The split view shows the same document: both take the definition; a faulty one is reported
    // and the previous stays.
    for (TWrenpad *editor : {FEditor->GetActiveEditor(), FEditor->GetActiveSplitEditor()})
        if (editor && editor->HighlighterDefinition().Name() != AName) {
            // The exception is caught separately for each editor, so a failure in the first does
            // not keep the second from its turn. An editor that already has the definition was
            // skipped by the name test.
            try {
                SetHighlighter(editor, AName, false);
            } catch (const std::exception &AError) {
                ShowError(QString::fromUtf8(AError.what()));
            }
        }
    // This runs after a failure too. The combo then shows the name the user picked, and the
    // refresh sets it back to the definition in force.
    SetTitleBarMenuCaptions();
    SetStatusBarOptions();
}

void TMainForm::SelectedHighlighterColorClick(const QString &AName)
{
    if (!FEditor || AName.isEmpty())
        return;
    for (TWrenpad *editor : {FEditor->GetActiveEditor(), FEditor->GetActiveSplitEditor()})
        if (editor && editor->HighlighterDefinition().Colors().Name() != AName) {
            // As with the highlighters, each editor is tried on its own, and a failure in one
            // leaves the other to be handled.
            try {
                SetHighlighterColors(editor, AName, false);
            } catch (const std::exception &AError) {
                ShowError(QString::fromUtf8(AError.what()));
            }
            // The text is painted on the viewport, so the repaint is asked for there and not on
            // the editor itself.
            editor->viewport()->update();
        }
    // The hex views follow their editors' new colours.
    TEditor::SetHexEditorColors(FEditor->GetActiveEditor(), dynamic_cast<THexEditor *>(FEditor->GetActiveHexEditor()));
    TEditor::SetHexEditorColors(FEditor->GetActiveSplitEditor(),
                                dynamic_cast<THexEditor *>(FEditor->GetActiveSplitHexEditor()));
    SetTitleBarMenuCaptions();
    SetStatusBarOptions();
}

void TMainForm::UpdateFavouriteItemHint()
{
    if (!FTitleBarItemFavourite)
        return;
    QString hint;
    // The hint names what a click would do, not the present state. State 2 offers adding, together
    // with the action's shortcut, and any other state offers removing.
    if (FTitleBarItemFavourite->property("ImageIndex").toInt() == 2) {
        if (ActionFileAddToFavourites)
            hint = ActionFileAddToFavourites->text() + QStringLiteral(" (") +
                   ActionFileAddToFavourites->shortcut().toString(QKeySequence::NativeText) +
                   QLatin1Char(')');
    } else if (ActionFileRemoveFromFavourites)
        hint = ActionFileRemoveFromFavourites->text();
    // Menu texts mark their access key with an ampersand, which a tool tip should not show: "&Add"
    // becomes "Add".
    hint.remove(QLatin1Char('&'));
    FTitleBarItemFavourite->setToolTip(hint);
}

void TMainForm::TitleBarItemFavouriteClick()
{
    // The stored state chooses the action. Triggering it runs directly connected handlers before
    // the call returns, so the list can be read again right afterwards.
    if (FTitleBarItemFavourite->property("ImageIndex").toInt() == 2) {
        if (ActionFileAddToFavourites)
            ActionFileAddToFavourites->trigger();
    } else if (ActionFileRemoveFromFavourites)
        ActionFileRemoveFromFavourites->trigger();
    // The picture shows what the list holds after the action, so a refused add shows no favourite.
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    // The file name is read after the action, so the state belongs to the document that is active
    // now. No editor or an empty name counts as no favourite.
    const QString filename = editor ? editor->FullFilename() : QString();
    const int image = !filename.isEmpty() && OptionsContainer()->FavouriteFileStrings().contains(filename) ? 3 : 2;
    // The number goes to the item and to the window alike. It must be stored before the hint is
    // updated at the end, because the hint is chosen by it.
    FTitleBarItemFavourite->setProperty("ImageIndex", image);
    setProperty("TitleBarFavouriteImage", image);
    ShowTitleBarFavouriteImage(FTitleBarItemFavourite, image);
    UpdateFavouriteItemHint();
}

void TMainForm::TitleBarItemFavouriteMouseEnter()
{
    // The item's hint shows as a tool tip, not in the status bar.
    FStatusBarShowHints = false;
    setProperty("ShowHint", true);
}

void TMainForm::TitleBarItemFavouriteMouseLeave()
{
    // Undoes what entering the item did: tool tips are on again only if the options do not send
    // hints to the status bar. With that option set, ShowHint becomes false.
    setProperty("ShowHint", !OptionsContainer()->StatusBarShowHints());
    FStatusBarShowHints = true;
}

QStringList TMainForm::GetOpenTabFiles() const
{
    QStringList files;
    if (!FEditor)
        return files;
    // Each tab gives exactly one entry, in tab order, so a position in the list is also the tab's
    // index. Two tabs with the same file give the name twice.
    for (int i = 0; i < FEditor->DocumentTabCount(); ++i) {
        TsTabSheet *tab = FEditor->DocumentTab(i);
        // The first name that is not empty wins: the editor's file, then the image's file, then
        // the tab's caption. A new document without a file is therefore listed by its caption.
        const QString name = tab->FEditor && !tab->FEditor->FullFilename().isEmpty()
                                 ? tab->FEditor->FullFilename()
                             : !tab->FBitmap32Filename.isEmpty() ? tab->FBitmap32Filename
                                                                 : tab->Caption();
        files << name;
    }
    return files;
}

TEncoding *TMainForm::GetActiveEncoding() const
{
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    // Without an active editor callers still get an encoding, the ANSI one, and need no null test
    // for that case.
    return editor ? editor->Lines()->Encoding() : TEncoding::ANSI();
}

QPoint TMainForm::GetTitleBarItemPopupPoint(QToolButton *AItem) const
{
    if (!AItem)
        return {};
    // The point is the item's lower left corner on the screen, so the picker opens directly below
    // it.
    QPoint point = AItem->mapToGlobal(QPoint(0, AItem->height()));
    // An item partly off the left edge, at x = -12 for example, gives 0, so the picker does not
    // start outside. A null item gave the point (0, 0) above.
    return QPoint(std::max(0, point.x()), std::max(0, point.y()));
}

void TMainForm::TitleBarPopupClosed(QToolButton *AItem, QComboBox *ACombo, bool ASkipMenuShowing)
{
    // The anchor is the control the user sees as the selector: the combo if it is showing and the
    // combos are in use, otherwise the strip's item.
    QWidget *anchor = !ACombo || !ACombo->isVisible() || (SkinActive() && !IsFullScreen())
                          ? static_cast<QWidget *>(AItem)
                          : static_cast<QWidget *>(ACombo);
    if (!anchor)
        return;
    // The rectangle is in screen coordinates because it is compared with the pointer's position on
    // the screen. Passing true for ASkipMenuShowing leaves the mark false wherever the pointer is.
    const QRect rect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    // A click on the anchor itself closed the picker: that click must not open it again.
    anchor->setProperty("SkipMenuShowing", !ASkipMenuShowing && rect.contains(QCursor::pos()));
    // The time limits how long the mark counts. ShowTitleBarPicker compares it with the time of
    // the next click.
    anchor->setProperty("SkipMenuShowingAt", QDateTime::currentMSecsSinceEpoch());
    if (TitleBar)
        TitleBar->update();
}

// Opens a picker without looking at the SkipMenuShowing mark, which only ShowTitleBarPicker uses
// up. With no picker given, the item decides which one is meant, and an item without a picker of
// its own opens nothing.
void TMainForm::OpenTitleBarPicker(QToolButton *AItem, TPopupListDialog *APicker)
{
    if (!APicker)
        APicker = AItem == FTitleBarItemEncoding      ? static_cast<TPopupListDialog *>(FPopupEncodingDialog)
                  : AItem == FTitleBarItemHighlighter ? static_cast<TPopupListDialog *>(FPopupHighlighterDialog)
                  : AItem == FTitleBarItemEditorTheme ? static_cast<TPopupListDialog *>(FPopupHighlighterColorDialog)
                  : AItem == FTitleBarItemFilename    ? static_cast<TPopupListDialog *>(FPopupFilesDialog)
                                                      : nullptr;
    // An item that is held down is about to send its own click, which opens the picker itself. One
    // that is already showing is left alone.
    if (!AItem || !APicker || AItem->isDown() || APicker->isVisible())
        return;
    // Below its item while the item shows, else at the pointer's column just below the window's top.
    const QPoint point = AItem->isVisible() ? GetTitleBarItemPopupPoint(AItem)
                                            : QPoint(QCursor::pos().x(), mapToGlobal(QPoint(0, 0)).y() + 10);
    TFormPopupMenu menu;
    menu.SetForm(APicker);
    menu.SetSkinProvider(this);
    menu.Popup(point.x(), point.y());
}

void TMainForm::ShowTitleBarPicker(QToolButton *AItem, TPopupListDialog *APicker)
{
    if (!AItem || !APicker)
        return;
    // The click that closed the item's own picker does not open it again.
    if (AItem->property("SkipMenuShowing").toBool()) {
        // The mark is used up whether or not it is still fresh, so it can hold back one click at
        // most.
        AItem->setProperty("SkipMenuShowing", false);
        // A picker closed from the keyboard while the pointer is over the item sets the mark as
        // well, but no click follows at once. A click 100 ms after the closing is dropped, one
        // after 800 ms opens the picker.
        if (QDateTime::currentMSecsSinceEpoch() - AItem->property("SkipMenuShowingAt").toLongLong() < 500)
            return;
    }
    if (APicker->isVisible())
        return;
    const QPoint point = GetTitleBarItemPopupPoint(AItem);
    TFormPopupMenu menu;
    menu.SetForm(APicker);
    menu.SetSkinProvider(this);
    menu.Popup(point.x(), point.y());
}

void TMainForm::BeginSkinUpdate()
{
    // This is a plain switch and does not count: with nested pairs the first EndSkinUpdate already
    // turns painting on again.
    setUpdatesEnabled(false);
}

void TMainForm::EndSkinUpdate()
{
    setUpdatesEnabled(true);
    // The window is painted at once instead of in the next turn of the event loop.
    repaint();
}

bool TMainForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The column splitters see each event first, and one they have handled goes no further.
    if (ColumnSplitterEvent(AWatched, AEvent))
        return true;
    // Enter and leave only change where hints are shown. The event still goes on to the button,
    // which needs it for its own highlighting.
    if (AWatched == FTitleBarItemFavourite) {
        if (AEvent->type() == QEvent::Enter)
            TitleBarItemFavouriteMouseEnter();
        else if (AEvent->type() == QEvent::Leave)
            TitleBarItemFavouriteMouseLeave();
    } else if (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::MouseButtonDblClick) {
        // The column strips: a press anywhere on a strip makes its column active first.
        for (int column = 1; column <= 3; ++column) {
            TMyPageControl *pageControl = column == 1   ? FPageControlEditor1
                                          : column == 2 ? FPageControlEditor2
                                                        : FPageControlEditor3;
            // The strip is the page control's tab bar, so events from the page itself do not
            // match. A column without a page control is passed over.
            if (pageControl && AWatched == pageControl->tabBar()) {
                auto *mouse = static_cast<QMouseEvent *>(AEvent);
                // A double click arrives after an ordinary press and release, so the column has
                // already been made active by the press branch.
                if (AEvent->type() == QEvent::MouseButtonDblClick)
                    PageControlEditorDblClick(column);
                else if (mouse->button() == Qt::MiddleButton) {
                    // A middle press ends here: returning true keeps it from the tab bar. Presses
                    // of the other buttons are handled below and then go on, so the tab bar can
                    // still select the tab.
                    PageControlEditorMouseDown(column, mouse->button(), mouse->position().toPoint());
                    return true;
                } else
                    PageControlEditorMouseDown(column, mouse->button(), mouse->position().toPoint());
            }
        }
    }
    return QMainWindow::eventFilter(AWatched, AEvent);
}
