/*
 * Declares an options page whose plain settings travel through bindings made in the constructor,
 * while sort order and control enabling need overrides.
 */
#pragma once
// The "Bookmark list" page: the bookmark-list panel of a document tab.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorBookmarkListFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorBookmarkListFrame(QWidget *AOwner);

    // Set in the constructor and kept because later methods use them; the other controls are
    // reached through the bindings alone.
    QCheckBox *CheckBoxUpdateWidthWhenResized;
    QCheckBox *CheckBoxUpdateForAllBookmarkLists;
    TMyComboBox *ComboBoxAlign;
    QRadioButton *RadioButtonSortByColor;
    QRadioButton *RadioButtonSortByLineNumber;
    QRadioButton *RadioButtonSortByText;

    void CheckBoxUpdateWidthWhenResizedClick();

protected:
    void GetData() override;
    void Init() override;
    void PutData() override;
    void UpdateControls() override;
};

TOptionsEditorBookmarkListFrame *OptionsEditorBookmarkListFrame(QWidget *AOwner);
