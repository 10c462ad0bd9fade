#pragma once
// The "PDF view" page of the options dialog: whether PDF files open in the PDF view, its zoom, and its
// control bar, search bar and thumbnails.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class QCheckBox;
class QGroupBox;
class TMyComboBox;

class TOptionsPDFViewFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsPDFViewFrame(QWidget *AOwner);

protected:
    void Init() override;
    void UpdateControls() override;

private:
    QCheckBox *FEnabled = nullptr;
    TMyComboBox *FZoom = nullptr;
    TMyComboBox *FControlBarAlign = nullptr;
    TMyComboBox *FSearchBarAlign = nullptr;
    TMyComboBox *FThumbnailsAlign = nullptr;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsPDFViewFrame *OptionsPDFViewFrame(QWidget *AOwner);
