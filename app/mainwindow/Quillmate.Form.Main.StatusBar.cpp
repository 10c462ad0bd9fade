// The status bar: caret position, counts, the selection summary, the line break and the encoding,
// highlighter and theme buttons, sized from their texts; emptied when a column's last tab closes.
// Also the side bar's open-on-hover and the menu-bar tab highlight.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Dialog.Popup.Encoding.h"
#include "app/framework/Quillmate.Dialog.Popup.Highlighter.h"
#include "app/framework/Quillmate.Dialog.Popup.HighlighterColor.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace {

// Looks up a text of the user-interface language by its key. The key is read as Latin-1, which
// suits the plain ASCII literals passed here.
QString Constant(const char *AName)
{
    return LanguageDataModule->GetConstant(QString::fromLatin1(AName));
}

// Measures the bare text in the widget's current font. Icon, arrow and padding are not included,
// so the callers add them, and a panel whose font changes has to be measured again.
int TextWidth(const QWidget *AWidget, const QString &AText)
{
    return QFontMetrics(AWidget->font()).horizontalAdvance(AText);
}

// The width of a drop-down button's arrow; 0 for a plain button.
int ArrowWidth(const QToolButton *AButton)
{
    // Only the split-button mode draws a separate arrow part, and the 16 pixels reserved for it
    // are added to the text width by the callers.
    return AButton->popupMode() == QToolButton::MenuButtonPopup ? 16 : 0;
}

// Makes an empty field panel. Its layout has no margins or spacing, so the fixed width given by
// SetPanelWidth goes entirely to the field and its divider. AddDivider relies on the layout being
// a QHBoxLayout.
QFrame *StatusPanel(QWidget *AParent, const char *AName)
{
    auto *panel = new QFrame(AParent);
    panel->setObjectName(QString::fromLatin1(AName));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

// Adds a flat button that fills its panel; the caption is set later, and the panel's width is
// computed from it.
QToolButton *StatusButton(QFrame *APanel, const char *AName)
{
    auto *button = new QToolButton(APanel);
    button->setObjectName(QString::fromLatin1(AName));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // With the Ignored policy the button's own size hint has no say in the width: the panel alone
    // decides, and the button can shrink with it, even to the single pixel AllTabsClosed sets.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    APanel->layout()->addWidget(button);
    return button;
}

// Adds a centred label for a field that only shows text and takes no clicks.
QLabel *StatusLabel(QFrame *APanel, const char *AName)
{
    auto *label = new QLabel(APanel);
    label->setObjectName(QString::fromLatin1(AName));
    label->setAlignment(Qt::AlignCenter);
    APanel->layout()->addWidget(label);
    return label;
}

// The divider of a field's panel: a thin upright line at the side that faces the hint, shown by
// the StatusBarShowDividers setting.
const char *const StatusBarDividerProperty = "StatusBarDivider";

// Adds the hidden divider at the start or the end of a panel. The field must already be in the
// panel, because "end" means after whatever the layout holds at that moment. SetPanelWidth finds
// the divider again by its object name, the panel's name plus "Divider", so the two places must
// agree on that suffix.
void AddDivider(QFrame *APanel, bool AAtStart)
{
    auto *divider = new QFrame(APanel);
    divider->setObjectName(APanel->objectName() + QStringLiteral("Divider"));
    divider->setProperty(StatusBarDividerProperty, true);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(2);
    // An explicit hide makes isHidden() true, so SetPanelWidth adds no room for the divider until
    // something shows it.
    divider->hide();
    // The cast is unchecked and holds because StatusPanel gives its panels a QHBoxLayout.
    auto *layout = static_cast<QHBoxLayout *>(APanel->layout());
    if (AAtStart)
        layout->insertWidget(0, divider);
    else
        layout->addWidget(divider);
}

// Gives a panel its width, or hides it when the width is 0 or less. A field of 60 pixels with a
// shown 2-pixel divider gets 62. The test is isHidden() and not isVisible(), because a divider
// inside a panel that is itself hidden is not visible, yet needs its room once the panel appears.
void SetPanelWidth(QFrame *APanel, int AWidth)
{
    // A shown divider takes its own room beside the field's text.
    if (AWidth > 0)
        if (auto *divider = APanel->findChild<QFrame *>(APanel->objectName() + QStringLiteral("Divider"),
                                                        Qt::FindDirectChildrenOnly);
            divider && !divider->isHidden())
            AWidth += divider->width();
    // A fixed width cannot be negative, so a negative request becomes 0 before the panel is
    // hidden.
    APanel->setFixedWidth(std::max(0, AWidth));
    APanel->setVisible(AWidth > 0);
}

} // namespace

