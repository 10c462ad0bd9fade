#pragma once
// A borderless, top-most window that floats over the editor without ever taking the focus or
// activating itself; it paints a one-colour frame of its own around its client part.

#include "platform/Graphics.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class TWrenpadPopupWindow : public QWidget
{
    Q_OBJECT

public:
    // The owner must exist: the popup sits above it and goes with it. A null owner raises
    // EConvertError, the invalid-cast error of the platform.
    explicit TWrenpadPopupWindow(QWidget *AOwner);

    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor AValue);
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    QWidget *ActiveControl() const { return FActiveControl; }
    void SetActiveControl(QWidget *AValue) { FActiveControl = AValue; }

    // Moves the window's top-left corner to the screen point and shows it without activating it.
    virtual void ShowPopup(const QPoint &APoint);

    // The window less the frame, in window coordinates.
    QRect ClientRect() const;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    // The frame: the whole window in the border colour with the client part left out.
    void PaintBorder(QPainter &APainter) const;

private:
    TColor FBorderColor = clGray;
    int FBorderWidth = 0;
    QWidget *FActiveControl = nullptr;
};
