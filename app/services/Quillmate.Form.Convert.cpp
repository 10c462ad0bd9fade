/*
 * Converts a typed value between units of one kind, such as distance or time, and shows the result
 * in a modeless window that keeps its last input in the settings file. ConvertValueText is the
 * hub: numeral systems and speeds go to ConvertOwnUnits, the other kinds through ConvertToBase and
 * ConvertFromBase by way of one base unit per kind. Kinds and units are known by their position in
 * the tables here; the same numbers fill the combo boxes, pick the formulas and are saved, so the
 * order of the tables matters. In the window, a new value or unit runs ActionConvertExecute, while
 * a new kind first refills both unit lists.
 */
#include "app/services/Quillmate.Form.Convert.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

namespace {

// Metres per unit. 3 feet are 0.9144 metres, which divided by the factor of yards gives 1.
constexpr TConvertUnit DistanceUnits[] = {
    {u"Micromicrons", 1e-12},
    {u"Angstroms", 1e-10},
    {u"Millimicrons", 1e-9},
    {u"Microns", 1e-6},
    {u"Millimeters", 1e-3},
    {u"Centimeters", 1e-2},
    {u"Decimeters", 1e-1},
    {u"Meters", 1},
    {u"Decameters", 10},
    {u"Hectometers", 100},
    {u"Kilometers", 1000},
    {u"Megameters", 1e6},
    {u"Gigameters", 1e9},
    {u"Inches", 0.0254},
    {u"Feet", 0.3048},
    {u"Yards", 0.9144},
    {u"Miles", 1609.344},
    {u"NauticalMiles", 1852},
    {u"AstronomicalUnits", 1.49598e11},
    {u"LightYears", 9.460528404879358e15},
    {u"Parsecs", 3.0856802484953068e16},
    {u"Cubits", 0.4572},
    {u"Fathoms", 1.8288},
    {u"Furlongs", 201.168},
    {u"Hands", 0.1016},
    {u"Paces", 0.762},
    {u"Rods", 5.0292},
    {u"Chains", 20.1168},
    {u"Links", 0.201168},
    {u"Picas", 0.0042175176},
    {u"Points", 0.0003514598},
};

// The square and cubic imperial units from the international inch.
constexpr double SquareFoot = 0.3048 * 0.3048;
constexpr double Acre = 43560 * SquareFoot;
constexpr double CubicInch = 0.0254 * 0.0254 * 0.0254;
constexpr double CubicFoot = 1728 * CubicInch;
// Gallons in cubic metres, as the volume table needs them: 231 cubic inches are about 0.003785.
constexpr double USGallon = 231 * CubicInch;
constexpr double USDryGallon = 268.8025 * CubicInch;
constexpr double UKGallon = 0.00454609;

constexpr TConvertUnit AreaUnits[] = {
    {u"SquareMillimeters", 1e-6},
    {u"SquareCentimeters", 1e-4},
    {u"SquareDecimeters", 1e-2},
    {u"SquareMeters", 1},
    {u"SquareDecameters", 100},
    {u"SquareHectometers", 1e4},
    {u"SquareKilometers", 1e6},
    {u"SquareInches", 0.0254 * 0.0254},
    {u"SquareFeet", SquareFoot},
    {u"SquareYards", 9 * SquareFoot},
    {u"SquareMiles", 1609.344 * 1609.344},
    {u"Acres", Acre},
    {u"Centares", 1},
    {u"Ares", 100},
    {u"Hectares", 1e4},
    {u"SquareRods", 5.0292 * 5.0292},
};

// Cubic metres per unit. The smaller fluid, dry and UK measures are fractions of their gallon, so
// a fluid ounce is 1/128 of 0.003785, about 0.0000296.
constexpr TConvertUnit VolumeUnits[] = {
    {u"CubicMillimeters", 1e-9},
    {u"CubicCentimeters", 1e-6},
    {u"CubicDecimeters", 1e-3},
    {u"CubicMeters", 1},
    {u"CubicDecameters", 1e3},
    {u"CubicHectometers", 1e6},
    {u"CubicKilometers", 1e9},
    {u"CubicInches", CubicInch},
    {u"CubicFeet", CubicFoot},
    {u"CubicYards", 27 * CubicFoot},
    {u"CubicMiles", 1609.344 * 1609.344 * 1609.344},
    {u"MilliLiters", 1e-6},
    {u"CentiLiters", 1e-5},
    {u"DeciLiters", 1e-4},
    {u"Liters", 1e-3},
    {u"DecaLiters", 1e-2},
    {u"HectoLiters", 1e-1},
    {u"KiloLiters", 1},
    {u"AcreFeet", Acre * 0.3048},
    {u"AcreInches", Acre * 0.0254},
    {u"Cords", 128 * CubicFoot},
    {u"CordFeet", 16 * CubicFoot},
    {u"Decisteres", 0.1},
    {u"Steres", 1},
    {u"Decasteres", 10},
    {u"FluidGallons", USGallon},
    {u"FluidQuarts", USGallon / 4},
    {u"FluidPints", USGallon / 8},
    {u"FluidCups", USGallon / 16},
    {u"FluidGills", USGallon / 32},
    {u"FluidOunces", USGallon / 128},
    {u"FluidTablespoons", USGallon / 256},
    {u"FluidTeaspoons", USGallon / 768},
    {u"DryGallons", USDryGallon},
    {u"DryQuarts", USDryGallon / 4},
    {u"DryPints", USDryGallon / 8},
    {u"DryPecks", USDryGallon * 2},
    {u"DryBuckets", USDryGallon * 4},
    {u"DryBushels", USDryGallon * 8},
    {u"UKGallons", UKGallon},
    {u"UKPottle", UKGallon / 2},
    {u"UKQuarts", UKGallon / 4},
    {u"UKPints", UKGallon / 8},
    {u"UKGill", UKGallon / 32},
    {u"UKOunces", UKGallon / 160},
    {u"UKPecks", UKGallon * 2},
    {u"UKBuckets", UKGallon * 4},
    {u"UKBushels", UKGallon * 8},
};

// In grams, the base of the mass table; a kilogram is 1000 there, not 1.
constexpr double Pound = 453.59237;

constexpr TConvertUnit MassUnits[] = {
    {u"Nanograms", 1e-9},    {u"Micrograms", 1e-6},       {u"Milligrams", 1e-3},
    {u"Centigrams", 1e-2},   {u"Decigrams", 1e-1},        {u"Grams", 1},
    {u"Decagrams", 10},      {u"Hectograms", 100},        {u"Kilograms", 1000},
    {u"MetricTons", 1e6},    {u"Drams", Pound / 256},     {u"Grains", Pound / 7000},
    {u"Tons", Pound * 2000}, {u"LongTons", Pound * 2240}, {u"Ounces", Pound / 16},
    {u"Pounds", Pound},      {u"Stones", Pound * 14},
};

// Factor 0: by formula.
constexpr TConvertUnit TemperatureUnits[] = {
    {u"Celsius", 1}, {u"Kelvin", 0}, {u"Fahrenheit", 0}, {u"Rankine", 0}, {u"Reaumur", 0},
};

// Days in an average year; a twelfth of it is the 30.4375 used for a month.
constexpr double ConvertYear = 365.25;

// Days per unit. The two Julian rows carry 0 because they differ from the day count by an offset,
// not a factor; ConvertToBase and ConvertFromBase handle them before they reach the table.
constexpr TConvertUnit TimeUnits[] = {
    {u"MilliSeconds", 1.0 / 86400000},
    {u"Seconds", 1.0 / 86400},
    {u"Minutes", 1.0 / 1440},
    {u"Hours", 1.0 / 24},
    {u"Days", 1},
    {u"Weeks", 7},
    {u"Fortnights", 14},
    {u"Months", 30.4375},
    {u"Years", ConvertYear},
    {u"Decades", 10 * ConvertYear},
    {u"Centuries", 100 * ConvertYear},
    {u"Millennia", 1000 * ConvertYear},
    {u"DateTime", 1},
    {u"JulianDate", 0},
    {u"ModifiedJulianDate", 0},
};

// Just the keys and their order count here: ConvertOwnUnits works by position, and its enum
// repeats this order.
constexpr TConvertUnit NumeralUnits[] = {{u"Binary", 0}, {u"Decimal", 0}, {u"Hexadecimal", 0}};

// Rows and columns of SpeedFactors follow this order, so a unit added or moved here needs the same
// change there; the factors of 0 are not used.
constexpr TConvertUnit SpeedUnits[] = {
    {u"CentimeterPerSecond", 0}, {u"FootPerHour", 0}, {u"FootPerSecond", 0},
    {u"KilometerPerHour", 0},    {u"Knot", 0},        {u"Mach", 0},
    {u"MeterPerSecond", 0},      {u"MilePerHour", 0},
};

// The speed factors per pair of units: a positive number multiplies, a negative one divides by its
// absolute value, 0 keeps the text. They are rounded constants of their own, not derived from one
// base unit, so a detour through a third unit may give a slightly different value.
constexpr double SpeedFactors[8][8] = {
    {0, 118.1102364, 0.032808399, 0.036, 0.019438445, 3.0184123e-5, 0.01, 0.022369363},
    {-118.1102364, 0, -3600, -3281, -6076, -3912992.28, -11810, -5280},
    {-0.032808399, 3600, 0, 1.09728, 0.5924838, 0.00092001207, 0.3048, 0.68181818},
    {-0.036, 3281, 0.91134442, 0, 0.5399568, 0.00083844787, -3.6, 0.62137119},
    {-0.019438445, 6076, 1.6878099, 1.852, 0, 0.0015528054, 0.51444444, 1.1507794},
    {33130, 3912992.28, 1086.9423, 1192.68, 643.99568, 0, 331.3, 741.09699},
    {-0.01, 11810, 3.2808399, 3.6, 1.9438445, 0.0030184123, 0, 2.2369363},
    {-0.022369363, 5280, 1.4666667, 1.609344, 0.86897624, 0.001349351, 0.44704, 0},
};

// A position in this list is cast to TConvertKind by ConvertUnits, so the order must be that of
// the enum. The keys also fetch the translated names.
constexpr const char16_t *ConvertKindKeys[ConvertKindCount] = {
    u"Distance", u"Area", u"Volume", u"Mass", u"NumeralSystem", u"Speed", u"Temperature", u"Time",
};

constexpr double JulianDateOffset = 2415018.5; // the Julian date of day 0 of the date-time count
// A modified Julian date is the Julian date less 2400000.5, hence 2415018.5 - 2400000.5 = 15018.
constexpr double ModifiedJulianDateOffset = 15018;

// Finds a row of TimeUnits by its key, so that the Julian formulas do not depend on row numbers;
// -1 when no key matches.
int ConvertTimeUnitIndex(const char16_t *AKey)
{
    for (int i = 0; i < int(std::size(TimeUnits)); ++i)
        if (std::u16string_view(TimeUnits[i].Key) == AKey)
            return i;
    return -1;
}

const QString ConvertInvalidResult = QStringLiteral("###");

// A decimal 32-bit signed integer: an optional sign and decimal digits, nothing else.
bool ConvertParseInteger(const QString &AText, qint32 &AValue)
{
    bool ok = false;
    const qlonglong value = AText.toLongLong(&ok, 10);
    // Read in 64 bits first, so that 2147483648 is noticed as too large rather than cut to 32
    // bits.
    if (!ok || value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    // toLongLong skips blanks around the number; this loop refuses them.
    for (const QChar c : AText)
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char('+'))
            return false;
    AValue = qint32(value);
    return true;
}

// Hexadecimal text read as a 32-bit value, as "$" and the text are: up to eight significant digits,
// whose bits make a signed value (FFFFFFFF is -1).
bool ConvertParseHex(const QString &AText, qint32 &AValue)
{
    if (AText.isEmpty())
        return false;
    // Wider than the result, so a ninth significant digit is caught before it is lost; leading
    // zeros do not count, and 0000000FF reads as 255.
    quint64 value = 0;
    for (const QChar c : AText) {
        const int digit = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
        if (digit < 0 || c.unicode() > 0x7F)
            return false;
        value = value * 16 + quint64(digit);
        if (value > 0xFFFFFFFFull)
            return false;
    }
    AValue = qint32(quint32(value));
    return true;
}

// The numeral and speed conversions by source and target unit; "###" for a value that does not read.
QString ConvertOwnUnits(int AKind, int AFrom, int ATo, const QString &AValue, const QLocale &ALocale)
{
    if (AKind == int(TConvertKind::NumeralSystem)) {
        enum { Binary, Decimal, Hexadecimal };
        if (AFrom == ATo)
            return AValue;
        qint32 value = 0;
        switch (AFrom) {
        case Binary: {
            if (ATo == Hexadecimal)
                return BinaryToHex(AValue);
            // More than 32 significant digits do not fit the value.
            qsizetype first = 0;
            // Stops at the last character at the latest, so 000 still keeps one digit; 00101 skips
            // two and has three significant digits.
            while (first < AValue.size() - 1 && AValue.at(first) == QLatin1Char('0'))
                ++first;
            if (AValue.size() - first > 32)
                return ConvertInvalidResult;
            return QString::number(BinaryToInteger(AValue));
        }
        case Decimal:
            if (!ConvertParseInteger(AValue, value))
                return ConvertInvalidResult;
            if (ATo == Binary)
                return IntegerToBinary(value, 4 * int(AValue.size()));
            // The unsigned cast shows a negative number by its 32 bits: -1 becomes FFFFFFFF, while
            // 10 is padded to 0A.
            return QString::number(quint32(value), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        case Hexadecimal:
            if (ATo == Binary)
                return HexToBinary(AValue);
            if (!ConvertParseHex(AValue, value))
                return ConvertInvalidResult;
            // Signed again, the reverse of the decimal case: FF gives 255 and FFFFFFFF gives -1.
            return QString::number(value);
        }
        return ConvertInvalidResult;
    }
    // The row is the source and the column the target. Kilometres per hour to metres per second
    // holds -3.6, so 36 / 3.6 = 10; the way back holds 3.6 and multiplies.
    const double factor = SpeedFactors[AFrom][ATo];
    if (factor == 0)
        return AValue;
    double value = 0;
    if (!ParseConvertFloat(AValue, ALocale, value))
        return ConvertInvalidResult;
    const double result = factor > 0 ? value * factor : value / -factor;
    return std::isfinite(result) ? FormatConvertFloat(result, ALocale) : ConvertInvalidResult;
}

QPointer<TConvertForm> ConvertFormInstance;

} // namespace

QString ConvertKindKey(int AKind)
{
    if (AKind < 0 || AKind >= ConvertKindCount)
        return QString();
    return QString::fromUtf16(ConvertKindKeys[AKind]);
}

// Points into a static table, so the result stays valid and is not freed by the caller. Each table
// has its own length, which the generic lambda takes from the array type.
const TConvertUnit *ConvertUnits(int AKind, int &ACount)
{
    const auto list = [&ACount](const auto &AUnits) {
        ACount = int(std::size(AUnits));
        return &AUnits[0];
    };
    switch (static_cast<TConvertKind>(AKind)) {
    case TConvertKind::Distance:
        return list(DistanceUnits);
    case TConvertKind::Area:
        return list(AreaUnits);
    case TConvertKind::Volume:
        return list(VolumeUnits);
    case TConvertKind::Mass:
        return list(MassUnits);
    case TConvertKind::NumeralSystem:
        return list(NumeralUnits);
    case TConvertKind::Speed:
        return list(SpeedUnits);
    case TConvertKind::Temperature:
        return list(TemperatureUnits);
    case TConvertKind::Time:
        return list(TimeUnits);
    }
    // Reached for a value that is no kind, such as the -1 of a combo box without selection; the
    // count of 0 keeps callers from touching the null pointer.
    ACount = 0;
    return nullptr;
}

// Takes a value to the base of its kind: Celsius, days, or the unit with factor 1. 212 Fahrenheit
// gives 180 * 5 / 9 = 100.
double ConvertToBase(int AKind, int AUnit, double AValue)
{
    if (AKind == int(TConvertKind::Temperature)) {
        switch (AUnit) {
        case 1: // Kelvin
            return AValue - 273.15;
        case 2: // Fahrenheit
            return (AValue - 32) * 5 / 9;
        case 3: // Rankine
            return (AValue - 491.67) * 5 / 9;
        case 4: // Reaumur
            return AValue * 5 / 4;
        default:
            return AValue;
        }
    }
    if (AKind == int(TConvertKind::Time)) {
        // Looked up once, on the first time conversion. Both units shift the zero point: Julian
        // date 2415019.5 is day 1.
        static const int julian = ConvertTimeUnitIndex(u"JulianDate");
        static const int modified = ConvertTimeUnitIndex(u"ModifiedJulianDate");
        if (AUnit == julian)
            return AValue - JulianDateOffset;
        if (AUnit == modified)
            return AValue - ModifiedJulianDateOffset;
    }
    int count = 0;
    const TConvertUnit *units = ConvertUnits(AKind, count);
    return AUnit >= 0 && AUnit < count ? AValue * units[AUnit].Factor : AValue;
}

// The inverse of ConvertToBase, case by case; a change to one needs the other. 100 Celsius gives
// 100 * 9 / 5 + 32 = 212 Fahrenheit.
double ConvertFromBase(int AKind, int AUnit, double AValue)
{
    if (AKind == int(TConvertKind::Temperature)) {
        switch (AUnit) {
        case 1:
            return AValue + 273.15;
        case 2:
            return AValue * 9 / 5 + 32;
        case 3:
            return (AValue + 273.15) * 9 / 5;
        case 4:
            return AValue * 4 / 5;
        default:
            return AValue;
        }
    }
    if (AKind == int(TConvertKind::Time)) {
        static const int julian = ConvertTimeUnitIndex(u"JulianDate");
        static const int modified = ConvertTimeUnitIndex(u"ModifiedJulianDate");
        if (AUnit == julian)
            return AValue + JulianDateOffset;
        if (AUnit == modified)
            return AValue + ModifiedJulianDateOffset;
    }
    int count = 0;
    const TConvertUnit *units = ConvertUnits(AKind, count);
    // Rows with factor 0 must not get here: temperatures and the Julian dates have returned above,
    // and ConvertValueText sends numerals and speeds to ConvertOwnUnits.
    return AUnit >= 0 && AUnit < count ? AValue / units[AUnit].Factor : AValue;
}

// Writes up to 15 significant digits with the locale's decimal separator and no group separators;
// the rounding hides small binary errors of the division. It starts from the scientific form:
// 1234.5 is 1.23450000000000e+03, which leaves digits 12345 and exponent 3.
QString FormatConvertFloat(double AValue, const QLocale &ALocale)
{
    if (AValue == 0)
        return QStringLiteral("0");
    // Rounded to 15 significant digits first: the exponent is the one of the rounded value.
    const QString scientific = QString::number(std::fabs(AValue), 'e', 14);
    const qsizetype e = scientific.indexOf(QLatin1Char('e'));
    QString digits = scientific.left(e);
    digits.remove(QLatin1Char('.'));
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const QString separator = ALocale.decimalPoint();
    QString text;
    // Plain notation from 0.00001 up to 15 whole digits; values beyond take an exponent.
    if (exponent >= -5 && exponent <= 14) {
        if (exponent >= 0) {
            // With digits 12345 and exponent 3 the whole part is 1234 and the fraction 5. Digits
            // 15 with exponent 3 are filled up to 1500.
            const QString whole = digits.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
            const QString fraction = digits.mid(exponent + 1);
            text = fraction.isEmpty() ? whole : whole + separator + fraction;
        } else {
            text = QStringLiteral("0") + separator + QString(-exponent - 1, QLatin1Char('0')) + digits;
        }
    } else {
        // With a point as separator, 1.5 times ten to the 20th comes out as 1.5E20, a form
        // ParseConvertFloat reads back.
        text = digits.left(1);
        if (digits.size() > 1)
            text += separator + digits.mid(1);
        text += QLatin1Char('E') + QString::number(exponent);
    }
    return AValue < 0 ? QLatin1Char('-') + text : text;
}

// Checks the text against a strict pattern while copying it into plain, which has a point as
// separator whatever the locale; with a comma locale 1,5 becomes 1.5. Group separators are
// refused. AValue changes on success only.
bool ParseConvertFloat(const QString &AText, const QLocale &ALocale, double &AValue)
{
    const QString separator = ALocale.decimalPoint();
    const QString text = AText.trimmed();
    QString plain;
    qsizetype i = 0;
    // Copies a run of ASCII digits, moves i past it and returns its length, so the caller can
    // demand at least one.
    const auto digitsAt = [&] {
        const qsizetype start = i;
        while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            plain += text.at(i++);
        return i - start;
    };
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        plain += text.at(i++);
    qsizetype mantissa = digitsAt();
    if (!separator.isEmpty() && text.mid(i).startsWith(separator)) {
        i += separator.size();
        plain += QLatin1Char('.');
        mantissa += digitsAt();
    }
    // Digits on both sides of the separator count together: .5 passes, a lone separator does not.
    if (mantissa == 0)
        return false;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        plain += QLatin1Char('e');
        ++i;
        if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            plain += text.at(i++);
        if (digitsAt() == 0)
            return false;
    }
    if (i != text.size())
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(plain, &ok);
    // A well-formed number can still exceed the range of a double, as 1e999 does.
    if (!ok || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}

QString ConvertValueText(int AKind, int AFrom, int ATo, const QString &AValue, const QLocale &ALocale)
{
    int count = 0;
    ConvertUnits(AKind, count);
    // The upper bounds matter while the window refills its unit lists: after a change of kind, the
    // target box can still hold a unit number of the former, longer table when the source box
    // already reports a new one.
    if (AValue.isEmpty() || AFrom < 0 || ATo < 0 || AFrom >= count || ATo >= count)
        return QString();
    if (AKind == int(TConvertKind::NumeralSystem) || AKind == int(TConvertKind::Speed))
        return ConvertOwnUnits(AKind, AFrom, ATo, AValue, ALocale);
    double value = 0;
    if (!ParseConvertFloat(AValue, ALocale, value))
        return ConvertInvalidResult;
    // 12 inches become 0.3048 metres, then 0.3048 / 0.3048 = 1 foot.
    const double result = ConvertFromBase(AKind, ATo, ConvertToBase(AKind, AFrom, value));
    return std::isfinite(result) ? FormatConvertFloat(result, ALocale) : ConvertInvalidResult;
}

TConvertForm::TConvertForm(QWidget *AOwner)
    : TMyForm(AOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ConvertForm"));
    setWindowTitle(QStringLiteral("Convert Between Numerical Units"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto *grid = new QGridLayout(this);
    const auto label = [this, grid](const char *AName, const QString &AText, int ARow) {
        auto *l = new QLabel(AText, this);
        l->setObjectName(QLatin1String(AName));
        grid->addWidget(l, ARow, 0);
        return l;
    };
    const auto combo = [this](const char *AName) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(AName));
        box->setEditable(false);
        box->setMinimumWidth(220);
        return box;
    };
    ComboBoxType = combo("ComboBoxType");
    ComboBoxFrom = combo("ComboBoxFrom");
    ComboBoxTo = combo("ComboBoxTo");
    EditValue = new QLineEdit(this);
    EditValue->setObjectName(QStringLiteral("EditValue"));
    EditResult = new QLineEdit(this);
    EditResult->setObjectName(QStringLiteral("EditResult"));
    EditResult->setReadOnly(true);
    label("LabelType", QStringLiteral("Type"), 0)->setBuddy(ComboBoxType);
    grid->addWidget(ComboBoxType, 0, 1);
    label("LabelValue", QStringLiteral("Value"), 1)->setBuddy(EditValue);
    grid->addWidget(EditValue, 1, 1);
    label("LabelFrom", QStringLiteral("From"), 2)->setBuddy(ComboBoxFrom);
    grid->addWidget(ComboBoxFrom, 2, 1);
    label("LabelTo", QStringLiteral("To"), 3)->setBuddy(ComboBoxTo);
    grid->addWidget(ComboBoxTo, 3, 1);
    label("LabelResult", QStringLiteral("Result"), 4)->setBuddy(EditResult);
    grid->addWidget(EditResult, 4, 1);

    ActionConvert = new QAction(QStringLiteral("&Convert"), this);
    ActionConvert->setObjectName(QStringLiteral("ActionConvert"));
    ActionConvert->setToolTip(QStringLiteral("Convert value to selected unit"));
    ActionConvert->setStatusTip(ActionConvert->toolTip());
    addAction(ActionConvert);
    connect(ActionConvert, &QAction::triggered, this, &TConvertForm::ActionConvertExecute);
    connect(EditValue, &QLineEdit::textChanged, this, &TConvertForm::ActionConvertExecute);
    connect(ComboBoxFrom, &QComboBox::currentIndexChanged, this, &TConvertForm::ActionConvertExecute);
    connect(ComboBoxTo, &QComboBox::currentIndexChanged, this, &TConvertForm::ActionConvertExecute);
    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, &TConvertForm::ComboBoxTypeChange);

