/*
 * Lays out option pages row by row and records how their controls map to settings. The builder
 * keeps two stacks in step, the open container widgets and their layouts; Group and Line push onto
 * both, EndGroup and EndLine pop, and Add places a control in the innermost container. Controls
 * created with a getter and a setter are also entered in the page's binding table, which the base
 * frame later applies in both directions. Finish has to come last. Beside the builder stand the
 * numeric edit, replaceable hooks for choosers and the encoding list, and helpers for radio groups
 * and list pages.
 */
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Quorrel.Control.h"
#include "app/framework/Vimbrix.ComboBox.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStandardPaths>
#include <QHeaderView>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

// TOptionsSpinEdit

TOptionsSpinEdit::TOptionsSpinEdit(QWidget *AParent) : TMyEdit(AParent)
{
    // Trailing actions line up from the right end inwards: the last one added stands leftmost.
    QAction *down = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    QAction *up = addAction(style()->standardIcon(QStyle::SP_ArrowUp), QLineEdit::TrailingPosition);
    connect(up, &QAction::triggered, this, [this] { Step(1); });
    connect(down, &QAction::triggered, this, [this] { Step(-1); });
    setMaximumWidth(140);
}

// A maximum below the minimum is raised to it, so SetRange(5, 2) gives 5 to 5. The text already in
// the box is not touched.
void TOptionsSpinEdit::SetRange(int AMinValue, int AMaxValue)
{
    FMinValue = AMinValue;
    FMaxValue = qMax(AMinValue, AMaxValue);
}

// With bounds 1 and 10, "50" gives 10 and "abc" gives 1, while an empty text gives 0 although that
// lies below the minimum. Digits too large for an int fail to convert, so they give the minimum
// and not the maximum.
int OptionsSpinValueOf(const QString &AText, int AMinValue, int AMaxValue)
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return AMinValue;
    return qBound(AMinValue, value, qMax(AMinValue, AMaxValue));
}

int TOptionsSpinEdit::Value() const
{
    return OptionsSpinValueOf(text(), FMinValue, FMaxValue);
}

// The bounds are not applied here: a value outside them shows as it is, and Value() limits it when
// read.
void TOptionsSpinEdit::SetValue(int AValue)
{
    setText(QString::number(AValue));
}

// Unlike Value(), this ignores the bounds; an empty text, a non-number and a number too large for
// an int give AFallback.
int TOptionsSpinEdit::TextValue(int AFallback) const
{
    bool ok = false;
    const int value = text().trimmed().toInt(&ok);
    return ok ? value : AFallback;
}

void TOptionsSpinEdit::Step(int ASteps)
{
    if (isReadOnly() || !isEnabled())
        return;
    // The sum is made in 64 bits because FMaxValue is INT_MAX by default: one step up from
    // 2147483647 would overflow an int, but here it is bounded back to 2147483647. An empty box
    // counts as 0, so with a minimum of 5 one step up gives 5.
    const qint64 next = qint64(Value()) + ASteps;
    SetValue(int(qBound(qint64(FMinValue), next, qint64(FMaxValue))));
}

