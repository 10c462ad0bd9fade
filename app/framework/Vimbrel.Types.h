#pragma once
// The form class of the application's windows. A window keeps its layout when it moves to a screen
// of another resolution: Qt scales it, and no extra locking or notification happens around the move.

#include <QDialog>

#include <functional>

// The skin's animation times in milliseconds, 0 for none: the blend while a window moves, the change
// of the skin, and the fade of a window or dialog as it shows.
struct TSkinAnimationTimes
{
    int BlendOnMoving = 0;
    int SkinChange = 0;
    int FormShow = 0;
};
TSkinAnimationTimes SkinAnimationTimes();
void SetSkinAnimationTimes(const TSkinAnimationTimes &ATimes);

class TMyForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMyForm(QWidget *AParent = nullptr, Qt::WindowFlags AFlags = Qt::WindowFlags());

    // Called before and after the window moves to a screen of another resolution; nothing happens.
    virtual void ScaleForCurrentDpiBefore() {}
    virtual void ScaleForCurrentDpiAfter() {}

    // Raised each time the window is shown (with the form as sender); a popup menu that shows the
    // form calls it once beforehand, with no sender, so that the form can size itself.
    std::function<void(QObject *ASender)> OnShow;

    void setVisible(bool AVisible) override;

protected:
    // Called as the window is about to be shown, before the window system knows of it: a window that
    // keeps its place puts itself there here, so that its frame lands on the place. Placed later (in
    // the show event, on its way to the screen) the window is placed by its client area, and a
    // window manager's frame ends above and left of the place.
    virtual void PlaceBeforeShow() {}
    // With a show time among the skin's animation times, the window fades in to its opacity.
    void showEvent(QShowEvent *AEvent) override;
};

// A reusable part of a window with a section of its own in the language files.
class TFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TFrame(QWidget *AParent = nullptr) : QWidget(AParent) {}
};
