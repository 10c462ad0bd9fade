#include "platform/OptionalLibraries.h"

#include <QStringList>

namespace {

// The build defines QUILLMATE_LINKS_<NAME> for each optional library it links.
#ifdef QUILLMATE_LINKS_HUNSPELL
constexpr bool HunspellLinked = true;
#else
constexpr bool HunspellLinked = false;
#endif
#ifdef QUILLMATE_LINKS_SFTP
constexpr bool SftpLinked = true;
#else
constexpr bool SftpLinked = false;
#endif
#ifdef QUILLMATE_LINKS_PDF
constexpr bool PdfLinked = true;
#else
constexpr bool PdfLinked = false;
#endif
#ifdef QUILLMATE_LINKS_TIDY
constexpr bool TidyLinked = true;
#else
constexpr bool TidyLinked = false;
#endif

} // namespace

bool OptionalLibraryPresent(const QString &AName)
{
    // Read at every call, so that a test can change it between cases.
    const QString without = qEnvironmentVariable("QUILLMATE_WITHOUT");
    const QStringList names = without.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &name : names)
        if (name.trimmed().compare(AName, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

bool HunspellLibraryPresent()
{
    return HunspellLinked && OptionalLibraryPresent(QStringLiteral("hunspell"));
}

bool SftpLibraryPresent()
{
    return SftpLinked && OptionalLibraryPresent(QStringLiteral("sftp"));
}

bool PdfLibraryPresent()
{
    return PdfLinked && OptionalLibraryPresent(QStringLiteral("pdf"));
}

bool TidyLibraryPresent()
{
    return TidyLinked && OptionalLibraryPresent(QStringLiteral("tidy"));
}
