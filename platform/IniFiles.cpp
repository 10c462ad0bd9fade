/*
 * Implements the typed accessors of the ini file base class as conversions around two string
 * calls, so that the storage deals in text alone. A reader fetches the text with an empty default,
 * tries to parse it and hands back the caller's default when that fails; a writer formats the
 * value and passes it to WriteString. Integers and numeric Booleans share one parser, floats use a
 * locale-independent format, and dates and times follow the default locale. The existence checks
 * work on the key names from ReadSection instead.
 */
#include "platform/IniFiles.h"

#include <QLocale>

#include <limits>

namespace {

// Integer text as the ini files hold it: decimal, "$" hexadecimal or "0x" hexadecimal.
qint64 ParseInteger(QString AText, bool &AOk)
{
    // AOk stays false on the early returns, which lets a caller tell unreadable text from a stored
    // 0.
    AOk = false;
    AText = AText.trimmed();
    if (AText.isEmpty())
        return 0;
    // The sign comes off before the prefix is looked for, so "-$10" is read as -16.
    bool negative = false;
    QString digits = AText;
    if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) {
        negative = digits.startsWith(QLatin1Char('-'));
        digits = digits.mid(1);
    }
    int base = 10;
    if (digits.startsWith(QLatin1Char('$'))) {
        digits = digits.mid(1);
        base = 16;
    } else if (digits.length() > 2 && digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
        base = 16;
    }
    // Rejects a prefix with nothing behind it ("$") and a second sign ("$-5", "+-5").
    if (digits.isEmpty() || digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+')))
        return 0;
    const qulonglong magnitude = digits.toULongLong(&AOk, base);
    if (!AOk)
        return 0;
    // Hexadecimal text may spell a negative number in two's complement, as "$FFFFFFFF".
    if (base == 16 && !negative)
        return static_cast<qint64>(magnitude);
    // The negative range reaches one further than the positive one: 9223372036854775808 fails, but
    // with a minus sign it is accepted.
    if (magnitude > static_cast<qulonglong>(std::numeric_limits<qint64>::max()) + (negative ? 1u : 0u)) {
        AOk = false;
        return 0;
    }
    // The subtraction is done unsigned because the lowest qint64 has no positive counterpart that
    // could be negated.
    return negative ? static_cast<qint64>(0 - magnitude) : static_cast<qint64>(magnitude);
}

} // namespace

bool TCustomIniFile::SectionExists(const QString &ASection)
{
    // A section that yields no keys counts as missing.
    QStringList keys;
    ReadSection(ASection, keys);
    return !keys.isEmpty();
}

bool TCustomIniFile::ValueExists(const QString &ASection, const QString &AIdent)
{
    // The names decide, letter case aside; the value is not looked at.
    QStringList keys;
    ReadSection(ASection, keys);
    return keys.contains(AIdent, Qt::CaseInsensitive);
}

int TCustomIniFile::ReadInteger(const QString &ASection, const QString &AIdent, int ADefault)
{
    bool ok = false;
    const qint64 v = ParseInteger(ReadString(ASection, AIdent, QString()), ok);
    if (!ok)
        return ADefault;
    // "$FFFFFFFF" is -1, as a 32-bit integer reads it.
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
        return static_cast<int>(v);
    // Values from 2147483648 to 4294967295 wrap to negative numbers, in decimal text too.
    // 4294967296, or anything below -2147483648, gives the default.
    if (v > 0 && v <= static_cast<qint64>(std::numeric_limits<quint32>::max()))
        return static_cast<int>(static_cast<quint32>(v));
    return ADefault;
}

void TCustomIniFile::WriteInteger(const QString &ASection, const QString &AIdent, int AValue)
{
    WriteString(ASection, AIdent, QString::number(AValue));
}

qint64 TCustomIniFile::ReadInt64(const QString &ASection, const QString &AIdent, qint64 ADefault)
{
    bool ok = false;
    const qint64 v = ParseInteger(ReadString(ASection, AIdent, QString()), ok);
    return ok ? v : ADefault;
}

void TCustomIniFile::WriteInt64(const QString &ASection, const QString &AIdent, qint64 AValue)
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
    // Here "-1" and "2" are true, "0" is false, and a word such as "yes" gives the default.
    const qint64 v = ParseInteger(s, ok);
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
    // With 15 significant digits the sum 0.1 + 0.2 is stored as 0.3; a double that needs 17 digits
    // does not come back bit for bit.
    WriteString(ASection, AIdent, QString::number(AValue, 'g', 15));
}

QDateTime TCustomIniFile::ReadDateTime(const QString &ASection, const QString &AName,
                                       const QDateTime &ADefault)
{
    const QString s = ReadString(ASection, AName, QString()).trimmed();
    if (s.isEmpty())
        return ADefault;
    // The text has to fit the short format of the current default locale, so text written under
    // another locale may give the default.
    const QDateTime v = QLocale().toDateTime(s, QLocale::ShortFormat);
    return v.isValid() ? v : ADefault;
}

void TCustomIniFile::WriteDateTime(const QString &ASection, const QString &AName, const QDateTime &AValue)
{
    WriteString(ASection, AName, QLocale().toString(AValue, QLocale::ShortFormat));
}

QDate TCustomIniFile::ReadDate(const QString &ASection, const QString &AName, const QDate &ADefault)
{
    const QString s = ReadString(ASection, AName, QString()).trimmed();
    if (s.isEmpty())
        return ADefault;
    const QDate v = QLocale().toDate(s, QLocale::ShortFormat);
    return v.isValid() ? v : ADefault;
}

void TCustomIniFile::WriteDate(const QString &ASection, const QString &AName, const QDate &AValue)
{
    // The short format sets the precision of what is stored; ReadDate parses with the same format.
    WriteString(ASection, AName, QLocale().toString(AValue, QLocale::ShortFormat));
}

QTime TCustomIniFile::ReadTime(const QString &ASection, const QString &AName, const QTime &ADefault)
{
    const QString s = ReadString(ASection, AName, QString()).trimmed();
    if (s.isEmpty())
        return ADefault;
    const QTime v = QLocale().toTime(s, QLocale::ShortFormat);
    return v.isValid() ? v : ADefault;
}

void TCustomIniFile::WriteTime(const QString &ASection, const QString &AName, const QTime &AValue)
{
    WriteString(ASection, AName, QLocale().toString(AValue, QLocale::ShortFormat));
}
