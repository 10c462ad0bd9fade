/*
 * Works on a remote server's files over SSH through libssh: logging in, listing, moving, deleting
 * and transferring. Connect builds a TSession in steps, checking the host key before any
 * credential is sent and opening SFTP last, and undoes it all if a step throws. The file
 * operations then open a TSFTPClientCallScope for logging, call CheckConnected, and turn names
 * into remote paths with ResolvePath against FWorkDir. Failures go through Fail, which throws, so
 * the code after it can rely on success. The operations share one channel, so a method must take
 * its answers off it before it ends.
 */
#include "platform/SFTPClient.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QTimeZone>

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>

#include <deque>

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>

// Owns the two libssh handles of one connection. It cannot be copied, since two owners would free
// the same handles twice.
struct TSFTPClient::TSession
{
    ssh_session Ssh = nullptr;
    sftp_session Sftp = nullptr;

    TSession() = default;
    TSession(const TSession &) = delete;
    TSession &operator=(const TSession &) = delete;
    // The order matters: the SFTP session runs on a channel of the SSH session, so it has to be
    // freed while that session still exists. Either handle may be null when Connect stopped half
    // way.
    ~TSession()
    {
        if (Sftp)
            sftp_free(Sftp);
        if (Ssh) {
            ssh_disconnect(Ssh);
            ssh_free(Ssh);
        }
    }
};

// libssh logs through one callback for the whole process: while a call of a client runs, its lines
// go to that client's message event, at most at the protocol level, and only when it is verbose.
struct TSFTPClientCallScope
{
    // The client is handed over as a plain pointer, so it has to outlive the scope. A session that
    // already exists gets the level as well; Connect sets it itself on the session it makes later.
    explicit TSFTPClientCallScope(const TSFTPClient *AClient)
    {
        ssh_set_log_callback(&TSFTPClientCallScope::Log);
        ssh_set_log_userdata(const_cast<TSFTPClient *>(AClient));
        const int level = AClient->FVerbose ? SSH_LOG_PROTOCOL : SSH_LOG_NOLOG;
        ssh_set_log_level(level);
        if (AClient->FSession && AClient->FSession->Ssh)
            ssh_options_set(AClient->FSession->Ssh, SSH_OPTIONS_LOG_VERBOSITY, &level);
    }
    // Clears the pointer so that a line logged between calls cannot reach a client that may be
    // gone by then; Log checks for the null.
    ~TSFTPClientCallScope()
    {
        ssh_set_log_level(SSH_LOG_NOLOG);
        ssh_set_log_userdata(nullptr);
    }
    TSFTPClientCallScope(const TSFTPClientCallScope &) = delete;
    TSFTPClientCallScope &operator=(const TSFTPClientCallScope &) = delete;

    // Static because libssh takes a plain C callback; the client comes back through the user data.
    static void Log(int, const char *, const char *ABuffer, void *AUserData)
    {
        const auto *client = static_cast<const TSFTPClient *>(AUserData);
        if (client && client->FVerbose && client->OnMessage && ABuffer)
            client->OnMessage(QString::fromUtf8(ABuffer));
    }
};

