#pragma once
// The shared design of the pickers that drop down from a title-bar item or rise above a status-bar
// button: a borderless popup holding a one-column list (full-row selection, hot tracking), an
// optional search box above it, a close action bound to Esc while shown, and the close event that
// tells the owner whether the popup went away by Esc.

#include "app/framework/Vimbrel.Types.h"

#include <QIcon>
#include <QPointer>
#include <QVariant>

#include <functional>

class QAction;
class QLineEdit;
class QListView;
class QModelIndex;
class QPainter;
class QSortFilterProxyModel;
class QStandardItemModel;
class QStyleOptionViewItem;

// One row of a picker: the text shown, an optional folder drawn dimmed after it, the value the
// choice reports and an optional icon.
struct TPopupListRow
{
    QString Text;
    QString Folder;
    QVariant Value;
    QIcon Icon;
};

class TPopupListDialog : public TMyForm
{
    Q_OBJECT

public:
    using TPopupCloseEvent = std::function<void(bool ASkipMenuShowing)>;
    enum class TFocusTarget { ftList, ftSearch, ftNone };

    // APopupParent (the owner when null) caps the popup's height. ASearchBox adds the search box.
    TPopupListDialog(QWidget *AOwner, QWidget *APopupParent, bool ASearchBox);

    QWidget *PopupParent() const { return FPopupParent; }
    void SetPopupParent(QWidget *AValue) { FPopupParent = AValue; }
    bool EscClose() const { return FEscClose; }

    // The rows as filled by the last showing, in list order (after sorting).
    int RowCount() const;
    QString RowText(int ARow) const;
    // The list row of the selection; -1 when none.
    int SelectedRow() const;
    // Whether a row is shown under the current search text.
    bool RowVisible(int ARow) const;
    // Chooses the row (as a click on it does).
    void ChooseRow(int ARow);
    // The colour in which a row's folder is drawn: per channel (font x 100 + background x 155) / 256.
    static QColor DimmedColor(const QColor &AFont, const QColor &ABackground);
    // Whether the search text (a to z upper-cased, nothing else) occurs in the upper-cased text.
    static bool MatchesSearch(const QString &AText, const QString &ASearch);

    TPopupCloseEvent OnPopupClose;

    QListView *VirtualDrawTree = nullptr;
    QLineEdit *ButtonedEdit = nullptr; // the search box; nullptr without one
    QAction *ActionClose = nullptr;
    QAction *ActionClear = nullptr;
    QAction *ActionSearch = nullptr;

protected:
    // The show handling of every picker: Esc closes from now on, the rows come from FillRows.
    void FormShow();
    // The subclass supplies its rows and the row of the current value (-1 for none).
    virtual void GetRows(QList<TPopupListRow> &ARows, int &ASelected) = 0;
    // The choice of a row's value.
    virtual void RowChosen(const QVariant &AValue) = 0;
    // Extra drawing over a row (the encoding picker's group separator); nothing by default.
    virtual void DrawRowExtra(QPainter *, const QStyleOptionViewItem &, int /*ARow*/, bool /*ASelected*/) {}

    // Sorted by text ignoring case (user's locale) and the selection centred.
    bool FSort = false;
    // The height cap as a share of the parent's height.
    int FCapNumerator = 9;
    int FCapDenominator = 10;
    TFocusTarget FFocus = TFocusTarget::ftList;

    void hideEvent(QHideEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    friend class TPopupListDelegate;
    void FillAndSize();
    void SelectNode();
    void SearchTextChanged(const QString &AText);
    void MoveFromSearch(int ADelta);
    void PaintRow(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex);

    QStandardItemModel *FModel = nullptr;
    QSortFilterProxyModel *FProxy = nullptr;
    QPointer<QWidget> FPopupParent;
    bool FEscClose = false;
    bool FFilled = false;
};
