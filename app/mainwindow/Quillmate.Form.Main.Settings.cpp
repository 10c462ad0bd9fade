// Pushing the settings into the window: skin, bars, panes, the status-bar layout, opacity, drops,
// the clipboard monitor and the polling timer, in one fixed order.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Directory.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Quorrel.Control.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "platform/Graphics.h"
#include "platform/Skins.h"
#include "app/services/Quillmate.Form.AIChat.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrant.ClipboardMonitor.h"
#include "app/framework/Vimbrel.FileUtils.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSizeGrip>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Restores the cursor and empties the hint however the settings run ends.
class TApplyGuard
{
public:
    // Qt keeps override cursors on a stack, so the one pushed here must be popped exactly once;
    // the destructor does that. AHint may be null.
    explicit TApplyGuard(QLabel *AHint) : FHint(AHint) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TApplyGuard()
    {
        if (FHint)
            FHint->clear();
        QApplication::restoreOverrideCursor();
    }
    // A copy would run the destructor a second time and pop a cursor that this run did not push.
    TApplyGuard(const TApplyGuard &) = delete;
    TApplyGuard &operator=(const TApplyGuard &) = delete;

private:
    // Borrowed, not owned: the label has to outlive the guard.
    QLabel *FHint;
};

// A colour setting's name for a style sheet; a text that names no colour gives AFallback.
QString SettingsColorName(const QString &AText, const QColor &AFallback)
{
    // Bad text can show itself in two ways, as an exception from the parsing or as an invalid
    // colour, and both end in AFallback. QColor::name() writes "#rrggbb", so an alpha part does
    // not reach the style sheet.
    try {
        const QColor color = ColorToQColor(JSONTextToColor(AText), QApplication::palette());
        return color.isValid() ? color.name() : AFallback.name();
    } catch (const std::exception &) {
        return AFallback.name();
    }
}

} // namespace

// Can be run again whenever settings change: the steps set absolute states, and what must exist
// once, such as the clipboard monitor, is made behind a null check. The order matters, because
// several steps read fields, properties or layouts that an earlier one has set.
void TMainForm::ApplyWindowSettings()
{
    // Declared first so that it outlives the other locals and covers the whole run, an exception
    // included.
    const TApplyGuard guard(LabelStatusBarHint);
    TOptionsContainer *options = OptionsContainer();

    // These come before the status-bar steps: the spacing is added into the width of the modified
    // field further down.
    FStatusBarImage16Width = TOptionsContainer::ScaleInt(16 + 4, this);
    FStatusBarPanelSpacing = TOptionsContainer::ScaleInt(12, this);
    FStatusBarPanelDefaultWidth = TOptionsContainer::ScaleInt(88, this);

    // Runs ahead of the other steps because it switches the skin engine on or off, and the title
    // bar and the size grip later ask SkinEngineActive() for the result.
    SetSkinOptions();

    // Changing the stay-on-top flag recreates the native window, so it changes only when it must.
    const bool stayOnTop = options->StayOnTop();
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != stayOnTop) {
        // setWindowFlag() hides a visible window, so the visibility is read before the call and
        // the window shown again after it. A window that was still hidden stays hidden.
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
        if (visible)
            show();
    }

    // The toolbar, the menu bar and the roll-out menu each set the image size of the same popup
    // menus, so the last visible one decides. With a large-icon toolbar (32) and a visible
    // roll-out menu (16), the menus end at 16.
    SetToolbarOptions();
    SetMenuBarOptions();
    SetMenuFont();
    SetDirectoryOptions();
    SetRollOutMenuOptions();
    ApplySidebarMenuSettings();

    for (TMyPageControl *pageControl : {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3})
        TEditor::ApplyDocumentTabSizes(pageControl);

    // Docks the output pane before the status bar is placed. If the bar then moves under the
    // editors it is appended to the content column, and so lands below the pane.
    SetOutputOptions();
    // The field is made wide enough for the longer of its two texts, so that it need not change
    // width when the text switches. With texts of 60 and 50 pixels and a spacing of 12 it becomes
    // 72.
    if (LabelStatusBarModifiedInfo) {
        const QFontMetrics metrics(LabelStatusBarModifiedInfo->font());
        FStatusBarModifiedInfoWidth =
            std::max(metrics.horizontalAdvance(LanguageDataModule->GetConstant(QStringLiteral("AutoSave"))),
                     metrics.horizontalAdvance(LanguageDataModule->GetConstant(QStringLiteral("Modified")))) +
            FStatusBarPanelSpacing;
    }
    // Needs the widths computed above, since it ends by refreshing the bar for the active editor.
    SetStatusBarOptions();
    SetTitleBarOptions();

    setAcceptDrops(options->DropFiles());
    // Made on the first run and owned by the window as its parent; later runs only switch it on or
    // off. The handler captures the window, which is sound because the monitor is destroyed with
    // it.
    if (!FClipboardMonitor) {
        FClipboardMonitor = new TMyClipboardMonitor(this);
        FClipboardMonitor->OnChange = [this](QObject *) { ClipboardMonitorChange(); };
    }
    FClipboardMonitorEnabled = options->ClipboardHistoryEnabled();
    FClipboardMonitor->SetEnabled(FClipboardMonitorEnabled);
    // A negative count is taken as 0, which empties the history. Entries are dropped from the end
    // of the list: with 25 held and a limit of 10, the last 15 go.
    const int historyCount = std::max(0, options->ClipboardHistoryItemsCount());
    while (FClipboardHistoryItems.size() > historyCount)
        FClipboardHistoryItems.removeLast();

    // The property is the inverse of the setting: it is true when hints do not go to the status
    // bar.
    setProperty("ShowHint", !options->StatusBarShowHints());
    // Comes after the output pane is docked, because the horizontal splitter is fixed in width or
    // in height according to the side it now stands on.
    SetSplitterSizes();

    // The language file's action hints and keys, then the user's override file over them.
    // The language the window shows: without a settings file it can differ from the setting.
    TranslateActions(this, QStringLiteral(".lng"), AppliedLanguage(), options->StatusBarShowHints());
    TranslateActions(this, QStringLiteral(".override"), AppliedLanguage(), options->StatusBarShowHints());

    // The desktop's "open with" entry, added or removed, in the language just applied.
    SetShellContextMenuEntry();

    // The sort actions show the stored order.
    const char *const sortActions[] = {"ActionFileSortFilesByNone", "ActionFileSortFilesByDateTime",
                                       "ActionFileSortFilesByName", "ActionFileSortFilesByPath"};
    // The position in the array is the stored value: 0 none, 1 date and time, 2 name, 3 path.
    // Reordering the names would tick the wrong action. A stored value outside 0 to 3 matches none
    // of them, and an action that is not found is skipped.
    for (int i = 0; i < 4; ++i)
        if (QAction *action = Action(QString::fromLatin1(sortActions[i])))
            action->setChecked(options->SortFilesBy() == i);

    // A QTimer with an interval of 0 fires on every pass of the event loop, so a zero or negative
    // setting is raised to 1 millisecond.
    if (Timer) {
        Timer->stop();
        Timer->setInterval(std::max(1, options->FilePollingInterval()));
    }
    SetAIChatPlacement();
    // Without a settings file the two indexes keep the values they have. With one, a missing entry
    // reads as -1.
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        FTranslateLeftIndex = ini.ReadInteger(QStringLiteral("Translate"), QStringLiteral("LeftIndex"), -1);
        FTranslateRightIndex = ini.ReadInteger(QStringLiteral("Translate"), QStringLiteral("RightIndex"), -1);
    }
    // Last, so that the refresh for the active page meets the finished settings.
    ActivePageChanged();
}

