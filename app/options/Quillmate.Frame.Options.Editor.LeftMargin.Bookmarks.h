#pragma once
// The "Bookmarks" page of the left margin: the bookmark marks, their panel and the colour of bookmarked
// lines.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorLeftMarginBookmarksFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorLeftMarginBookmarksFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;

    void CheckBoxVisibleClick();

protected:
    void UpdateControls() override;
};

TOptionsEditorLeftMarginBookmarksFrame *OptionsEditorLeftMarginBookmarksFrame(QWidget *AOwner);
