#include "platform/IniFiles.h"

bool TCustomIniFile::SectionExists(const QString &ASection)
{
    QStringList keys;
    ReadSection(ASection, keys);
    return !keys.isEmpty();
}

bool TCustomIniFile::ValueExists(const QString &ASection, const QString &AIdent)
{
    QStringList keys;
    ReadSection(ASection, keys);
    return keys.contains(AIdent, Qt::CaseInsensitive);
}

int TCustomIniFile::ReadInteger(const QString &ASection, const QString &AIdent, int ADefault)
{
    const QString s = ReadString(ASection, AIdent, QString()).trimmed();
    if (s.isEmpty())
        return ADefault;
    bool ok = false;
    int v = 0;
    if (s.startsWith(QLatin1Char('$')))
        v = s.mid(1).toInt(&ok, 16);
    else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = s.mid(2).toInt(&ok, 16);
    else
        v = s.toInt(&ok, 10);
    return ok ? v : ADefault;
}

void TCustomIniFile::WriteInteger(const QString &ASection, const QString &AIdent, int AValue)
{
    WriteString(ASection, AIdent, QString::number(AValue));
}

bool TCustomIniFile::ReadBool(const QString &ASection, const QString &AIdent, bool ADefault)
{
    const QString s = ReadString(ASection, AIdent, QString()).trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int v = s.toInt(&ok);
    return ok ? v != 0 : ADefault;
}

void TCustomIniFile::WriteBool(const QString &ASection, const QString &AIdent, bool AValue)
{
    WriteString(ASection, AIdent, AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

double TCustomIniFile::ReadFloat(const QString &ASection, const QString &AIdent, double ADefault)
{
    bool ok = false;
    const double v = ReadString(ASection, AIdent, QString()).trimmed().toDouble(&ok);
    return ok ? v : ADefault;
}

void TCustomIniFile::WriteFloat(const QString &ASection, const QString &AIdent, double AValue)
{
    WriteString(ASection, AIdent, QString::number(AValue, 'g', 15));
}
