#pragma once
// The bookmark images in the left margin.

#include "editor/model/Wrenpad.Options.Base.h"

#include <QPointer>

class QObject;

class TWrenpadLeftMarginBookmarks : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadLeftMarginBookmarks)

    explicit TWrenpadLeftMarginBookmarks(QObject *AOwner = nullptr) : FOwner(AOwner) {}

    QObject *Owner() const { return FOwner; }

    // A custom image list for the bookmarks; the reference drops to null when the list is freed.
    TCustomImageList *Images() const { return FImages.data(); }
    void SetImages(TCustomImageList *AValue);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int AValue) { FLeftMargin = AValue; }
    // The built-in images are made for the control's resolution; when false, for 96 pixels per inch.
    bool Scaled() const { return FScaled; }
    void SetScaled(bool AValue) { FScaled = AValue; }
    // The go-to and set bookmark commands act only while this is true.
    bool ShortCuts() const { return FShortCuts; }
    void SetShortCuts(bool AValue) { FShortCuts = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    QObject *FOwner;
    QPointer<TCustomImageList> FImages;
    int FLeftMargin = 2;
    bool FScaled = true;
    bool FShortCuts = true;
    bool FVisible = true;
};
