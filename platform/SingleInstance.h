#pragma once
// One running instance per user: a lock file held with flock in a private runtime folder, and a local
// socket beside it on which the running instance takes the parameters of later starts.
//
// The wire format of one frame: a kind byte, the payload's length in bytes as uint32 little endian, then
// the payload as UTF-16LE with its NUL terminator. The receiver answers every frame with one byte once it
// has handled it, so a sender stays alive until its parameter has been dealt with.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalServer;
class QLocalSocket;

namespace singleinstance {

// The name of the instance lock and of the instance window's class.
inline constexpr const char *LockName = "{5D3648D3-0C95-449B-B368-3435E27CEDD8}";
inline constexpr const char *WindowClassName = "UniqueWCNForQuillmate";

enum class TFrameKind : quint8 {
    Restore = 1,        // restore the window from the notification area
    Parameter = 2,      // one forwarded parameter: ":" command, "~" command file, or a file name
    ActivationToken = 3 // the start-up token that lets the running window take the focus
};

struct TFrame
{
    TFrameKind Kind = TFrameKind::Parameter;
    QString Payload;
};

// Largest payload a receiver accepts; longer frames close the connection.
inline constexpr quint32 MaxPayloadBytes = 1u << 20;

// The private runtime folder ($XDG_RUNTIME_DIR/quillmate, else quillmate-<uid> in the temporary
// folder), created with mode 0700. Raises Exception when the folder is a link, belongs to another user or
// is open to group or others.
QString RuntimeFolder();

// The payloads a second instance forwards for its parameters (the program name excluded), in order:
// "~" + command file for "-runcommandfile"/"-rcf", ":" + command for "-runcommand"/"-rc", file names as
// absolute paths against ACurrentFolder; other switches and empty parameters are dropped.
QStringList ForwardPayloads(const QStringList &AParams, const QString &ACurrentFolder);

// One frame on the wire.
QByteArray EncodeFrame(TFrameKind AKind, const QString &APayload);

// Reads frames off a byte buffer: complete frames are appended to AFrames and their bytes removed from
// ABuffer. Returns false for a malformed frame (unknown kind, odd or oversized length, missing NUL).
bool DecodeFrames(QByteArray &ABuffer, QList<TFrame> &AFrames);

// The instance lock. Holding it means being the first instance.
class TInstanceLock
{
public:
    TInstanceLock() = default;
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock &) = delete;
    TInstanceLock &operator=(const TInstanceLock &) = delete;

    // Tries to take the lock in AFolder; true when this process now holds it, false when another holds it.
    bool TryAcquire(const QString &AFolder);
    void Release();
    bool Held() const { return FHandle >= 0; }

private:
    int FHandle = -1;
};

// Sends AFrames to the running instance listening in AFolder, waiting for each acknowledgement. Returns
// false when no instance listens (nothing was sent; AConnected false) or the connection broke.
bool SendFrames(const QString &AFolder, const QList<TFrame> &AFrames, int ATimeoutMs = 30000,
                bool *AConnected = nullptr);

// Runs the second-instance side: while the lock stays held by another process, tries to reach its
// server for up to AWaitMs (the first instance may still be starting). Returns true when the frames were
// delivered; false when the lock came free (the caller may become the first instance) or time ran out.
bool ForwardToRunningInstance(const QString &AFolder, TInstanceLock &ALock, const QList<TFrame> &AFrames,
                              int AWaitMs, bool &ALockAcquired);

// The running instance's side: a user-private local socket in the runtime folder. Every frame of a peer
// of the same user goes to OnFrame; its acknowledgement is written when OnFrame returns.
class TInstanceServer : public QObject
{
    Q_OBJECT
public:
    explicit TInstanceServer(QObject *AParent = nullptr);
    ~TInstanceServer() override;

    // Starts listening in AFolder (a stale socket file of a dead instance is removed first).
    bool Listen(const QString &AFolder);
    QString SocketPath() const;

    std::function<void(const TFrame &)> OnFrame;

private:
    void NewConnection();
    void ReadyRead(QLocalSocket *ASocket);

    QLocalServer *FServer = nullptr;
};

} // namespace singleinstance
