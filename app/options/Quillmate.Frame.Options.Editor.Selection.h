#pragma once
// The "Selection" page: how the editor selects (column mode, expansion of words with prefix characters and of
// real numbers, triple clicks) and highlights similar terms.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorSelectionFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorSelectionFrame(QWidget *AOwner);

    QCheckBox *CheckBoxExpandPrefixCharacters;
    TMyEdit *EditExpandPrefixCharacters;
    QCheckBox *CheckBoxHighlightSimilarTerms;
    QCheckBox *CheckBoxTermsMatchCase;

    void CheckBoxExpandPrefixCharactersClick();
    void CheckBoxHighlightSimilarTermsClick();

protected:
    void PutData() override;
    void UpdateControls() override;
};

TOptionsEditorSelectionFrame *OptionsEditorSelectionFrame(QWidget *AOwner);
