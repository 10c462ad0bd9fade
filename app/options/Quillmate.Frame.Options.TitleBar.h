/*
 * Declares a page that keeps its controls as members, since enabling one depends on the state of
 * another.
 */
#pragma once
// The "Title bar" page: what the title bar shows and its font.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsTitleBarFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTitleBarFrame(QWidget *AOwner);
    // These pointers have no initial value; the constructor assigns each of them, and
    // UpdateControls must not run before that.
    QCheckBox *CheckBoxShowApplicationName;
    QCheckBox *CheckBoxShowEditorTheme;
    QCheckBox *CheckBoxShowEncoding;
    QCheckBox *CheckBoxShowFavourite;
    QCheckBox *CheckBoxShowFavouriteList;
    QCheckBox *CheckBoxShowFilename;
    QCheckBox *CheckBoxShowFileList;
    QCheckBox *CheckBoxShowHighlighter;
    QCheckBox *CheckBoxShowIcon;
    QCheckBox *CheckBoxShowMagnifier;
    QCheckBox *CheckBoxShowMenu;
    QCheckBox *CheckBoxShowOptions;
    QCheckBox *CheckBoxUseSystemStyle;
    TOptionsFontGroup Font;
    TOptionsFontSizeGroup FontSize;

    // Public entry for the click handlers, which reaches the protected UpdateControls.
    void RadioButtonClick() { UpdateControls(); }

protected:
    void UpdateControls() override;
};

TOptionsTitleBarFrame *OptionsTitleBarFrame(QWidget *AOwner);
