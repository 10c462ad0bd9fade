#pragma once
// The "Highlight line" dialog: one highlight-line rule (highlighter, pattern, colours, case).

#include "app/framework/Quillmate.Types.h"
#include "app/framework/Vimbrel.Dialog.Base.h"

class QCheckBox;
class QPushButton;
class TMyColorComboBox;
class TMyComboBox;
class TMyEdit;

class THighlightLineEditDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit THighlightLineEditDialog(QWidget *AOwner = nullptr);

    // Edits ARecord in a dialog of its own; true when the user confirmed, and then ARecord holds the
    // dialog's values (else it is unchanged).
    static bool ClassShowModal(QWidget *AOwner, THighlightLineRecord &ARecord);

    TMyComboBox *ComboBoxHighlighter;
    TMyEdit *EditPattern;
    TMyColorComboBox *ColorComboBoxBackground;
    TMyColorComboBox *ColorComboBoxForeground;
    QCheckBox *CheckBoxIgnoreCase;
    QPushButton *ButtonOK;
    QPushButton *ButtonCancel;

    // OK closes only with a pattern that holds more than blanks.
    void ButtonOKClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void done(int AResult) override;
};
