#pragma once
// The "Repair" page of the Tidy branch of the options dialog: how the markup is repaired of the HTML Tidy
// commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsTidyRepairFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyRepairFrame(QWidget *AOwner);

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyRepairFrame *OptionsTidyRepairFrame(QWidget *AOwner);
