#pragma once
// The "Special chars" page: the marks drawn for blanks, tabs and line breaks, and their colours.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorSpecialCharsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorSpecialCharsFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxArrowStyle;
    TMyComboBox *ComboBoxLineBreakStyle;
    QRadioButton *RadioButtonTextColor;
    QRadioButton *RadioButtonMiddleColor;
    QRadioButton *RadioButtonCustomColor;

protected:
    void GetData() override;
    void Init() override;
};

TOptionsEditorSpecialCharsFrame *OptionsEditorSpecialCharsFrame(QWidget *AOwner);
