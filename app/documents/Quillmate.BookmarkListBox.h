#pragma once
// The bookmark list's list box: an owner-drawn list of fixed-height rows that holds nothing but its
// row count; whoever fills it keeps the rows (TBookmarkListItem) and draws them in OnDrawItem.

#include <QListView>
#include <QString>

#include <functional>

class QPainter;

// One row of a tab's bookmark list.
struct TBookmarkListItem
{
    int Line = 0; // from 0
    int Char = 1; // from 1
    int ImageIndex = 0;
    QString Text; // the line's text
};

class TBookmarkListBox : public QListView
{
public:
    explicit TBookmarkListBox(QWidget *AParent = nullptr);
    ~TBookmarkListBox() override;

    // The number of (empty) items.
    int Count() const;
    // Sets the number of items; the selection is cleared.
    void SetCount(int ACount);
    void Clear() { SetCount(0); }

    // The selected item, -1 for none.
    int ItemIndex() const;
    void SetItemIndex(int AIndex);

    // The height of every row: the font's line height, at least ItemHeightMinimum.
    int ItemHeight() const;
    void SetItemHeightMinimum(int AValue);

    // Draws item AIndex into ARect of ACanvas (in the list's viewport), ASelected when it is the
    // selected one.
    std::function<void(TBookmarkListBox *ASender, int AIndex, const QRect &ARect, bool ASelected,
                       QPainter &ACanvas)>
        OnDrawItem;
    // A click with the left button on an item, after the click has selected it.
    std::function<void(TBookmarkListBox *ASender)> OnClick;

private:
    class TModel;
    class TDelegate;
    TModel *FModel;
    int FItemHeightMinimum = 0;
};
