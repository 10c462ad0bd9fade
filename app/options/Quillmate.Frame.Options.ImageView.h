#pragma once
// The "Image view" page of the options dialog: whether pictures open in the image view, how they are
// resampled, and its control bar.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class TMyComboBox;

class TOptionsImageViewFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsImageViewFrame(QWidget *AOwner);

protected:
    void Init() override;
    void UpdateControls() override;

private:
    QCheckBox *FEnabled = nullptr;
    QCheckBox *FControlBarVisible = nullptr;
    TMyComboBox *FResampler = nullptr;
    TMyComboBox *FKernel = nullptr;
    TMyComboBox *FControlBarAlign = nullptr;
    QGroupBox *FControlBar = nullptr;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsImageViewFrame *OptionsImageViewFrame(QWidget *AOwner);
