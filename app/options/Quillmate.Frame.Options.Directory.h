#pragma once
// The "Directory" page of the options dialog: the look and behaviour of the directory pane, its side, indent and margin.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TMyComboBox;

class TOptionsDirectoryFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsDirectoryFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxAlign = nullptr;

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsDirectoryFrame *OptionsDirectoryFrame(QWidget *AOwner);