namespace {

// With 32 reads in flight, up to 2 MiB (32 times 64 KiB) is requested ahead of the answers, so a
// slow round trip does not hold up each chunk.
constexpr int SFTPReadChunk = 64 * 1024;
constexpr int SFTPReadsInFlight = 32;
constexpr quint8 SFTPPacketExtended = 200;
constexpr quint8 SFTPPacketStatus = 101;

// Writes the highest byte first, the byte order of SSH packets: 258 becomes 00 00 01 02.
// SFTPReadU32 is the inverse.
void SFTPAppendU32(QByteArray &ABuffer, quint32 AValue)
{
    const char bytes[4] = {char(AValue >> 24), char(AValue >> 16), char(AValue >> 8), char(AValue)};
    ABuffer.append(bytes, 4);
}

// An SSH string is its byte count followed by the bytes with no terminator: "ab" becomes 00 00 00
// 02 61 62.
void SFTPAppendString(QByteArray &ABuffer, const QByteArray &AText)
{
    SFTPAppendU32(ABuffer, quint32(AText.size()));
    ABuffer.append(AText);
}

// Gives 0 when fewer than four bytes are left at AAt. PosixRename relies on this for replies that
// end before the text length.
quint32 SFTPReadU32(const QByteArray &ABuffer, qsizetype AAt)
{
    if (AAt + 4 > ABuffer.size())
        return 0;
    const auto *p = reinterpret_cast<const unsigned char *>(ABuffer.constData() + AAt);
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Reads exactly ASize bytes of the channel; false when it ends or fails first.
bool SFTPReadChannel(ssh_channel AChannel, char *AData, quint32 ASize)
{
    quint32 done = 0;
    while (done < ASize) {
        // One read may bring only part of what was asked, so the loop goes on at AData + done
        // until the count is full.
        const int n = ssh_channel_read(AChannel, AData + done, ASize - done, 0);
        if (n <= 0)
            return false;
        done += quint32(n);
    }
    return true;
}

// The SHA-256 fingerprint of a key as ssh-keygen writes it ("SHA256:..."); empty when it fails.
QString SFTPKeyFingerprint(const ssh_key AKey)
{
    // Both the hash and the text are allocated by libssh and must go back through its own free
    // functions; the text is copied into a QString first.
    unsigned char *hash = nullptr;
    size_t length = 0;
    if (ssh_get_publickey_hash(AKey, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) != SSH_OK)
        return QString();
    char *text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
    ssh_clean_pubkey_hash(&hash);
    const QString result = text ? QString::fromUtf8(text) : QString();
    ssh_string_free_char(text);
    return result;
}

// The folder part of a remote path with its trailing "/" ("/a/b" gives "/a/"; "b" gives "").
QString SFTPFolderOf(const QString &APath)
{
    const qsizetype slash = APath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : APath.left(slash + 1);
}

// The bytes are overwritten before the memory is released. explicit_bzero is used because the
// compiler may drop a plain memset on memory that is not read again.
void SFTPWipe(QByteArray &AValue)
{
    if (!AValue.isEmpty())
        explicit_bzero(AValue.data(), size_t(AValue.size()));
    AValue.clear();
}

// Lets a unique_ptr close the remote handle on every way out, including a throw from Fail. Closing
// sends a request to the server, so the handle has to go before the session does. The status of
// the close is lost here; UploadStream therefore closes its files by hand.
struct TSFTPFileCloser
{
    void operator()(sftp_file AFile) const
    {
        if (AFile)
            sftp_close(AFile);
    }
};
using TSFTPFilePtr = std::unique_ptr<std::remove_pointer_t<sftp_file>, TSFTPFileCloser>;

struct TSFTPDirCloser
{
    void operator()(sftp_dir ADir) const
    {
        if (ADir)
            sftp_closedir(ADir);
    }
};

struct TSFTPAttributesFree
{
    void operator()(sftp_attributes AAttributes) const
    {
        if (AAttributes)
            sftp_attributes_free(AAttributes);
    }
};
using TSFTPAttributesPtr = std::unique_ptr<std::remove_pointer_t<sftp_attributes>, TSFTPAttributesFree>;

} // namespace

TSFTPClient::TSFTPClient(bool AVerbose) : FVerbose(AVerbose) {}

TSFTPClient::~TSFTPClient()
{
    CloseSession();
    WipeCredentials();
}

QString TSFTPClient::Password() const
{
    return QString::fromUtf8(FPassword);
}

// The old value is wiped before the assignment, which would otherwise release its bytes as they
// are. The text is kept as UTF-8 because Authenticate passes it to libssh in that form.
void TSFTPClient::SetPassword(const QString &AValue)
{
    SFTPWipe(FPassword);
    FPassword = AValue.toUtf8();
}

QString TSFTPClient::KeyPassword() const
{
    return QString::fromUtf8(FKeyPassword);
}

void TSFTPClient::SetKeyPassword(const QString &AValue)
{
    SFTPWipe(FKeyPassword);
    FKeyPassword = AValue.toUtf8();
}

QString TSFTPClient::KnownHostsFile() const
{
    // The home folder of the environment, as every other program of the user takes it.
    return FKnownHostsFile.isEmpty() ? QDir::homePath() + QStringLiteral("/.ssh/known_hosts")
                                     : FKnownHostsFile;
}

// Needs the SFTP part and not just the SSH session, so it is still false while Connect checks the
// host key and logs in.
bool TSFTPClient::Connected() const
{
    return FSession && FSession->Sftp;
}

void TSFTPClient::Message(const QString &AText) const
{
    if (FVerbose && OnMessage)
        OnMessage(AText);
}

// Reports the text to a verbose client and then throws ESFTPClientError. It does not return, and
// callers use the pointers they have just checked without a further branch.
void TSFTPClient::Fail(const QString &AText) const
{
    Message(AText);
    throw ESFTPClientError(AText);
}

// The text belongs to the SSH session and a later call may replace it. Read it before closing the
// session or sending a clean-up request, as the callers that clean up do.
QString TSFTPClient::LastError() const
{
    const char *text = FSession && FSession->Ssh ? ssh_get_error(FSession->Ssh) : nullptr;
    QString result = text ? QString::fromUtf8(text).trimmed() : QString();
    if (result.isEmpty())
        result = QStringLiteral("unknown error");
    return result;
}

void TSFTPClient::CheckConnected() const
{
    if (!Connected())
        Fail(QStringLiteral("Not connected."));
}

void TSFTPClient::WipeCredentials()
{
    SFTPWipe(FPassword);
    SFTPWipe(FKeyPassword);
}

void TSFTPClient::CloseSession()
{
    FSession.reset();
}

// An empty path means the working folder, and a path that starts with "/" is taken as it is.
// Otherwise the two are joined with exactly one slash where FWorkDir ends: "/srv" and "a.txt" give
// "/srv/a.txt", "/" and "a.txt" give "/a.txt". Parts such as ".." are left for the server to
// resolve.
QString TSFTPClient::ResolvePath(const QString &APath) const
{
    if (APath.isEmpty())
        return FWorkDir;
    if (APath.startsWith(QLatin1Char('/')) || FWorkDir.isEmpty())
        return APath;
    return FWorkDir.endsWith(QLatin1Char('/')) ? FWorkDir + APath : FWorkDir + QLatin1Char('/') + APath;
}

// May be called while connected: the old session is closed first and both folders are cleared, so
// a failure leaves the client disconnected and not on the former server. The credentials stay,
// which allows another attempt.
void TSFTPClient::Connect()
{
    TSFTPClientCallScope scope(this);
    CloseSession();
    FWorkDir.clear();
    FLoginDir.clear();
    const QString host = FHostName.trimmed();
    if (host.isEmpty())
        Fail(QStringLiteral("No server is given."));
    FSession = std::make_unique<TSession>();
    ssh_session ssh = FSession->Ssh = ssh_new();
    if (!ssh) {
        CloseSession();
        Fail(QStringLiteral("The SSH session cannot be made."));
    }
    const QByteArray hostBytes = host.toUtf8();
    // libssh reads option values through an untyped pointer, so each variable must have the type
    // the option expects: unsigned int for the port, long for the timeout in seconds. Values out
    // of range fall back, so port 0 or 70000 becomes 22 and a timeout of 0 becomes 20.
    // CheckHostKey repeats the port rule and must stay in step with it.
    const unsigned int port = unsigned(FPort > 0 && FPort < 65536 ? FPort : 22);
    const long timeout = FTimeout > 0 ? FTimeout : 20;
    const bool processConfig = false;
    const int level = FVerbose ? SSH_LOG_PROTOCOL : SSH_LOG_NOLOG;
    const QByteArray knownHosts = QFile::encodeName(KnownHostsFile());
    // The SSH folder is set to the one that holds the known-hosts file, so a custom KnownHostsFile
    // moves both.
    const QByteArray sshDir = QFile::encodeName(QFileInfo(KnownHostsFile()).absolutePath());
    ssh_options_set(ssh, SSH_OPTIONS_LOG_VERBOSITY, &level);
    // The user's configuration files are not read: the connection is what the tab says.
    ssh_options_set(ssh, SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    ssh_options_set(ssh, SSH_OPTIONS_HOST, hostBytes.constData());
    ssh_options_set(ssh, SSH_OPTIONS_PORT, &port);
    ssh_options_set(ssh, SSH_OPTIONS_TIMEOUT, &timeout);
    ssh_options_set(ssh, SSH_OPTIONS_SSH_DIR, sshDir.constData());
    ssh_options_set(ssh, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
    if (!FUserName.isEmpty()) {
        const QByteArray user = FUserName.toUtf8();
        ssh_options_set(ssh, SSH_OPTIONS_USER, user.constData());
    }
    Message(QStringLiteral("Connecting to %1, port %2").arg(host).arg(port));
    if (ssh_connect(ssh) != SSH_OK) {
        // The error text lives in the session, so it is fetched before CloseSession destroys it.
        const QString error = LastError();
        CloseSession();
        Fail(QStringLiteral("Cannot connect to %1, port %2: %3").arg(host).arg(port).arg(error));
    }
    // From here on any step may throw, also the caller's OnVerifyHostKey handler. The catch block
    // takes the half-made session down, so that Connected never reports true after a failed
    // Connect.
    try {
        // The key check has to come before the login: otherwise the password would go to a server
        // whose identity nobody has accepted.
        CheckHostKey();
        Authenticate();
        FSession->Sftp = sftp_new(ssh);
        if (!FSession->Sftp)
            Fail(QStringLiteral("SFTP cannot be started: %1").arg(LastError()));
        if (sftp_init(FSession->Sftp) != SSH_OK) {
            const QString error = LastError();
            sftp_free(FSession->Sftp);
            // Set to null after the free, because the TSession destructor would otherwise free the
            // same handle again when CloseSession runs.
            FSession->Sftp = nullptr;
            Fail(QStringLiteral("SFTP cannot be started: %1").arg(error));
        }
        // The server resolves "." to the absolute path of the folder the login starts in. It
        // serves as the first working folder and as the place ChangeDir returns to for an empty
        // name.
        char *login = sftp_canonicalize_path(FSession->Sftp, ".");
        if (!login)
            Fail(QStringLiteral("The login folder cannot be read: %1").arg(LastError()));
        FLoginDir = FWorkDir = QString::fromUtf8(login);
        ssh_string_free_char(login);
    } catch (...) {
        CloseSession();
        FWorkDir.clear();
        FLoginDir.clear();
        throw;
    }
    Message(QStringLiteral("Connected; the folder is %1").arg(FWorkDir));
}

// Returns only when the key is known or was accepted by the handler; in other cases it throws and
// Connect drops the session. A changed key, or one of another type than the file holds, is refused
// without asking the handler.
void TSFTPClient::CheckHostKey()
{
    ssh_session ssh = FSession->Ssh;
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(ssh, &key) != SSH_OK || !key)
        Fail(QStringLiteral("The server's host key cannot be read: %1").arg(LastError()));
    // The fingerprint and type are taken now because the key is freed two lines below, while the
    // messages need them much later.
    const QString fingerprint = SFTPKeyFingerprint(key);
    const QString keyType = QString::fromUtf8(ssh_key_type_to_char(ssh_key_type(key)));
    ssh_key_free(key);
    const QString host = FHostName.trimmed();
    const int port = FPort > 0 && FPort < 65536 ? FPort : 22;
    const QString file = KnownHostsFile();
    const enum ssh_known_hosts_e state = ssh_session_is_known_server(ssh);
    if (state == SSH_KNOWN_HOSTS_OK)
        return;
    if (state == SSH_KNOWN_HOSTS_CHANGED || state == SSH_KNOWN_HOSTS_OTHER) {
        // The keys the file holds for the host, to name them beside the offered one.
        const QByteArray hostPort =
            (port == 22 ? host : QStringLiteral("[%1]:%2").arg(host).arg(port)).toUtf8();
        QStringList known;
        QFile knownFile(file);
        if (knownFile.open(QIODevice::ReadOnly)) {
            while (!knownFile.atEnd()) {
                const QByteArray line = knownFile.readLine().trimmed();
                if (line.isEmpty() || line.startsWith('#'))
                    continue;
                struct ssh_knownhosts_entry *entry = nullptr;
                // The parser gives SSH_OK only for a line that belongs to hostPort; lines for
                // other hosts, or ones it cannot read, are passed over. This loop only gathers
                // text for the message and has no say in the refusal.
                if (ssh_known_hosts_parse_line(hostPort.constData(), line.constData(), &entry) == SSH_OK &&
                    entry) {
                    known << QString::fromUtf8(ssh_key_type_to_char(ssh_key_type(entry->publickey))) +
                                 QLatin1Char(' ') + SFTPKeyFingerprint(entry->publickey);
                }
                ssh_knownhosts_entry_free(entry);
            }
        }
        const QString knownText =
            known.isEmpty() ? QStringLiteral("another key") : known.join(QStringLiteral(", "));
        // Fail throws, so the second message below is reached only for SSH_KNOWN_HOSTS_OTHER.
        if (state == SSH_KNOWN_HOSTS_CHANGED)
            Fail(QStringLiteral("The host key of %1, port %2 has changed: the server offers %3 %4, the "
                                "known-hosts file %5 holds %6. The connection is refused and the file is "
                                "left as it is.")
                     .arg(host)
                     .arg(port)
                     .arg(keyType, fingerprint, file, knownText));
        Fail(QStringLiteral("The server %1, port %2 offers a host key of another type (%3 %4) than the "
                            "known-hosts file %5 holds for it (%6). The connection is refused and the file "
                            "is left as it is.")
                 .arg(host)
                 .arg(port)
                 .arg(keyType, fingerprint, file, knownText));
    }
    // Known, changed and other have been dealt with above, so what is left besides these two
    // states is a failed lookup. It ends the connection and is not treated as a new host.
    if (state != SSH_KNOWN_HOSTS_UNKNOWN && state != SSH_KNOWN_HOSTS_NOT_FOUND)
        Fail(QStringLiteral("The known-hosts file %1 cannot be read: %2").arg(file, LastError()));
    bool store = false;
    const TSFTPHostKeyStatus status = state == SSH_KNOWN_HOSTS_NOT_FOUND ? TSFTPHostKeyStatus::hkNoKnownHosts
                                                                         : TSFTPHostKeyStatus::hkUnknown;
    // With no handler set the key counts as refused. The handler answers two questions: its result
    // accepts the key for this connection, and store asks for it to be remembered.
    if (!OnVerifyHostKey || !OnVerifyHostKey(host, port, fingerprint, status, store))
        Fail(QStringLiteral("The host key %1 of %2, port %3 was not accepted.")
                 .arg(fingerprint, host)
                 .arg(port));
    if (!store)
        return;
    const QString folder = QFileInfo(file).absolutePath();
    // Only a folder made here gets owner-only permissions; one that already exists keeps its own.
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (ssh_session_update_known_hosts(ssh) != SSH_OK)
        Fail(QStringLiteral("The host key cannot be added to %1: %2").arg(file, LastError()));
    Message(QStringLiteral("The host key %1 was added to %2").arg(fingerprint, file));
}

// A key file, when given, is the only method tried: its failure throws and does not fall back to
// the password. The null user name in the login calls makes libssh use the one set on the session
// in Connect.
void TSFTPClient::Authenticate()
{
    ssh_session ssh = FSession->Ssh;
    if (!FKeyfile.isEmpty()) {
        Message(QStringLiteral("Logging in with the key %1").arg(FKeyfile));
        // Checked ahead of the import so that a missing or unreadable file gets its own message
        // and is not reported as a wrong pass phrase.
        if (!QFileInfo(FKeyfile).isFile() || !QFileInfo(FKeyfile).isReadable())
            Fail(QStringLiteral("The private key file %1 cannot be read.").arg(FKeyfile));
        ssh_key key = nullptr;
        const QByteArray file = QFile::encodeName(FKeyfile);
        // An empty pass phrase is passed as null, which tells libssh that none was given. No
        // callback is supplied either, so nothing can prompt for one.
        const int rc = ssh_pki_import_privkey_file(
            file.constData(), FKeyPassword.isEmpty() ? nullptr : FKeyPassword.constData(), nullptr, nullptr,
            &key);
        if (rc != SSH_OK || !key)
            Fail(QStringLiteral("The private key file %1 cannot be used: it is not a key in a form this "
                                "program reads (OpenSSH or PEM), or its pass phrase is wrong.")
                     .arg(FKeyfile));
        const int auth = ssh_userauth_publickey(ssh, nullptr, key);
        ssh_key_free(key);
        if (auth != SSH_AUTH_SUCCESS)
            Fail(QStringLiteral("The server did not accept the key %1: %2").arg(FKeyfile, LastError()));
        return;
    }
    Message(QStringLiteral("Logging in with a password"));
    int auth = ssh_userauth_password(ssh, nullptr, FPassword.constData());
    // Only a plain denial leads to the second method, and only when the server lists it. An error
    // or a partial success goes on to the failure below.
    if (auth == SSH_AUTH_DENIED && (ssh_userauth_list(ssh, nullptr) & SSH_AUTH_METHOD_INTERACTIVE)) {
        // A server that asks through keyboard-interactive gets the password as its hidden answer.
        const QString denied = LastError();
        auth = ssh_userauth_kbdint(ssh, nullptr, nullptr);
        // Each round answers one set of prompts and sends them with the next ssh_userauth_kbdint
        // call, which may return SSH_AUTH_INFO again for more. The limit of eight keeps a server
        // from asking without end.
        for (int round = 0; auth == SSH_AUTH_INFO && round < 8; ++round) {
            const int prompts = ssh_userauth_kbdint_getnprompts(ssh);
            for (int i = 0; i < prompts; ++i) {
                // libssh sets echo for a prompt whose answer may be shown on screen. The password
                // is given only to prompts that hide their answer, so it never lands in a visible
                // field such as a user name.
                char echo = 0;
                ssh_userauth_kbdint_getprompt(ssh, unsigned(i), &echo);
                ssh_userauth_kbdint_setanswer(ssh, unsigned(i), echo ? "" : FPassword.constData());
            }
            auth = ssh_userauth_kbdint(ssh, nullptr, nullptr);
        }
        // Reports the text saved from the password attempt, since the calls in between may have
        // replaced the session's error.
        if (auth != SSH_AUTH_SUCCESS)
            Fail(QStringLiteral("Login failed: %1").arg(denied));
        return;
    }
    if (auth != SSH_AUTH_SUCCESS)
        Fail(QStringLiteral("Login failed: %1").arg(LastError()));
}

// An empty name goes back to the login folder. FWorkDir is assigned last, after the server has
// resolved the path and confirmed a folder, so a failure leaves the former working folder in
// force.
void TSFTPClient::ChangeDir(const QString &ADirectory)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString target = ADirectory.isEmpty() ? FLoginDir : ResolvePath(ADirectory);
    char *canonical = sftp_canonicalize_path(FSession->Sftp, target.toUtf8().constData());
    if (!canonical)
        Fail(QStringLiteral("Cannot change to the folder %1: %2").arg(target, LastError()));
    const QString path = QString::fromUtf8(canonical);
    TSFTPAttributesPtr attributes(sftp_stat(FSession->Sftp, canonical));
    ssh_string_free_char(canonical);
    if (!attributes)
        Fail(QStringLiteral("Cannot change to the folder %1: %2").arg(target, LastError()));
    if (attributes->type != SSH_FILEXFER_TYPE_DIRECTORY)
        Fail(QStringLiteral("Cannot change to %1: it is not a folder.").arg(target));
    FWorkDir = path;
}

// Hands the entries to OnListing in batches while the folder is still being read: 2500 entries
// arrive as 1000, 1000 and 500. A handler that returns false for a full batch ends the listing
// early without an error. An empty folder causes no call at all.
void TSFTPClient::ListDir(const QString &ADirectory)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString path = ResolvePath(ADirectory);
    Message(QStringLiteral("Listing %1").arg(path));
    std::unique_ptr<std::remove_pointer_t<sftp_dir>, TSFTPDirCloser> dir(
        sftp_opendir(FSession->Sftp, path.toUtf8().constData()));
    if (!dir)
        Fail(QStringLiteral("Cannot list %1: %2").arg(path, LastError()));
    std::vector<TSFTPListEntry> batch;
    batch.reserve(1024);
    bool goOn = true;
    while (goOn) {
        TSFTPAttributesPtr attributes(sftp_readdir(FSession->Sftp, dir.get()));
        // Null stands for both the end of the folder and a failed read; sftp_dir_eof tells them
        // apart after the loop.
        if (!attributes)
            break;
        const QByteArray name = attributes->name ? QByteArray(attributes->name) : QByteArray();
        if (name == "." || name == "..")
            continue;
        if (name.isEmpty() || name.contains('/')) {
            // No folder can hold such a name: a path built from it would name another entry.
            if (OnMessage)
                OnMessage(QStringLiteral("An entry of %1 is left out: its name \"%2\" is not a file name.")
                              .arg(path, QString::fromUtf8(name)));
            continue;
        }
        TSFTPListEntry entry;
        entry.Filename = QString::fromUtf8(name);
        // Servers may leave the permissions out. The entry then carries just a value for its kind,
        // one for folders and one for everything else, with no access bits.
        if (attributes->flags & SSH_FILEXFER_ATTR_PERMISSIONS)
            entry.Permissions = attributes->permissions;
        else if (attributes->type == SSH_FILEXFER_TYPE_DIRECTORY)
            entry.Permissions = 0x4000;
        else
            entry.Permissions = 0x8000;
        entry.Size = attributes->size;
        // The 64-bit time is preferred, and the 32-bit one is used when the former is zero.
        entry.ModifiedTime = qint64(attributes->mtime64 ? attributes->mtime64 : attributes->mtime);
        batch.push_back(std::move(entry));
        if (batch.size() >= 1000) {
            goOn = !OnListing || OnListing(batch);
            batch.clear();
        }
    }
    // A listing the handler stopped has not reached the end of the folder, so goOn keeps that from
    // being reported as a failure.
    if (goOn && !sftp_dir_eof(dir.get()))
        Fail(QStringLiteral("Listing %1 failed: %2").arg(path, LastError()));
    if (goOn && !batch.empty() && OnListing)
        OnListing(batch);
}