// Builds the rules from the current settings and palette and returns them without applying them;
// SetSkinOptions and RestyleForPalette do that. While the skin engine draws, it also hands the
// extra sections to the skin manager, so a call is not free of side effects. The result is empty
// when the engine is off and the scroll bars keep their default sizes with arrows shown.
QString TMainForm::SkinStyleSheet()
{
    TOptionsContainer *options = OptionsContainer();
    TsSkinManager *skins = SkinManager();
    const bool skin = SkinEngineActive();
    QString sheet;
    if (skin) {
        const QPalette palette = QApplication::palette();
        // True takes both highlight colours from the palette. Otherwise the stored texts are used,
        // with the same palette colours standing in for a text that cannot be read.
        const bool own = options->HighlightActiveTabUseSkinColors();
        const QString background = own ? palette.color(QPalette::Highlight).name()
                                       : SettingsColorName(options->HighlightActiveTabBackgroundColor(),
                                                           palette.color(QPalette::Highlight));
        const QString foreground = own ? palette.color(QPalette::HighlightedText).name()
                                       : SettingsColorName(options->HighlightActiveTabForegroundColor(),
                                                           palette.color(QPalette::HighlightedText));
        // %1, the background, is used twice, for the panel and for the splitter handle, so that
        // the two match; %2 is the text colour of the tab.
        sheet = QStringLiteral("[skinSection=\"HLPANEL\"] { background: %1; }\n"
                               "[skinSection=\"HLTAB\"] { color: %2; }\n"
                               "[skinSection=\"PANEL_LOW\"] { background: palette(midlight); }\n"
                               "QSplitter[skinSection=\"HLSPLITTER\"]::handle { background: %1; }\n")
                    .arg(background, foreground);
        // The section builder gets the skin's own colours in the info record and the stored
        // highlight texts beside it, with the flag that tells which of the two is wanted.
        TSkinInfo info;
        info.Active = true;
        info.Name = skins->SkinName();
        info.HighlightColor = QColorToColor(skins->GlobalColor());
        info.HighlightFontColor = QColorToColor(skins->CurrentPalette().color(QPalette::HighlightedText));
        skins->SetCommonSections(GetExtraSkinSections(info, own, options->HighlightActiveTabBackgroundColor(),
                                                      options->HighlightActiveTabForegroundColor()));
    }
    // Scroll bars: no arrow buttons, the style's own or a size of their own; the same for the width.
    if (!options->ArrowButtonsVisible())
        sheet += QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; }\n");
    else if (!options->ArrowButtonsDefaultSize())
        sheet += QStringLiteral("QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: %1px; }\n"
                                "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: %1px; }\n")
                     .arg(std::max(0, options->ArrowButtonsSize()));
    // The width of a vertical bar and the height of a horizontal one come from the same number: a
    // setting of 12 gives 12px for both. The minimum is 1, so a bad value cannot make the bars
    // vanish, whereas the arrow buttons above may go down to 0.
    if (!options->ScrollBarDefaultSize())
        sheet += QStringLiteral("QScrollBar:vertical { width: %1px; }\nQScrollBar:horizontal { height: %1px; }\n")
                     .arg(std::max(1, options->ScrollBarSize()));
    return sheet;
}

