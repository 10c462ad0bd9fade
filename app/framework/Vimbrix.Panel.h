#pragma once
// The application's plain panel: a frame without caption or outer bevel.

#include <QFrame>

class TMyPanel : public QFrame
{
    Q_OBJECT

public:
    explicit TMyPanel(QWidget *AParent = nullptr);

    // The panel's caption is never shown; it is kept for the language files, which may translate it.
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &AValue) { FCaption = AValue; }

private:
    QString FCaption;
};