// Plain Up and Down step the value and are not passed on; with a modifier held they reach TMyEdit
// like other keys.
void TOptionsSpinEdit::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->modifiers() == Qt::NoModifier &&
        (AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Down)) {
        Step(AEvent->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    TMyEdit::keyPressEvent(AEvent);
}

void TOptionsSpinEdit::wheelEvent(QWheelEvent *AEvent)
{
    // Without the focus the event is left to the parent, so scrolling a page with the pointer over
    // this edit does not change its number.
    if (!hasFocus()) {
        AEvent->ignore();
        return;
    }
    // One event makes one step however large its delta is. A purely sideways turn has a delta of 0
    // here and is accepted without a step.
    const int delta = AEvent->angleDelta().y();
    if (delta != 0)
        Step(delta > 0 ? 1 : -1);
    AEvent->accept();
}

// The shared hooks

namespace {

// The static inside the function is created on first use, so a filler can be set or asked for at
// any point of the program's start.
TOptionsFillEncodingComboBox &OptionsEncodingFiller()
{
    static TOptionsFillEncodingComboBox filler;
    return filler;
}

} // namespace

void SetOptionsEncodingFiller(TOptionsFillEncodingComboBox AFiller)
{
    OptionsEncodingFiller() = std::move(AFiller);
}

void FillOptionsEncodingComboBox(QComboBox *AComboBox)
{
    if (!AComboBox)
        return;
    // Calling an empty std::function would throw, so a box is left as it is until a filler has
    // been set.
    if (OptionsEncodingFiller())
        OptionsEncodingFiller()(AComboBox);
}

// Returns a reference to the shared chooser: assigning to it replaces the chooser for later
// callers, and the lambda is just the initial one.
TOptionsChooseFolder &OptionsChooseFolder()
{
    static TOptionsChooseFolder chooser = [](QWidget *AParent, const QString &ACaption) {
        return QFileDialog::getExistingDirectory(
            AParent, ACaption, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
    };
    return chooser;
}

// Works like OptionsChooseFolder, with an assignable shared chooser. A cancelled dialog and a file
// that fails the final check both give an empty text, so callers have one case to handle.
TOptionsChooseFile &OptionsChooseExecutable()
{
    static TOptionsChooseFile chooser = [](QWidget *AParent, const QString &ACaption,
                                           const QString &AStartFolder) {
        QFileDialog dialog(AParent, ACaption, AStartFolder);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Programs carry no extension here: any executable file will do.
        dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDotAndDotDot);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString file = dialog.selectedFiles().first();
        const QFileInfo info(file);
        // Checked again after the dialog, because the filter governs what is listed and a name can
        // also be typed in.
        return info.isFile() && info.isExecutable() ? file : QString();
    };
    return chooser;
}

void SetOptionsControlEnabled(QWidget *AControl, bool AEnabled)
{
    if (AControl)
        AControl->setEnabled(AEnabled);
}

// With three buttons, 0 to 2 check one of them, while -1 or 3 unchecks them all.
void SetOptionsRadioIndex(const QList<QRadioButton *> &AButtons, int AIndex)
{
    if (AIndex >= 0 && AIndex < AButtons.size())
        AButtons[AIndex]->setChecked(true);
    else
        ClearOptionsRadios(AButtons);
}

// The loop stops before the last button, which is the answer when no earlier one is checked. After
// SetOptionsRadioIndex(buttons, -1) on three buttons this therefore returns 2, not -1; an empty
// list gives -1.
int OptionsRadioIndex(const QList<QRadioButton *> &AButtons)
{
    for (int i = 0; i + 1 < AButtons.size(); ++i)
        if (AButtons[i]->isChecked())
            return i;
    return static_cast<int>(AButtons.size()) - 1;
}

void ClearOptionsRadios(const QList<QRadioButton *> &AButtons)
{
    // Buttons of one group uncheck only while they are not exclusive.
    for (QRadioButton *button : AButtons) {
        // The flag is put back as it was, so buttons that were not exclusive before do not become
        // so.
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
    }
}

// Reuses the page's vertical layout or creates one. The bar is appended, so call this before other
// widgets are added if it is to stand on top.
QWidget *AddOptionsButtonBar(QWidget *APage, const QList<QAction *> &AActions)
{
    auto *layout = qobject_cast<QVBoxLayout *>(APage->layout());
    if (!layout) {
        layout = new QVBoxLayout(APage);
        layout->setContentsMargins(5, 5, 5, 5);
    }
    // The page's own button bar, with the look of the window's menu bar.
    auto *bar = new TQuorrel(APage);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    bar->setFixedHeight(bar->height());
    bar->Items().BeginUpdate();
    bar->SetOptions({TQuorrelOption::opShowCaptions, TQuorrelOption::opShowHints});
    for (QAction *action : AActions)
        bar->Items().Add()->SetAction(action);
    bar->Items().EndUpdate();
    ApplyMenuBarSettings({bar});
    layout->addWidget(bar);
    return bar;
}

QTableWidget *AddOptionsListGrid(QWidget *APage, const QList<QAction *> &AActions, const QStringList &ACaptions,
                                 int AFirstWidth)
{
    AddOptionsButtonBar(APage, AActions);
    // The cast relies on AddOptionsButtonBar having just left a QVBoxLayout on the page, so the
    // bar has to be added first.
    auto *layout = static_cast<QVBoxLayout *>(APage->layout());
    auto *grid = new QTableWidget(0, static_cast<int>(ACaptions.size()), APage);
    grid->setObjectName(QStringLiteral("VirtualDrawTree"));
    grid->setHorizontalHeaderLabels(ACaptions);
    grid->verticalHeader()->hide();
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setColumnWidth(0, AFirstWidth);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setMinimumSize(450, 400);
    // The stretch of 1 gives the grid the spare height, while the bar above keeps its fixed one.
    layout->addWidget(grid, 1);
    return grid;
}

// TOptionsPageBuilder

namespace {

// T is deduced from both accessors and has to agree: a setter taking const QString & does not
// match a getter returning QString, as the parameter must be the plain value type.
template <class T>
TOptionBinding OptionsBindingOf(const QString &AName, TOptionBindingKind AKind,
                                T (TOptionsContainer::*AGetter)() const,
                                void (TOptionsContainer::*ASetter)(T))
{
    return TOptionBinding::Bind(AName, AKind, AGetter, ASetter);
}

} // namespace

// Expects a page without a layout. The binding table is held by reference, so it has to outlive
// the builder. The page and its layout form the bottom of both stacks and stay there.
TOptionsPageBuilder::TOptionsPageBuilder(QWidget *APage, QList<TOptionBinding> &ABindings)
    : FPage(APage), FBindings(ABindings)
{
    auto *layout = new QVBoxLayout(APage);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    FParents << APage;
    FLayouts << layout;
}

QWidget *TOptionsPageBuilder::Parent() const
{
    return FParents.last();
}

void TOptionsPageBuilder::Add(QWidget *AControl, QLabel *ABoundLabel)
{
    // Whatever parent the control was made with, it moves into the innermost open container.
    AControl->setParent(Parent());
    if (ABoundLabel) {
        // The label stands above its control: the row leaves it the room.
        ABoundLabel->setParent(Parent());
        // The label is given a parent but no place in the layout, so its room is reserved by hand:
        // a label 16 pixels high takes 18.
        const int room = ABoundLabel->sizeHint().height() + 2;
        auto *box = static_cast<QBoxLayout *>(FLayouts.last());
        if (box->direction() == QBoxLayout::TopToBottom) {
            box->addSpacing(room);
        } else {
            // A row of controls side by side leaves the room above itself.
            QMargins margins = box->contentsMargins();
            // The larger value wins instead of a sum, since labels in one row stand side by side:
            // needs of 18 and 20 leave a margin of 20.
            margins.setTop(qMax(margins.top(), room));
            box->setContentsMargins(margins);
        }
    }
    auto *box = static_cast<QBoxLayout *>(FLayouts.last());
    const bool wide = qobject_cast<QComboBox *>(AControl) || qobject_cast<QLineEdit *>(AControl);
    // A TOptionsSpinEdit is a line edit too and is left out here to keep its narrow width. Within
    // a row the minimum of 220 is not applied, so an edit can share the space with its neighbours.
    if (wide && !qobject_cast<TOptionsSpinEdit *>(AControl) && box->direction() == QBoxLayout::TopToBottom) {
        AControl->setMinimumWidth(220);
        box->addWidget(AControl, 0, Qt::AlignLeft);
    } else {
        box->addWidget(AControl, 0,
                       box->direction() == QBoxLayout::TopToBottom ? Qt::AlignLeft : Qt::Alignment());
    }
}

// The box is placed with Add before it is pushed, so it lands in the container open until now;
// later rows go inside it. Groups can be nested.
QGroupBox *TOptionsPageBuilder::Group(const QString &AName, const QString &ATitle)
{
    auto *group = new QGroupBox(ATitle);
    group->setObjectName(AName);
    Add(group);
    auto *layout = new QVBoxLayout(group);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    FParents << group;
    FLayouts << layout;
    return group;
}

void TOptionsPageBuilder::EndGroup()
{
    // The page itself is kept on the stacks, so a surplus EndGroup does nothing.
    if (FParents.size() > 1) {
        FParents.removeLast();
        FLayouts.removeLast();
    }
}

// Opens a row the way Group opens a box. Its margins start at 0, and Add raises the top one when a
// labelled control goes in.
void TOptionsPageBuilder::Line()
{
    auto *row = new QWidget;
    Add(row);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FParents << row;
    FLayouts << layout;
}

void TOptionsPageBuilder::EndLine()
{
    auto *layout = static_cast<QBoxLayout *>(FLayouts.last());
    // The stretch pushes the row's controls to the left. It goes to the layout on top of the
    // stack, so groups opened inside the row have to be closed first.
    layout->addStretch(1);
    EndGroup();
}

// The control is bound when both accessors are given; otherwise the page has to load and store it
// itself.
QCheckBox *TOptionsPageBuilder::Check(const QString &AName, const QString &ACaption, TGetter<bool> AGetter,
                                      TSetter<bool> ASetter)
{
    auto *check = new QCheckBox(ACaption);
    check->setObjectName(AName);
    Add(check);
    if (AGetter && ASetter)
        Bind(OptionsBindingOf(AName, TOptionBindingKind::bkCheck, AGetter, ASetter));
    return check;
}

// Qt makes radio buttons with the same parent exclude each other, so a set of choices belongs in
// one container; separate Line rows would split it.
QRadioButton *TOptionsPageBuilder::Radio(const QString &AName, const QString &ACaption, TGetter<bool> AGetter,
                                         TSetter<bool> ASetter)
{
    auto *radio = new QRadioButton(ACaption);
    radio->setObjectName(AName);
    Add(radio);
    if (AGetter && ASetter)
        Bind(OptionsBindingOf(AName, TOptionBindingKind::bkRadio, AGetter, ASetter));
    return radio;
}

// Both buttons of a pair write the same value. With the first (AWhen true) checked, it stores
// true, and the unchecked second (AWhen false) stores the opposite of false, again true, so their
// order in the table does not matter.
QRadioButton *TOptionsPageBuilder::RadioWhen(const QString &AName, const QString &ACaption,
                                             TGetter<bool> AGetter, TSetter<bool> ASetter, bool AWhen)
{
    // Made without accessors, so that Radio adds no binding of its own beside the one below.
    QRadioButton *radio = Radio(AName, ACaption);
    TOptionBinding binding;
    binding.ControlName = AName;
    binding.Kind = TOptionBindingKind::bkRadio;
    binding.Get = [AGetter, AWhen](const TOptionsContainer &AOptions) {
        return QVariant((AOptions.*AGetter)() == AWhen);
    };
    binding.Set = [ASetter, AWhen](TOptionsContainer &AOptions, const QVariant &AChecked) {
        (AOptions.*ASetter)(AChecked.toBool() ? AWhen : !AWhen);
    };
    Bind(binding);
    return radio;
}

TMyComboBox *TOptionsPageBuilder::ComboIndex(const QString &AName, const QString &ACaption,
                                             TGetter<int> AGetter, TSetter<int> ASetter,
                                             const QStringList &AItems)
{
    auto *combo = new TMyComboBox(Parent());
    combo->setObjectName(AName);
    combo->addItems(AItems);
    // Without a caption the label stays null and Add reserves no room above the control.
    QLabel *label = nullptr;
    if (!ACaption.isEmpty()) {
        label = combo->BoundLabel();
        label->setText(ACaption);
    }
    Add(combo, label);
    if (AGetter && ASetter)
        Bind(OptionsBindingOf(AName, TOptionBindingKind::bkIndex, AGetter, ASetter));
    return combo;
}

TMyComboBox *TOptionsPageBuilder::ComboText(const QString &AName, const QString &ACaption,
                                            TGetter<QString> AGetter, TSetter<QString> ASetter)
{
    // The null accessors keep ComboIndex from binding the index as well. The list starts empty;
    // items have to be added before the page loads, or the stored text is treated as unlisted.
    auto *combo = ComboIndex(AName, ACaption, nullptr, nullptr);
    if (AGetter && ASetter)
        Bind(OptionsBindingOf(AName, TOptionBindingKind::bkText, AGetter, ASetter));
    return combo;
}

TMyEdit *TOptionsPageBuilder::Edit(const QString &AName, const QString &ACaption, TGetter<QString> AGetter,
                                   TSetter<QString> ASetter)
{
    auto *edit = new TMyEdit(Parent());
    edit->setObjectName(AName);
    QLabel *label = nullptr;
    if (!ACaption.isEmpty()) {
        label = edit->BoundLabel();
        label->setText(ACaption);
    }
    Add(edit, label);
    if (AGetter && ASetter)
        Bind(OptionsBindingOf(AName, TOptionBindingKind::bkText, AGetter, ASetter));
    return edit;
}

// Adds no binding; SpinValue and SpinText bind the result as text, each with its own rule for a
// text that is no number.
TOptionsSpinEdit *TOptionsPageBuilder::MakeSpin(const QString &AName, const QString &ACaption, int AMinValue,
                                                int AMaxValue, bool ADigits)
{
    auto *spin = new TOptionsSpinEdit(Parent());
    spin->setObjectName(AName);
    spin->SetRange(AMinValue, AMaxValue);
    spin->SetOnlyNumbers(ADigits);
    QLabel *label = nullptr;
    if (!ACaption.isEmpty()) {
        label = spin->BoundLabel();
        label->setText(ACaption);
    }
    Add(spin, label);
    return spin;
}

// Bound as bkColor, so loading selects by the colour the text names and storing keeps the old text
// while it still names the selected colour.
TMyColorComboBox *TOptionsPageBuilder::Color(const QString &AName, const QString &ACaption,
                                             TGetter<QString> AGetter, TSetter<QString> ASetter,
                                             bool AIncludeNone)
{
    auto *colors = new TMyColorComboBox(Parent());
    colors->setObjectName(AName);
    TColorBoxStyle style{TColorBoxStyles::cbStandardColors, TColorBoxStyles::cbExtendedColors,
                         TColorBoxStyles::cbSystemColors, TColorBoxStyles::cbCustomColor,
                         TColorBoxStyles::cbPrettyNames};
    if (AIncludeNone)
        style.Include(TColorBoxStyles::cbIncludeNone);
    colors->SetStyle(style);
    QLabel *label = nullptr;
    if (!ACaption.isEmpty()) {
        label = colors->BoundLabel();
        label->setText(ACaption);
    }
    Add(colors, label);
    if (AGetter && ASetter)
        Bind(OptionsBindingOf(AName, TOptionBindingKind::bkColor, AGetter, ASetter));
    return colors;
}

TMyFontComboBox *TOptionsPageBuilder::Font(const QString &AName, const QString &ACaption,
                                           TGetter<QString> AGetter, TSetter<QString> ASetter)
{
    auto *fonts = new TMyFontComboBox(Parent());
    fonts->setObjectName(AName);
    // A pick list: a font this system lacks shows no choice and stays stored.
    fonts->setEditable(false);
    QLabel *label = nullptr;
    if (!ACaption.isEmpty()) {
        label = fonts->BoundLabel();
        label->setText(ACaption);
    }
    Add(fonts, label);
    if (AGetter && ASetter)
        Bind(OptionsBindingOf(AName, TOptionBindingKind::bkText, AGetter, ASetter));
    return fonts;
}

QToolButton *TOptionsPageBuilder::Browse(const QString &AName, QAction *AAction)
{
    auto *button = new QToolButton;
    button->setObjectName(AName);
    // A button's text drops a trailing ellipsis; the ellipsis is all this one shows.
    AAction->setIconText(QStringLiteral("..."));
    // The button takes its text from the action's icon text and follows the action's enabled
    // state, so enable or disable the action and not the button.
    button->setDefaultAction(AAction);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Add(button);
    return button;
}

// Closes containers still open, then adds a stretch that keeps the rows at the top. Rows added
// afterwards would land below it.
void TOptionsPageBuilder::Finish()
{
    while (FParents.size() > 1)
        EndGroup();
    static_cast<QBoxLayout *>(FLayouts.last())->addStretch(1);
}

// An empty constant counts as missing. LanguageDataModule has to exist before a page asks for its
// texts.
QString OptionsConstant(const QString &AName, const QString &AEnglish)
{
    const QString text = LanguageDataModule->GetConstant(AName);
    return text.isEmpty() ? AEnglish : text;
}