// Builds the fields once, without texts or final widths; UpdateStatusBar fills and sizes them.
// PanelStatusBar must already exist with a horizontal layout, whose present contents end up
// between the left and the right group.
void TMainForm::CreateStatusBarPanels()
{
    auto *layout = qobject_cast<QHBoxLayout *>(PanelStatusBar->layout());
    layout->setSpacing(0);
    int at = 0;
    // Inserts at a running index, so the left panels take places 0 to 6 in the order of the calls
    // and push what the layout already held to the right. The right group is appended with
    // addWidget instead.
    auto left = [&](QFrame *APanel) { layout->insertWidget(at++, APanel); };
    PanelStatusBarCaretPosition = StatusPanel(PanelStatusBar, "PanelStatusBarCaretPosition");
    SpeedButtonStatusBarCaretPosition =
        StatusButton(PanelStatusBarCaretPosition, "SpeedButtonStatusBarCaretPosition");
    left(PanelStatusBarCaretPosition);
    PanelStatusBarKeystate = StatusPanel(PanelStatusBar, "PanelStatusBarKeystate");
    SpeedButtonStatusBarKeystate = StatusButton(PanelStatusBarKeystate, "SpeedButtonStatusBarKeystate");
    left(PanelStatusBarKeystate);
    PanelStatusBarModifiedInfo = StatusPanel(PanelStatusBar, "PanelStatusBarModifiedInfo");
    LabelStatusBarModifiedInfo = StatusLabel(PanelStatusBarModifiedInfo, "LabelStatusBarModifiedInfo");
    left(PanelStatusBarModifiedInfo);
    PanelStatusBarMacro = StatusPanel(PanelStatusBar, "PanelStatusBarMacro");
    // This panel gets no field here and no width from UpdateStatusBar, so it starts hidden.
    PanelStatusBarMacro->hide();
    left(PanelStatusBarMacro);
    PanelStatusBarCharacterCount = StatusPanel(PanelStatusBar, "PanelStatusBarCharacterCount");
    LabelStatusBarCharacterCount = StatusLabel(PanelStatusBarCharacterCount, "LabelStatusBarCharacterCount");
    left(PanelStatusBarCharacterCount);
    PanelStatusBarLineCount = StatusPanel(PanelStatusBar, "PanelStatusBarLineCount");
    LabelStatusBarLineCount = StatusLabel(PanelStatusBarLineCount, "LabelStatusBarLineCount");
    left(PanelStatusBarLineCount);
    PanelStatusBarLineBreak = StatusPanel(PanelStatusBar, "PanelStatusBarLineBreak");
    SpeedButtonStatusBarLineBreak = StatusButton(PanelStatusBarLineBreak, "SpeedButtonStatusBarLineBreak");
    left(PanelStatusBarLineBreak);

    // Right of the hint: encoding, highlighter, editor theme, zoom.
    PanelStatusBarEncoding = StatusPanel(PanelStatusBar, "PanelStatusBarEncoding");
    SpeedButtonStatusBarEncoding = StatusButton(PanelStatusBarEncoding, "SpeedButtonStatusBarEncoding");
    layout->addWidget(PanelStatusBarEncoding);
    PanelStatusBarHighlighter = StatusPanel(PanelStatusBar, "PanelStatusBarHighlighter");
    SpeedButtonStatusBarHighlighter =
        StatusButton(PanelStatusBarHighlighter, "SpeedButtonStatusBarHighlighter");
    layout->addWidget(PanelStatusBarHighlighter);
    PanelStatusBarEditorTheme = StatusPanel(PanelStatusBar, "PanelStatusBarEditorTheme");
    SpeedButtonStatusBarEditorTheme =
        StatusButton(PanelStatusBarEditorTheme, "SpeedButtonStatusBarEditorTheme");
    layout->addWidget(PanelStatusBarEditorTheme);
    TrackBarEditorZoom = new QSlider(Qt::Horizontal, PanelStatusBar);
    TrackBarEditorZoom->setObjectName(QStringLiteral("TrackBarEditorZoom"));
    TrackBarEditorZoom->setRange(100, 400);
    TrackBarEditorZoom->setValue(100);
    // Connected after the range and the value are set: moving the slider from its initial 0 to 100
    // would otherwise already call TrackBarEditorZoom2Change during construction.
    connect(TrackBarEditorZoom, &QSlider::valueChanged, this, [this] { TrackBarEditorZoom2Change(); });
    TrackBarEditorZoom->setFixedWidth(120);
    TrackBarEditorZoom->hide();
    layout->addWidget(TrackBarEditorZoom);
    // The dividers come after all fields, since an appended one would otherwise land in front of
    // its text. The left group gets them at the right edge, the group below at the left edge.
    for (QFrame *panel : {PanelStatusBarCaretPosition, PanelStatusBarKeystate, PanelStatusBarModifiedInfo,
                          PanelStatusBarMacro, PanelStatusBarCharacterCount, PanelStatusBarLineCount,
                          PanelStatusBarLineBreak})
        AddDivider(panel, false);
    for (QFrame *panel : {PanelStatusBarEncoding, PanelStatusBarHighlighter, PanelStatusBarEditorTheme})
        AddDivider(panel, true);

    // Both menus are created without items and belong to the window.
    PopupMenuKeyState = new QMenu(this);
    PopupMenuKeyState->setObjectName(QStringLiteral("PopupMenuKeyState"));
    PopupMenuLineBreak = new QMenu(this);
    PopupMenuLineBreak->setObjectName(QStringLiteral("PopupMenuLineBreak"));
    const std::pair<QToolButton *, QMenu *> dropDowns[] = {{SpeedButtonStatusBarKeystate, PopupMenuKeyState},
                                                           {SpeedButtonStatusBarLineBreak, PopupMenuLineBreak}};
    for (const auto &[button, menu] : dropDowns) {
        // The menu is stored as a QObject pointer because StatusBarButtonClick reads the property
        // back as exactly that type; a QMenu pointer type here would have to be changed there too.
        button->setProperty("DropDownMenu", QVariant::fromValue<QObject *>(menu));
        // The init-capture copies the pointer out of the structured binding, which C++17 does not
        // let a lambda capture directly. The copy also outlives the loop.
        connect(button, &QToolButton::clicked, this, [this, button = button] { StatusBarButtonClick(button); });
    }
    // The encoding, highlighter and theme buttons rise their pickers above themselves.
    connect(SpeedButtonStatusBarEncoding, &QToolButton::clicked, this,
            [this] { ShowStatusBarPicker(SpeedButtonStatusBarEncoding, FPopupEncodingDialog); });
    // The lambda captures only the window, so the dialog member is read at the click and need not
    // be set while the bar is being built.
    connect(SpeedButtonStatusBarHighlighter, &QToolButton::clicked, this,
            [this] { ShowStatusBarPicker(SpeedButtonStatusBarHighlighter, FPopupHighlighterDialog); });
    connect(SpeedButtonStatusBarEditorTheme, &QToolButton::clicked, this,
            [this] { ShowStatusBarPicker(SpeedButtonStatusBarEditorTheme, FPopupHighlighterColorDialog); });
    connect(SpeedButtonStatusBarCaretPosition, &QToolButton::clicked, this,
            &TMainForm::SpeedButtonStatusBarCaretPositionClick);
}

