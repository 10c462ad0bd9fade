#pragma once
// A drop-down that shows a form instead of menu items, and the showing of such popup forms: one at a
// time outside the chain of windows that opened it, closed by a click outside or by losing the
// activation.

#include <QObject>
#include <QPointer>

class QWidget;
class TMyForm;

class TFormPopupMenu : public QObject
{
    Q_OBJECT

public:
    explicit TFormPopupMenu(QObject *AOwner = nullptr);

    TMyForm *Form() const { return FForm; }
    void SetForm(TMyForm *AValue) { FForm = AValue; }
    // The window that owns the button; it does not redraw while the form opens.
    QWidget *SkinProvider() const { return FSkinProvider; }
    void SetSkinProvider(QWidget *AValue) { FSkinProvider = AValue; }
    // The button sits on a status bar: the form opens above the point.
    bool StatusBar() const { return FStatusBar; }
    void SetStatusBar(bool AValue) { FStatusBar = AValue; }

    // Shows the form at the point (screen coordinates of the button's lower left corner): just below
    // it, or for a status bar with its bottom edge 28 pixels above it. Without a form EAssertionFailed.
    void Popup(int X, int Y);

private:
    QPointer<TMyForm> FForm;
    QPointer<QWidget> FSkinProvider;
    bool FStatusBar = false;
};

TFormPopupMenu *CreateFormPopupMenu(QObject *AOwner, TMyForm *AForm, QWidget *ASkinProvider, bool AStatusBar);

// Shows AForm as a popup window at APoint (screen coordinates), after closing the other popup forms
// shown this way that are not among its owners.
void ShowPopupForm(TMyForm *AForm, const QPoint &APoint);
