/*
 * Lists the encodings from OnGetEncodingList and reports the picked one by its position in that
 * list. GetRows also remembers the name of the eighth entry, above which DrawRowExtra draws a
 * separator.
 */
#include "app/framework/Quillmate.Dialog.Popup.Encoding.h"

#include <QPainter>
#include <QStyleOptionViewItem>

TPopupEncodingDialog::TPopupEncodingDialog(QWidget *AOwner, QWidget *APopupParent)
    : TPopupListDialog(AOwner, APopupParent, false)
{
    setObjectName(QStringLiteral("PopupEncodingDialog"));
    FFocus = TFocusTarget::ftList;
}

void TPopupEncodingDialog::GetRows(QList<TPopupListRow> &ARows, int &ASelected)
{
    TEncoding *current = nullptr;
    if (OnGetSelectedEncoding)
        OnGetSelectedEncoding(current);
    const QList<TEncodingListEntry> list = OnGetEncodingList ? OnGetEncodingList() : QList<TEncodingListEntry>();
    FSeparatorName = list.size() > 7 ? list.at(7).first : QString();
    for (int i = 0; i < list.size(); ++i) {
        // The row value is the list index, so the owner must read the picked number against the
        // same order it supplied here.
        ARows.append({list.at(i).first, QString(), i, QIcon()});
        // Encodings are compared by pointer, so current must be the very object in the list; null
        // selects nothing.
        if (current && list.at(i).second == current && ASelected < 0)
            ASelected = i;
    }
}

void TPopupEncodingDialog::RowChosen(const QVariant &AValue)
{
    if (OnSelectEncoding)
        OnSelectEncoding(AValue.toInt());
}

void TPopupEncodingDialog::DrawRowExtra(QPainter *APainter, const QStyleOptionViewItem &AOption, int ARow,
                                        bool ASelected)
{
    // The row is recognised by its text, not by ARow being 7. With seven entries or fewer the name
    // is empty and no line appears.
    if (ASelected || FSeparatorName.isEmpty() || RowText(ARow) != FSeparatorName)
        return;
    // A flat sunken line along the row's top edge.
    const QRect rect = AOption.rect;
    APainter->setPen(AOption.palette.color(QPalette::Mid));
    APainter->drawLine(rect.left(), rect.top(), rect.right(), rect.top());
    APainter->setPen(AOption.palette.color(QPalette::Light));
    APainter->drawLine(rect.left(), rect.top() + 1, rect.right(), rect.top() + 1);
}
