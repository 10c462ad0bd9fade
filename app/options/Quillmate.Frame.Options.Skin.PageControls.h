#pragma once
// The "Page controls" page of the skin: the tab style of the four tabbed panes and the colours of the
// highlighted tab.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TMyColorComboBox;
class TMyComboBox;

class TOptionsSkinPageControlsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinPageControlsFrame(QWidget *AOwner);

protected:
    void GetData() override;
    void Init() override;
    void PutData() override;
    void UpdateControls() override;

private:
    TMyComboBox *ComboBoxDirectory;
    TMyComboBox *ComboBoxFiles;
    TMyComboBox *ComboBoxMenuBar;
    TMyComboBox *ComboBoxOutput;
    QCheckBox *CheckBoxUseSkinColors;
    TMyColorComboBox *ColorComboBoxBackground;
    TMyColorComboBox *ColorComboBoxForeground;
};

TOptionsSkinPageControlsFrame *OptionsSkinPageControlsFrame(QWidget *AOwner);