    // FormCreate: translucent unless the alpha value is 255.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
}

TConvertForm::~TConvertForm()
{
    // FormDestroy: the next use makes a new window; the focus goes back to the main window.
    if (QWidget *main = MainForm())
        main->activateWindow();
}

// The lists must be filled before ReadIniFile, which selects by position in them.
void TConvertForm::Open()
{
    FillTypes();
    ReadIniFile();
    show();
    raise();
    activateWindow();
}

void TConvertForm::FillTypes()
{
    // Without the blocker, clearing and refilling would call ComboBoxTypeChange, which empties the
    // value; the unit lists are therefore refreshed by hand at the end.
    const QSignalBlocker blocker(ComboBoxType);
    ComboBoxType->clear();
    for (int i = 0; i < ConvertKindCount; ++i)
        ComboBoxType->addItem(LanguageDataModule->GetConvertConstant(ConvertKindKey(i)));
    ComboBoxType->setCurrentIndex(-1);
    ComboBoxType->setMaxVisibleItems(ConvertKindCount);
    FillUnitLists();
}

void TConvertForm::FillUnitLists()
{
    FillUnits(ComboBoxFrom);
    FillUnits(ComboBoxTo);
}

void TConvertForm::FillUnits(QComboBox *AComboBox)
{
    AComboBox->setUpdatesEnabled(false);
    AComboBox->clear();
    AComboBox->setCurrentIndex(-1);
    int count = 0;
    // With no kind selected the index is -1, the count is 0 and the list stays empty. Each item
    // carries its table position as data, which ActionConvertExecute reads back.
    const TConvertUnit *units = ConvertUnits(ComboBoxType->currentIndex(), count);
    for (int i = 0; i < count; ++i)
        AComboBox->addItem(LanguageDataModule->GetConvertConstant(QString::fromUtf16(units[i].Key)), i);
    // Adding to an empty combo box makes the first item current, so the selection is removed
    // again.
    AComboBox->setCurrentIndex(-1);
    AComboBox->setMaxVisibleItems(std::max(count, 1));
    AComboBox->setUpdatesEnabled(true);
}

