#pragma once
// The "Roll out menu" page: the menu bar's item editor over the roll-out menu's panels.

#include "app/options/Quillmate.Frame.Options.MenuBar.h"

class TOptionsRollOutMenuFrame : public TOptionsMenuBarFrame
{
    Q_OBJECT

public:
    explicit TOptionsRollOutMenuFrame(QWidget *AOwner);
};

TOptionsRollOutMenuFrame *OptionsRollOutMenuFrame(QWidget *AOwner, const QList<QAction *> &AActionList,
                                                  QObject *AImageList16);
