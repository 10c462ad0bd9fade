#pragma once
// The "Word wrap" page: whether lines wrap, at the page or at the right margin.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorWordWrapFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorWordWrapFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxWidth;

protected:
    void Init() override;
};

TOptionsEditorWordWrapFrame *OptionsEditorWordWrapFrame(QWidget *AOwner);
