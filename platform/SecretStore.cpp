/*
 * Keeps secrets such as passwords out of the settings text: a caller hands in a secret and gets
 * back a short reference, which later finds or removes it. The secret itself goes to the desktop's
 * Secret Service over D-Bus or, when that does not answer, into a data file encrypted with a key
 * file beside it. Storing follows the backend chosen for the run, while lookup and removal follow
 * the backend written in the reference. Changes of the data file run under a lock on the key file
 * and replace the whole file in one step.
 */
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QDir>
#include <QList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <libsecret/secret.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A reference reads "secret:", the kind, a colon and the id, for example "secret:file:3fa9".
// References are kept by callers, so changing one of these words leaves those already given out
// unrecognized.
const QString Prefix = QStringLiteral("secret:");
const QString KeyringKind = QStringLiteral("keyring");
const QString FileKind = QStringLiteral("file");
const QString KeyFile = QStringLiteral("SecretStore.key");
const QString DataFile = QStringLiteral("SecretStore.dat");

// The sizes AES-256-GCM works with here, in bytes. They also fix the layout of a sealed record
// (nonce, cipher text, tag) and the length of the key file, so existing stores depend on them.
constexpr int KeySize = 32;
constexpr int NonceSize = 12;
constexpr int TagSize = 16;

// Takes the error number as an argument rather than reading errno, so that a caller can save it
// before other calls overwrite it. The text is copied at once because strerror may reuse its
// buffer.
QString ErrnoText(int AError)
{
    return QString::fromLocal8Bit(std::strerror(AError));
}

// The POSIX calls take bytes, so the name is turned into the encoding Qt uses for file names.
QByteArray Native(const QString &AFilename)
{
    return QFile::encodeName(AFilename);
}

// A file descriptor closed when it goes.
struct TFd
{
    // -1 stands for no file, and the destructor then closes nothing. Copying is ruled out because
    // two owners would close the same descriptor twice.
    int Fd = -1;
    TFd() = default;
    explicit TFd(int AFd) : Fd(AFd) {}
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    ~TFd()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

// Key bytes wiped when they go.
struct TKey
{
    unsigned char Bytes[KeySize] = {};
    ~TKey() { OPENSSL_cleanse(Bytes, sizeof Bytes); }
};

// Clears the bytes of a secret that only this array holds, before it goes.
void Wipe(QByteArray &ABytes)
{
    // On a shared array data() would first make a private copy, and only that copy would be
    // cleared while the shared bytes stayed. Such an array is therefore left alone.
    if (!ABytes.isEmpty() && ABytes.isDetached())
        OPENSSL_cleanse(ABytes.data(), size_t(ABytes.size()));
}

// 16 random bytes written as 32 hex digits, so an id holds no blank or line break that would upset
// the data file's format. Empty when no random bytes are to be had; Store reports that.
QString NewId()
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return QString();
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

// write may take only part of the data: of 100 bytes it may accept 60, and the next round then
// offers the remaining 40. A call interrupted by a signal is repeated. On false, errno still holds
// the reason for the caller.
bool WriteAll(int AFd, const char *AData, qsizetype ASize)
{
    while (ASize > 0) {
        const ssize_t n = ::write(AFd, AData, size_t(ASize));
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

// ABytes written to a new temporary file of the same folder (created 0600, exclusively), synced, and
// then put in place in one step: renamed over AFilename, or with ANoReplace linked to it only when no
// file of that name exists (another process that was quicker keeps its file; true all the same).
bool WriteFileAtomically(const QString &AFilename, const QByteArray &ABytes, bool ANoReplace, QString &AError)
{
    // The temporary file lies in the target's folder because neither rename nor link works across
    // file systems. mkostemp replaces the X's in this array, so temp holds the real name
    // afterwards.
    QByteArray temp = Native(AFilename) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        AError = QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, ErrnoText(errno));
        return false;
    }
    // The chain stops at the first step that fails, so errno belongs to that step. The sync comes
    // before the file gets its final name; otherwise a crash could leave that name on incomplete
    // data.
    bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, ABytes.constData(), ABytes.size()) &&
              ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    // close can report a late write error, which counts as a failure too, but it does not replace
    // an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok) {
        if (ANoReplace) {
            // Unlike rename, link fails with EEXIST when the name is taken, which is what keeps
            // the other process's file.
            if (::link(temp.constData(), Native(AFilename).constData()) != 0 && errno != EEXIST) {
                ok = false;
                error = errno;
            }
        } else if (::rename(temp.constData(), Native(AFilename).constData()) != 0) {
            ok = false;
            error = errno;
        }
    }
    // After link the file has two names and the temporary one must go; after a failure the
    // leftover is removed. After a successful rename the temporary name no longer exists. The
    // error number was saved before, as unlink may change errno.
    if (ANoReplace || !ok)
        ::unlink(temp.constData());
    if (!ok)
        AError = QStringLiteral("Cannot write file \"%1\". %2").arg(AFilename, ErrnoText(error));
    return ok;
}

