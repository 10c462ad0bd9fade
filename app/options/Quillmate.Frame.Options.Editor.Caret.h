#pragma once
// The "Caret" page: the caret's visibility, multiple carets, the non-blinking caret's colours and the caret
// shapes of insert and overwrite mode.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorCaretFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorCaretFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxStylesInsertCaret;
    TMyComboBox *ComboBoxStylesOverwriteCaret;

protected:
    void Init() override;
};

TOptionsEditorCaretFrame *OptionsEditorCaretFrame(QWidget *AOwner);
