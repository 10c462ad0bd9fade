/*
 * Declares the status bar page as a frame whose controls are created and bound in the constructor
 * and then enabled or disabled together by UpdateControls. The option values themselves live in
 * the options container, not in this class.
 */
#pragma once
// The "Status bar" page: which panels the status bar shows, the caret position's format and the font.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsStatusBarFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsStatusBarFrame(QWidget *AOwner);
    // The control pointers have no initialisers and are set in the constructor. UpdateControls
    // uses them without a null check, so it must not run before that.
    QCheckBox *CheckBoxVisible;
    QCheckBox *CheckBoxShowArrows;
    QCheckBox *CheckBoxShowCharacterCount;
    QCheckBox *CheckBoxShowDividers;
    QCheckBox *CheckBoxShowEditorTheme;
    QCheckBox *CheckBoxShowEditorZoom;
    QCheckBox *CheckBoxShowEncoding;
    QCheckBox *CheckBoxShowFileLineBreak;
    QCheckBox *CheckBoxShowFileOpeningTime;
    QCheckBox *CheckBoxShowHighlighter;
    QCheckBox *CheckBoxShowHints;
    QCheckBox *CheckBoxShowKeyState;
    QCheckBox *CheckBoxShowLineCount;
    QCheckBox *CheckBoxShowMacro;
    QCheckBox *CheckBoxShowModified;
    QCheckBox *CheckBoxShowSelectionInfo;
    QCheckBox *CheckBoxShowSizeGrip;
    QCheckBox *CheckBoxShowUnderEditor;
    QCheckBox *CheckBoxCaretPositionVisible;
    QCheckBox *CheckBoxCaretPositionOpenGoToLineOnClick;
    QCheckBox *CheckBoxCaretPositionShowIcon;
    TMyEdit *EditCaretPositionFormat;
    TOptionsFontGroup Font;
    TOptionsFontSizeGroup FontSize;

    // Serves the page's main box and the caret position's box alike.
    void CheckBoxVisibleClick() { UpdateControls(); }

protected:
    void UpdateControls() override;
};

TOptionsStatusBarFrame *OptionsStatusBarFrame(QWidget *AOwner);
