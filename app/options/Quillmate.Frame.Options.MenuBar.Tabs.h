#pragma once
// The "Tabs" page under "Menu bar": the tabs of the menu bar's pages.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class QRadioButton;
class QSlider;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsMenuBarTabsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsMenuBarTabsFrame(QWidget *AOwner);

    TOptionsFontGroup Font;
    TOptionsFontSizeGroup FontSize;

protected:
    void UpdateControls() override;
};

TOptionsMenuBarTabsFrame *OptionsMenuBarTabsFrame(QWidget *AOwner);
