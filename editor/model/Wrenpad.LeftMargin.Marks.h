#pragma once
// The mark images in the left margin.

#include "editor/model/Wrenpad.Options.Base.h"

#include <QPointer>

class QObject;

class TWrenpadLeftMarginMarks : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadLeftMarginMarks)

    explicit TWrenpadLeftMarginMarks(QObject *AOwner = nullptr) : FOwner(AOwner) {}

    QObject *Owner() const { return FOwner; }

    // The image given to a mark that a click in the panel places.
    int DefaultImageIndex() const { return FDefaultImageIndex; }
    void SetDefaultImageIndex(int AValue) { FDefaultImageIndex = AValue; }
    // The reference drops to null when the list is freed.
    TCustomImageList *Images() const { return FImages.data(); }
    void SetImages(TCustomImageList *AValue);
    int LeftMargin() const { return FLeftMargin; }
    void SetLeftMargin(int AValue) { FLeftMargin = AValue; }
    // Pixels between the images of marks on the same line.
    int OverlappingOffset() const { return FOverlappingOffset; }
    void SetOverlappingOffset(int AValue) { FOverlappingOffset = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    QObject *FOwner;
    int FDefaultImageIndex = -1;
    QPointer<TCustomImageList> FImages;
    int FLeftMargin = 2;
    int FOverlappingOffset = 4;
    bool FVisible = true;
};
