/*
 * Declares a page that keeps both font groups as members, so that UpdateControls can reach their
 * buttons and edits long after the constructor has built them.
 */
#pragma once
// The "Main Menu" page: the font of the classic menu.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsMainMenuFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsMainMenuFrame(QWidget *AOwner);

    TOptionsFontGroup Font;
    TOptionsFontSizeGroup FontSize;

    void RadioButtonClick() { UpdateControls(); }

protected:
    void UpdateControls() override;
};

TOptionsMainMenuFrame *OptionsMainMenuFrame(QWidget *AOwner);
