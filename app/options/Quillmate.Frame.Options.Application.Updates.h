#pragma once
// The "Updates" page under "Application": when to look for a newer version.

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

class TOptionsApplicationUpdatesFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsApplicationUpdatesFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsApplicationUpdatesFrame *OptionsApplicationUpdatesFrame(QWidget *AOwner);
