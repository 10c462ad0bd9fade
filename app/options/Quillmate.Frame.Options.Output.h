#pragma once
// The "Output" page of the options dialog: the look and behaviour of the output pane, its side, indent and margin.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TMyComboBox;

class TOptionsOutputFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsOutputFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxAlign = nullptr;

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsOutputFrame *OptionsOutputFrame(QWidget *AOwner);