// The server decides whether the folder may go; a refusal, as for a folder that still has entries,
// arrives here as an exception.
void TSFTPClient::RemoveDir(const QString &ADirectory)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString path = ResolvePath(ADirectory);
    if (sftp_rmdir(FSession->Sftp, path.toUtf8().constData()) != SSH_OK)
        Fail(QStringLiteral("Cannot remove the folder %1: %2").arg(path, LastError()));
    Message(QStringLiteral("Removed the folder %1").arg(path));
}

void TSFTPClient::DeleteFile(const QString &AFilename)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString path = ResolvePath(AFilename);
    if (sftp_unlink(FSession->Sftp, path.toUtf8().constData()) != SSH_OK)
        Fail(QStringLiteral("Cannot delete %1: %2").arg(path, LastError()));
    Message(QStringLiteral("Deleted %1").arg(path));
}

void TSFTPClient::MakeDir(const QString &ADirectory)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString path = ResolvePath(ADirectory);
    // The path is passed as a C string, which ends at the first NUL: a name made of "a", a NUL and
    // "b" would create the folder "a".
    if (ADirectory.contains(QChar(0)))
        Fail(QStringLiteral("Cannot make the folder %1: the name holds a NUL character.").arg(path));
    // The server's own umask normally takes bits away from this mode.
    if (sftp_mkdir(FSession->Sftp, path.toUtf8().constData(), 0777) != SSH_OK)
        Fail(QStringLiteral("Cannot make the folder %1: %2").arg(path, LastError()));
    Message(QStringLiteral("Made the folder %1").arg(path));
}

