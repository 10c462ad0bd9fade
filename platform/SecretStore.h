#pragma once
// Small secrets of the user (API keys, remembered passwords), kept out of the settings file. A secret
// goes to the desktop's Secret Service when one answers within a short time, else into an encrypted
// file in the given folder (AES-256-GCM under a random key file that only the user may read). The
// caller keeps only the reference it gets back: "secret:keyring:<id>" or "secret:file:<id>", text
// that no Base64 value can be, so that a stored reference and an older stored value never mix up.
//
// No secret appears in an error text: errors name the reference, a file or the service's reason.

#include <QString>

#include <memory>

class TSecretStore
{
public:
    enum class TBackend { Undecided, Keyring, File };

    // AFolder: the folder of the file store (created when a secret is first written there).
    explicit TSecretStore(QString AFolder);
    ~TSecretStore();
    TSecretStore(const TSecretStore &) = delete;
    TSecretStore &operator=(const TSecretStore &) = delete;

    // Where new secrets go; decided at the first call (the Secret Service is asked once, bounded by
    // ProbeTimeoutMs) unless SetBackend chose before.
    TBackend Backend();
    void SetBackend(TBackend ABackend);

    // True for a reference of this store's form (any back end, whether it resolves or not).
    static bool IsReference(const QString &AText);
    // The id part of a reference ("" when AText is none), and its back end.
    static QString ReferenceId(const QString &AText);
    static TBackend ReferenceBackend(const QString &AText);

    // Stores ASecret and returns its reference. When APrevious is a reference of the back end in use,
    // its entry is replaced and the same reference comes back, so that saving again leaves nothing
    // behind. Empty, with the reason in AError, when the store refuses.
    QString Store(const QString &ASecret, const QString &APrevious, QString &AError);
    // The secret of a reference; false, with the reason in AError, when it cannot be resolved (not a
    // reference, unknown or deleted entry, locked or silent service, damaged or foreign file).
    bool Lookup(const QString &AReference, QString &ASecret, QString &AError);
    // Removes the entry of a reference; false with the reason when that failed (an unknown entry is
    // no failure).
    bool Remove(const QString &AReference, QString &AError);

    QString Folder() const { return FFolder; }
    QString KeyFileName() const;
    QString DataFileName() const;

    // The Secret Service's answer to the first question; every later call is bounded by the longer
    // time, which leaves room for the desktop's unlock prompt. Where no service runs the first
    // question fails at once; the wait only counts for a service that is slow to open its session
    // (a busy machine takes seconds), which must not send the secrets into the file store.
    static constexpr int ProbeTimeoutMs = 10000;
    static constexpr int CallTimeoutMs = 30000;

private:
    struct TKeyring;
    QString FFolder;
    TBackend FBackend = TBackend::Undecided;
    std::unique_ptr<TKeyring> FKeyring;

    TKeyring *Keyring(QString &AError);
    QString StoreInFile(const QString &ASecret, const QString &AId, QString &AError);
    bool LookupInFile(const QString &AId, QString &ASecret, QString &AError);
    bool RemoveFromFile(const QString &AId, QString &AError);
};
