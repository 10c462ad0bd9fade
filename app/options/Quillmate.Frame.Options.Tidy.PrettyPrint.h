#pragma once
// The "Pretty print" page of the Tidy branch of the options dialog: the layout of the output of the HTML Tidy
// commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsTidyPrettyPrintFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyPrettyPrintFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyPrettyPrintFrame *OptionsTidyPrettyPrintFrame(QWidget *AOwner);
