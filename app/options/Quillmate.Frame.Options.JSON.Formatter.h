#pragma once
// The "JSON formatter" page of the options dialog: the settings of when Format JSON is offered and whether it
// sets the JSON highlighter.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsJSONFormatterFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsJSONFormatterFrame(QWidget *AOwner);
};

// The page, made with AOwner (the options window) on the first call.
TOptionsJSONFormatterFrame *OptionsJSONFormatterFrame(QWidget *AOwner);
