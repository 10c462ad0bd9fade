#pragma once
// The "Clipboard history" page under "Application": whether the clipboard history is kept and how long it is.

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

class TOptionsApplicationClipboardHistoryFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsApplicationClipboardHistoryFrame(QWidget *AOwner);

    QCheckBox *CheckBoxEnabled = nullptr;

protected:
    void UpdateControls() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsApplicationClipboardHistoryFrame *OptionsApplicationClipboardHistoryFrame(QWidget *AOwner);
