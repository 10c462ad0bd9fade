#pragma once
// The "Markdown" page of the options dialog: the Markdown toolbar, its side, size and the markers its
// buttons insert.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class TMyComboBox;

class TOptionsMarkdownFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsMarkdownFrame(QWidget *AOwner);

protected:
    void Init() override;
    void UpdateControls() override;

private:
    QCheckBox *FVisible = nullptr;
    TMyComboBox *FAlign = nullptr;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsMarkdownFrame *OptionsMarkdownFrame(QWidget *AOwner);
