/*
 * Expands a pattern in one left-to-right pass, copying plain characters and replacing each
 * specifier with the next argument from the list. A specifier is read in the fixed order minus
 * sign, width, precision, letter; the letter picks the conversion and the argument types it
 * accepts, and padding comes last. Every mismatch ends in the same exception, so a caller gets a
 * complete text or none. Arguments left over at the end are ignored.
 */
#include "platform/Format.h"

namespace {

// Never returns, so the code after each check in Format can rely on the condition it tested.
[[noreturn]] void Invalid(const QString &APattern)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument list").arg(APattern));
}

// Booleans, characters and floating-point values do not count as integers, so "%d" with true
// raises an error instead of printing 1.
bool IsInteger(const QVariant &AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return true;
    default:
        return false;
    }
}

} // namespace

QString Format(const QString &APattern, const QVariantList &AArgs)
{
    QString result;
    result.reserve(APattern.size() + 16);
    qsizetype argument = 0;
    const qsizetype size = APattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = APattern.at(i);
        if (c != QLatin1Char('%')) {
            result += c;
            continue;
        }
        if (++i >= size)
            Invalid(APattern);
        // "%%" is settled before the argument check, so it uses up no argument and works with an
        // empty list.
        if (APattern.at(i) == QLatin1Char('%')) {
            result += QLatin1Char('%');
            continue;
        }
        bool left = false;
        if (APattern.at(i) == QLatin1Char('-')) {
            left = true;
            ++i;
        }
        int width = 0;
        while (i < size && APattern.at(i).isDigit())
            width = width * 10 + APattern.at(i++).digitValue();
        // -1 means no precision was given, which "%s" and "%f" treat differently from an explicit
        // 0.
        int precision = -1;
        if (i < size && APattern.at(i) == QLatin1Char('.')) {
            ++i;
            precision = 0;
            while (i < size && APattern.at(i).isDigit())
                precision = precision * 10 + APattern.at(i++).digitValue();
        }
        // Catches both a pattern that ends inside a specifier, such as "%-5", and a list with too
        // few arguments.
        if (i >= size || argument >= AArgs.size())
            Invalid(APattern);
        const QVariant &value = AArgs.at(argument++);
        QString text;
        // The letter's case does not matter: "%X" and "%x" both give upper-case digits.
        switch (APattern.at(i).toLower().unicode()) {
        case u'd':
            if (!IsInteger(value))
                Invalid(APattern);
            text = QString::number(value.toLongLong());
            // Zeros go between the sign and the digits and the sign is not counted: "%.3d" with -5
            // gives "-005".
            if (precision > 0) {
                const bool negative = text.startsWith(QLatin1Char('-'));
                QString digits = negative ? text.mid(1) : text;
                digits = digits.rightJustified(precision, QLatin1Char('0'));
                text = negative ? QLatin1Char('-') + digits : digits;
            }
            break;
        case u'u':
            if (!IsInteger(value))
                Invalid(APattern);
            text = QString::number(value.toULongLong());
            break;
        case u'x':
            if (!IsInteger(value))
                Invalid(APattern);
            text = QString::number(value.toULongLong(), 16).toUpper();
            if (precision > 0)
                text = text.rightJustified(precision, QLatin1Char('0'));
            break;
        case u'f':
        case u'n':
            // QVariant can convert a string to double, so strings have to be refused by type.
            if (!value.canConvert<double>() || value.typeId() == QMetaType::QString)
                Invalid(APattern);
            text = QString::number(value.toDouble(), 'f', precision < 0 ? 2 : precision);
            break;
        case u's':
            if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QChar)
                Invalid(APattern);
            text = value.toString();
            // For text the precision is a maximum length: "%.3s" with "abcdef" gives "abc", and
            // "%.0s" gives nothing.
            if (precision >= 0)
                text.truncate(precision);
            break;
        default:
            Invalid(APattern);
        }
        // Width is only a minimum; longer text is never cut.
        if (text.size() < width)
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        result += text;
    }
    return result;
}
