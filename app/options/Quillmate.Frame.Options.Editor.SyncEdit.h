#pragma once
// The "Sync edit" page: editing all occurrences of a word of the selection at once.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorSyncEditFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorSyncEditFrame(QWidget *AOwner);

    QCheckBox *CheckBoxActive;
    QCheckBox *CheckBoxMatchCase;
    QCheckBox *CheckBoxShowActivateIcon;

    void CheckBoxActiveClick();

protected:
    void UpdateControls() override;
};

TOptionsEditorSyncEditFrame *OptionsEditorSyncEditFrame(QWidget *AOwner);
