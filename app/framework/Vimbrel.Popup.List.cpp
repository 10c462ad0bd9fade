/*
 * Shows a popup list of rows with optional icons, folders and a search box, and hands the chosen
 * row's value to RowChosen. Each show asks GetRows for the rows, sorts them if wanted, fills
 * FModel and sizes the window; the view sees the model through a filter proxy, so model rows and
 * view rows differ while a search is active. A click, Return in the list and ChooseRow all end in
 * SelectNode, which hides the popup before it reports the choice. Hiding by whatever route passes
 * through hideEvent, which tells OnPopupClose whether Esc was the cause.
 */
#include "app/framework/Vimbrel.Popup.List.h"

#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

constexpr int PopupListValueRole = Qt::UserRole + 1;
constexpr int PopupListFolderRole = Qt::UserRole + 2;
// The row's position in the displayed order after sorting, not its index in the list from GetRows;
// DrawRowExtra receives it.
constexpr int PopupListRowRole = Qt::UserRole + 3;

// Keeps the rows whose text holds the search text.
class TPopupListFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetSearch(const QString &AText)
    {
        FSearch = AText;
        // Makes the proxy ask filterAcceptsRow again for its rows; without it the old result would
        // stay on screen.
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int ARow, const QModelIndex &AParent) const override
    {
        // Only the display text is searched; the folder is kept under its own role and does not
        // count.
        return TPopupListDialog::MatchesSearch(sourceModel()->index(ARow, 0, AParent).data().toString(), FSearch);
    }

private:
    QString FSearch;
};

} // namespace

// Passes painting on to the dialog, which has the font, the list's palette and DrawRowExtra at
// hand. The dialog is also the delegate's parent, so FDialog stays valid as long as the delegate
// is in use.
class TPopupListDelegate : public QStyledItemDelegate
{
public:
    TPopupListDelegate(TPopupListDialog *ADialog) : QStyledItemDelegate(ADialog), FDialog(ADialog) {}
    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        FDialog->PaintRow(APainter, AOption, AIndex);
    }

private:
    TPopupListDialog *FDialog;
};

TPopupListDialog::TPopupListDialog(QWidget *AOwner, QWidget *APopupParent, bool ASearchBox)
    : TMyForm(AOwner, Qt::Popup | Qt::FramelessWindowHint), FPopupParent(APopupParent ? APopupParent : AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Keeps the layout from imposing its own size limits on the window, whose size FillAndSize
    // computes.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // Without a search box these members are not created, which is why later code tests
    // ButtonedEdit and ActionClear before using them.
    if (ASearchBox) {
        ButtonedEdit = new QLineEdit(this);
        ButtonedEdit->setObjectName(QStringLiteral("ButtonedEdit"));
        ActionClear = new QAction(this);
        ActionClear->setObjectName(QStringLiteral("ActionClear"));
        ActionClear->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
        ActionClear->setVisible(false);
        ButtonedEdit->addAction(ActionClear, QLineEdit::TrailingPosition);
        connect(ActionClear, &QAction::triggered, ButtonedEdit, &QLineEdit::clear);
        ActionSearch = new QAction(this);
        ActionSearch->setObjectName(QStringLiteral("ActionSearch"));
        connect(ButtonedEdit, &QLineEdit::textChanged, this, &TPopupListDialog::SearchTextChanged);
        ButtonedEdit->installEventFilter(this);
        layout->addWidget(ButtonedEdit);
    }
    VirtualDrawTree = new QListView(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setMinimumSize(1, 1);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTree->setMouseTracking(true); // hot tracking
    VirtualDrawTree->setUniformItemSizes(true);
    VirtualDrawTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    VirtualDrawTree->setItemDelegate(new TPopupListDelegate(this));
    FModel = new QStandardItemModel(this);
    FProxy = new TPopupListFilter(this);
    FProxy->setSourceModel(FModel);
    VirtualDrawTree->setModel(FProxy);
    VirtualDrawTree->installEventFilter(this);
    layout->addWidget(VirtualDrawTree);
    connect(VirtualDrawTree, &QListView::clicked, this, [this](const QModelIndex &AIndex) {
        if (AIndex.isValid())
            VirtualDrawTree->setCurrentIndex(AIndex);
        SelectNode();
    });

    ActionClose = new QAction(this);
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    ActionClose->setShortcutContext(Qt::WindowShortcut);
    addAction(ActionClose);
    connect(ActionClose, &QAction::triggered, this, [this] {
        // Set before hide(), because hideEvent runs inside that call and passes the flag on.
        FEscClose = true;
        hide();
    });
    // The refill hangs on this handler, so assigning another function to OnShow also removes the
    // refill.
    OnShow = [this](QObject *) { FormShow(); };
}

void TPopupListDialog::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
}