// Brings the sheet in line with a changed palette, as the rules hold colour names worked out from
// the palette at the time they were built.
void TMainForm::RestyleForPalette()
{
    // Cleared before the early returns; left set, it would go on saying that a restyle is waiting.
    FRestyleQueued = false;
    // Restyling every child is costly: not when the sheet was set after the last palette (at the
    // start, the palettes come before the sheet).
    if (!centralWidget() || !FPaletteChangedSinceSheet)
        return;
    // Built anew instead of reusing FSkinStyleSheet, whose colours belong to the earlier palette.
    const QString sheet = SkinStyleSheet();
    // With no rules before and none now there is nothing to resolve again. If only the new sheet
    // is empty the code goes on, so that the old rules are taken off.
    if (sheet.isEmpty() && FSkinStyleSheet.isEmpty())
        return;
    // FSkinStyleSheet must mirror what the central widget carries, because SetSkinOptions compares
    // against it to decide whether to restyle.
    FSkinStyleSheet = sheet;
    FPaletteChangedSinceSheet = false;
    // The same rules again would keep what they resolved: the sheet is taken off and put back.
    centralWidget()->setStyleSheet(QString());
    centralWidget()->setStyleSheet(sheet);
}

// Sets the opacity, the skin engine, the palette and the sheet in that order, each of the last
// three depending on the one before. It leaves FSkinStyleSheet and FPaletteChangedSinceSheet
// matching the sheet in force, which lets a later RestyleForPalette return early.
void TMainForm::SetSkinOptions()
{
    TOptionsContainer *options = OptionsContainer();
    // Out-of-range values in the settings file are held to the valid range.
    const int alpha = std::clamp(options->AlphaBlendValue(), 0, 255);
    // Maps 0 to 255 onto Qt's 0.0 to 1.0: 204 gives 0.8, and a stored 300 is first held to 255 and
    // gives 1.0.
    setWindowOpacity(alpha == 255 ? 1.0 : alpha / 255.0);

    // The skin sections are style-sheet rules on the widgets' "skinSection" property; the highlight
    // colours are the style's own or the chosen ones.
    // The skin engine on or off by the setting (never under "-noskin"); skin-section rules only while
    // it draws.
    TsSkinManager *skins = SkinManager();
    if (skins) {
        // The suppression is set first, so that SetActive() already meets it.
        skins->SetSuppressed(!AppParams.SkinActive);
        skins->SetActive(options->EnableSkinEngine());
    }
    // Asked only after the two calls above, as they can change the answer.
    const bool skin = SkinEngineActive();
    // The windows take a new application palette by an event posted to each; they take it now,
    // before the sheet, whose rules resolve their colours against it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::ApplicationPaletteChange);
    // The window's palette before the sheet, likewise.
    if (!skin) {
        // Works on a copy of the window's palette and replaces the Window role alone, so other
        // colours set on the window survive.
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
        setPalette(palette);
    }
    const QString sheet = SkinStyleSheet();
    // Restyling every child is costly and visible: only when the rules changed.
    if (sheet != FSkinStyleSheet) {
        FSkinStyleSheet = sheet;
        // The new sheet was resolved against the palette just delivered, so a restyle that is
        // still queued has nothing left to do.
        FPaletteChangedSinceSheet = false;
        centralWidget()->setStyleSheet(sheet);
    }
    setProperty("ShowButtonFocusRect", options->ShowButtonFocusRect());
    setProperty("UseButtonColors", options->UseButtonColors());
    setProperty("UseCardGroupBoxStyle", options->UseCardGroupBoxStyle());
    // The icon gives way when the title bar shows the menu.
    setProperty("TitleBarShowIcon", options->TitleBarShowIcon() && !options->TitleBarShowMenu());
}

