/*
 * Converts between ini text and the typed values that the declaration walk carries, and passes
 * that text to and from a TIniFile. A load runs ReadText, TextToValue and then the member's
 * setter; a save runs the getter, ValueToText and then WriteText. Convert and ValueToText switch
 * over the same kinds, so a change to one form needs its counterpart in the other for saved text
 * to load again. Nothing here keeps state between calls.
 */
#include "app/framework/Vimbrel.IniPersist.h"

#include "app/framework/Vimbrel.IniFile.h"

#include <QLocale>

namespace {

bool IsBooleanText(const QString &AText)
{
    return AText.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
           AText.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Decimal integer text (with the "$" hexadecimal form integer text also takes).
bool ParseInteger(const QString &AText, qint64 AMin, qint64 AMax, qint64 &AResult)
{
    QString s = AText.trimmed();
    bool negative = false;
    // The sign comes off before the "$", so "-$10" gives -16.
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.front() == QLatin1Char('-');
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(QLatin1Char('$'))) {
        s.remove(0, 1);
        base = 16;
    }
    // A sign still present is a second one or follows the "$", so "--5" and "$-10" fail here, as
    // does a lone "-".
    if (s.isEmpty() || s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))
        return false;
    bool ok = false;
    const qulonglong magnitude = s.toULongLong(&ok, base);
    if (!ok)
        return false;
    if (negative) {
        // The negative side reaches one further: magnitude 9223372036854775808 passes, and the
        // unsigned subtraction yields the qint64 minimum without a signed overflow.
        if (magnitude > static_cast<qulonglong>(std::numeric_limits<qint64>::max()) + 1)
            return false;
        AResult = static_cast<qint64>(0 - magnitude);
    } else {
        if (magnitude > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return false;
        AResult = static_cast<qint64>(magnitude);
    }
    return AResult >= AMin && AResult <= AMax;
}

int IndexOfName(const QStringList &ANames, const QString &AName)
{
    for (qsizetype i = 0; i < ANames.size(); ++i)
        if (ANames[i].compare(AName, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

QLocale NumberLocale()
{
    QLocale locale;
    // Keeps 1234567 from being written with separators between its digit groups.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

bool Convert(const TIniMemberType &AType, const QString &AText, TIniValue &AValue)
{
    switch (AType.Kind) {
    case TIniTypeKind::tkInteger:
    case TIniTypeKind::tkInt64:
        // ReadText turns "0" and "1" into these words for a property with a Boolean default, so an
        // integer member must take them back. The match is case-sensitive.
        if (AText == QLatin1String("True")) {
            AValue.Ordinal = 1;
            return true;
        }
        if (AText == QLatin1String("False")) {
            AValue.Ordinal = 0;
            return true;
        }
        return ParseInteger(AText, AType.Min, AType.Max, AValue.Ordinal);
    case TIniTypeKind::tkEnumeration: {
        const int index = IndexOfName(AType.Names, AText.trimmed());
        AValue.Ordinal = index;
        return index >= 0;
    }
    case TIniTypeKind::tkChar:
        AValue.Text = AText;
        // The text is not trimmed, so a single space is a valid character.
        return AText.size() == 1;
    case TIniTypeKind::tkString:
        AValue.Text = AText;
        return true;
    case TIniTypeKind::tkFloat: {
        bool ok = false;
        AValue.Float = NumberLocale().toDouble(AText.trimmed(), &ok);
        if (!ok)
            // A file from a user with another locale still reads.
            AValue.Float = QLocale::c().toDouble(AText.trimmed(), &ok);
        return ok;
    }
    case TIniTypeKind::tkSet: {
        // The brackets are optional, and "[]" or blank text succeeds as the empty set.
        QString s = AText.trimmed();
        if (s.startsWith(QLatin1Char('[')) && s.endsWith(QLatin1Char(']')))
            s = s.mid(1, s.size() - 2);
        quint64 bits = 0;
        for (const QString &part : s.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            const int index = IndexOfName(AType.Names, name);
            // One unknown name fails the whole set. The limit of 64 keeps the shift below within
            // the mask's width.
            if (index < 0 || index >= 64)
                return false;
            bits |= quint64(1) << index;
        }
        AValue.Ordinal = static_cast<qint64>(bits);
        return true;
    }
    case TIniTypeKind::tkUnknown:
        break;
    }
    // An enumeration or set declared without names ends here, at its first conversion and not at
    // its declaration.
    throw EIniPersist();
}

} // namespace

// The Boolean flag is fixed here; a later change to DefaultValue does not update it.
TIniValueAttribute::TIniValueAttribute(const QString &ASection, const QString &AName,
                                       const QString &ADefaultValue)
    : Name(AName), DefaultValue(ADefaultValue), Section(ASection), FBooleanValue(IsBooleanText(ADefaultValue))
{}

TIniValue TIniPersist::TextToValue(const TIniMemberType &AType, const QString &AText,
                                   const QString &AFallbackText)
{
    TIniValue value;
    if (Convert(AType, AText, value))
        return value;
    // A failed Convert can leave its result behind, such as -1 for an unknown enumeration name, so
    // the fallback starts afresh.
    value = TIniValue();
    if (Convert(AType, AFallbackText, value))
        return value;
    return TIniValue();
}

QString TIniPersist::ValueToText(const TIniMemberType &AType, const TIniValue &AValue)
{
    switch (AType.Kind) {
    case TIniTypeKind::tkInteger:
    case TIniTypeKind::tkInt64:
        return QString::number(AValue.Ordinal);
    case TIniTypeKind::tkEnumeration:
        if (AValue.Ordinal >= 0 && AValue.Ordinal < AType.Names.size())
            return AType.Names[AValue.Ordinal];
        return QString::number(AValue.Ordinal);
    case TIniTypeKind::tkChar:
    case TIniTypeKind::tkString:
        return AValue.Text;
    case TIniTypeKind::tkFloat:
        // Fifteen significant digits write 0.1 as 0.1, without binary rounding noise; digits
        // beyond that are lost.
        return NumberLocale().toString(AValue.Float, 'g', 15);
    case TIniTypeKind::tkSet: {
        QStringList names;
        // Names come out in ordinal order: mask 5 over A, B, C gives "A,C". Bits without a name
        // are dropped.
        for (qsizetype i = 0; i < AType.Names.size() && i < 64; ++i)
            if (static_cast<quint64>(AValue.Ordinal) & (quint64(1) << i))
                names.append(AType.Names[i]);
        return names.join(QLatin1Char(','));
    }
    case TIniTypeKind::tkUnknown:
        break;
    }
    throw EIniPersist();
}

QString TIniPersist::ReadText(TIniFile &AIni, const TIniValueAttribute &AAttribute, bool AIsProperty)
{
    QString text = AIni.ReadString(AAttribute.Section, AAttribute.Name, AAttribute.DefaultValue);
    // A field's text passes unchanged, so "1" for a Boolean field matches neither name and
    // TextToValue falls back to the default.
    if (AIsProperty && AAttribute.BooleanValue()) {
        if (text == QLatin1String("0"))
            text = QStringLiteral("False");
        else if (text == QLatin1String("1"))
            text = QStringLiteral("True");
    }
    return text;
}

void TIniPersist::WriteText(TIniFile &AIni, const TIniValueAttribute &AAttribute, const QString &AText)
{
    AIni.WriteString(AAttribute.Section, AAttribute.Name, AText);
}