// Takes over the key state and the modified text without a full UpdateStatusBar. Texts are
// compared first, so a repeated call with the same values touches no widget. While the key state
// is switched off, its caption is left as it was.
void TMainForm::SetStatusBarRefreshFields(const QString &AKeyState, const QString &AModifiedInfo)
{
    if (!PanelStatusBar)
        return;
    const TOptionsContainer *options = OptionsContainer();
    if (LabelStatusBarModifiedInfo && LabelStatusBarModifiedInfo->text() != AModifiedInfo)
        LabelStatusBarModifiedInfo->setText(AModifiedInfo);
    // The key-state panel is as wide as its caption, and changes width only when the caption does.
    if (options->StatusBarShowKeyState() && SpeedButtonStatusBarKeystate &&
        SpeedButtonStatusBarKeystate->text() != AKeyState) {
        SpeedButtonStatusBarKeystate->setText(AKeyState);
        // For example, a caption of 40 pixels with a spacing of 10 and an arrow of 16 gives 66; an
        // empty caption gives 0, which hides the panel.
        SetPanelWidth(PanelStatusBarKeystate, AKeyState.isEmpty()
                                                  ? 0
                                                  : TextWidth(SpeedButtonStatusBarKeystate, AKeyState) +
                                                        FStatusBarPanelSpacing +
                                                        ArrowWidth(SpeedButtonStatusBarKeystate));
    }
}

