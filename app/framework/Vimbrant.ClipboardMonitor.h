#pragma once
// Tells the application whenever the clipboard's contents change, also when another program changed
// them. The clipboard's change signal of the windowing system stands behind it; the monitor listens
// only while Enabled, so a disabled or destroyed monitor hears of no change.

#include <QMetaObject>
#include <QObject>

#include <functional>

class TMyClipboardMonitor : public QObject
{
public:
    // Enabled from the start.
    explicit TMyClipboardMonitor(QObject *AOwner = nullptr);
    ~TMyClipboardMonitor() override;

    bool Enabled() const { return FEnabled; }
    // Listens (True) or stops listening (False); setting the same value again changes nothing.
    void SetEnabled(bool AValue);

    // After each change of the clipboard's contents, with the monitor as sender.
    std::function<void(QObject *ASender)> OnChange;

protected:
    // Raises OnChange when assigned.
    virtual void DoChange();

private:
    // One change: DoChange, with an exception of the handler reported to the user and stopped here, so
    // that the next change is still told.
    void Change();

    bool FEnabled = false;
    QMetaObject::Connection FConnection;
};
