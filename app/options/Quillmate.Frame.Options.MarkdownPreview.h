#pragma once
// The "Preview" page under "Markdown": the rendered preview beside Markdown text, its size, side and
// dialect, its fonts and its colours.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class TMyComboBox;

class TOptionsMarkdownPreviewFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsMarkdownPreviewFrame(QWidget *AOwner);

protected:
    void Init() override;
    void UpdateControls() override;

private:
    QCheckBox *FVisible = nullptr;
    QCheckBox *FAutoSize = nullptr;
    QCheckBox *FUseEditorFont = nullptr;
    QCheckBox *FUseEditorColors = nullptr;
    TMyComboBox *FAlign = nullptr;
    TMyComboBox *FDialect = nullptr;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsMarkdownPreviewFrame *OptionsMarkdownPreviewFrame(QWidget *AOwner);
