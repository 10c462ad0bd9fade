#pragma once
// The SFTP client of the remote directory tabs, over libssh. One object holds one connection: the
// connection settings (host, port, user, key file and its pass phrase or the login password), the
// working folder of our own (SFTP keeps none: "" is the folder the server logs in to, a relative path
// is taken from the working folder), and the calls the remote tree makes, each blocking until the
// server has answered and raising ESFTPClientError with libssh's text when it fails.
//
// Host keys are checked against the user's known-hosts file ($HOME/.ssh/known_hosts): a known key
// that matches is accepted; an unknown host asks OnVerifyHostKey (refused when it is not set), and
// the key is added to the file only when the answer accepts and asks to store it; a changed key or a
// key of another type is refused without a question, and no file is changed.
//
// Credentials are kept as UTF-8 in memory only, wiped on Disconnect and on destruction, and appear in
// no message, log line or exception. Remote paths are UTF-8.

#include "platform/Rtl.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

class ESFTPClientError : public Exception
{
public:
    using Exception::Exception;
};

// One entry of a listing.
struct TSFTPListEntry
{
    QString Filename;
    // The permission bits with the file-type bits (mask 0xF000; 0x4000 a folder).
    quint32 Permissions = 0;
    quint64 Size = 0;
    // Seconds since the epoch (UTC).
    qint64 ModifiedTime = 0;

    bool IsDirectory() const { return (Permissions & 0xF000) == 0x4000; }
};

// The verification status handed to OnVerifyHostKey.
enum class TSFTPHostKeyStatus {
    hkKnown,       // the known-hosts file holds this key for the host
    hkUnknown,     // the file holds no key for the host
    hkNoKnownHosts // there is no known-hosts file yet
};

class TSFTPClient
{
public:
    explicit TSFTPClient(bool AVerbose = false);
    ~TSFTPClient();
    TSFTPClient(const TSFTPClient &) = delete;
    TSFTPClient &operator=(const TSFTPClient &) = delete;

    // The connection settings; they take effect at the next Connect.
    QString HostName() const { return FHostName; }
    void SetHostName(const QString &AValue) { FHostName = AValue; }
    QString UserName() const { return FUserName; }
    void SetUserName(const QString &AValue) { FUserName = AValue; }
    QString Password() const;
    void SetPassword(const QString &AValue);
    QString KeyPassword() const;
    void SetKeyPassword(const QString &AValue);
    int Port() const { return FPort; }
    void SetPort(int AValue) { FPort = AValue; }
    QString Keyfile() const { return FKeyfile; }
    void SetKeyfile(const QString &AValue) { FKeyfile = AValue; }
    // With verbose on, the library's progress (at most its protocol level) and our own steps go to
    // OnMessage.
    bool Verbose() const { return FVerbose; }
    void SetVerbose(bool AValue) { FVerbose = AValue; }
    // The time-out of the connection and of each answer, in seconds.
    int Timeout() const { return FTimeout; }
    void SetTimeout(int AValue) { FTimeout = AValue; }
    // The known-hosts file; $HOME/.ssh/known_hosts unless set.
    QString KnownHostsFile() const;
    void SetKnownHostsFile(const QString &AValue) { FKnownHostsFile = AValue; }

    bool Connected() const;
    // Connects, checks the host key, logs in (with the key file when one is set, else with the
    // password) and starts SFTP; the working folder becomes the login folder.
    void Connect();
    // Makes a folder the working folder; "" is the login folder.
    void ChangeDir(const QString &ADirectory);
    // The working folder, as the server writes it (absolute, without a trailing separator but "/").
    QString GetWorkDir() const { return FWorkDir; }
    // Lists a folder ("" the working folder) through OnListing, in batches; "." and ".." are left out,
    // and so is a name that no folder can hold ("/" in it, or empty), with one message line each.
    void ListDir(const QString &ADirectory);
    void RemoveDir(const QString &ADirectory);
    void DeleteFile(const QString &AFilename);
    void MakeDir(const QString &ADirectory);
    // Renames; a taken name, a name with NUL and a last part "." or ".." are refused.
    void Move(const QString &AFromName, const QString &AToName);
    // Writes the whole remote file into the stream at its position (with ARestart, from the stream's
    // size on).
    void DownloadStream(const QString &AFilename, QIODevice *AStream, bool ARestart);
    // Uploads the whole stream, read from its start whatever its position. The data goes to a
    // temporary file beside the target, which then replaces the target in one step, so that a failed
    // upload leaves the server's file as it was. With AAppend the stream is added to the end of the
    // remote file instead.
    void UploadStream(const QString &AFilename, QIODevice *AStream, bool AAppend);
    // Sets the modification (and access) time of a remote file. With AIsUTC the time's date and clock
    // are read as UTC, else as the time they stand for.
    void SetModifiedDate(const QString &AFilename, const QDateTime &ATimeStamp, bool AIsUTC);
    // Closes the connection and wipes the credentials.
    void Disconnect();

    // A batch of a listing; false ends the listing.
    std::function<bool(const std::vector<TSFTPListEntry> &AEntries)> OnListing;
    // An unknown host key: true accepts it; AStoreHostKey (false on entry) asks to add it to the
    // known-hosts file.
    std::function<bool(const QString &AHost, int APort, const QString &AFingerprint,
                       TSFTPHostKeyStatus AStatus, bool &AStoreHostKey)>
        OnVerifyHostKey;
    // Progress and error lines.
    std::function<void(const QString &AMessage)> OnMessage;

    // The remote path of a name: "" the working folder, a relative name joined to it.
    QString ResolvePath(const QString &APath) const;

private:
    struct TSession;
    void Message(const QString &AText) const;
    [[noreturn]] void Fail(const QString &AText) const;
    // The error text of the last failing call: libssh's and the SFTP status.
    QString LastError() const;
    void CheckConnected() const;
    void CheckHostKey();
    void Authenticate();
    void CloseSession();
    void ReplaceFile(const QByteArray &ASource, const QByteArray &ATarget);
    bool PosixRename(const QByteArray &ASource, const QByteArray &ATarget, QString &AError);
    void WipeCredentials();

    friend struct TSFTPClientCallScope;

    QString FHostName;
    QString FUserName;
    QByteArray FPassword;
    QByteArray FKeyPassword;
    int FPort = 22;
    QString FKeyfile;
    bool FVerbose = false;
    int FTimeout = 20;
    QString FKnownHostsFile;
    QString FWorkDir;
    QString FLoginDir;
    std::unique_ptr<TSession> FSession;
};
