#pragma once
// The "Display" page of the Tidy branch of the options dialog: what the diagnostics show of the HTML Tidy
// commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsTidyDisplayFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyDisplayFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyDisplayFrame *OptionsTidyDisplayFrame(QWidget *AOwner);
