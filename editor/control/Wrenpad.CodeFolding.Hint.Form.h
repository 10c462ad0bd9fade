#pragma once
// The popup that shows the first lines of a collapsed block while the mouse rests on its collapse
// mark. It paints through one off-screen image of its client size and never takes the focus.

#include "platform/Graphics.h"

#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

class TCustomWrenpad;

class TWrenpadCodeFoldingHintForm : public QWidget
{
    Q_OBJECT

public:
    explicit TWrenpadCodeFoldingHintForm(TCustomWrenpad *AOwner);

    // Sizes the form to its lines, places it at the screen point (kept on the desktop: 5 pixels
    // before its right edge, above the line at its bottom) and shows it without activating it.
    void Execute(int X, int Y);

    const QStringList &ItemList() const { return FItemList; }
    void SetItemList(const QStringList &AValue) { FItemList = AValue; }
    const QFont &Font() const { return FFont; }
    void SetFont(const QFont &AValue);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int AValue);
    // ItemHeight when it is 1 or more, else the height of "X" in the font.
    int EffectiveItemHeight() const { return FEffectiveItemHeight; }
    int FontHeight() const { return FFontHeight; }
    TColor BackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor AValue) { FBackgroundColor = AValue; }
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor AValue) { FBorderColor = AValue; }
    int Margin() const { return FMargin; }
    void SetMargin(int AValue) { FMargin = AValue; }

    // The form as it is painted.
    QImage PaintToImage();

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    void FontChanged();

    TCustomWrenpad *FEditor;
    QStringList FItemList;
    QFont FFont;
    TColor FBackgroundColor = clWindow;
    TColor FBorderColor = clBtnFace;
    int FMargin = 2;
    int FItemHeight = 0;
    int FFontHeight = 0;
    int FEffectiveItemHeight = 0;
    QImage FBufferBitmap;
};
