#pragma once
// The "Entities" page of the Tidy branch of the options dialog: how entities are written of the HTML Tidy
// commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsTidyEntitiesFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyEntitiesFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyEntitiesFrame *OptionsTidyEntitiesFrame(QWidget *AOwner);
