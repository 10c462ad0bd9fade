#pragma once
// The "Transformation" page of the Tidy branch of the options dialog: the transformations of the markup of
// the HTML Tidy commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsTidyTransformationFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyTransformationFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyTransformationFrame *OptionsTidyTransformationFrame(QWidget *AOwner);
