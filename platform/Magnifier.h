#pragma once
// A floating lens: a frameless window, always on top, that shows the screen around a point enlarged
// 2, 4, 8 or 16 times, as a rectangle or a round lens, with one of three borders. It asks its owner
// for the top-left corner of the area to enlarge and reports double clicks; the user drags it by any
// point, and its popup menu opens on a right click. Reading the screen needs an X11 display.

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

class QMenu;
class QTimer;

class TMagnifier : public QWidget
{
public:
    explicit TMagnifier(QWidget *AOwner = nullptr);

    // 2, 4, 8 or 16; other values are ignored.
    int Scaling() const { return FScaling; }
    void SetScaling(int AValue);
    // 0 rectangle, 1 lens.
    int Style() const { return FStyle; }
    void SetStyle(int AValue);
    // 0 default (raised), 1 flat (a plain line), 2 none.
    int BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(int AValue);

    QMenu *PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(QMenu *AValue) { FPopupMenu = AValue; }

    // Shows the window; the first time centred on the owner's screen, later where it was left.
    void ShowAtDefaultPlace();
    // Reads the screen area again and repaints.
    void Refresh();
    // The enlarged picture of the last refresh, as large as the window.
    const QImage &Image() const { return FImage; }

    // Whether the screen can be read on this display (X11); elsewhere the picture stays black.
    static bool CaptureAvailable();
    // False where the window system keeps the screen from programs (Wayland): there the magnifier
    // is not offered.
    static bool Offered();

    // A double click on the lens.
    std::function<void()> OnDblClick;
    // The top-left corner (screen coordinates) of the area to enlarge; it comes in as the mouse
    // position. Without a handler the area is centred on the pointer.
    std::function<void(QPoint &APoint)> OnGetSourceCoords;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void contextMenuEvent(QContextMenuEvent *AEvent) override;

private:
    void UpdateMask();

    int FScaling = 2;
    int FStyle = 0;
    int FBorderStyle = 0;
    bool FPlaced = false;
    QMenu *FPopupMenu = nullptr;
    QTimer *FTimer = nullptr;
    QImage FImage;
    QPoint FDragOffset;
};
