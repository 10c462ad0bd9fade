#pragma once
// The "Search" page: the search bar of a document tab, its search map, auto complete, search on typing and
// the NEAR operator.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorSearchFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorSearchFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxResultPosition;
    TMyComboBox *ComboBoxSearchBarAlign;
    TMyComboBox *ComboBoxSearchMapAlign;
    QCheckBox *CheckBoxAutoCompleteEnabled;
    TOptionsSpinEdit *SpinEditAutoCompleteDelayInterval;
    QCheckBox *CheckBoxSearchOnTypingEnabled;
    TOptionsSpinEdit *SpinEditSearchOnTypingDelayInterval;
    QCheckBox *CheckBoxNearOperatorEnabled;
    TOptionsSpinEdit *SpinEditNearOperatorMinimumDistance;
    TOptionsSpinEdit *SpinEditNearOperatorMaximumDistance;

    void CheckBoxEnabledClick();

protected:
    void Init() override;
    void UpdateControls() override;
};

TOptionsEditorSearchFrame *OptionsEditorSearchFrame(QWidget *AOwner);
