#pragma once
// The "Modified files" page under "Application": polling the open files for changes made elsewhere and
// what a change does.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class TMyComboBox;
class TOptionsSpinEdit;

class TOptionsApplicationModifiedFilesFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsApplicationModifiedFilesFrame(QWidget *AOwner);

    QCheckBox *CheckBoxPollFileChanges = nullptr;

protected:
    void UpdateControls() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsApplicationModifiedFilesFrame *OptionsApplicationModifiedFilesFrame(QWidget *AOwner);
