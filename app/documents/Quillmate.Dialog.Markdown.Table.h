#pragma once
// The shape of a Markdown pipe table (rows, columns, the columns' alignment, a header row) and the
// skeleton text built from it.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QPushButton;
class QSpinBox;

class TMarkdownTableDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TMarkdownTableDialog(QWidget *AOwner = nullptr);

    // Fills the alignment list with the language's "Left", "Center" and "Right" and selects the first.
    void FormShow(QObject *ASender) override;
    // The table text of the current values: a header and a delimiter row when the header is shown,
    // then the body rows (the header counts as one of the rows), every row ending with CR LF.
    QString GenerateMarkdownTable() const;

    QSpinBox *SpinEditRows;
    QSpinBox *SpinEditColumns;
    QComboBox *ComboBoxAlign;
    QCheckBox *CheckBoxShowHeader;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // Called with the dialog once it is shown; tests answer through it.
    static std::function<void(TMarkdownTableDialog &)> OnShown;

protected:
    void showEvent(QShowEvent *AEvent) override;
    // The alignment list ignores the mouse wheel.
    bool eventFilter(QObject *AObject, QEvent *AEvent) override;
};
