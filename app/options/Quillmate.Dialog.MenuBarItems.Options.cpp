/*
 * Lets the user tick actions to add to a bar, and holds the helpers and row painting for such item
 * lists. GetMenuBarItems filters the given actions into a checkable model and keeps a parallel
 * list, FActions, so that a row number finds its action. Open places, translates and runs the
 * dialog through a replaceable function, after which CheckedActions returns the ticked actions.
 * State such as "Used" lives in dynamic properties on the actions themselves, so everything that
 * handles the same action sees it.
 */
#include "app/options/Quillmate.Dialog.MenuBarItems.Options.h"

#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Utils.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QVBoxLayout>

// Returns a reference to one function kept for the whole run, so assigning to it changes how later
// calls of Open run their dialog. The default is a plain exec.
std::function<int(QDialog *ADialog)> &OptionsItemsDialogExec()
{
    static std::function<int(QDialog *)> exec = [](QDialog *ADialog) { return ADialog->exec(); };
    return exec;
}

// Prefers the tooltip, which Qt derives from the text, without its mnemonic mark, when none was
// set. The raw text is used only if the tooltip is blank. A null action gives an empty string,
// which the delegate paints as a divider.
QString BarItemsActionText(const QAction *AAction)
{
    if (!AAction)
        return QString();
    const QString hint = AAction->toolTip().trimmed();
    return hint.isEmpty() ? AAction->text() : hint;
}

bool BarItemsIsDropdown(const QAction *AAction)
{
    // An action without the property reads as 0 here, since an invalid QVariant converts to 0.
    return AAction && AAction->property("Tag").toInt() == BarItemsDropdownTag;
}

bool BarItemsUsed(const QAction *AAction)
{
    return AAction && AAction->property("Used").toBool();
}

// An action marked as used is left out the next time GetMenuBarItems runs; rows already listed
// stay.
void SetBarItemsUsed(QAction *AAction, bool AUsed)
{
    if (AAction)
        AAction->setProperty("Used", AUsed);
}

// ---- Painting ----

TOptionsBarItemsDelegate::TOptionsBarItemsDelegate(QObject *AParent, bool AArrows, int ARowHeight)
    : QStyledItemDelegate(AParent), FArrows(AArrows), FRowHeight(ARowHeight)
{}

// Lets the style draw the row without its text, then draws the text, divider or arrow on top. The
// text is saved first because option.text is changed twice: to a blank if empty, so that the style
// reserves a text area, then to nothing, so that the style draws none. The area must be asked for
// between those two changes.
void TOptionsBarItemsDelegate::paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
                                     const QModelIndex &AIndex) const
{
    QStyleOptionViewItem option = AOption;
    initStyleOption(&option, AIndex);
    const QString text = option.text;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    // The text's place as the style lays the row out, with a text in it whether there is one or not.
    if (option.text.isEmpty())
        option.text = QStringLiteral(" ");
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    // Widens the area to the row's right edge, so that long texts and dividers can use the whole
    // row.
    textRect.setRight(option.rect.right());
    option.text.clear();
    // Background, selection, check box and image as the style draws them; the text is ours.
    style->drawControl(QStyle::CE_ItemViewItem, &option, APainter, option.widget);
    const int margin = 6;
    // Moves the left edge in by 6 and the right edge by 7, so an area from 20 to 199 becomes 26 to
    // 192.
    textRect.adjust(margin, 0, -margin - 1, -1);
    APainter->save();
    if (text.isEmpty()) {
        // A divider: a line across the row at its middle, in the colour of an active window's border.
        APainter->setPen(ColorToQColor(clActiveBorder, option.palette));
        const int y = textRect.top() + textRect.height() / 2;
        APainter->drawLine(textRect.left(), y, textRect.right(), y);
    } else {
        const bool selected = option.state & QStyle::State_Selected;
        const QColor color = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        APainter->setPen(color);
        APainter->setFont(option.font);
        // The shortened text is kept because the arrow's place is measured from what is really
        // drawn.
        const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width());
        APainter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        if (FArrows && AIndex.data(BarItemsDropdownRole).toBool()) {
            // The drop-down arrow, 10 x 5 pixels, a spacing after the text.
            const int spacing = 4;
            // With the text starting at 26 and 80 pixels wide, the arrow starts at 26 + 80 + 4 =
            // 110.
            const int x = textRect.left() + option.fontMetrics.horizontalAdvance(shown) + spacing;
            QStyleOption arrow;
            if (option.widget)
                arrow.initFrom(option.widget);
            arrow.rect = QRect(x, textRect.top() + (textRect.height() - 5) / 2, 10, 5);
            // Set after initFrom, which replaces the palette. Styles differ in the role they draw
            // arrows with, so all three get the text's colour and the arrow stays visible on a
            // selected row.
            arrow.palette.setColor(QPalette::ButtonText, color);
            arrow.palette.setColor(QPalette::WindowText, color);
            arrow.palette.setColor(QPalette::Text, color);
            style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, APainter, option.widget);
        }
    }
    APainter->restore();
}

