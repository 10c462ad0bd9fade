/*
 * Declares an options page on top of TMyOptionsBaseFrame that adds three public radio buttons and
 * its own GetData and PutData, plus a free function that hands out the page. The forward
 * declarations suffice because the header uses these classes only through pointers.
 */
#pragma once
// The "Options" page under "Toolbar": its background, top margin and icon size.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class QRadioButton;
class QSlider;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsToolbarOptionsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsToolbarOptionsFrame(QWidget *AOwner);

    QRadioButton *RadioButtonHigh;
    QRadioButton *RadioButtonLow;
    QRadioButton *RadioButtonTransparent;

protected:
    void GetData() override;
    void PutData() override;
};

TOptionsToolbarOptionsFrame *OptionsToolbarOptionsFrame(QWidget *AOwner);