// Refuses a target that exists, and one whose last part cannot be a new name.
void TSFTPClient::Move(const QString &AFromName, const QString &AToName)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString from = ResolvePath(AFromName);
    const QString to = ResolvePath(AToName);
    QString last = to;
    // Trailing slashes go first, so "/a/b//" leaves "b". A lone "/" is kept by the size test and
    // then gives an empty last part, which is refused along with "." and "..".
    while (last.size() > 1 && last.endsWith(QLatin1Char('/')))
        last.chop(1);
    last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1);
    if (AFromName.contains(QChar(0)) || AToName.contains(QChar(0)) || last.isEmpty() ||
        last == QLatin1String(".") || last == QLatin1String(".."))
        Fail(QStringLiteral("Cannot rename %1 to %2: that is not a file name.").arg(from, to));
    const QByteArray toBytes = to.toUtf8();
    // lstat looks at the name itself, so a link whose target is gone still counts as taken.
    if (TSFTPAttributesPtr(sftp_lstat(FSession->Sftp, toBytes.constData())))
        Fail(QStringLiteral("Cannot rename %1 to %2: that name is taken.").arg(from, to));
    if (sftp_rename(FSession->Sftp, from.toUtf8().constData(), toBytes.constData()) != SSH_OK)
        Fail(QStringLiteral("Cannot rename %1 to %2: %3").arg(from, to, LastError()));
    Message(QStringLiteral("Renamed %1 to %2").arg(from, to));
}

