#pragma once
// The "Tabs" page of the editor: how the document tabs of the editor columns look and behave, the
// new-file button beside them and their font.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QRadioButton;
class TMyComboBox;
class TMyFontComboBox;
class TOptionsSpinEdit;

class TOptionsEditorTabsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorTabsFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxShowCloseButton;
    TMyComboBox *ComboBoxNewFileButtonImage;
    QRadioButton *RadioButtonFontDefault;
    QRadioButton *RadioButtonFontCustom;
    TMyFontComboBox *FontComboBoxFont;
    QRadioButton *RadioButtonFontSizeDefault;
    QRadioButton *RadioButtonFontSizeCustom;
    TOptionsSpinEdit *SpinEditFontSize;

    // Gives the items of the new-file button's list their look: item 0 its text, items 1 to 3 the
    // first three pictures of the application's 16-pixel images.
    void ComboBoxNewFileButtonImageDrawItem();
    void RadioButtonClick();

protected:
    void Init() override;
    void UpdateControls() override;
};

TOptionsEditorTabsFrame *OptionsEditorTabsFrame(QWidget *AOwner);