// Sets the caret text, with an empty text meaning "no caret position". It shows or hides the
// button only; the width of the surrounding panel is left to the caller.
void TMainForm::SetCaretPositionText(const QString &AText)
{
    // Stored before the check below, so the text is kept even when the button does not exist yet.
    FCaretPositionText = AText;
    if (!SpeedButtonStatusBarCaretPosition)
        return;
    SpeedButtonStatusBarCaretPosition->setText(AText);
    SpeedButtonStatusBarCaretPosition->setVisible(!AText.isEmpty());
    // The empty icon is needed as well: it removes the arrow left by an earlier call once the text
    // is gone or the setting is off.
    SpeedButtonStatusBarCaretPosition->setIcon(!AText.isEmpty() &&
                                                       OptionsContainer()->StatusBarShowCaretIcon()
                                                   ? style()->standardIcon(QStyle::SP_ArrowRight)
                                                   : QIcon());
}

// Refreshes the bar from the editor passed as sender; a null sender or another kind of object
// changes nothing, and so does a hidden bar. All texts are written first and the widths follow,
// because the widths are measured from the texts.
void TMainForm::UpdateStatusBar(QObject *ASender)
{
    const TOptionsContainer *options = OptionsContainer();
    if (options->StatusBarVisible() && PanelStatusBarCaretPosition) {
        if (auto *editor = dynamic_cast<TCustomWrenpad *>(ASender)) {
            // Inside an update the caret moves many times: the bar follows once the update ends.
            if (editor->PaintLock() > 0)
                return;
            // Painting is held back so that the many text and width changes appear at once. The
            // early return for a locked editor stands before this line; a return added further
            // down would leave the bar frozen.
            PanelStatusBar->setUpdatesEnabled(false);
            const int S = FStatusBarPanelSpacing;

            if (options->StatusBarShowCaretPosition()) {
                const TWrenpadViewPosition position = editor->ViewPosition();
                QString caption = options->StatusBarCaretFormat();
                // Only the first "<row>" and the first "<column>" are replaced; 5 and 8 are the
                // lengths of these markers. With row 12 and column 5, "<row>:<column>" becomes
                // "12:5". The column is searched for after the row was put in, so the shifted
                // position does not matter. A format without markers is shown unchanged.
                if (const qsizetype at = caption.indexOf(QLatin1String("<row>")); at >= 0)
                    caption.replace(at, 5, QString::number(position.Row));
                if (const qsizetype at = caption.indexOf(QLatin1String("<column>")); at >= 0)
                    caption.replace(at, 8, QString::number(position.Column));
                SetCaretPositionText(caption);
            } else
                SetCaretPositionText(QString());

            if (options->StatusBarShowCharacterCount()) {
                // A count that throws a standard exception leaves this one field empty, and the
                // rest of the bar is still updated.
                try {
                    LabelStatusBarCharacterCount->setText(Constant("CharacterCount") + QStringLiteral(": ") +
                                                          QString::number(editor->CharacterCount()));
                } catch (const std::exception &) {
                    LabelStatusBarCharacterCount->clear();
                }
            } else
                LabelStatusBarCharacterCount->clear();

            if (options->StatusBarShowLineCount())
                LabelStatusBarLineCount->setText(Constant("LineCount") + QStringLiteral(": ") +
                                                 QString::number(editor->Lines()->Count()));
            else
                LabelStatusBarLineCount->clear();

            // Cleared on each pass, so the summary vanishes with the selection, along with any
            // other hint standing there.
            LabelStatusBarHint->clear();
            if (options->ShowSelectionInfo() && editor->SelectionAvailable()) {
                // Counting a large selection is costly: it is counted again only when the selection
                // or the text changed since the last count.
                const TWrenpadTextPosition start = editor->SelectionStartPosition();
                const TWrenpadTextPosition end = editor->SelectionEndPosition();
                const std::int64_t key[4] = {(std::int64_t(start.Line) << 32) | std::uint32_t(start.Char),
                                             (std::int64_t(end.Line) << 32) | std::uint32_t(end.Char),
                                             (std::int64_t(editor->UndoList()->ItemCount()) << 32) |
                                                 std::uint32_t(editor->RedoList()->ItemCount()),
                                             (std::int64_t(editor->UndoList()->ChangeCount()) << 32) |
                                                 std::uint32_t(editor->Lines()->Count())};
                // The editor belongs to the comparison too: another document can have the same
                // positions and counts with different text.
                if (FSelectionInfoEditor != editor || !std::equal(key, key + 4, FSelectionInfoKey)) {
                    FSelectionInfoEditor = editor;
                    std::copy(key, key + 4, FSelectionInfoKey);
                    // Emptied before the length is checked, so a selection of length 0 shows
                    // nothing rather than the previous summary.
                    FSelectionInfoText.clear();
                    const int length = editor->SelectionLength();
                    if (length > 0) {
                        const QString blanks = QStringLiteral("   ");
                        const QString colon = QStringLiteral(": ");
                        FSelectionInfoText =
                            Constant("Length") + colon + QString::number(length) + blanks +
                            Constant("LineCount") + colon + QString::number(editor->SelectionLineCount()) +
                            blanks + Constant("WordCount") + colon +
                            QString::number(editor->WordCount(true)) + blanks + Constant("CharacterCount") +
                            colon + QString::number(editor->CharacterCount(true));
                    }
                }
                LabelStatusBarHint->setText(FSelectionInfoText);
            }

            if (options->StatusBarShowFileLineBreak()) {
                // The order must follow the numeric values of the line break type: 0 is CRLF, 1 is
                // LF, 2 is CR. The remainder keeps larger values inside the array, so 3 would show
                // CRLF again.
                static const char *const breaks[] = {"CRLF", "LF", "CR"};
                SpeedButtonStatusBarLineBreak->setText(
                    QString::fromLatin1(breaks[static_cast<int>(editor->Lines()->LineBreak()) % 3]));
            } else
                SpeedButtonStatusBarLineBreak->setText(QString());

            // The default width is a lower bound, so the panel does not move with each new digit.
            // With a default of 80, an icon of 16 and a spacing of 10, a text of 50 needs 76 and
            // gets 80, while a text of 70 gets 96.
            int caretWidth = 0;
            if (options->StatusBarShowCaretPosition())
                caretWidth = std::max(FStatusBarPanelDefaultWidth,
                                      (options->StatusBarShowCaretIcon() ? FStatusBarImage16Width : 0) +
                                          TextWidth(SpeedButtonStatusBarCaretPosition,
                                                    SpeedButtonStatusBarCaretPosition->text()) +
                                          S);
            SetPanelWidth(PanelStatusBarCaretPosition, caretWidth);
            int keyStateWidth = 0;
            if (options->StatusBarShowKeyState()) {
                // Without a caption the panel would be measured as spacing and arrow alone, so an
                // empty one is filled with the Insert text first.
                if (SpeedButtonStatusBarKeystate->text().isEmpty())
                    SpeedButtonStatusBarKeystate->setText(Constant("Insert"));
                keyStateWidth =
                    TextWidth(SpeedButtonStatusBarKeystate, SpeedButtonStatusBarKeystate->text()) + S +
                    ArrowWidth(SpeedButtonStatusBarKeystate);
            }
            SetPanelWidth(PanelStatusBarKeystate, keyStateWidth);
            // This width does not depend on the text, so the neighbouring panels stay in place
            // when the modified text comes and goes.
            SetPanelWidth(PanelStatusBarModifiedInfo,
                          options->StatusBarShowModified() ? FStatusBarModifiedInfoWidth : 0);
            SetPanelWidth(
                PanelStatusBarCharacterCount,
                options->StatusBarShowCharacterCount()
                    ? TextWidth(LabelStatusBarCharacterCount, LabelStatusBarCharacterCount->text()) + S
                    : 0);
            SetPanelWidth(PanelStatusBarLineCount,
                          options->StatusBarShowLineCount()
                              ? TextWidth(LabelStatusBarLineCount, LabelStatusBarLineCount->text()) + S
                              : 0);
            // The line-break panel keeps the width of the widest style, so it does not jump.
            SetPanelWidth(PanelStatusBarLineBreak,
                          options->StatusBarShowFileLineBreak()
                              ? TextWidth(SpeedButtonStatusBarLineBreak, QStringLiteral("CRLF")) + S +
                                    ArrowWidth(SpeedButtonStatusBarLineBreak)
                              : 0);
            // The captions of these three buttons are only measured here, not set, so a caption
            // changed elsewhere gets its fitting width on the next pass.
            const std::tuple<QFrame *, QToolButton *, bool> right[] = {
                {PanelStatusBarEncoding, SpeedButtonStatusBarEncoding, options->StatusBarShowEncoding()},
                {PanelStatusBarHighlighter, SpeedButtonStatusBarHighlighter,
                 options->StatusBarShowHighlighter()},
                {PanelStatusBarEditorTheme, SpeedButtonStatusBarEditorTheme,
                 options->StatusBarShowEditorTheme()}};
            for (const auto &[panel, button, shown] : right)
                SetPanelWidth(panel, shown ? TextWidth(button, button->text()) + S + ArrowWidth(button) : 0);
            PanelStatusBar->setUpdatesEnabled(true);
        }
    }
}

