/*
 * Asks the desktop's file manager over the D-Bus session bus to show a file or its properties.
 * Both public functions go through AskFileManager and, when it returns false, open the folder that
 * holds the file instead. An empty file name does nothing.
 */
#include "app/framework/Vimbrel.FileUtils.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString FileManagerService = QStringLiteral("org.freedesktop.FileManager1");

bool FileManagerOnBus(const QDBusConnection &ABus)
{
    QDBusConnectionInterface *bus = ABus.interface();
    if (!bus)
        return false;
    if (bus->isServiceRegistered(FileManagerService).value())
        return true;
    // A file manager that is not running still counts when the bus can start it, which the bus
    // does on receiving the message.
    const QDBusReply<QStringList> activatable = bus->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(FileManagerService);
}

// Sends the method without waiting for its answer; false when no file manager is there to take it.
bool AskFileManager(const QString &AMethod, const QString &AFileName)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !FileManagerOnBus(bus))
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(FileManagerService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                          FileManagerService, AMethod);
    const QString uri = QUrl::fromLocalFile(QFileInfo(AFileName).absoluteFilePath()).toString(QUrl::FullyEncoded);
    message << QStringList{uri} << QString();
    // True means the message was queued, not that the file manager acted on it, so a failure over
    // there brings no fallback.
    return bus.send(message);
}

void OpenFolderOf(const QString &AFileName)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(AFileName).absolutePath()));
}

} // namespace

void OpenInExplorer(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return;
    if (!AskFileManager(QStringLiteral("ShowItems"), AFileName))
        OpenFolderOf(AFileName);
}

void ShowFileProperties(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return;
    if (!AskFileManager(QStringLiteral("ShowItemProperties"), AFileName))
        OpenFolderOf(AFileName);
}
