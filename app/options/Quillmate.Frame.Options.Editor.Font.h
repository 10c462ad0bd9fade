#pragma once
// The "Font" page under "Theme": the six editor fonts that replace the fonts of every colour theme
// while "Use same settings for all editor themes" is checked.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>

class QCheckBox;
class QGroupBox;
class QToolButton;
class TMyFontComboBox;
class TOptionsSpinEdit;

class TOptionsEditorFontFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorFontFrame(QWidget *AOwner);

    QCheckBox *CheckBoxUseSameSettingsForAllEditorThemes;
    TMyFontComboBox *FontComboBoxText;
    TOptionsSpinEdit *SpinEditText;
    TMyFontComboBox *FontComboBoxRuler;
    TOptionsSpinEdit *SpinEditRuler;
    TMyFontComboBox *FontComboBoxMinimap;
    TOptionsSpinEdit *SpinEditMinimap;
    TMyFontComboBox *FontComboBoxLineNumbers;
    TOptionsSpinEdit *SpinEditLineNumbers;
    TMyFontComboBox *FontComboBoxCompletionProposal;
    TOptionsSpinEdit *SpinEditCompletionProposal;
    TMyFontComboBox *FontComboBoxCodeFoldingHint;
    TOptionsSpinEdit *SpinEditCodeFoldingHint;

    void CheckBoxUseSameSettingsForAllEditorThemesClick();

protected:
    void Init() override;
    void UpdateControls() override;

private:
    QList<TMyFontComboBox *> FontBoxes() const;
    QList<TOptionsSpinEdit *> SpinEdits() const;
};

TOptionsEditorFontFrame *OptionsEditorFontFrame(QWidget *AOwner);