// Keeps a queue of read requests ahead of the answers and writes each answer to AStream in offset
// order. For a file of 100000 bytes, reads start at 0 and 65536; the second returns 34464 bytes, a
// new read goes out at 100000, and its empty answer ends the loop.
void TSFTPClient::DownloadStream(const QString &AFilename, QIODevice *AStream, bool ARestart)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString path = ResolvePath(AFilename);
    if (!AStream || !AStream->isWritable())
        Fail(QStringLiteral("Cannot download %1: the local file is not open for writing.").arg(path));
    Message(QStringLiteral("Downloading %1").arg(path));
    TSFTPFilePtr file(sftp_open(FSession->Sftp, path.toUtf8().constData(), O_RDONLY, 0));
    if (!file)
        Fail(QStringLiteral("Cannot open %1: %2").arg(path, LastError()));
    quint64 size = 0;
    bool sizeKnown = false;
    if (TSFTPAttributesPtr attributes{sftp_fstat(file.get())}) {
        if (attributes->type == SSH_FILEXFER_TYPE_DIRECTORY)
            Fail(QStringLiteral("Cannot download %1: it is a folder.").arg(path));
        sizeKnown = (attributes->flags & SSH_FILEXFER_ATTR_SIZE) != 0;
        size = attributes->size;
    }
    // next is the offset the following request will read from. It has to agree with the offset
    // libssh keeps in the file, so sftp_seek64 accompanies each change other than the steady
    // advance by one chunk.
    quint64 next = 0;
    // Restarting continues behind the bytes the local file already has: with 5000 there, reading
    // starts at 5000. A sequential device has no such position, so it gets the whole file.
    if (ARestart && !AStream->isSequential()) {
        next = quint64(AStream->size());
        AStream->seek(AStream->size());
        sftp_seek64(file.get(), next);
    }
    // Several reads are on their way at a time; the answers come back in order.
    struct TPending
    {
        int Id;
        quint64 Offset;
    };
    std::deque<TPending> pending;
    QByteArray buffer(SFTPReadChunk, Qt::Uninitialized);
    // Takes the answers still under way off the channel before the method ends or seeks; otherwise
    // a later request could meet them, and PosixRename reads the channel directly. It overwrites
    // buffer, so the data in it must have been written out by then.
    auto drain = [&] {
        for (const TPending &request : pending) {
            // A read after the end still takes its answer off the line.
            file->eof = 0;
            sftp_async_read(file.get(), buffer.data(), SFTPReadChunk, uint32_t(request.Id));
        }
        pending.clear();
    };
    bool atEnd = false;
    while (true) {
        // Requests stop once next passes the known size, which spares a row of reads past the end.
        // An empty queue still allows one, because only an empty answer ends the download; a file
        // that grew meanwhile is thus read on to its new end.
        while (!atEnd && int(pending.size()) < SFTPReadsInFlight &&
               (pending.empty() || !sizeKnown || next <= size)) {
            const int id = sftp_async_read_begin(file.get(), SFTPReadChunk);
            if (id < 0) {
                const QString error = LastError();
                drain();
                Fail(QStringLiteral("Download of %1 failed: %2").arg(path, error));
            }
            pending.push_back({id, next});
            next += SFTPReadChunk;
        }
        if (pending.empty())
            break;
        const TPending request = pending.front();
        pending.pop_front();
        const int n = sftp_async_read(file.get(), buffer.data(), SFTPReadChunk, uint32_t(request.Id));
        if (n < 0) {
            // Read before drain, whose own reads may replace the session's error.
            const QString error = LastError();
            drain();
            Fail(QStringLiteral("Download of %1 failed: %2").arg(path, error));
        }
        if (n == 0) {
            atEnd = true;
            drain();
            break;
        }
        if (AStream->write(buffer.constData(), n) != n) {
            drain();
            Fail(QStringLiteral("Download of %1 failed: the local file cannot be written: %2")
                     .arg(path, AStream->errorString()));
        }
        if (n < SFTPReadChunk) {
            // A short answer: the reads after it went for the wrong offsets.
            drain();
            next = request.Offset + quint64(n);
            sftp_seek64(file.get(), next);
        }
    }
    Message(QStringLiteral("Downloaded %1").arg(path));
}

