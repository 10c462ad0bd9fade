#pragma once
// The "Diagnostics" page of the Tidy branch of the options dialog: the diagnostics options of the HTML Tidy
// commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsTidyDiagnosticsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyDiagnosticsFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyDiagnosticsFrame *OptionsTidyDiagnosticsFrame(QWidget *AOwner);