// Lays out the ribbon-like menu bar: images, heights, skin sections, tab rules and font. A hidden
// bar is left as it is after the visibility is set, so its other settings are applied by the first
// run that finds it visible.
void TMainForm::SetMenuBarOptions()
{
    TOptionsContainer *options = OptionsContainer();
    if (!PanelMenuBar)
        return;
    PanelMenuBar->setVisible(options->MenuBarVisible());
    if (!options->MenuBarVisible() || !PageControlMenuBar)
        return;
    const bool small = options->MenuBarIconSizeSmall();
    SetPopupMenuImages(small ? 16 : 32);
    // The same bars are kept in two lists because SetBarImages takes plain widgets and
    // ApplyMenuBarSettings takes the button-bar type.
    QList<QWidget *> bars;
    QList<TQuorrel *> buttonBars;
    for (const char *name : {"ButtonBarFile", "ButtonBarEdit", "ButtonBarSearch", "ButtonBarView", "ButtonBarTools",
                             "ButtonBarHelp"})
        if (TQuorrel *bar = PageControlMenuBar->findChild<TQuorrel *>(QString::fromLatin1(name))) {
            bars << bar;
            buttonBars << bar;
        }
    SetBarImages(bars, small);
    for (QWidget *strip : PageControlMenuBar->findChildren<QWidget *>(QStringLiteral("HighlightStrip")))
        strip->setVisible(options->HighlightActiveTabMenuBar());

    // Small icons take 8 off both heights, and the panel stays 3 higher than the page control
    // before scaling. Reflected with small icons gives 97 - 8 = 89 and 94 - 8 = 86.
    const int reduce = small ? 8 : 0;
    PanelMenuBar->setFixedHeight(TOptionsContainer::ScaleInt((options->MenuBarReflected() ? 97 : 85) - reduce, this));
    PageControlMenuBar->setFixedHeight(
        TOptionsContainer::ScaleInt((options->MenuBarReflected() ? 94 : 82) - reduce, this));

    const bool simple = options->SimplePageControlMenuBar();
    const bool skin = AppParams.SkinActive;
    // Tab 0 is the menu tab. It is hidden instead of removed, so the indexes of the other tabs do
    // not shift.
    PageControlMenuBar->setTabVisible(0, options->MenuBarTabsShowMenu());
    // Without a skin the section name is empty, which overwrites a name left by an earlier run.
    const auto section = [skin](const char *AName) { return skin ? QString::fromLatin1(AName) : QString(); };
    PageControlMenuBar->setProperty("skinSection", section(simple ? "TRANSPARENT" : "RIBBONPAGE"));
    PageControlMenuBar->setProperty("TabSkinSection", section(simple ? "TRANSPARENT" : "RIBBONTAB"));
    PageControlMenuBar->setProperty("MenuTabSkinSection",
                                    section(options->MenuBarTabsShowMenu() ? "MENUBTN" : "RIBBONTAB"));
    PageControlMenuBar->setProperty("PageMargins", skin ? -4 : 0);
    // Enlarging is dropped for the simple look and when the active tab is highlighted. The
    // property is read back while the sheet is built below, so it has to be set first.
    PageControlMenuBar->setProperty("EnlargeActiveTab", options->MenuBarEnlargeActiveTab() && !simple &&
                                                            !options->HighlightActiveTabMenuBar());
    // %5 and %6 are whole optional rules, empty when not wanted. The enlarged look comes from
    // pushing the unselected tabs down by 2 pixels, not from growing the selected one.
    const QString sheet =
        QStringLiteral("QTabBar::tab { min-height: %1px; margin-left: %2px; padding-left: %3px; padding-right: %3px; "
                       "margin-right: %4px; }%5%6")
            .arg(TOptionsContainer::ScaleInt(options->MenubarTabHeight(), this))
            .arg(TOptionsContainer::ScaleInt(options->MenubarTabMargin(), this))
            .arg(TOptionsContainer::ScaleInt(options->MenubarTabPadding(), this))
            .arg(TOptionsContainer::ScaleInt(options->MenubarTabSpacing(), this))
            .arg(options->MenuBarTabsBoldActiveTab() ? QStringLiteral(" QTabBar::tab:selected { font-weight: bold; }")
                                                     : QString())
            .arg(skin ? QStringLiteral(" QTabWidget::pane { margin: -4px; }") : QString()) +
        (PageControlMenuBar->property("EnlargeActiveTab").toBool()
             ? QStringLiteral(" QTabBar::tab:!selected { margin-top: 2px; }")
             : QString());
    // Setting a sheet restyles the page control and its children even when the text is the same,
    // hence the comparison.
    if (PageControlMenuBar->styleSheet() != sheet)
        PageControlMenuBar->setStyleSheet(sheet);

    QFont font = PageControlMenuBar->tabBar()->font();
    font.setFamily(options->MenuBarTabsUseSystemFont() ? this->font().family() : options->MenuBarTabsFontName());
    // A font sized in pixels reports a point size of -1, and setPointSize() accepts positive
    // values only; in that case the tab bar keeps the size it has.
    const int size =
        options->MenuBarTabsUseSystemFontSize() ? this->font().pointSize() : options->MenuBarTabsFontSize();
    if (size > 0)
        font.setPointSize(size);
    PageControlMenuBar->tabBar()->setFont(font);
    ApplyMenuBarSettings(buttonBars);
    HighlightActiveMenuBarTab();
}

