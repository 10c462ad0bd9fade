#pragma once
// The "Toolbar" page: the buttons and dividers of the main window's toolbar in one list.

#include "app/options/Quillmate.Frame.Options.MenuBar.h"

class TOptionsToolbarFrame : public TOptionsMenuBarFrame
{
    Q_OBJECT

public:
    explicit TOptionsToolbarFrame(QWidget *AOwner);

protected:
    TOptionsMenuBarItemsDialog *MakePicker() override;
};

TOptionsToolbarFrame *OptionsToolbarFrame(QWidget *AOwner, const QList<QAction *> &AActionList,
                                          QObject *AImageList16);
