#include "platform/OptionalLibraries.h"

#include <QStringList>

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
    return OptionalLibraryPresent(QStringLiteral("hunspell"));
}

bool SftpLibraryPresent()
{
    return OptionalLibraryPresent(QStringLiteral("sftp"));
}

bool PdfLibraryPresent()
{
    return OptionalLibraryPresent(QStringLiteral("pdf"));
}

bool TidyLibraryPresent()
{
    return OptionalLibraryPresent(QStringLiteral("tidy"));
}