// Shows or hides the roll-out panel together with its splitter, sets its bars to small images, and
// moves it to the chosen side if it stands on the other one.
void TMainForm::SetRollOutMenuOptions()
{
    TOptionsContainer *options = OptionsContainer();
    if (!PanelRollOutMenu)
        return;
    QWidget *splitter = findChild<QWidget *>(QStringLiteral("SplitterVerticalLeft"));
    PanelRollOutMenu->setVisible(options->RollOutMenuVisible());
    if (splitter)
        splitter->setVisible(options->RollOutMenuVisible());
    if (!options->RollOutMenuVisible())
        return;
    SetPopupMenuImages(16);
    QList<QWidget *> bars;
    QList<TQuorrel *> buttonBars;
    for (TQuorrel *bar : PanelRollOutMenu->findChildren<TQuorrel *>()) {
        bars << bar;
        buttonBars << bar;
    }
    SetBarImages(bars, true);
    ApplyRollOutMenuSettings(buttonBars);
    // The panel stands at the window's left edge or at its right one, beside the content.
    QWidget *parent = PanelRollOutMenu->parentWidget();
    if (!parent)
        return;
    // The panel and the content may share a nested layout, so the box layouts under the parent are
    // searched for the first that holds both.
    for (QBoxLayout *box : parent->findChildren<QBoxLayout *>()) {
        const int content = box->indexOf(PanelContent);
        const int panel = box->indexOf(PanelRollOutMenu);
        if (content < 0 || panel < 0)
            continue;
        const bool right = options->RollOutMenuAlign() != 0;
        // Acts only when the wanted side differs from the present one. Removing the panel can
        // shift the content, so the content's index is read again: with the panel at 0 and the
        // content at 1, the content drops to 0 and the panel goes in at 1, to its right.
        if (right != (panel > content)) {
            box->removeWidget(PanelRollOutMenu);
            const int at = box->indexOf(PanelContent);
            box->insertWidget(right ? at + 1 : at, PanelRollOutMenu);
        }
        break;
    }
}

// Sets up the toolbar's frame, top margin and icon size. As with the menu bar, a hidden toolbar
// gets nothing beyond its visibility.
void TMainForm::SetToolbarOptions()
{
    TOptionsContainer *options = OptionsContainer();
    if (!PanelToolbar)
        return;
    PanelToolbar->setVisible(options->ToolbarVisible());
    if (!options->ToolbarVisible())
        return;
    // The panel's background: 0 raised, 1 lowered, else transparent; the buttons a margin below its top.
    const int background = options->ToolbarBackground();
    PanelToolbar->setFrameShape(background == 0 || background == 1 ? QFrame::Panel : QFrame::NoFrame);
    PanelToolbar->setFrameShadow(background == 1 ? QFrame::Sunken : QFrame::Raised);
    PanelToolbar->setAutoFillBackground(background == 0 || background == 1);
    PanelToolbar->setBackgroundRole(background == 1 ? QPalette::Mid : QPalette::Button);
    if (QLayout *layout = PanelToolbar->layout()) {
        // Only the top margin comes from the settings; the other three are written back as they
        // were.
        const QMargins margins = layout->contentsMargins();
        layout->setContentsMargins(margins.left(), TOptionsContainer::ScaleInt(options->ToolbarMarginTop(), this),
                                   margins.right(), margins.bottom());
    }
    const int size = options->ToolbarIconSizeSmall() ? 16 : 32;
    SetPopupMenuImages(size);
    for (QToolButton *button : PanelToolbar->findChildren<QToolButton *>())
        button->setIconSize(QSize(size, size));
}

// Records the size as a property on the named menus, which are searched for through all levels
// below the window; a menu that does not exist is skipped. Each call overwrites the size from the
// call before.
void TMainForm::SetPopupMenuImages(int AImageSize)
{
    // The menus show their images at the list's size.
    static const char *const menus[] = {
        "PopupMenuEditConvert", "PopupMenuEditCopy",        "PopupMenuEditDecode",
        "PopupMenuEditDecrypt", "PopupMenuEditDelete",      "PopupMenuEditEncode",
        "PopupMenuEditEncrypt", "PopupMenuEditInsert",      "PopupMenuEditMove",
        "PopupMenuEditSort",    "PopupMenuEditorMacro",     "PopupMenuFileClose",
        "PopupMenuMagnifier",   "PopupMenuReplace",         "PopupMenuSearchGoToBookmarks",
        "PopupMenuSearchToggleBookmarks", "PopupMenuSpeech", "PopupMenuToggleCase",
        "PopupMenuToolsExecute", "PopupMenuViewDirectory",  "PopupMenuViewFolding",
        "PopupMenuViewSFTP",    "PopupMenuViewSplit"};
    for (const char *name : menus)
        if (QMenu *menu = findChild<QMenu *>(QString::fromLatin1(name)))
            menu->setProperty("ImageSize", AImageSize);
}

// Besides resizing the bars it leaves the size in the window's "ActionImageSize" property, so that
// holds the value of the latest caller. A button bar takes the size itself; for any other widget
// it is set on the tool buttons inside.
void TMainForm::SetBarImages(const QList<QWidget *> &ABars, bool ASmall)
{
    const int size = ASmall ? 16 : 32;
    setProperty("ActionImageSize", size);
    for (QWidget *bar : ABars)
        if (auto *buttonBar = qobject_cast<TQuorrel *>(bar))
            buttonBar->SetImageSize(size);
        else
            for (QToolButton *button : bar->findChildren<QToolButton *>())
                button->setIconSize(QSize(size, size));
}

// Sets the font for the QMenu class across the application. Family and size are chosen separately,
// so a system family can go with a custom size.
void TMainForm::SetMenuFont()
{
    const TOptionsContainer *options = OptionsContainer();
    QFont font = QApplication::font("QMenu");
    // The default comes from the stored field, not from the current QMenu font, which an earlier
    // run may already have replaced.
    font.setFamily(options->MainMenuUseSystemFont() ? FDefaultMenuFontName : options->MainMenuFontName());
    const int size = options->MainMenuUseSystemFontSize() ? FDefaultMenuFontSize : options->MainMenuFontSize();
    if (size > 0)
        font.setPointSize(size);
    // A changed application font sends font-change events to the widgets, so an equal one is not
    // set again.
    if (QApplication::font("QMenu") != font)
        QApplication::setFont(font, "QMenu");
}

