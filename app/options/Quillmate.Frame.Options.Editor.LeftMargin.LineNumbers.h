/*
 * Declares a page that keeps a pointer only to its Visible checkbox, because that box decides
 * whether the other controls are enabled; those are looked up by name when needed.
 */
#pragma once
// The "Line numbers" page of the left margin.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorLeftMarginLineNumbersFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorLeftMarginLineNumbersFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;

    void CheckBoxVisibleClick();

protected:
    void UpdateControls() override;
};

TOptionsEditorLeftMarginLineNumbersFrame *OptionsEditorLeftMarginLineNumbersFrame(QWidget *AOwner);
