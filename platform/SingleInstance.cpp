/*
 * Keeps one instance per user and hands the parameters of later starts to it. The process that
 * gets the flock in TInstanceLock is the first instance and then runs TInstanceServer. A later
 * start turns its parameters into payloads and sends them as frames through
 * ForwardToRunningInstance. Lock and socket sit in one folder, so both sides must pass the same
 * AFolder. Each frame is acknowledged only after OnFrame has returned, and the sender waits for
 * that byte before it sends the next frame.
 */
#include "platform/SingleInstance.h"

#include "platform/Rtl.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace singleinstance {

namespace {

// Listen and SendFrames both take the path from here, so the two sides cannot drift apart.
QString SocketPathIn(const QString &AFolder)
{
    return QDir(AFolder).filePath(QString::fromLatin1(WindowClassName));
}

// A folder of ours that no one else can reach: a real folder (not a link), owned by us, mode 0700.
void CheckPrivateFolder(const QString &APath)
{
    struct stat st
    {
    };
    const QByteArray path = QFile::encodeName(APath);
    // lstat looks at the name itself, so a link to a folder shows up as a link and fails the
    // folder test below.
    if (lstat(path.constData(), &st) != 0)
        throw Exception(QStringLiteral("Can't create path %1").arg(APath));
    if (!S_ISDIR(st.st_mode))
        throw Exception(QStringLiteral("The runtime folder %1 is not a folder.").arg(APath));
    if (st.st_uid != geteuid())
        throw Exception(QStringLiteral("The runtime folder %1 belongs to another user.").arg(APath));
    // The mask covers all bits of group and others: 0700 gives 0 and passes, 0750 leaves 050 and
    // is refused.
    if ((st.st_mode & 077) != 0)
        throw Exception(QStringLiteral("The runtime folder %1 is open to other users.").arg(APath));
}

QString MakePrivateFolder(const QString &APath)
{
    const QByteArray path = QFile::encodeName(APath);
    // An existing folder is accepted here, whoever made it; the check that follows decides whether
    // it may be used.
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        throw Exception(QStringLiteral("Can't create path %1").arg(APath));
    CheckPrivateFolder(APath);
    return APath;
}

bool WriteAll(int AHandle, const char *AData, qsizetype ASize)
{
    while (ASize > 0) {
        // send may take only part of the data, hence the loop. With MSG_NOSIGNAL a receiver that
        // has gone away gives an error instead of a SIGPIPE, which would end the process.
        const ssize_t n = ::send(AHandle, AData, size_t(ASize), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        AData += n;
        ASize -= n;
    }
    return true;
}

// Any single byte counts as the acknowledgement; its value is not looked at. A timeout, an error
// and a closed connection (recv returns 0) all give false. The timeout applies to each poll, so it
// starts anew after an interrupting signal.
bool ReadAck(int AHandle, int ATimeoutMs)
{
    pollfd p{AHandle, POLLIN, 0};
    for (;;) {
        const int r = ::poll(&p, 1, ATimeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        char ack = 0;
        const ssize_t n = ::recv(AHandle, &ack, 1, 0);
        if (n < 0 && errno == EINTR)
            continue;
        return n == 1;
    }
}

// The uid of the process at the other end of a local socket, or -1.
long long PeerUid(qintptr AHandle)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    if (getsockopt(int(AHandle), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return -1;
    // Widened to long long so that the -1 of a failed query stays apart from every uid, which is
    // an unsigned 32-bit number.
    return cred.uid;
}

} // namespace

QString RuntimeFolder()
{
    // Both instances have to arrive at the same folder, or the second finds neither lock nor
    // socket. The variable counts only when it names an existing folder; otherwise the uid in the
    // name keeps users apart in the shared temporary folder.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QFile::decodeName(runtime)).exists())
        return MakePrivateFolder(QDir(QFile::decodeName(runtime)).filePath(QStringLiteral("quillmate")));
    return MakePrivateFolder(
        QDir(QDir::tempPath()).filePath(QStringLiteral("quillmate-%1").arg(qulonglong(geteuid()))));
}

QStringList ForwardPayloads(const QStringList &AParams, const QString &ACurrentFolder)
{
    // Joined by hand: Qt would take a name beginning with ":" for a resource path.
    const QString folder = ACurrentFolder.endsWith(QLatin1Char('/')) ? ACurrentFolder : ACurrentFolder + '/';
    // Empty names stay empty, and "." or ".." parts are not resolved.
    auto absolute = [&](const QString &AName) {
        return AName.isEmpty() || AName.startsWith(QLatin1Char('/')) ? AName : folder + AName;
    };
    QStringList payloads;
    for (qsizetype i = 0; i < AParams.size(); ++i) {
        const QString &param = AParams[i];
        if (param.isEmpty())
            continue;
        // "-rcf" first: it also begins with "-rc".
        if (param.startsWith(QLatin1String("-runcommandfile")) || param.startsWith(QLatin1String("-rcf"))) {
            // The increment consumes the value, so the loop does not take it for a file name as
            // well. A switch at the end of the list yields a bare "~". In folder /home/u, the
            // parameters -rc Foo a.txt become ":Foo" and "/home/u/a.txt".
            const QString value = i + 1 < AParams.size() ? AParams[++i] : QString();
            payloads << QLatin1Char('~') + absolute(value);
        } else if (param.startsWith(QLatin1String("-runcommand")) || param.startsWith(QLatin1String("-rc"))) {
            const QString value = i + 1 < AParams.size() ? AParams[++i] : QString();
            payloads << QLatin1Char(':') + value;
        } else if (param.startsWith(QLatin1Char('-')))
            continue;
        else
            payloads << absolute(param);
    }
    return payloads;
}

QByteArray EncodeFrame(TFrameKind AKind, const QString &APayload)
{
    // The length includes the two bytes of the NUL: "ab" gives (2 + 1) * 2 = 6, and the whole
    // frame has 5 + 6 = 11 bytes.
    const quint32 bytes = quint32((APayload.size() + 1) * 2);
    QByteArray frame;
    frame.reserve(int(5 + bytes));
    frame.append(char(AKind));
    char length[4];
    qToLittleEndian<quint32>(bytes, length);
    frame.append(length, 4);
    for (QChar c : APayload) {
        char unit[2];
        qToLittleEndian<quint16>(c.unicode(), unit);
        frame.append(unit, 2);
    }
    frame.append(2, '\0');
    return frame;
}

bool DecodeFrames(QByteArray &ABuffer, QList<TFrame> &AFrames)
{
    qsizetype at = 0;
    while (ABuffer.size() - at >= 5) {
        const auto kind = quint8(ABuffer[at]);
        if (kind < quint8(TFrameKind::Restore) || kind > quint8(TFrameKind::ActivationToken))
            return false;
        const quint32 bytes = qFromLittleEndian<quint32>(ABuffer.constData() + at + 1);
        // Checked before waiting for the payload, so a bad length is refused at once instead of
        // making the buffer grow. The smallest valid length is 2, the NUL alone.
        if (bytes < 2 || bytes % 2 != 0 || bytes > MaxPayloadBytes)
            return false;
        // An incomplete frame is no error: its bytes stay in the buffer until more arrive.
        if (ABuffer.size() - at - 5 < qsizetype(bytes))
            break;
        const char *data = ABuffer.constData() + at + 5;
        const qsizetype units = bytes / 2;
        if (qFromLittleEndian<quint16>(data + (units - 1) * 2) != 0)
            return false;
        TFrame frame;
        frame.Kind = TFrameKind(kind);
        frame.Payload.resize(units - 1);
        for (qsizetype i = 0; i < units - 1; ++i)
            frame.Payload[i] = QChar(qFromLittleEndian<quint16>(data + i * 2));
        AFrames << frame;
        at += 5 + bytes;
    }
    ABuffer.remove(0, at);
    return true;
}

TInstanceLock::~TInstanceLock()
{
    Release();
}

bool TInstanceLock::TryAcquire(const QString &AFolder)
{
    // flock locks belong to the open file, not to the process, so opening the file a second time
    // would collide with our own lock.
    if (FHandle >= 0)
        return true;
    const QByteArray path =
        QFile::encodeName(QDir(AFolder).filePath(QString::fromLatin1(LockName) + ".lock"));
    // Close-on-exec keeps started programs from inheriting the handle, which would hold the lock
    // beyond our own end. O_NOFOLLOW refuses a link in place of the lock file.
    const int handle = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0)
        throw Exception(QStringLiteral("Can't create the instance lock %1").arg(QFile::decodeName(path)));
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int error = errno;
        ::close(handle);
        if (error == EWOULDBLOCK)
            return false;
        throw Exception(QStringLiteral("Can't take the instance lock %1").arg(QFile::decodeName(path)));
    }
    FHandle = handle;
    return true;
}

void TInstanceLock::Release()
{
    if (FHandle >= 0) {
        ::close(FHandle); // closing the last handle releases the lock
        FHandle = -1;
    }
}

bool SendFrames(const QString &AFolder, const QList<TFrame> &AFrames, int ATimeoutMs, bool *AConnected)
{
    if (AConnected)
        *AConnected = false;
    const QByteArray path = QFile::encodeName(SocketPathIn(AFolder));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Room must remain for the closing NUL, which comes from the zeroed structure.
    if (size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int handle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return false;
    bool ok = ::connect(handle, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    if (AConnected)
        *AConnected = ok;
    for (qsizetype i = 0; ok && i < AFrames.size(); ++i) {
        const QByteArray frame = EncodeFrame(AFrames[i].Kind, AFrames[i].Payload);
        ok = WriteAll(handle, frame.constData(), frame.size()) && ReadAck(handle, ATimeoutMs);
    }
    ::close(handle);
    return ok;
}

bool ForwardToRunningInstance(const QString &AFolder, TInstanceLock &ALock, const QList<TFrame> &AFrames,
                              int AWaitMs, bool &ALockAcquired)
{
    ALockAcquired = false;
    // The deadline is tested at the end of a round, so even a wait of 0 makes one try. It does not
    // cut short the wait for an acknowledgement.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(AWaitMs);
    for (;;) {
        // The running instance may still be building its window: wait a moment before each try.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool connected = false;
        if (SendFrames(AFolder, AFrames, 30000, &connected))
            return true;
        // Once a running instance took the connection, frames may have been handled: sending them
        // again would run them twice.
        if (connected)
            return false;
        // Nobody answered, so the first instance may have ended. Taking the lock returns false
        // with ALockAcquired set, which tells the caller to take over that role; it stays false
        // when time ran out.
        if (ALock.TryAcquire(AFolder)) {
            ALockAcquired = true;
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

TInstanceServer::TInstanceServer(QObject *AParent) : QObject(AParent) {}

TInstanceServer::~TInstanceServer() = default;

bool TInstanceServer::Listen(const QString &AFolder)
{
    if (!FServer) {
        FServer = new QLocalServer(this);
        // Has to be set before listen, which applies it to the socket file.
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, &TInstanceServer::NewConnection);
    }
    const QString path = SocketPathIn(AFolder);
    // Only the lock holder listens, so a socket file left here belongs to an instance that died.
    QLocalServer::removeServer(path);
    return FServer->listen(path);
}

QString TInstanceServer::SocketPath() const
{
    return FServer ? FServer->fullServerName() : QString();
}

void TInstanceServer::NewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        if (PeerUid(socket->socketDescriptor()) != (long long)geteuid()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setProperty("quillmateBuffer", QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Data may have arrived before readyRead was connected; without this call it would wait
        // for a further signal.
        if (socket->bytesAvailable() > 0)
            ReadyRead(socket);
    }
}

void TInstanceServer::ReadyRead(QLocalSocket *ASocket)
{
    // OnFrame may run an event loop in which the peer disconnects and deleteLater destroys the
    // socket; the QPointer then turns null.
    QPointer<QLocalSocket> socket(ASocket);
    QByteArray buffer = ASocket->property("quillmateBuffer").toByteArray() + ASocket->readAll();
    QList<TFrame> frames;
    const bool ok = DecodeFrames(buffer, frames);
    // Stored before the handlers run: if one of them lets more data in, the nested call goes on
    // from the undecoded tail and does not repeat these frames.
    ASocket->setProperty("quillmateBuffer", buffer);
    for (const TFrame &frame : frames) {
        if (OnFrame)
            OnFrame(frame);
        if (!socket)
            return;
        socket->write("\x01", 1);
        socket->flush();
    }
    // Frames decoded ahead of the malformed one have been handled and acknowledged by now.
    if (!ok && socket)
        socket->abort();
}

} // namespace singleinstance
