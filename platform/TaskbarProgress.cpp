/*
 * Keeps a maximum, a value and a state, and announces all three on every setter call, even when
 * nothing changed. The setters go through Send, which turns the fields into a property map and
 * hands it to OnUpdate or else to the session bus.
 */
#include "platform/TaskbarProgress.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDBusMessage>

#include <algorithm>

TTaskbarProgress::TTaskbarProgress(const QString &ADesktopEntry)
    : FAppUri(QStringLiteral("application://") + ADesktopEntry)
{}

void TTaskbarProgress::SetMaximum(int AValue)
{
    FMaximum = AValue;
    Send();
}

void TTaskbarProgress::SetValue(int AValue)
{
    FValue = AValue;
    Send();
}

void TTaskbarProgress::SetState(TState AState)
{
    FState = AState;
    Send();
}

QVariantMap TTaskbarProgress::Properties(int AMaximum, int AValue, TState AState)
{
    // 25 of 100 gives 0.25 and 150 of 100 is cut to 1.0; a maximum of zero or less gives 0 instead
    // of a division.
    const double progress = AMaximum > 0 ? std::clamp(double(AValue) / AMaximum, 0.0, 1.0) : 0.0;
    return {{QStringLiteral("progress"), progress},
            {QStringLiteral("progress-visible"), AState == TState::Normal}};
}

void TTaskbarProgress::Send()
{
    const QVariantMap properties = Properties(FMaximum, FValue, FState);
    // Checked before the bus is touched, so a set hook needs no session bus.
    if (OnUpdate) {
        OnUpdate(properties);
        return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The object path only has to be unique per entry; the listeners match on the entry's URI.
    const QByteArray id = QCryptographicHash::hash(FAppUri.toUtf8(), QCryptographicHash::Md5).toHex();
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/com/canonical/unity/launcherentry/") + QString::fromLatin1(id),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    signal << FAppUri << properties;
    bus.send(signal);
}