// Opens a file of the store for reading: never through a symbolic link, only a regular file of this
// user, and with AStrict one that group and others cannot read or write. -1 with the reason in AError;
// AMissing tells a file that is not there.
int OpenOwnFile(const QString &AFilename, bool AStrict, struct stat &AStat, bool &AMissing, QString &AError)
{
    AMissing = false;
    const int fd = ::open(Native(AFilename).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved first, because building the message may change errno.
        const int error = errno;
        AMissing = error == ENOENT;
        AError =
            error == ELOOP
                ? QStringLiteral("The secret store refuses \"%1\": it is a symbolic link.").arg(AFilename)
                : QStringLiteral("Cannot open file \"%1\". %2").arg(AFilename, ErrnoText(error));
        return -1;
    }
    // The checks ask the open descriptor, not the path, so they concern the very file that will be
    // read, even if the name is given to another file meanwhile.
    if (::fstat(fd, &AStat) != 0 || !S_ISREG(AStat.st_mode)) {
        ::close(fd);
        AError = QStringLiteral("The secret store refuses \"%1\": it is not a regular file.").arg(AFilename);
        return -1;
    }
    if (AStat.st_uid != ::geteuid()) {
        ::close(fd);
        AError =
            QStringLiteral("The secret store refuses \"%1\": it belongs to another user.").arg(AFilename);
        return -1;
    }
    // The mode may hold no bit for group or others: 0600 passes, 0640 is refused. LoadKey asks for
    // this; LoadRecords does not, since the data file's secrets are encrypted.
    if (AStrict && (AStat.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        AError = QStringLiteral("The secret store refuses \"%1\": other users may read or write it.")
                     .arg(AFilename);
        return -1;
    }
    return fd;
}

// Reads up to the end of the file, in pieces of at most 4096 bytes. On false ABytes may hold a
// part of the file, and errno holds the reason.
bool ReadAll(int AFd, QByteArray &ABytes)
{
    ABytes.clear();
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(AFd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        ABytes.append(buffer, n);
    }
}

// The store's key, created on first need. AFd stays open on the key file, for the lock around a
// change of the data file.
bool LoadKey(const QString &AFilename, bool ACreate, TKey &AKey, TFd &AFd, QString &AError)
{
    // Filled by OpenOwnFile from the opened file, and used below to check the size.
    struct stat st;
    bool missing = false;
    int fd = OpenOwnFile(AFilename, true, st, missing, AError);
    // Only a file that is not there leads to a new key. One that was refused or could not be
    // opened is an error, since a new key could not decrypt the existing records.
    if (fd < 0 && missing && ACreate) {
        TKey fresh;
        if (RAND_bytes(fresh.Bytes, KeySize) != 1) {
            AError = QStringLiteral("The secret store cannot make a key: no random bytes.");
            return false;
        }
        QByteArray bytes(reinterpret_cast<const char *>(fresh.Bytes), KeySize);
        const bool written = WriteFileAtomically(AFilename, bytes, true, AError);
        Wipe(bytes);
        if (!written)
            return false;
        // The key is read back from the file instead of being taken from fresh: if another process
        // put its file in place first, both must go on with that one key.
        fd = OpenOwnFile(AFilename, true, st, missing, AError);
    }
    if (fd < 0)
        return false;
    // Handed over before the checks that follow, so that the descriptor is closed by its owner on
    // each way out. AFd must come in empty, as a descriptor already in it would be overwritten
    // without being closed.
    AFd.Fd = fd;
    if (st.st_size != KeySize) {
        AError = QStringLiteral("The secret store's key file \"%1\" is damaged.").arg(AFilename);
        return false;
    }
    qsizetype have = 0;
    // A read may give fewer bytes than asked for, so the loop goes on behind those it has. An end
    // of file before 32 bytes counts as damage.
    while (have < KeySize) {
        const ssize_t n = ::read(fd, AKey.Bytes + have, size_t(KeySize - have));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            AError = QStringLiteral("The secret store's key file \"%1\" is damaged.").arg(AFilename);
            return false;
        }
        have += n;
    }
    return true;
}