void TPopupListDialog::FormShow()
{
    // The same dialog can be shown repeatedly; without this reset, an earlier Esc would be
    // reported again at the next close.
    FEscClose = false;
    // The shortcut exists only while the popup is visible; hideEvent takes it away.
    ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
    FillAndSize();
    SetTreeColors(VirtualDrawTree, false);
    if (FFocus == TFocusTarget::ftSearch && ButtonedEdit && ButtonedEdit->isEnabled())
        ButtonedEdit->setFocus();
    else if (FFocus == TFocusTarget::ftList && VirtualDrawTree->isEnabled())
        VirtualDrawTree->setFocus();
}

// Rebuilds the model from GetRows, restores the selection and sizes the window. The order list
// maps a display position to an index in rows. With the texts "b", "a", "C" and selected = 0,
// sorting gives 1, 0, 2, so the row to select is found at position 1.
void TPopupListDialog::FillAndSize()
{
    QList<TPopupListRow> rows;
    int selected = -1;
    GetRows(rows, selected);
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort ignores case and is stable, so rows with equal texts keep the order GetRows gave
    // them.
    if (FSort)
        std::stable_sort(order.begin(), order.end(), [&rows](int A, int B) {
            return QString::localeAwareCompare(rows[A].Text.toLower(), rows[B].Text.toLower()) < 0;
        });

    FModel->clear();
    FFilled = true;
    const QFontMetrics metrics(font());
    bool icons = false;
    for (const TPopupListRow &row : std::as_const(rows))
        icons = icons || !row.Icon.isNull();
    // One row with an icon is enough to reserve icon space in all size hints and in the window
    // width. With a font height of 15 and icons of 16, a row is 16 + 4 = 20 high.
    const int iconHeight = icons ? style()->pixelMetric(QStyle::PM_SmallIconSize) : 0;
    const int rowHeight = std::max(metrics.height(), iconHeight) + 4;
    int widest = 0;
    int selectedRow = -1;
    for (int at = 0; at < order.size(); ++at) {
        const TPopupListRow &row = rows[order[at]];
        auto *item = new QStandardItem(row.Text);
        item->setEditable(false);
        item->setData(row.Value, PopupListValueRole);
        item->setData(row.Folder, PopupListFolderRole);
        item->setData(at, PopupListRowRole);
        if (!row.Icon.isNull())
            item->setIcon(row.Icon);
        const QString full = row.Folder.isEmpty() ? row.Text : row.Folder + row.Text;
        const int shown = metrics.horizontalAdvance(
            row.Folder.isEmpty() ? row.Text : row.Text + QStringLiteral(" (") + row.Folder + QLatin1Char(')'));
        item->setSizeHint(QSize(shown + 2 * 4 + (icons ? iconHeight + 4 : 0), rowHeight));
        widest = std::max(widest, metrics.horizontalAdvance(full));
        FModel->appendRow(item);
        if (order[at] == selected)
            selectedRow = at;
    }
    // The search box may still hold text from an earlier show. Applying it before the selection is
    // restored makes the index mapping below follow the current filter.
    if (ButtonedEdit)
        SearchTextChanged(ButtonedEdit->text());
    VirtualDrawTree->clearSelection();
    // The current index goes as well as the selection, so that no earlier choice remains when
    // GetRows names no row.
    VirtualDrawTree->setCurrentIndex(QModelIndex());
    if (selectedRow >= 0) {
        const QModelIndex index = FProxy->mapFromSource(FModel->index(selectedRow, 0));
        // A row hidden by the search has no proxy index; the list then opens without a selection.
        if (index.isValid()) {
            VirtualDrawTree->setCurrentIndex(index);
            if (FSort)
                VirtualDrawTree->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
    }

    const int border = VirtualDrawTree->frameWidth();
    // Counts all rows, including those the search hides, so filtering does not shrink the window.
    // Ten rows of 20 with a border of 1 give 200 + 2 + 2 = 204.
    int height = int(order.size()) * rowHeight + 2 * border + 2;
    if (ButtonedEdit)
        height += ButtonedEdit->sizeHint().height();
    int parentHeight = 0;
    if (FPopupParent) {
        parentHeight = FPopupParent->height();
        // For a maximized parent the full screen height is the measure instead of the widget's own
        // height.
        if (FPopupParent->isMaximized() && FPopupParent->screen())
            parentHeight = FPopupParent->screen()->geometry().height();
    } else if (QScreen *screen = QGuiApplication::primaryScreen())
        parentHeight = screen->geometry().height();
    // Multiplying first keeps the integer division exact enough: a height of 600 with 2 over 3
    // gives 400, while 2 / 3 alone would be 0. A cap of 0, as when no height is known, means no
    // limit.
    const int cap = parentHeight * FCapNumerator / FCapDenominator;
    if (cap > 0)
        height = std::min(height, cap);
    resize(widest + 80 + (icons ? iconHeight + 4 : 0), height);
}

// Row numbers here and in the methods below are model rows: positions in the displayed order with
// hidden rows counted.
int TPopupListDialog::RowCount() const
{
    return FModel->rowCount();
}

QString TPopupListDialog::RowText(int ARow) const
{
    return FModel->index(ARow, 0).data().toString();
}

int TPopupListDialog::SelectedRow() const
{
    const QModelIndex index = VirtualDrawTree->currentIndex();
    // The view can have a current index that is not selected, for instance after clearSelection,
    // so both are checked; -1 means no choice.
    if (!index.isValid() || !VirtualDrawTree->selectionModel()->isSelected(index))
        return -1;
    return FProxy->mapToSource(index).row();
}

bool TPopupListDialog::RowVisible(int ARow) const
{
    return FProxy->mapFromSource(FModel->index(ARow, 0)).isValid();
}

void TPopupListDialog::ChooseRow(int ARow)
{
    const QModelIndex index = FProxy->mapFromSource(FModel->index(ARow, 0));
    if (index.isValid())
        VirtualDrawTree->setCurrentIndex(index);
    SelectNode();
}

void TPopupListDialog::SelectNode()
{
    const QModelIndex index = VirtualDrawTree->currentIndex();
    const bool chosen = index.isValid() && VirtualDrawTree->selectionModel()->isSelected(index);
    // The value is read before hiding, because hide() reaches OnPopupClose, and a handler there
    // could change the list. Thus OnPopupClose runs first and RowChosen second; with nothing
    // selected the popup just closes.
    const QVariant value = chosen ? index.data(PopupListValueRole) : QVariant();
    // The popup goes first: the choice may ask a question, which a popup holding the input would block.
    hide();
    if (chosen)
        RowChosen(value);
}

// Mixes about 39 percent font with 61 percent background per channel. Black on white gives 155 *
// 255 / 256 = 154, a mid grey. The weights add up to 255, not 256, so white on white comes out as
// 254.
QColor TPopupListDialog::DimmedColor(const QColor &AFont, const QColor &ABackground)
{
    return QColor((AFont.red() * 100 + ABackground.red() * 155) / 256,
                  (AFont.green() * 100 + ABackground.green() * 155) / 256,
                  (AFont.blue() * 100 + ABackground.blue() * 155) / 256);
}

bool TPopupListDialog::MatchesSearch(const QString &AText, const QString &ASearch)
{
    if (ASearch.isEmpty())
        return true;
    QString search = ASearch;
    // Subtracting 32 turns a to z into capitals, as in 97 - 32 = 65 for "a". The search "main"
    // becomes "MAIN" and is found in "DOMAIN.CPP", the raised form of "Domain.cpp".
    for (QChar &c : search)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return AText.toUpper().contains(search);
}

void TPopupListDialog::SearchTextChanged(const QString &AText)
{
    // Blanks alone do not bring up the clear button, though the filter below receives the text
    // untrimmed.
    if (ActionClear)
        ActionClear->setVisible(!AText.trimmed().isEmpty());
    // The cast relies on the constructor having put a TPopupListFilter into FProxy; another proxy
    // class there would break it.
    static_cast<TPopupListFilter *>(FProxy)->SetSearch(AText);
}

void TPopupListDialog::MoveFromSearch(int ADelta)
{
    VirtualDrawTree->setFocus();
    const int current = SelectedRow();
    // With nothing selected, the key only moves the focus into the list.
    if (current < 0)
        return;
    // Filtered-out rows are not skipped: the selection may land on a hidden row.
    const int next = std::clamp(current + ADelta, 0, std::max(0, RowCount() - 1));
    // The step is clamped to the ends: with four rows, going down from row 3 stays at 3. If the
    // target is hidden by the search, the selection is cleared.
    const QModelIndex index = FProxy->mapFromSource(FModel->index(next, 0));
    if (index.isValid())
        VirtualDrawTree->setCurrentIndex(index);
    else
        VirtualDrawTree->clearSelection();
}

void TPopupListDialog::PaintRow(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex)
{
    const bool selected = AOption.state & QStyle::State_Selected;
    const bool hot = AOption.state & QStyle::State_MouseOver;
    const QPalette &palette = VirtualDrawTree->palette();
    APainter->save();
    APainter->setFont(font());
    QColor fontColor = palette.color(QPalette::Text);
    // A row under the mouse is painted just like the selected one.
    if (selected || hot) {
        APainter->fillRect(AOption.rect, palette.color(QPalette::Highlight));
        fontColor = palette.color(QPalette::HighlightedText);
        // On a light highlight, with a lightness above 160 of 255, the normal text colour is kept
        // for contrast.
        if (palette.color(QPalette::Highlight).lightness() > 160)
            fontColor = palette.color(QPalette::Text);
    } else
        APainter->fillRect(AOption.rect, palette.color(QPalette::Base));
    const QString text = AIndex.data().toString();
    if (!text.isEmpty()) {
        QRect rect = AOption.rect.adjusted(4, 0, -5, -1);
        const QIcon icon = AIndex.data(Qt::DecorationRole).value<QIcon>();
        if (!icon.isNull()) {
            const int size = style()->pixelMetric(QStyle::PM_SmallIconSize);
            // Centres the icon vertically: in a row of 20 the adjusted rectangle is 19 high, so an
            // icon of 16 starts (19 - 16) / 2 = 1 pixel down.
            icon.paint(APainter, QRect(rect.left(), rect.top() + (rect.height() - size) / 2, size, size));
            rect.setLeft(rect.left() + size + 4);
        }
        APainter->setPen(fontColor);
        APainter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
        const QString folder = AIndex.data(PopupListFolderRole).toString();
        if (!folder.isEmpty()) {
            // The folder starts where the text ends, which holds because the width is measured
            // with the same font the painter uses.
            rect.setLeft(rect.left() + QFontMetrics(font()).horizontalAdvance(text));
            // Dimming starts from the colour chosen above, so the folder also follows the
            // highlighted state.
            APainter->setPen(DimmedColor(fontColor, palette.color(QPalette::Window)));
            APainter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                               QStringLiteral(" (") + folder + QLatin1Char(')'));
        }
    }
    // Drawn last, over the finished row, and before restore(), so changes it makes to the painter
    // do not reach the next row.
    DrawRowExtra(APainter, AOption, AIndex.data(PopupListRowRole).toInt(), selected);
    APainter->restore();
}

bool TPopupListDialog::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        // Returning true consumes the key, so the view does not handle Return a second time.
        if (AWatched == VirtualDrawTree && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            SelectNode();
            return true;
        }
        // Up and Down leave the search box for the list; other keys go on to the base class and
        // the edit. Without a search box ButtonedEdit matches no watched object.
        if (AWatched == ButtonedEdit && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            MoveFromSearch(key == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return TMyForm::eventFilter(AWatched, AEvent);
}

void TPopupListDialog::hideEvent(QHideEvent *AEvent)
{
    TMyForm::hideEvent(AEvent);
    // Esc belongs to the other windows again.
    ActionClose->setShortcut(QKeySequence());
    // FEscClose is true only when ActionClose hid the popup; a choice or a click outside reports
    // false. The handler is optional.
    if (OnPopupClose)
        OnPopupClose(FEscClose);
}
