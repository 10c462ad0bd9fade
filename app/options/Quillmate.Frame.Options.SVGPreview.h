#pragma once
// The "SVG Preview" page of the options dialog: whether a document tab shows the picture beside SVG
// text, its size and side, and a fixed colour for it.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QSpinBox;
class TMyColorComboBox;

class TOptionsSVGPreviewFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSVGPreviewFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;
    QCheckBox *CheckBoxAutoSize;
    QSpinBox *SpinEditWidth;
    QComboBox *ComboBoxAlign;
    QCheckBox *CheckBoxFixedColorEnabled;
    TMyColorComboBox *ColorComboBoxFixedColor;

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
    // " Visible" enables the rest; "Width" also needs " Auto size" clear, "Color" the fixed colour's
    // " Enabled".
    void UpdateControls() override;

private:
    void CheckBoxClick();
};

// The page, made with AOwner (the options window) on the first call.
TOptionsSVGPreviewFrame *OptionsSVGPreviewFrame(QWidget *AOwner);
