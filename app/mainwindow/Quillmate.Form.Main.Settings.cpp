// Pushing the settings into the window: skin, bars, panes, the status-bar layout, opacity, drops,
// the clipboard monitor and the polling timer, in one fixed order.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrant.ClipboardMonitor.h"
#include "app/framework/Vimbrel.FileUtils.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Restores the cursor and empties the hint however the settings run ends.
class TApplyGuard
{
public:
    explicit TApplyGuard(QLabel *AHint) : FHint(AHint) { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TApplyGuard()
    {
        if (FHint)
            FHint->clear();
        QApplication::restoreOverrideCursor();
    }
    TApplyGuard(const TApplyGuard &) = delete;
    TApplyGuard &operator=(const TApplyGuard &) = delete;

private:
    QLabel *FHint;
};

} // namespace

void TMainForm::ApplyWindowSettings()
{
    const TApplyGuard guard(LabelStatusBarHint);
    TOptionsContainer *options = OptionsContainer();

    FStatusBarImage16Width = TOptionsContainer::ScaleInt(16 + 4, this);
    FStatusBarPanelSpacing = TOptionsContainer::ScaleInt(12, this);
    FStatusBarPanelDefaultWidth = TOptionsContainer::ScaleInt(88, this);

    SetSkinOptions();

    // Changing the stay-on-top flag recreates the native window, so it changes only when it must.
    const bool stayOnTop = options->StayOnTop();
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) != stayOnTop) {
        const bool visible = isVisible();
        setWindowFlag(Qt::WindowStaysOnTopHint, stayOnTop);
        if (visible)
            show();
    }

    SetToolbarOptions();
    SetMenuBarOptions();
    SetRollOutMenuOptions();

    for (TMyPageControl *pageControl : {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3})
        if (pageControl)
            pageControl->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding-left: %2px; "
                                                      "padding-right: %2px; margin-right: %3px; }")
                                           .arg(TOptionsContainer::ScaleInt(options->DocTabHeight(), this))
                                           .arg(TOptionsContainer::ScaleInt(options->DocTabMargin(), this))
                                           .arg(TOptionsContainer::ScaleInt(options->DocTabSpacing(), this)));

    SetOutputOptions();
    if (LabelStatusBarModifiedInfo) {
        const QFontMetrics metrics(LabelStatusBarModifiedInfo->font());
        FStatusBarModifiedInfoWidth =
            std::max(metrics.horizontalAdvance(LanguageDataModule->GetConstant(QStringLiteral("AutoSave"))),
                     metrics.horizontalAdvance(LanguageDataModule->GetConstant(QStringLiteral("Modified")))) +
            FStatusBarPanelSpacing;
    }
    SetStatusBarOptions();
    SetTitleBarOptions();

    setAcceptDrops(options->DropFiles());
    if (!FClipboardMonitor) {
        FClipboardMonitor = new TMyClipboardMonitor(this);
        FClipboardMonitor->OnChange = [this](QObject *) { ClipboardDataChanged(); };
    }
    FClipboardMonitorEnabled = options->ClipboardHistoryEnabled();
    FClipboardMonitor->SetEnabled(FClipboardMonitorEnabled);
    const int historyCount = std::max(0, options->ClipboardHistoryItemsCount());
    while (FClipboardHistory.size() > historyCount)
        FClipboardHistory.removeLast();

    setProperty("ShowHint", !options->StatusBarShowHints());
    SetSplitterSizes();

    // The language file's action hints and keys, then the user's override file over them.
    TranslateActions(this, QStringLiteral(".lng"), options->Language(), options->StatusBarShowHints());
    TranslateActions(this, QStringLiteral(".override"), options->Language(), options->StatusBarShowHints());

    // The sort actions show the stored order.
    const char *const sortActions[] = {"ActionFileSortFilesByNone", "ActionFileSortFilesByDateTime",
                                       "ActionFileSortFilesByName", "ActionFileSortFilesByPath"};
    for (int i = 0; i < 4; ++i)
        if (QAction *action = Action(QString::fromLatin1(sortActions[i])))
            action->setChecked(options->SortFilesBy() == i);

    if (Timer) {
        Timer->stop();
        Timer->setInterval(std::max(1, options->FilePollingInterval()));
    }
    ActivePageChanged();
}

void TMainForm::SetSkinOptions()
{
    TOptionsContainer *options = OptionsContainer();
    // Out-of-range values in the settings file are held to the valid range.
    const int alpha = std::clamp(options->AlphaBlendValue(), 0, 255);
    setWindowOpacity(alpha == 255 ? 1.0 : alpha / 255.0);
}

void TMainForm::SetMenuBarOptions()
{
    if (PanelMenuBar)
        PanelMenuBar->setVisible(OptionsContainer()->MenuBarVisible());
}

void TMainForm::SetRollOutMenuOptions()
{
    if (PanelRollOutMenu)
        PanelRollOutMenu->setVisible(OptionsContainer()->RollOutMenuVisible());
}

void TMainForm::SetToolbarOptions()
{
    if (PanelToolbar)
        PanelToolbar->setVisible(OptionsContainer()->ToolbarVisible());
}

void TMainForm::SetOutputOptions() {}

void TMainForm::SetTitleBarOptions()
{
    SetTitleBarMenuCaptions();
}

void TMainForm::SetSplitterSizes()
{
    const int size = TOptionsContainer::ScaleInt(4, this);
    for (QFrame *splitter : {FSplitterEditor1, FSplitterEditor2})
        if (splitter)
            splitter->setFixedWidth(size);
}

void TMainForm::SetStatusBarOptions()
{
    if (!PanelStatusBar)
        return;
    TOptionsContainer *options = OptionsContainer();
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
            auto *menu = qobject_cast<QMenu *>(button->property("DropDownMenu").value<QObject *>());
            button->setMenu(options->StatusBarShowArrows() ? menu : nullptr);
            button->setPopupMode(options->StatusBarShowArrows() ? QToolButton::MenuButtonPopup
                                                                : QToolButton::DelayedPopup);
        }
    // Under the editors the bar lies at the foot of the content panel, else at the window's foot.
    auto *windowLayout = qobject_cast<QVBoxLayout *>(centralWidget()->layout());
    auto *contentLayout = qobject_cast<QVBoxLayout *>(PanelContentInner->layout());
    QWidget *owner = options->StatusBarShowUnderEditor() ? PanelContentInner : centralWidget();
    if (PanelStatusBar->parentWidget() != owner && windowLayout && contentLayout) {
        (owner == PanelContentInner ? windowLayout : contentLayout)->removeWidget(PanelStatusBar);
        PanelStatusBar->setParent(owner);
        (owner == PanelContentInner ? contentLayout : windowLayout)->addWidget(PanelStatusBar);
    }
    PanelStatusBar->setVisible(options->StatusBarVisible());
    PanelStatusBar->setUpdatesEnabled(true);
    if (FEditor)
        if (TWrenpad *editor = FEditor->GetActiveEditor())
            UpdateStatusBar(editor);
}

void TMainForm::ClipboardDataChanged()
{
    if (!FClipboardMonitorEnabled)
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || data->text().isEmpty())
        return;
    const QString text = data->text();
    FClipboardHistory.removeAll(text);
    FClipboardHistory.prepend(text);
    while (FClipboardHistory.size() > std::max(0, OptionsContainer()->ClipboardHistoryItemsCount()))
        FClipboardHistory.removeLast();
}
