#pragma once
// The ASCII art window: for now an empty options group and no behaviour of its own. Made once, without
// owner, and kept for the rest of the run; closing only hides it.

#include "app/framework/Vimbrel.Types.h"

class QGroupBox;

class TASCIIArtToolForm : public TMyForm
{
    Q_OBJECT

public:
    explicit TASCIIArtToolForm(QWidget *AOwner = nullptr);

    QGroupBox *GroupBoxOptions = nullptr;
};

// The one window, made on first use.
TASCIIArtToolForm *ASCIIArtToolForm();
