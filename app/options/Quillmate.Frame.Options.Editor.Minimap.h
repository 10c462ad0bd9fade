#pragma once
// The "Minimap" page: the small overview of the whole text beside the editor.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorMinimapFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorMinimapFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxAlign;

protected:
    void Init() override;
};

TOptionsEditorMinimapFrame *OptionsEditorMinimapFrame(QWidget *AOwner);