// The records of the data file in their order: one line per secret, its id, a blank and the Base64 of
// nonce, cipher text and tag.
using TRecords = QList<std::pair<QString, QByteArray>>;

// A missing data file is an empty store: the result is true with no records. AError is filled even
// then, so callers must go by the result and not by the text.
bool LoadRecords(const QString &AFilename, TRecords &ARecords, QString &AError)
{
    ARecords.clear();
    struct stat st;
    bool missing = false;
    TFd fd(OpenOwnFile(AFilename, false, st, missing, AError));
    if (fd.Fd < 0)
        return missing;
    QByteArray bytes;
    if (!ReadAll(fd.Fd, bytes)) {
        AError = QStringLiteral("Cannot read file \"%1\". %2").arg(AFilename, ErrnoText(errno));
        return false;
    }
    for (const QByteArray &line : bytes.split('\n')) {
        // Leaves out a line without a blank (-1) and one with an empty id (0). The empty piece
        // behind the last line break falls under the first case.
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0)
            continue;
        ARecords.append({QString::fromLatin1(line.left(blank)), line.mid(blank + 1)});
    }
    return true;
}

// The counterpart of LoadRecords. Base64 text contains neither blank nor line break, so the first
// blank of a line ends the id. No records give an empty file, which reads back as an empty store.
QByteArray RecordsBytes(const TRecords &ARecords)
{
    QByteArray bytes;
    for (const auto &record : ARecords)
        bytes += record.first.toLatin1() + ' ' + record.second + '\n';
    return bytes;
}

// What the tag binds the cipher text to besides the key: its id, so that records cannot be swapped.
QByteArray AssociatedData(const QString &AId)
{
    // Encrypt and Decrypt must build exactly the same bytes; with a changed text the existing
    // records no longer decrypt.
    return QByteArrayLiteral("quillmate-secret-1:") + AId.toLatin1();
}

// Ctx is null when the allocation fails; Encrypt and Decrypt test it before its first use, and
// freeing null does nothing.
struct TCipherContext
{
    EVP_CIPHER_CTX *Ctx = EVP_CIPHER_CTX_new();
    ~TCipherContext() { EVP_CIPHER_CTX_free(Ctx); }
};

// Seals the text as nonce, cipher text and tag in one array. A secret of 5 bytes gives 12 + 5 + 16
// = 33 bytes, with the cipher text at offset 12 and the tag at 17. On false ASealed holds nothing
// usable.
bool Encrypt(const TKey &AKey, const QString &AId, const QByteArray &APlain, QByteArray &ASealed)
{
    ASealed = QByteArray(NonceSize + APlain.size() + TagSize, '\0');
    auto *out = reinterpret_cast<unsigned char *>(ASealed.data());
    // A new nonce for each call, also when the same id is stored again: GCM loses its protection
    // when a nonce is used twice with one key.
    if (RAND_bytes(out, NonceSize) != 1)
        return false;
    TCipherContext c;
    const QByteArray aad = AssociatedData(AId);
    int len = 0, tail = 0;
    // The order matters: the cipher is chosen first, then the nonce length, and only then are key
    // and nonce set. The update without an output buffer feeds the associated data and must come
    // before the text. The tag can be fetched only after the final step.
    return c.Ctx && EVP_EncryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
           EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
           EVP_EncryptInit_ex(c.Ctx, nullptr, nullptr, AKey.Bytes, out) == 1 &&
           EVP_EncryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                             int(aad.size())) == 1 &&
           EVP_EncryptUpdate(c.Ctx, out + NonceSize, &len,
                             reinterpret_cast<const unsigned char *>(APlain.constData()),
                             int(APlain.size())) == 1 &&
           EVP_EncryptFinal_ex(c.Ctx, out + NonceSize + len, &tail) == 1 &&
           EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_GET_TAG, TagSize, out + NonceSize + APlain.size()) == 1;
}

