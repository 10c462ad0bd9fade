#pragma once
// The "Cleanup" page of the Tidy branch of the options dialog: the cleanup options of the HTML Tidy commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsTidyCleanupFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyCleanupFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyCleanupFrame *OptionsTidyCleanupFrame(QWidget *AOwner);
