#pragma once
// The "Matching pair" page: highlighting of matching brackets and the automatic closing bracket.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorMatchingPairFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorMatchingPairFrame(QWidget *AOwner);

    QCheckBox *CheckBoxActive;

    void CheckBoxActiveClick();

protected:
    void UpdateControls() override;
};

TOptionsEditorMatchingPairFrame *OptionsEditorMatchingPairFrame(QWidget *AOwner);
