#pragma once
// The "Font" page of the skin: the application font, from the start, from the skin or chosen. The page
// changes the font at once.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QRadioButton;
class TMyFontComboBox;

class TOptionsSkinFontFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinFontFrame(QWidget *AOwner);

protected:
    void GetData() override;
    void PutData() override;

private:
    void UpdateFont();

    QRadioButton *RadioButtonDefault;
    QRadioButton *RadioButtonFromSkin;
    QRadioButton *RadioButtonCustom;
    TMyFontComboBox *FontComboBoxFont;
    bool FInitializing = false;
};

TOptionsSkinFontFrame *OptionsSkinFontFrame(QWidget *AOwner);