void TConvertForm::ComboBoxTypeChange()
{
    FillUnitLists();
    EditValue->clear();
    // Clearing the value clears the result through ActionConvertExecute, but an already empty
    // value sends no signal.
    EditResult->clear();
}

void TConvertForm::ActionConvertExecute()
{
    const int kind = ComboBoxType->currentIndex();
    // Without a selection there is no data, and toInt() would give 0, a valid unit; hence the -1.
    const int from = ComboBoxFrom->currentIndex() >= 0 ? ComboBoxFrom->currentData().toInt() : -1;
    const int to = ComboBoxTo->currentIndex() >= 0 ? ComboBoxTo->currentData().toInt() : -1;
    if (kind < 0 || from < 0 || to < 0 || EditValue->text().isEmpty()) {
        EditResult->clear();
        return;
    }
    // An empty result: an error message was shown for the value.
    EditResult->setText(ConvertValueText(kind, from, to, EditValue->text(), FLocale));
}

void TConvertForm::ReadIniFile()
{
    if (!AppParams.UseIni) {
        PositionForm(this, 0, 0);
        return;
    }
    const QString section = QStringLiteral("ConvertPosition");
    TIniFile ini(GetSettingsFileName(2));
    PositionForm(this, ini.ReadInteger(section, QStringLiteral("Left"), 0),
                 ini.ReadInteger(section, QStringLiteral("Top"), 0));
    const int kind = ini.ReadInteger(section, QStringLiteral("TypeItemIndex"), -1);
    {
        // Selecting the kind normally empties the value through ComboBoxTypeChange; here that is
        // blocked and the unit lists are filled directly, since the unit positions below need
        // them.
        const QSignalBlocker blocker(ComboBoxType);
        ComboBoxType->setCurrentIndex(kind >= -1 && kind < ComboBoxType->count() ? kind : -1);
    }
    FillUnitLists();
    const auto select = [](QComboBox *ABox, int AIndex) {
        // A saved position outside the list selects nothing.
        ABox->setCurrentIndex(AIndex >= -1 && AIndex < ABox->count() ? AIndex : -1);
    };
    select(ComboBoxFrom, ini.ReadInteger(section, QStringLiteral("FromItemIndex"), -1));
    select(ComboBoxTo, ini.ReadInteger(section, QStringLiteral("ToItemIndex"), -1));
    EditValue->setText(ini.ReadString(section, QStringLiteral("Value"), QString()));
    // Last, because setting the value above has already run a conversion; the saved text replaces
    // its result.
    EditResult->setText(ini.ReadString(section, QStringLiteral("Result"), QString()));
}