// Renames over an existing target in one step on the server. Returns false with a reason in AError
// and does not throw, leaving the wording to ReplaceFile.
bool TSFTPClient::PosixRename(const QByteArray &ASource, const QByteArray &ATarget, QString &AError)
{
    // libssh has no call for the extension: the request goes out on the session's channel and its
    // status answer is read back from it, while no other request is on its way.
    sftp_session sftp = FSession->Sftp;
    // Takes the id from libssh's own counter, so that it does not collide with the ids libssh
    // gives its requests.
    const quint32 id = ++sftp->id_counter;
    QByteArray packet;
    // Holds the place of the length, which is known only at the end and does not count its own
    // four bytes. For "/a" and "/b" the packet is 49 bytes long and the length says 45.
    SFTPAppendU32(packet, 0);
    packet.append(char(SFTPPacketExtended));
    SFTPAppendU32(packet, id);
    SFTPAppendString(packet, QByteArrayLiteral("posix-rename@openssh.com"));
    SFTPAppendString(packet, ASource);
    SFTPAppendString(packet, ATarget);
    const quint32 length = quint32(packet.size() - 4);
    packet[0] = char(length >> 24);
    packet[1] = char(length >> 16);
    packet[2] = char(length >> 8);
    packet[3] = char(length);
    if (ssh_channel_write(sftp->channel, packet.constData(), uint32_t(packet.size())) != int(packet.size())) {
        AError = LastError();
        return false;
    }
    char head[4];
    if (!SFTPReadChannel(sftp->channel, head, 4)) {
        AError = LastError();
        return false;
    }
    const quint32 size = SFTPReadU32(QByteArray(head, 4), 0);
    // A status reply has at least a type byte, a four-byte id and a four-byte code, which makes 9.
    // The upper bound keeps a wrong length from causing a huge allocation.
    if (size < 9 || size > 256 * 1024) {
        AError = QStringLiteral("the server's answer cannot be read");
        return false;
    }
    QByteArray reply(qsizetype(size), Qt::Uninitialized);
    if (!SFTPReadChannel(sftp->channel, reply.data(), size)) {
        AError = LastError();
        return false;
    }
    if (quint8(reply.at(0)) != SFTPPacketStatus || SFTPReadU32(reply, 1) != id) {
        AError = QStringLiteral("the server's answer cannot be read");
        return false;
    }
    const quint32 code = SFTPReadU32(reply, 5);
    if (code == 0)
        return true;
    // The text length is at offset 9 and the text at 13. A nine-byte reply yields length 0 and
    // fails the bounds test, so the message becomes the bare status code.
    const quint32 textLength = SFTPReadU32(reply, 9);
    AError = 13 + qsizetype(textLength) <= reply.size() ? QString::fromUtf8(reply.mid(13, textLength))
                                                        : QStringLiteral("status %1").arg(code);
    if (AError.isEmpty())
        AError = QStringLiteral("status %1").arg(code);
    return false;
}