// Undoes Encrypt with the same key and id. It fails for another key, another id or any changed
// byte, and APlain is then empty, except that a record that is too short leaves it as it was.
bool Decrypt(const TKey &AKey, const QString &AId, const QByteArray &ASealed, QByteArray &APlain)
{
    // 28 bytes, a nonce and a tag around an empty text, are the least a record can have. The test
    // also keeps length below from going negative.
    if (ASealed.size() < NonceSize + TagSize)
        return false;
    const auto *in = reinterpret_cast<const unsigned char *>(ASealed.constData());
    const int length = int(ASealed.size()) - NonceSize - TagSize;
    APlain = QByteArray(length, '\0');
    TCipherContext c;
    const QByteArray aad = AssociatedData(AId);
    QByteArray tag = ASealed.right(TagSize);
    int len = 0, tail = 0;
    // The update writes plain text before anything is verified; only the final step compares the
    // tag. The output therefore counts only when the whole chain has succeeded, and is wiped
    // otherwise.
    const bool ok =
        c.Ctx && EVP_DecryptInit_ex(c.Ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(c.Ctx, nullptr, nullptr, AKey.Bytes, in) == 1 &&
        EVP_DecryptUpdate(c.Ctx, nullptr, &len, reinterpret_cast<const unsigned char *>(aad.constData()),
                          int(aad.size())) == 1 &&
        EVP_DecryptUpdate(c.Ctx, reinterpret_cast<unsigned char *>(APlain.data()), &len, in + NonceSize,
                          length) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.Ctx, EVP_CTRL_GCM_SET_TAG, TagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(c.Ctx, reinterpret_cast<unsigned char *>(APlain.data()) + len, &tail) == 1;
    if (!ok) {
        OPENSSL_cleanse(APlain.data(), size_t(APlain.size()));
        APlain.clear();
    }
    return ok;
}

// Cancels a call to the Secret Service when it has not ended in time.
class TDeadline
{
public:
    explicit TDeadline(int AMs) : FCancellable(g_cancellable_new())
    {
        // The thread sleeps until the time is up or the destructor sets FEnded. The predicate
        // catches spurious wake-ups, and also a destructor that was quicker than the start of the
        // wait, whose notification would otherwise be missed.
        FThread = std::thread([this, AMs] {
            std::unique_lock<std::mutex> lock(FMutex);
            if (!FDone.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return FEnded; }))
                g_cancellable_cancel(FCancellable);
        });
    }
    // Ends the wait early when the call has returned in time. The thread uses the mutex and the
    // cancellable, so it must be joined before the cancellable is released. The lock is given up
    // first, since the thread needs it to wake.
    ~TDeadline()
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FEnded = true;
        }
        FDone.notify_all();
        FThread.join();
        g_object_unref(FCancellable);
    }
    TDeadline(const TDeadline &) = delete;
    TDeadline &operator=(const TDeadline &) = delete;
    // Stays owned by this object, so the deadline must outlive the call it is passed to. Once
    // cancelled it stays cancelled, which is why each operation makes a deadline of its own.
    GCancellable *Cancellable() const { return FCancellable; }

private:
    GCancellable *FCancellable;
    std::mutex FMutex;
    std::condition_variable FDone;
    bool FEnded = false;
    std::thread FThread;
};

