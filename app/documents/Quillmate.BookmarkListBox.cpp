/*
 * Shows a list of blank rows whose painting is left to a callback. SetCount changes the number in
 * the model, the view lays out that many rows of equal height, and the delegate passes each
 * visible row to OnDrawItem. Selection lives in the view alone, so ItemIndex and SetItemIndex work
 * on its current index.
 */
#include "app/documents/Quillmate.BookmarkListBox.h"

#include <QAbstractListModel>
#include <QFontMetrics>
#include <QPainter>
#include <QStyledItemDelegate>

// The items: a count and nothing else.
class TBookmarkListBox::TModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &AParent = QModelIndex()) const override
    {
        // The list is flat, so a valid parent has no children.
        return AParent.isValid() ? 0 : FCount;
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }
    void SetCount(int ACount)
    {
        // The reset makes the view drop its selection and current index; the count must change
        // between the two calls.
        beginResetModel();
        FCount = qMax(0, ACount);
        endResetModel();
    }

private:
    int FCount = 0;
};

// Every row is the owner's to draw, all of one height.
class TBookmarkListBox::TDelegate : public QStyledItemDelegate
{
public:
    explicit TDelegate(TBookmarkListBox *ABox) : QStyledItemDelegate(ABox), FBox(ABox) {}

    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption,
               const QModelIndex &AIndex) const override
    {
        // Without a handler the row stays blank, as the base class is not asked to paint.
        if (FBox->OnDrawItem)
            FBox->OnDrawItem(FBox, AIndex.row(), AOption.rect, AOption.state.testFlag(QStyle::State_Selected),
                             *APainter);
    }
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {FBox->viewport()->width(), FBox->ItemHeight()};
    }

private:
    TBookmarkListBox *FBox;
};

TBookmarkListBox::TBookmarkListBox(QWidget *AParent) : QListView(AParent), FModel(new TModel(this))
{
    setModel(FModel);
    setItemDelegate(new TDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QAbstractItemView::clicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

// The model and the delegate are children of the list and are deleted with it.
TBookmarkListBox::~TBookmarkListBox() = default;

int TBookmarkListBox::Count() const
{
    return FModel->rowCount();
}

void TBookmarkListBox::SetCount(int ACount)
{
    FModel->SetCount(ACount);
}

int TBookmarkListBox::ItemIndex() const
{
    const QModelIndex current = currentIndex();
    // The current row can be unselected, which counts as no item.
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TBookmarkListBox::SetItemIndex(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count()) {
        clearSelection();
        // Clearing the selection alone would leave the row current.
        setCurrentIndex(QModelIndex());
        return;
    }
    setCurrentIndex(FModel->index(AIndex));
}

int TBookmarkListBox::ItemHeight() const
{
    // With a font height of 15 and a minimum of 20 the result is 20; with no minimum it is 17.
    return qMax(FItemHeightMinimum, QFontMetrics(font()).height() + 2);
}

void TBookmarkListBox::SetItemHeightMinimum(int AValue)
{
    if (FItemHeightMinimum == AValue)
        return;
    FItemHeightMinimum = AValue;
    scheduleDelayedItemsLayout();
}
