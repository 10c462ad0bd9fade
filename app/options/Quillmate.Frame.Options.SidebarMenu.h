#pragma once
// The "Sidebar menu" page: whether the side bar shows, how it opens, its size and side.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsSidebarMenuFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSidebarMenuFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;
    QCheckBox *CheckBoxShowMenuOnHover;
    QCheckBox *CheckBoxShowCaptions;
    TOptionsSpinEdit *SpinEditMargin;
    TOptionsSpinEdit *SpinEditWidth;
    TMyComboBox *ComboBoxAlign;

    void CheckBoxClick() { UpdateControls(); }

protected:
    void Init() override;
    void UpdateControls() override;
};

TOptionsSidebarMenuFrame *OptionsSidebarMenuFrame(QWidget *AOwner);
