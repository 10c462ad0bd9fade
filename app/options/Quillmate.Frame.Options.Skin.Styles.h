#pragma once
// The "Styles" page of the skin: card group boxes and the style of the drop-down arrows, which the
// page changes at once.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "platform/Skins.h"

class TMyComboBox;

class TOptionsSkinStylesFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinStylesFrame(QWidget *AOwner);

    // The list's items and the arrow styles they stand for; arsSolid3 shows as item 0.
    static int ArrowStyleItem(TacArrowsStyle AStyle);
    static TacArrowsStyle ItemArrowStyle(int AItem);

protected:
    void Init() override;

private:
    void ComboBoxArrowStyleChange();

    TMyComboBox *ComboBoxArrowStyle;
};

TOptionsSkinStylesFrame *OptionsSkinStylesFrame(QWidget *AOwner);
