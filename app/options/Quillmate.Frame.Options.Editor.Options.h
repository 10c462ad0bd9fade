#pragma once
// The "Editor" page, the parent node of every editor page: how documents are edited and saved, the
// visible special characters, the line break of new documents, encoding names and the encoding a
// document with international characters changes to when it is saved.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TOptionsSpinEdit;

class TOptionsEditorOptionsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorOptionsFrame(QWidget *AOwner);

    QCheckBox *CheckBoxAutoChangeEncoding;
    QCheckBox *CheckBoxUseReverseUTF8Naming;
    TMyComboBox *ComboBoxDefaultLineBreak;
    TMyComboBox *ComboBoxEncoding;
    TOptionsSpinEdit *SpinEditMargin;

    void CheckBoxAutoChangeEncodingClick();

protected:
    void Init() override;
    void UpdateControls() override;
};

TOptionsEditorOptionsFrame *OptionsEditorOptionsFrame(QWidget *AOwner);
