#pragma once
// The "File Types" page of the options dialog: the file masks of each known file type. The types,
// their order and their descriptions are the language's; only the masks are the user's.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>
#include <QStringList>

class QListWidget;
class TMyEdit;

class TOptionsFileTypesFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsFileTypesFrame(QWidget *AOwner);

    // One row per file type: its description, a blank and its masks in parentheses.
    QListWidget *VirtualDrawTree;
    TMyEdit *EditExtensions;

    // The rows from the settings' file-type list; the first one selected.
    void GetFileTypes();

protected:
    // Loads the list once per run of the dialog, so that edits survive a look at another page.
    void Init() override;
    void PutData() override;

private:
    // What follows the masks of each line as loaded (a dialog filter after "|"): kept while the
    // masks stay as they were.
    QStringList FLoadedMasks;
    QStringList FLoadedTails;

    void VirtualDrawTreeClick();
    void EditExtensionsChange();
};

// The page, made with AOwner (the options window) on the first call.
TOptionsFileTypesFrame *OptionsFileTypesFrame(QWidget *AOwner);
