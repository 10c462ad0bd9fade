#pragma once
// The "XML formatter" page of the options dialog: whether Format XML is offered for every text
// document and whether formatting sets the XML highlighter.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsXMLFormatterFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsXMLFormatterFrame(QWidget *AOwner);
};

// The page, made with AOwner (the options window) on the first call.
TOptionsXMLFormatterFrame *OptionsXMLFormatterFrame(QWidget *AOwner);
