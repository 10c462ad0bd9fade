/*
 * Declares the frame behind the folding page and the function that hands it out. Control pointers
 * are public, while loading, saving and enabling go through overrides of the base class. The click
 * methods lead to UpdateControls, which decides the enabled states.
 */
#pragma once
// The "Folding" page: code folding with its marks and hints, indent guide lines, and text folding by
// indentation or by an outline character.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorFoldingFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorFoldingFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;
    QGroupBox *GroupBoxGuideLines;
    QCheckBox *CheckBoxGuideLinesVisible;
    QCheckBox *CheckBoxGuideLinesHighlight;
    TMyComboBox *ComboBoxGuideLinesHideAtFirstColumn;
    TMyComboBox *ComboBoxGuideLinesHighlightStyle;
    TMyComboBox *ComboBoxGuideLinesStyle;
    TMyComboBox *ComboBoxMarkStyle;
    QGroupBox *GroupBoxCodeFolding;
    QGroupBox *GroupBoxTextFolding;
    QCheckBox *CheckBoxTextFoldingActive;
    QRadioButton *RadioButtonOutlinedBySpacesAndTabs;
    QRadioButton *RadioButtonOutlinedByACharacter;
    // Holds one character at most and has no binding: GetData fills it and PutData stores it,
    // unless it is empty or blank.
    TMyEdit *EditOutlinedByACharacter;

    void CheckBoxVisibleClick();
    void CheckBoxGuideLinesVisibleClick();
    void CheckBoxGuideLinesHighlightClick();
    void CheckBoxTextFoldingActiveClick();
    void RadioButtonOutlinedBySpacesAndTabsClick();
    void RadioButtonOutlinedByACharacterClick();

protected:
    // Overridden, like PutData, for the outline character alone; the bound options stay with the
    // base class.
    void GetData() override;
    void Init() override;
    void PutData() override;
    void UpdateControls() override;
};

TOptionsEditorFoldingFrame *OptionsEditorFoldingFrame(QWidget *AOwner);
