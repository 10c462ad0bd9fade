#pragma once
// The encoding picker: every entry of the encoding list in list order, the current encoding (matched
// by object) selected, a line between the Unicode group and the code pages.

#include "app/framework/Vimbrel.Popup.List.h"

#include <utility>

class TEncoding;

class TPopupEncodingDialog : public TPopupListDialog
{
    Q_OBJECT

public:
    using TGetSelectedEncodingEvent = std::function<void(TEncoding *&AEncoding)>;
    using TSelectEncodingEvent = std::function<void(int AIndex)>;
    using TEncodingListEntry = std::pair<QString, TEncoding *>;

    explicit TPopupEncodingDialog(QWidget *AOwner = nullptr, QWidget *APopupParent = nullptr);

    // The owner's encoding list: display name and encoding object of each index.
    std::function<QList<TEncodingListEntry>()> OnGetEncodingList;
    TGetSelectedEncodingEvent OnGetSelectedEncoding;
    TSelectEncodingEvent OnSelectEncoding;

    // The name of the row the group line stands above (entry 7 of the list, the first code page).
    QString SeparatorRowName() const { return FSeparatorName; }

protected:
    void GetRows(QList<TPopupListRow> &ARows, int &ASelected) override;
    void RowChosen(const QVariant &AValue) override;
    void DrawRowExtra(QPainter *APainter, const QStyleOptionViewItem &AOption, int ARow, bool ASelected) override;

private:
    QString FSeparatorName;
};