// Puts ASource in ATarget's place or throws. ASource is left for the caller to remove on failure,
// which UploadStream does.
void TSFTPClient::ReplaceFile(const QByteArray &ASource, const QByteArray &ATarget)
{
    QString error;
    if (sftp_extension_supported(FSession->Sftp, "posix-rename@openssh.com", "1")) {
        if (!PosixRename(ASource, ATarget, error))
            Fail(QStringLiteral("%1 cannot be replaced: %2").arg(QString::fromUtf8(ATarget), error));
        return;
    }
    // Without an atomic replace the old file steps aside first and comes back when the new one
    // cannot take its place.
    const bool exists = TSFTPAttributesPtr(sftp_lstat(FSession->Sftp, ATarget.constData())) != nullptr;
    // Built on the temporary name, whose random part makes a clash with an existing file unlikely.
    const QByteArray aside = ASource + ".old";
    if (exists && sftp_rename(FSession->Sftp, ATarget.constData(), aside.constData()) != SSH_OK)
        Fail(QStringLiteral("%1 cannot be replaced: %2").arg(QString::fromUtf8(ATarget), LastError()));
    if (sftp_rename(FSession->Sftp, ASource.constData(), ATarget.constData()) != SSH_OK) {
        // Saved first, because the rename that brings the old file back may set an error of its
        // own.
        error = LastError();
        if (exists)
            sftp_rename(FSession->Sftp, aside.constData(), ATarget.constData());
        Fail(QStringLiteral("%1 cannot be replaced: %2").arg(QString::fromUtf8(ATarget), error));
    }
    // The new file is already in place, so a failure to delete the old one is not reported.
    if (exists)
        sftp_unlink(FSession->Sftp, aside.constData());
}