QSize TOptionsBarItemsDelegate::sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const
{
    QSize size = QStyledItemDelegate::sizeHint(AOption, AIndex);
    // FRowHeight is a minimum: a row that needs more keeps its own height.
    size.setHeight(qMax(size.height(), FRowHeight));
    return size;
}

// ---- The picker ----

TOptionsMenuBarItemsDialog::TOptionsMenuBarItemsDialog(QWidget *AParent) : TMyForm(AParent)
{
    setObjectName(QStringLiteral("OptionsMenuBarItemsDialog"));
    setWindowTitle(QStringLiteral("Select Items"));
    const int alpha = OptionsContainer()->AlphaBlendValue();
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    auto *layout = new QVBoxLayout(this);
    FModel = new QStandardItemModel(this);
    FModel->setHorizontalHeaderLabels({QStringLiteral("Menu Item")});
    VirtualDrawTree = new QTreeView(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setModel(FModel);
    VirtualDrawTree->setRootIsDecorated(false);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Leaves room for a 16 pixel image plus 4 pixels: a font 15 high gives rows of 20, one 18 high
    // gives 22.
    const int rowHeight = qMax(QFontMetrics(font()).height(), 16) + 4;
    // Arrows are switched on for the delegate as a whole; the role set in GetMenuBarItems decides
    // which rows show one.
    VirtualDrawTree->setItemDelegate(new TOptionsBarItemsDelegate(VirtualDrawTree, true, rowHeight));
    SetTreeColors(VirtualDrawTree, AppParams.SkinActive);
    layout->addWidget(VirtualDrawTree, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ButtonOK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("ButtonCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(938, 376 + buttons->sizeHint().height());
}

// Accepts every action, so here the filter in GetMenuBarItems rests on its other tests alone.
bool TOptionsMenuBarItemsDialog::Offered(const QAction *) const
{
    return true;
}

void TOptionsMenuBarItemsDialog::GetMenuBarItems(const QList<QAction *> &AActionList)
{
    // removeRows keeps the header label, which clearing the model would drop.
    FModel->removeRows(0, FModel->rowCount());
    FActions.clear();
    const bool arrows = ShowsArrows();
    for (QAction *action : AActionList) {
        // The null test must come first. A missing "ImageIndex" reads as 0 and passes; only a
        // negative one excludes the action.
        if (!action || BarItemsUsed(action) || action->property("ImageIndex").toInt() < 0 || !Offered(action))
            continue;
        auto *item = new QStandardItem(action->icon(), BarItemsActionText(action));
        item->setCheckable(true);
        item->setCheckState(Qt::Unchecked);
        item->setData(arrows && BarItemsIsDropdown(action), BarItemsDropdownRole);
        item->setData(action->objectName(), Qt::UserRole + 3);
        FModel->appendRow(item);
        // Appended together with the row, after the filter, so FActions[row] always matches the
        // model. If the second of three actions is skipped, row 1 is the third action. Sorting or
        // moving model rows alone would break this. The pointers are not owned, so the actions
        // must outlive their use here.
        FActions << action;
    }
}

bool TOptionsMenuBarItemsDialog::Open()
{
    // Centres the dialog on the parent's window. For a window 1000 wide at x = 100 the centre is
    // 599; a dialog 938 wide has its own at 468, so its left edge lands at 131.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    // Runs second, so that its texts are applied after those of the .lng pass.
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    return OptionsItemsDialogExec()(this) == QDialog::Accepted;
}

// Returns the actions in row order, which is the order they were passed in. Cancel does not clear
// the ticks, so callers should look at Open's result before using this list.
QList<QAction *> TOptionsMenuBarItemsDialog::CheckedActions() const
{
    QList<QAction *> checked;
    for (int row = 0; row < FModel->rowCount(); ++row)
        if (FModel->item(row)->checkState() == Qt::Checked)
            checked << FActions[row];
    return checked;
}

// Ticks or unticks the first row whose action has this object name; false means that no listed
// action has it, for example because it was filtered out.
bool TOptionsMenuBarItemsDialog::SetChecked(const QString &AActionName, bool AChecked)
{
    for (int row = 0; row < FModel->rowCount(); ++row)
        if (FActions[row]->objectName() == AActionName) {
            FModel->item(row)->setCheckState(AChecked ? Qt::Checked : Qt::Unchecked);
            return true;
        }
    return false;
}

int TOptionsMenuBarItemsDialog::RowCount() const
{
    return FModel->rowCount();
}

// Returns the dialog filled but not yet open. The caller runs Open and then reads CheckedActions;
// with a null parent it must also delete the dialog.
TOptionsMenuBarItemsDialog *OptionsMenuBarItemsDialog(QWidget *AParent, const QList<QAction *> &AActionList)
{
    auto *dialog = new TOptionsMenuBarItemsDialog(AParent);
    dialog->GetMenuBarItems(AActionList);
    return dialog;
}
