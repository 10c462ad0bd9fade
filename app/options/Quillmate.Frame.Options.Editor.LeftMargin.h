/*
 * Declares a page with two levels of dependence, one checkbox for the whole page and one for the
 * line-state details, with both click handlers sharing a single UpdateControls.
 */
#pragma once
// The "Left margin" page: the margin's visibility and width, and its line-state strip.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorLeftMarginFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorLeftMarginFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;
    QCheckBox *CheckBoxAutosize;
    TOptionsSpinEdit *SpinEditWidth;
    QGroupBox *GroupBoxLineState;
    QCheckBox *CheckBoxLineStateVisible;
    QCheckBox *CheckBoxLineStateShowOnlyModified;
    // Has no entries after construction; Init adds them, in the order the saved index relies on.
    TMyComboBox *ComboBoxLineStateAlign;

    void CheckBoxVisibleClick();
    void CheckBoxLineStateVisibleClick();

protected:
    void Init() override;
    void UpdateControls() override;
};

TOptionsEditorLeftMarginFrame *OptionsEditorLeftMarginFrame(QWidget *AOwner);
