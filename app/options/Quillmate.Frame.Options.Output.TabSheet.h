#pragma once
// The "Tabs" page under "Output": the output pane's tabs, with the controls of the directory pane's
// twin page and the find-in-files button, without the new-directory button.

#include "app/options/Quillmate.Frame.Options.Directory.TabSheet.h"

class TOptionsOutputTabsFrame : public TOptionsTabSheetFrame
{
    Q_OBJECT

public:
    explicit TOptionsOutputTabsFrame(QWidget *AOwner);
};

// The page, made with AOwner (the options window) on the first call.
TOptionsOutputTabsFrame *OptionsOutputTabsFrame(QWidget *AOwner);
