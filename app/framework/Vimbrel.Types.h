#pragma once
// The form class of the application's windows. A window keeps its layout when it moves to a screen
// of another resolution: Qt scales it, and no extra locking or notification happens around the move.

#include <QDialog>

class TMyForm : public QDialog
{
    Q_OBJECT

public:
    explicit TMyForm(QWidget *AParent = nullptr, Qt::WindowFlags AFlags = Qt::WindowFlags());

    // Called before and after the window moves to a screen of another resolution; nothing happens.
    virtual void ScaleForCurrentDpiBefore() {}
    virtual void ScaleForCurrentDpiAfter() {}
};

// A reusable part of a window with a section of its own in the language files.
class TFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TFrame(QWidget *AParent = nullptr) : QWidget(AParent) {}
};