// Passes the settings to the directory pane, then puts the pane and its splitter on the chosen
// side of the middle panel.
void TMainForm::SetDirectoryOptions()
{
    if (FDirectory) {
        FDirectory->SetOptions();
        // During start-up no refresh is asked for; once the program runs, changed options need one
        // to show.
        if (FProgramStarted)
            ProcessCommand(TEditorCommand::ecDirectoryRefresh);
    }
    if (!FPageControlDirectory || !FSplitterDirectory || !PanelMiddle)
        return;
    // The pane and its splitter stand left of the columns, or right of them.
    auto *box = qobject_cast<QBoxLayout *>(PanelMiddle->layout());
    if (!box || box->indexOf(FPageControlDirectory) < 0)
        return;
    const bool right = OptionsContainer()->DirAlign() != 0;
    // The pane belongs at the outermost place, index 0 on the left or the last index on the right.
    // With five items and the right side chosen, index 4 means nothing has to move.
    if (box->indexOf(FPageControlDirectory) == (right ? box->count() - 1 : 0))
        return;
    // Both are taken out before either goes back, so the new places count from the columns alone.
    // The order differs by side so that the splitter lies between the pane and the columns in both
    // cases.
    box->removeWidget(FPageControlDirectory);
    box->removeWidget(FSplitterDirectory);
    if (right) {
        box->addWidget(FSplitterDirectory);
        box->addWidget(FPageControlDirectory);
    } else {
        box->insertWidget(0, FPageControlDirectory);
        box->insertWidget(1, FSplitterDirectory);
    }
}

// Docks the pane's panel even before the pane itself exists, so that the panel is in place when it
// is made.
void TMainForm::SetOutputOptions()
{
    TOptionsContainer *options = OptionsContainer();
    DockOutputPane(options->OutputAlign() != 0);
    // The pane is made at its first use, which applies its settings itself.
    if (!PanelOutput || !PanelOutput->findChild<TMyPageControl *>())
        return;
    // Reached only when the pane already has its page control, so a settings run does not create
    // the pane as a side effect.
    TOutput *output = Output();
    if (TMyPageControl *pageControl = output->PageControl())
        pageControl->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding-left: %2px; "
                                                  "padding-right: %2px; margin-right: %3px; }")
                                       .arg(TOptionsContainer::ScaleInt(options->OutputTabHeight(), this))
                                       .arg(TOptionsContainer::ScaleInt(options->OutputTabMargin(), this))
                                       .arg(TOptionsContainer::ScaleInt(options->OutputTabSpacing(), this)));
    output->SetOptions();
}

// Moves the output panel and its splitter between the column layout, where they lie below the
// editors, and the middle row, where they stand on the right. It does nothing unless both layouts
// and both widgets exist.
void TMainForm::DockOutputPane(bool ARight)
{
    auto *column = PanelContentInner ? qobject_cast<QBoxLayout *>(PanelContentInner->layout()) : nullptr;
    auto *row = PanelContentInner
                    ? PanelContentInner->findChild<QBoxLayout *>(QStringLiteral("LayoutMiddleRow"))
                    : nullptr;
    if (!column || !row || !PanelOutput || !SplitterHorizontal)
        return;
    // The present side is read from the layout itself, so no separate flag can fall out of step
    // with it.
    const bool isRight = row->indexOf(PanelOutput) >= 0;
    const int splitter = std::max(1, OptionsContainer()->SplitterSize());
    if (ARight != isRight) {
        // removeWidget() does nothing for a widget the layout does not hold, so both layouts are
        // cleared without asking which one had them.
        column->removeWidget(SplitterHorizontal);
        column->removeWidget(PanelOutput);
        row->removeWidget(SplitterHorizontal);
        row->removeWidget(PanelOutput);
        if (ARight) {
            // Right of the columns, below a gap of 4 at the top: as wide as a third of the room.
            const int width = PanelOutput->minimumWidth() == PanelOutput->maximumWidth()
                                  ? PanelOutput->minimumWidth()
                                  : std::max(1, PanelContentInner->width() / 3);
            // A fixed size is an equal minimum and maximum. The height fixed for the place below
            // has to be released here, or the pane would keep it beside the columns.
            PanelOutput->setMinimumHeight(0);
            PanelOutput->setMaximumHeight(QWIDGETSIZE_MAX);
            PanelOutput->setFixedWidth(width);
            row->addWidget(SplitterHorizontal);
            row->addWidget(PanelOutput);
        } else {
            // Equal limits mean a height has been fixed already, and that one is kept; otherwise
            // the pane starts at 121, scaled.
            const int height = PanelOutput->minimumHeight() == PanelOutput->maximumHeight()
                                   ? PanelOutput->minimumHeight()
                                   : TOptionsContainer::ScaleInt(121, this);
            PanelOutput->setMinimumWidth(0);
            PanelOutput->setMaximumWidth(QWIDGETSIZE_MAX);
            PanelOutput->setFixedHeight(height);
            // Below the columns and before the status bar when that lies under the editors.
            const int at = column->indexOf(PanelStatusBar);
            // With the status bar at 1, the splitter goes in at 1 and the pane at 2, which leaves
            // the bar at 3. Without the bar here both are appended; count() is read anew for the
            // second, so the pane follows the splitter.
            column->insertWidget(at < 0 ? column->count() : at, SplitterHorizontal);
            column->insertWidget(at < 0 ? column->count() : at + 1, PanelOutput);
        }
    }
    PanelOutput->setContentsMargins(0, ARight ? TOptionsContainer::ScaleInt(4, this) : 0, 0, 0);
    // Done also when the side did not change, so that a new splitter size takes effect. The other
    // direction is released first, since it may still be fixed from the previous side.
    if (ARight) {
        SplitterHorizontal->setMinimumHeight(0);
        SplitterHorizontal->setMaximumHeight(QWIDGETSIZE_MAX);
        SplitterHorizontal->setFixedWidth(splitter);
    } else {
        SplitterHorizontal->setMinimumWidth(0);
        SplitterHorizontal->setMaximumWidth(QWIDGETSIZE_MAX);
        SplitterHorizontal->setFixedHeight(splitter);
    }
}