// The reason of a failed call; a cancelled one is a service that did not answer in time.
QString TakeError(GError *&AError, const QString &AWhat)
{
    QString text;
    if (!AError)
        text = QStringLiteral("%1: no answer.").arg(AWhat);
    else if (g_error_matches(AError, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        text = QStringLiteral("%1: the Secret Service did not answer in time.").arg(AWhat);
    else
        text = QStringLiteral("%1: %2").arg(AWhat, QString::fromUtf8(AError->message));
    // Frees the error and sets the caller's pointer to null, so clearing it a second time does no
    // harm.
    g_clear_error(&AError);
    return text;
}

// Built once and kept for the whole run, since the library gets a pointer to it. The attribute
// names must match those of TAttributes, and the entry with a null name ends the list. The
// schema's name takes part in finding an entry, so a new name would hide those already stored.
const SecretSchema *Schema()
{
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "org.quillmate.Secret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"application", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"reference", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

// The attributes that find an entry: the program and the entry's id.
struct TAttributes
{
    GHashTable *Table;
    // The table frees its values but not its keys: the keys are string literals, the values copies
    // made with g_strdup.
    explicit TAttributes(const QString &AId)
        : Table(g_hash_table_new_full(g_str_hash, g_str_equal, nullptr, g_free))
    {
        g_hash_table_insert(Table, const_cast<char *>("application"), g_strdup("quillmate"));
        g_hash_table_insert(Table, const_cast<char *>("reference"), g_strdup(AId.toLatin1().constData()));
    }
    ~TAttributes() { g_hash_table_unref(Table); }
    TAttributes(const TAttributes &) = delete;
    TAttributes &operator=(const TAttributes &) = delete;
};

} // namespace

// The Secret Service's proxy of this store.
struct TSecretStore::TKeyring
{
    SecretService *Service = nullptr;
    ~TKeyring()
    {
        if (Service)
            g_object_unref(Service);
    }
};

TSecretStore::TSecretStore(QString AFolder) : FFolder(std::move(AFolder)) {}

// Defined here, where TKeyring is a complete type, so that destroying FKeyring can run its
// destructor and release the proxy.
TSecretStore::~TSecretStore() = default;

QString TSecretStore::KeyFileName() const
{
    return QDir(FFolder).filePath(KeyFile);
}

QString TSecretStore::DataFileName() const
{
    return QDir(FFolder).filePath(DataFile);
}

bool TSecretStore::IsReference(const QString &AText)
{
    return ReferenceBackend(AText) != TBackend::Undecided;
}

// Tells the backend from the text alone, without asking whether the entry exists.
// "secret:file:3fa9" is File; "secret:file:" has no id and, like ordinary text, gives Undecided.
TSecretStore::TBackend TSecretStore::ReferenceBackend(const QString &AText)
{
    if (!AText.startsWith(Prefix))
        return TBackend::Undecided;
    const QStringView rest = QStringView(AText).mid(Prefix.size());
    if (rest.startsWith(KeyringKind + QLatin1Char(':')) && rest.size() > KeyringKind.size() + 1)
        return TBackend::Keyring;
    if (rest.startsWith(FileKind + QLatin1Char(':')) && rest.size() > FileKind.size() + 1)
        return TBackend::File;
    return TBackend::Undecided;
}

// Cuts off everything before the id: 7 + 4 + 1 = 12 characters for a file reference, 7 + 7 + 1 =
// 15 for a keyring one. Empty for a text that is no reference.
QString TSecretStore::ReferenceId(const QString &AText)
{
    switch (ReferenceBackend(AText)) {
    case TBackend::Keyring:
        return AText.mid(Prefix.size() + KeyringKind.size() + 1);
    case TBackend::File:
        return AText.mid(Prefix.size() + FileKind.size() + 1);
    default:
        return QString();
    }
}

// Undecided leaves the choice to the next Backend call. A proxy that is already open is kept, and
// that call then settles on the keyring without a new probe.
void TSecretStore::SetBackend(TBackend ABackend)
{
    FBackend = ABackend;
}

// The first call may block for up to about ProbeTimeoutMs while the Secret Service is tried; the
// answer is kept for later calls. The reason for falling back to the file is not passed on.
TSecretStore::TBackend TSecretStore::Backend()
{
    if (FBackend == TBackend::Undecided) {
        QString error;
        FBackend = Keyring(error) ? TBackend::Keyring : TBackend::File;
    }
    return FBackend;
}

// Gives the open proxy, connecting on first use, or null with the reason in AError. The object
// keeps the ownership, so callers must not release it.
TSecretStore::TKeyring *TSecretStore::Keyring(QString &AError)
{
    if (FKeyring)
        return FKeyring.get();
    static constexpr auto what = "The Secret Service";
    // Asked once: a service that did not answer is not waited for again in this run.
    if (FBackend == TBackend::File) {
        AError = QStringLiteral("%1 is not in use.").arg(QLatin1String(what));
        return nullptr;
    }
    // One deadline covers both the bus and the service, so the two together share ProbeTimeoutMs.
    TDeadline deadline(ProbeTimeoutMs);
    GError *error = nullptr;
    // The process's session bus, which the Secret Service's proxies share: losing it must not end the
    // editor, as it would by default.
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, deadline.Cancellable(), &error);
    if (!bus) {
        AError = TakeError(error, QLatin1String(what));
        FBackend = TBackend::File;
        return nullptr;
    }
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    const bool closed = g_dbus_connection_is_closed(bus);
    // Gives back only our reference to the shared bus object. Its state was read before, as bus
    // must not be used after this.
    g_object_unref(bus);
    auto keyring = std::make_unique<TKeyring>();
    // A proxy of its own, not the library's shared one, which would outlive a bus that went away.
    if (!closed)
        keyring->Service = secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                                    deadline.Cancellable(), &error);
    if (!keyring->Service) {
        AError = closed ? QStringLiteral("%1: the session bus is gone.").arg(QLatin1String(what))
                        : TakeError(error, QLatin1String(what));
        g_clear_error(&error);
        // Only an open choice is settled here; a backend set to Keyring beforehand stays, and the
        // next call tries again.
        if (FBackend == TBackend::Undecided)
            FBackend = TBackend::File;
        return nullptr;
    }
    FKeyring = std::move(keyring);
    return FKeyring.get();
}

