#pragma once
// The "RTF preview" page of the options dialog: the rendered preview beside RTF text, its size and side.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class TMyComboBox;

class TOptionsRTFPreviewFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsRTFPreviewFrame(QWidget *AOwner);

protected:
    void Init() override;
    void UpdateControls() override;

private:
    QCheckBox *FVisible = nullptr;
    QCheckBox *FAutoSize = nullptr;
    TMyComboBox *FAlign = nullptr;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsRTFPreviewFrame *OptionsRTFPreviewFrame(QWidget *AOwner);
