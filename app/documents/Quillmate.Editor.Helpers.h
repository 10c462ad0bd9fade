#pragma once
// Helpers the document manager's units share.

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace documents_detail {

// Clears a busy flag on every way out.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool &AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
    ~TFlagGuard() { FFlag = FOld; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

// Two names of one file: the same canonical path when both exist, else the same cleaned absolute
// path. Case matters, as it does to the file system. An empty name is no file.
inline bool SameFile(const QString &A, const QString &B)
{
    if (A.isEmpty() || B.isEmpty())
        return false;
    const QFileInfo a(A), b(B);
    const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}

} // namespace documents_detail