// Gives the reference to keep, or an empty string with the reason in AError. The caller must save
// the returned text, because it differs from APrevious whenever a new id was made.
QString TSecretStore::Store(const QString &ASecret, const QString &APrevious, QString &AError)
{
    const TBackend backend = Backend();
    // A previous reference of the same backend keeps its id, so the entry is replaced and the
    // reference stays the same. A reference of the other backend, or none, leads to a new id, and
    // the old entry is not removed here.
    QString id = ReferenceBackend(APrevious) == backend ? ReferenceId(APrevious) : NewId();
    if (id.isEmpty()) {
        AError = QStringLiteral("The secret store cannot make a reference: no random bytes.");
        return QString();
    }
    if (backend == TBackend::File)
        return StoreInFile(ASecret, id, AError);
    TKeyring *keyring = Keyring(AError);
    if (!keyring)
        return QString();
    TDeadline deadline(CallTimeoutMs);
    GError *error = nullptr;
    QByteArray bytes = ASecret.toUtf8();
    SecretValue *value = secret_value_new(bytes.constData(), bytes.size(), "text/plain");
    // The secret value holds its own copy, so ours can be cleared before the call.
    Wipe(bytes);
    TAttributes attributes(id);
    const bool stored =
        secret_service_store_sync(keyring->Service, Schema(), attributes.Table, SECRET_COLLECTION_DEFAULT,
                                  "Quillmate", value, deadline.Cancellable(), &error);
    // Released whether or not the call succeeded; the call does not take over our reference.
    secret_value_unref(value);
    if (!stored) {
        AError = TakeError(error, QStringLiteral("The Secret Service could not store %1").arg(id));
        return QString();
    }
    return Prefix + KeyringKind + QLatin1Char(':') + id;
}

// The reference decides where to look, not the backend in use: a file reference is read from the
// file even when new secrets go to the keyring.
bool TSecretStore::Lookup(const QString &AReference, QString &ASecret, QString &AError)
{
    // Cleared first, so that a failed lookup does not leave an earlier secret in the caller's
    // variable.
    ASecret.clear();
    const QString id = ReferenceId(AReference);
    switch (ReferenceBackend(AReference)) {
    case TBackend::File:
        return LookupInFile(id, ASecret, AError);
    case TBackend::Keyring:
        break;
    default:
        AError = QStringLiteral("The text is no reference of the secret store.");
        return false;
    }
    TKeyring *keyring = Keyring(AError);
    if (!keyring)
        return false;
    TDeadline deadline(CallTimeoutMs);
    GError *error = nullptr;
    TAttributes attributes(id);
    SecretValue *value = secret_service_lookup_sync(keyring->Service, Schema(), attributes.Table,
                                                    deadline.Cancellable(), &error);
    if (!value) {
        // Null without an error means that the service answered but has no such entry, which gets
        // a message of its own.
        AError = error ? TakeError(error, QStringLiteral("The Secret Service could not give %1").arg(id))
                       : QStringLiteral("The secret %1 is not in the Secret Service.").arg(id);
        return false;
    }
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    // The bytes belong to value, so they are copied into the string before it is released.
    ASecret = QString::fromUtf8(bytes, qsizetype(length));
    secret_value_unref(value);
    return true;
}

bool TSecretStore::Remove(const QString &AReference, QString &AError)
{
    const QString id = ReferenceId(AReference);
    switch (ReferenceBackend(AReference)) {
    case TBackend::File:
        return RemoveFromFile(id, AError);
    case TBackend::Keyring:
        break;
    default:
        // Ordinary text has no entry behind it, so there is nothing to remove and that counts as
        // success.
        return true;
    }
    TKeyring *keyring = Keyring(AError);
    if (!keyring)
        return false;
    TDeadline deadline(CallTimeoutMs);
    GError *error = nullptr;
    TAttributes attributes(id);
    secret_service_clear_sync(keyring->Service, Schema(), attributes.Table, deadline.Cancellable(), &error);
    // The error decides, not the call's result, which is also false when no entry matched.
    // Removing an entry that is already gone thus succeeds.
    if (error) {
        AError = TakeError(error, QStringLiteral("The Secret Service could not remove %1").arg(id));
        return false;
    }
    return true;
}