// Empties the hint but keeps the stored selection summary, so the next UpdateStatusBar with an
// unchanged selection shows it again without counting.
void TMainForm::ClearStatusPanelHint()
{
    if (LabelStatusBarHint)
        LabelStatusBarHint->clear();
}

// Empties the bar when no document is left to describe. The fields get their real widths back from
// the next UpdateStatusBar.
void TMainForm::AllTabsClosed()
{
    if (PanelStatusBarCaretPosition) {
        PanelStatusBar->setUpdatesEnabled(false);
        SetCaretPositionText(QString());
        LabelStatusBarCharacterCount->clear();
        LabelStatusBarHint->clear();
        LabelStatusBarLineCount->clear();
        for (QFrame *panel : {PanelStatusBarEditorTheme, PanelStatusBarEncoding, PanelStatusBarHighlighter,
                              PanelStatusBarLineBreak, PanelStatusBarKeystate, PanelStatusBarCaretPosition}) {
            // The panels shrink to one pixel and stay visible, unlike in SetPanelWidth, where no
            // width means hidden. Captions of the buttons remain set but have no room to show.
            panel->setFixedWidth(1);
            panel->setVisible(true);
        }
        PanelStatusBarMacro->hide();
        TrackBarEditorZoom->hide();
        PanelStatusBar->setUpdatesEnabled(true);
    }
    // Forgets the editor of the stored summary, so a later editor that happens to get the same
    // address is not mistaken for it.
    FSelectionInfoEditor = nullptr;
    ActivePageChanged();
}

