#pragma once
// The "HTML export" page of the options dialog: the settings of the HTML export.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsHTMLExportFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsHTMLExportFrame(QWidget *AOwner);
};

// The page, made with AOwner (the options window) on the first call.
TOptionsHTMLExportFrame *OptionsHTMLExportFrame(QWidget *AOwner);