QString TSecretStore::StoreInFile(const QString &ASecret, const QString &AId, QString &AError)
{
    if (!QDir().mkpath(FFolder)) {
        AError = QStringLiteral("Cannot create folder \"%1\".").arg(FFolder);
        return QString();
    }
    TKey key;
    // The lock is taken on the key file because the data file is replaced by a new file at each
    // change, and a lock on the old one would not hold off a program that opens the new one. It
    // ends when this object closes the descriptor, after the write.
    TFd lock;
    if (!LoadKey(KeyFileName(), true, key, lock, AError))
        return QString();
    // One change at a time, also between two running programs.
    ::flock(lock.Fd, LOCK_EX);
    // Read only after the lock is requested, as the whole file is written back from this list and
    // must include what another program has just added.
    TRecords records;
    if (!LoadRecords(DataFileName(), records, AError))
        return QString();
    QByteArray sealed;
    QByteArray plain = ASecret.toUtf8();
    const bool encrypted = Encrypt(key, AId, plain, sealed);
    Wipe(plain);
    if (!encrypted) {
        AError = QStringLiteral("The secret store could not encrypt %1.").arg(AId);
        return QString();
    }
    const QByteArray text = sealed.toBase64();
    bool replaced = false;
    for (auto &record : records)
        if (record.first == AId) {
            record.second = text;
            replaced = true;
        }
    if (!replaced)
        records.append({AId, text});
    if (!WriteFileAtomically(DataFileName(), RecordsBytes(records), false, AError))
        return QString();
    return Prefix + FileKind + QLatin1Char(':') + AId;
}

// Works without the lock: the data file is replaced in one step, so a reader gets either the old
// or the new content as a whole.
bool TSecretStore::LookupInFile(const QString &AId, QString &ASecret, QString &AError)
{
    TRecords records;
    if (!LoadRecords(DataFileName(), records, AError))
        return false;
    for (const auto &record : std::as_const(records)) {
        if (record.first != AId)
            continue;
        TKey key;
        TFd fd;
        // No key is created here, since a new one could not open an existing record.
        if (!LoadKey(KeyFileName(), false, key, fd, AError))
            return false;
        // Stops at an invalid character instead of skipping it, so a damaged record is reported as
        // such.
        const auto decoded =
            QByteArray::fromBase64Encoding(record.second, QByteArray::AbortOnBase64DecodingErrors);
        QByteArray plain;
        if (!decoded || !Decrypt(key, AId, *decoded, plain)) {
            AError = QStringLiteral(
                         "The secret %1 cannot be decrypted: it is damaged or was made with another key.")
                         .arg(AId);
            return false;
        }
        ASecret = QString::fromUtf8(plain);
        Wipe(plain);
        return true;
    }
    AError = QStringLiteral("The secret %1 is not in the secret store \"%2\".").arg(AId, DataFileName());
    return false;
}

bool TSecretStore::RemoveFromFile(const QString &AId, QString &AError)
{
    TRecords records;
    if (!LoadRecords(DataFileName(), records, AError))
        return false;
    const qsizetype before = records.size();
    records.removeIf([&AId](const std::pair<QString, QByteArray> &ARecord) { return ARecord.first == AId; });
    // An entry that is not there counts as removed, and neither the key file nor the lock is
    // needed for that.
    if (records.size() == before)
        return true;
    TKey key;
    TFd lock;
    if (!LoadKey(KeyFileName(), false, key, lock, AError))
        return false;
    ::flock(lock.Fd, LOCK_EX);
    // Read again under the lock, so that an entry another program added meanwhile stays.
    if (!LoadRecords(DataFileName(), records, AError))
        return false;
    // The list was loaded anew, so the entry has to be taken out again before the rest is written
    // back.
    records.removeIf([&AId](const std::pair<QString, QByteArray> &ARecord) { return ARecord.first == AId; });
    return WriteFileAtomically(DataFileName(), RecordsBytes(records), false, AError);
}