// Opens the go-to-line command through its action, provided the setting allows it and the action
// exists.
void TMainForm::SpeedButtonStatusBarCaretPositionClick()
{
    if (OptionsContainer()->StatusBarOpenGoToLineOnClick() && ActionSearchGoToLine)
        ActionSearchGoToLine->trigger();
}

void TMainForm::StatusBarButtonClick(QToolButton *AButton)
{
    // With arrows the button opens its menu from the arrow alone.
    if (!AButton || OptionsContainer()->StatusBarShowArrows())
        return;
    // A button without the property yields a null object here, and the check below ends the click
    // quietly.
    auto *menu = qobject_cast<QMenu *>(AButton->property("DropDownMenu").value<QObject *>());
    if (!menu)
        return;
    // The point is the button's lower left corner plus a scaled gap of 3, in screen coordinates as
    // popup expects. Qt moves the menu when it would not fit on the screen there.
    const QPoint at =
        AButton->mapToGlobal(QPoint(0, AButton->height() + TOptionsContainer::ScaleInt(3, AButton)));
    menu->popup(at);
}

// Entering the button acts like a click on it: the action is triggered each time the pointer comes
// in.
void TMainForm::SidebarButtonMouseEnter(QAction *ASidebarAction)
{
    if (ASidebarAction && OptionsContainer()->SidebarMenuShowMenuOnHover())
        ASidebarAction->trigger();
}

void TMainForm::PageControlMenuBarChange()
{
    HighlightActiveMenuBarTab();
}

void TMainForm::HighlightActiveMenuBarTab()
{
    // The menu bar of this window is a plain menu bar without tab pages: nothing to highlight.
}
