#pragma once
// The progress of a long task on the program's task-bar entry: the desktop's launcher-entry signal on
// the session bus (progress as a share, shown or hidden). Without a session bus nothing is sent.

#include <QString>
#include <QVariantMap>

#include <functional>

class TTaskbarProgress
{
public:
    enum class TState { None, Normal };

    // ADesktopEntry: the desktop file's name that the entry belongs to.
    explicit TTaskbarProgress(const QString &ADesktopEntry = QStringLiteral("quillmate.desktop"));

    void SetMaximum(int AValue);
    void SetValue(int AValue);
    void SetState(TState AState);

    int Maximum() const { return FMaximum; }
    int Value() const { return FValue; }
    TState State() const { return FState; }

    // The properties of one update: "progress" (0 to 1) and "progress-visible".
    static QVariantMap Properties(int AMaximum, int AValue, TState AState);

    // Receives every update instead of the session bus while set (tests).
    std::function<void(const QVariantMap &)> OnUpdate;

private:
    void Send();

    QString FAppUri;
    int FMaximum = 100;
    int FValue = 0;
    TState FState = TState::None;
};