// Sends the stream from its start when it can seek, also when appending. Appending writes straight
// into the target, so a failure there may leave part of the data behind; otherwise the target
// keeps its content until the new file is complete.
void TSFTPClient::UploadStream(const QString &AFilename, QIODevice *AStream, bool AAppend)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString path = ResolvePath(AFilename);
    if (!AStream || !AStream->isReadable())
        Fail(QStringLiteral("Cannot upload to %1: the local data is not open for reading.").arg(path));
    if (AFilename.contains(QChar(0)))
        Fail(QStringLiteral("Cannot upload to %1: the name holds a NUL character.").arg(path));
    if (!AStream->isSequential())
        AStream->seek(0);
    Message(QStringLiteral("Uploading %1").arg(path));
    const QByteArray target = path.toUtf8();
    // OpenSSH's server takes writes of up to 255 KiB; others are sent the 32 KiB every server takes.
    const bool openSSH = sftp_extension_supported(FSession->Sftp, "posix-rename@openssh.com", "1");
    const qint64 chunk = openSSH ? 128 * 1024 : 32 * 1024;
    QByteArray buffer(chunk, Qt::Uninitialized);
    // Returns an empty string once the stream is used up, else the reason. It does not throw, so
    // the caller can close and delete the temporary file first. A write that takes fewer bytes
    // than offered counts as a failure.
    auto send = [&](sftp_file AFile) -> QString {
        while (true) {
            const qint64 n = AStream->read(buffer.data(), chunk);
            if (n < 0)
                return QStringLiteral("the local data cannot be read: %1").arg(AStream->errorString());
            if (n == 0)
                return QString();
            if (sftp_write(AFile, buffer.constData(), size_t(n)) != ssize_t(n))
                return LastError();
        }
    };
    if (AAppend) {
        TSFTPFilePtr file(sftp_open(FSession->Sftp, target.constData(), O_WRONLY | O_CREAT, 0644));
        if (!file)
            Fail(QStringLiteral("Cannot open %1: %2").arg(path, LastError()));
        if (TSFTPAttributesPtr attributes{sftp_fstat(file.get())})
            sftp_seek64(file.get(), attributes->size);
        const QString error = send(file.get());
        if (!error.isEmpty())
            Fail(QStringLiteral("Upload to %1 failed: %2").arg(path, error));
        // release hands the handle to an explicit close, because the server may report a failed
        // write only there and the deleter would ignore it.
        if (sftp_close(file.release()) != SSH_OK)
            Fail(QStringLiteral("Upload to %1 failed: %2").arg(path, LastError()));
        return;
    }
    // The data goes to a hidden file beside the target, which replaces the target once it is whole.
    quint32 mode = 0644;
    // An existing target passes its permissions on to the new file. The mask drops the bits for
    // the kind of file: 0100755 becomes 0755.
    if (TSFTPAttributesPtr attributes{sftp_stat(FSession->Sftp, target.constData())}) {
        if (attributes->type == SSH_FILEXFER_TYPE_DIRECTORY)
            Fail(QStringLiteral("Cannot upload to %1: it is a folder.").arg(path));
        if (attributes->flags & SSH_FILEXFER_ATTR_PERMISSIONS)
            mode = attributes->permissions & 07777;
    }
    const QString folder = SFTPFolderOf(path);
    const QString name = path.mid(folder.size());
    // For "/srv/a.txt" this gives "/srv/.a.txt.", a random hexadecimal number and ".part". Staying
    // in the target's folder lets the last step be a rename and not a copy.
    const QByteArray temporary =
        (folder + QLatin1Char('.') + name + QLatin1Char('.') +
         QString::number(QRandomGenerator::global()->generate64(), 16) + QStringLiteral(".part"))
            .toUtf8();
    // O_EXCL makes the open fail when the name exists, so no other file is overwritten. Mode 0600
    // keeps the unfinished data to its owner until the chmod below.
    TSFTPFilePtr file(sftp_open(FSession->Sftp, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (!file)
        Fail(QStringLiteral("Cannot upload to %1: %2").arg(path, LastError()));
    QString error = send(file.get());
    // The close stands first in the condition so that it runs even after send failed; the other
    // order would skip it and leave the handle open. The earlier error is the one kept.
    if (sftp_close(file.release()) != SSH_OK && error.isEmpty())
        error = LastError();
    // Done before the replacement, so the target never appears under its name with the temporary
    // 0600.
    if (error.isEmpty() && sftp_chmod(FSession->Sftp, temporary.constData(), mode) != SSH_OK)
        error = LastError();
    if (!error.isEmpty()) {
        sftp_unlink(FSession->Sftp, temporary.constData());
        Fail(QStringLiteral("Upload to %1 failed: %2").arg(path, error));
    }
    try {
        ReplaceFile(temporary, target);
    } catch (...) {
        sftp_unlink(FSession->Sftp, temporary.constData());
        throw;
    }
    Message(QStringLiteral("Uploaded %1").arg(path));
}

// With AIsUTC the date and time are relabelled as UTC, not converted: 12:00 in a UTC+2 stamp is
// sent as 12:00 UTC. Without it the stamp's own zone applies, and the same value is sent as 10:00
// UTC.
void TSFTPClient::SetModifiedDate(const QString &AFilename, const QDateTime &ATimeStamp, bool AIsUTC)
{
    TSFTPClientCallScope scope(this);
    CheckConnected();
    const QString path = ResolvePath(AFilename);
    const QDateTime time =
        AIsUTC ? QDateTime(ATimeStamp.date(), ATimeStamp.time(), QTimeZone::utc()) : ATimeStamp;
    // The first element is the access time and the second the modification time. Both get the same
    // whole second, and milliseconds are dropped.
    struct timeval times[2] = {};
    times[0].tv_sec = times[1].tv_sec = time_t(time.toSecsSinceEpoch());
    if (sftp_utimes(FSession->Sftp, path.toUtf8().constData(), times) != SSH_OK)
        Fail(QStringLiteral("Cannot set the time of %1: %2").arg(path, LastError()));
}

// Can be called without a connection and then gives no message. Unlike a failed Connect it also
// wipes the password and the pass phrase, so they must be set again before the next login that
// needs them.
void TSFTPClient::Disconnect()
{
    TSFTPClientCallScope scope(this);
    const bool was = FSession != nullptr;
    CloseSession();
    WipeCredentials();
    FWorkDir.clear();
    FLoginDir.clear();
    if (was)
        Message(QStringLiteral("Disconnected"));
}