void TConvertForm::WriteIniFile()
{
    if (!AppParams.UseIni ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QString section = QStringLiteral("ConvertPosition");
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(section, QStringLiteral("Left"), x());
    ini.WriteInteger(section, QStringLiteral("Top"), y());
    // Positions, not names, are saved: this holds across languages, but moving a row in a unit
    // table changes what a saved number selects.
    ini.WriteInteger(section, QStringLiteral("TypeItemIndex"), ComboBoxType->currentIndex());
    ini.WriteInteger(section, QStringLiteral("FromItemIndex"), ComboBoxFrom->currentIndex());
    ini.WriteInteger(section, QStringLiteral("ToItemIndex"), ComboBoxTo->currentIndex());
    ini.WriteString(section, QStringLiteral("Value"), EditValue->text());
    ini.WriteString(section, QStringLiteral("Result"), EditResult->text());
    ini.UpdateFile();
}

void TConvertForm::closeEvent(QCloseEvent *AEvent)
{
    // Must run while the boxes still exist; the accepted close deletes them with the window.
    WriteIniFile();
    QWidget::closeEvent(AEvent);
}

TConvertForm *ConvertForm()
{
    // The main window is its parent and destroys it too; after either end the guarded pointer is
    // null.
    if (!ConvertFormInstance)
        ConvertFormInstance = new TConvertForm(MainForm());
    TConvertForm *form = ConvertFormInstance;
    // Repeated on every call, so a window that is already open takes the texts of a newly chosen
    // language.
    TranslateComponent(form, QString(), QStringLiteral(".lng"));
    TranslateComponent(form, QString(), QStringLiteral(".override"));
    TranslateActions(form, QStringLiteral(".lng"), QString(), false);
    TranslateActions(form, QStringLiteral(".override"), QString(), false);
    SetFormCaption(form, form->windowTitle());
    return form;
}
