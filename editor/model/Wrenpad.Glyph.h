#pragma once
// A small picture drawn transparently: either a bitmap the user gives or the built-in picture the
// glyph was made with.

#include "editor/model/Wrenpad.Options.Base.h"

#include <QImage>

class QPainter;

// The built-in bitmaps by resource name ("WRENPADACTIVELINE", "WRENPADMOUSEMOVESCROLL",
// "WRENPADSYNCEDIT"), 24 bits per pixel on clFuchsia; a null image for any other name.
QImage WrenpadBitmapResource(const QString &AName);

class TWrenpadGlyph : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadGlyph)

    // With AInternalName the built-in bitmap of that name becomes the internal glyph, transparent
    // in AInternalMaskColor.
    explicit TWrenpadGlyph(const QString &AInternalName = QString(), TColor AInternalMaskColor = clNone);

    // Setting the bitmap copies it and notifies nobody.
    const QImage &Bitmap() const { return FBitmap; }
    void SetBitmap(const QImage &AValue) { FBitmap = AValue; }
    // The size of Bitmap, else of the internal glyph, else 0.
    int Width() const;
    int Height() const;

    int Left() const { return FLeft; }
    void SetLeft(int AValue) { SetProperty(FLeft, AValue); }
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor AValue) { SetProperty(FMaskColor, AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

    bool HasInternalGlyph() const { return !FInternalGlyph.isNull(); }
    const QImage &InternalGlyph() const { return FInternalGlyph; }
    TColor InternalMaskColor() const { return FInternalMaskColor; }

    // Whether the glyph differs from a new one in a way a settings file keeps.
    bool IsStored() const { return FVisible || FMaskColor != clNone || FLeft != 2; }

    // Draws Bitmap (else the internal glyph) at X, Y, moved down by half the difference between the
    // picture's and the line's height when ALineHeight is not 0. Visible and Left are for the caller.
    void Draw(QPainter &ACanvas, int X, int Y, int ALineHeight) const;

    // Pictures follow only the whole part of the factor, so that they stay sharp.
    void ChangeScale(int AMultiplier, int ADivider);

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    QImage FBitmap;
    QImage FInternalGlyph;
    TColor FInternalMaskColor;
    int FLeft = 2;
    TColor FMaskColor = clNone;
    bool FVisible = true;
    // The picture last drawn, with its mask applied: rows of a page draw the same glyph many times.
    mutable QImage FDrawImage;
    mutable qint64 FDrawKey = 0;
    mutable TColor FDrawMask = clNone;
};

// AImage with every pixel of AMaskColor transparent (clNone: nothing transparent), for drawing.
QImage WrenpadTransparentImage(const QImage &AImage, TColor AMaskColor);