// Fits the header strip to the menu and sidebar settings. Any of the strip's items may be absent,
// and each is checked before use.
void TMainForm::SetTitleBarOptions()
{
    SetTitleBarMenuCaptions();
    const TOptionsContainer *options = OptionsContainer();
    // The menu item of the header strip, and its spacers, once the strip has them.
    QWidget *menu = TitleBar ? TitleBar->findChild<QWidget *>(QStringLiteral("TitleBarItemMenu")) : nullptr;
    QWidget *spacer = TitleBar ? TitleBar->findChild<QWidget *>(QStringLiteral("TacTitleBarItem")) : nullptr;
    QWidget *gap = TitleBar ? TitleBar->findChild<QWidget *>(QStringLiteral("TitleBarItemSpacing0")) : nullptr;
    const bool sidebar = options->SidebarMenuVisible();
    if (menu) {
        // With the menu bar hidden the title bar shows its menu whatever the setting says, so the
        // menus stay within reach.
        menu->setVisible(!options->MenuBarVisible() || options->TitleBarShowMenu());
        // Takes the sidebar's width so that the two line up; without a sidebar the limits are
        // released again.
        if (sidebar)
            menu->setFixedWidth(TOptionsContainer::ScaleInt(options->SidebarMenuWidth(), this));
        else {
            menu->setMinimumWidth(0);
            menu->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    if (spacer) {
        if (sidebar)
            spacer->setFixedWidth(TOptionsContainer::ScaleInt(3, this));
        else {
            spacer->setMinimumWidth(0);
            spacer->setMaximumWidth(QWIDGETSIZE_MAX);
        }
    }
    // isHidden() gives the state set explicitly above. A test of isVisible() would also fail while
    // the window itself is not yet shown.
    if (gap)
        gap->setVisible(sidebar || (SkinManager() && SkinManager()->ExtendedBorders() && menu && menu->isHidden()));
    if (!SkinEngineActive())
        SetCaptionColorWhite(this);
}

void TMainForm::SetScalingOptions()
{
    // The VCL-like scaling follows the screen; the custom one takes the PixelsPerInch setting.
    TOptionsContainer *options = OptionsContainer();
    // The factor is relative to 96 pixels per inch, so a setting of 144 gives 1.5. It is a static
    // value, shared by the whole program. A setting of 0 or less counts as no custom scaling.
    if (options->Scaling() != 0 && options->PixelsPerInch() > 0) {
        TOptionsContainer::ScaleFactorOverride = options->PixelsPerInch() / 96.0;
        FScalingApplied = true;
    } else if (FScalingApplied) {
        // Reset only when an earlier run of this method set it; an override from elsewhere is left
        // alone.
        TOptionsContainer::ScaleFactorOverride = 0;
        FScalingApplied = false;
    }
}

// Gives the splitters one thickness, at least 1 pixel so that they do not disappear. The test on
// OutputAlign has to agree with the side SetOutputOptions docked the pane on; otherwise the
// splitter would be fixed in both directions.
void TMainForm::SetSplitterSizes()
{
    const int size = std::max(1, OptionsContainer()->SplitterSize());
    if (SplitterHorizontal) {
        // Across the window under the columns, or upright beside them with the output pane on the right.
        if (OptionsContainer()->OutputAlign() != 0)
            SplitterHorizontal->setFixedWidth(size);
        else
            SplitterHorizontal->setFixedHeight(size);
    }
    for (QWidget *splitter : {static_cast<QWidget *>(findChild<QWidget *>(QStringLiteral("SplitterVerticalLeft"))),
                              static_cast<QWidget *>(FSplitterDirectory), static_cast<QWidget *>(FSplitterEditor1),
                              static_cast<QWidget *>(FSplitterEditor2)})
        if (splitter)
            splitter->setFixedWidth(size);
}

void TMainForm::SetStatusBarOptions()
{
    if (!PanelStatusBar)
        return;
    TOptionsContainer *options = OptionsContainer();
    // Painting is held back while fields change and the bar may move, which avoids flicker.
    // Nothing may return between here and the matching call further down, or the bar would stop
    // repainting.
    PanelStatusBar->setUpdatesEnabled(false);
    if (PanelStatusBarMacro)
        PanelStatusBarMacro->setVisible(options->StatusBarShowMacro());
    if (TrackBarEditorZoom)
        TrackBarEditorZoom->setVisible(options->StatusBarShowEditorZoom());
    if (LabelStatusBarHint)
        LabelStatusBarHint->clear();
    // The drop-down buttons open their menu from an arrow only when arrows are shown.
    for (QToolButton *button :
         {SpeedButtonStatusBarKeystate, SpeedButtonStatusBarLineBreak, SpeedButtonStatusBarEncoding,
          SpeedButtonStatusBarHighlighter, SpeedButtonStatusBarEditorTheme})
        if (button) {
            // The menu is kept in a property of the button, because setMenu(nullptr) detaches it;
            // this is how it is found again when the arrows come back.
            auto *menu = qobject_cast<QMenu *>(button->property("DropDownMenu").value<QObject *>());
            button->setMenu(options->StatusBarShowArrows() ? menu : nullptr);
            button->setPopupMode(options->StatusBarShowArrows() ? QToolButton::MenuButtonPopup
                                                                : QToolButton::DelayedPopup);
        }
    // Under the editors the bar lies at the foot of the content panel, else at the window's foot.
    auto *windowLayout = qobject_cast<QVBoxLayout *>(centralWidget()->layout());
    auto *contentLayout = qobject_cast<QVBoxLayout *>(PanelContentInner->layout());
    QWidget *owner = options->StatusBarShowUnderEditor() ? PanelContentInner : centralWidget();
    // The bar leaves its old layout before it changes parent. setParent() also hides a widget, and
    // the setVisible() call further down brings the bar back if the settings want it.
    if (PanelStatusBar->parentWidget() != owner && windowLayout && contentLayout) {
        (owner == PanelContentInner ? windowLayout : contentLayout)->removeWidget(PanelStatusBar);
        PanelStatusBar->setParent(owner);
        (owner == PanelContentInner ? contentLayout : windowLayout)->addWidget(PanelStatusBar);
    }
    // The size grip belongs to the window's own status bar only; it takes room at the right end.
    if (QAction *grip = Action(QStringLiteral("ActionStatusBarShowSizeGrip")))
        grip->setVisible(!options->StatusBarShowUnderEditor());
    // Follows the move, because the grip depends on where the bar lies.
    UpdateStatusBarSizeGrip();
    // The ten fields' dividers.
    for (QFrame *divider : PanelStatusBar->findChildren<QFrame *>())
        if (divider->property("StatusBarDivider").toBool())
            divider->setVisible(options->StatusBarShowDividers());
    if (SpeedButtonStatusBarCaretPosition && !options->StatusBarOpenGoToLineOnClick())
        SpeedButtonStatusBarCaretPosition->setToolTip(QString());
    // Has to stay after the change of parent, which would hide the bar again.
    PanelStatusBar->setVisible(options->StatusBarVisible());
    PanelStatusBar->setUpdatesEnabled(true);
    // The fields' texts come from the active editor; without one they are left as they are.
    if (FEditor)
        if (TWrenpad *editor = FEditor->GetActiveEditor())
            UpdateStatusBar(editor);
}

// Makes the size grip on first use and then recomputes its place, size and visibility, so it may
// be called as often as needed. Without a status bar laid out in a box layout it does nothing.
void TMainForm::UpdateStatusBarSizeGrip()
{
    auto *layout = PanelStatusBar ? qobject_cast<QBoxLayout *>(PanelStatusBar->layout()) : nullptr;
    if (!layout)
        return;
    if (!FStatusBarSizeGrip) {
        // The status bar is the parent and so owns the grip, which moves with it when the bar
        // changes place.
        FStatusBarSizeGrip = new QSizeGrip(PanelStatusBar);
        FStatusBarSizeGrip->setObjectName(QStringLiteral("StatusBarSizeGrip"));
    }
    // Always the last item of the bar, whatever fields were added after it.
    layout->removeWidget(FStatusBarSizeGrip);
    layout->addWidget(FStatusBarSizeGrip, 0, Qt::AlignRight | Qt::AlignBottom);
    const int size = TOptionsContainer::ScaleInt(16, this);
    FStatusBarSizeGrip->setFixedSize(size, size);
    const TOptionsContainer *options = OptionsContainer();
    // "room" means the grip is wanted at all, "shown" that it can be used now: a maximized or
    // full-screen window is not resized by a grip, and under the editors the bar does not end at
    // the window's corner.
    const bool room = SkinEngineActive() && options->StatusBarShowSizeGrip();
    const bool shown = room && !options->StatusBarShowUnderEditor() &&
                       !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    FStatusBarSizeGrip->setVisible(shown);
    // The bar keeps the grip's room at its right end also where the grip itself is not shown.
    QMargins margins = layout->contentsMargins();
    // With a grip of 16, a maximized window gets a right margin of 16 and no grip, so the fields
    // do not jump; a normal window gets the grip and a margin of 0. If the grip is not wanted,
    // both are absent.
    margins.setRight(room && !shown ? size : 0);
    layout->setContentsMargins(margins);
}
