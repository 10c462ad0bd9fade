// The unit converter: its conversions against the expected figures and against GNU units, the
// round trip of every family, and the window's handling of kinds, settings and bad input.

#include "app/services/Quillmate.Form.Convert.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "tests/support/TestSupport.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the unit converter at three levels: the text conversion a user sees, the numeric factors
// behind it, and the window that ties both to its boxes and settings. The numeric path goes from a
// unit to its family's base unit and on to the target, so the factors can be tested alone against
// GNU units. The enumerators must keep the converter's own order, because they are passed to it as
// kind numbers, select entries in the window's type box and index the table of base units.
// Messages are caught by a hook that the window tests inherit.
enum Kind { Distance, Area, Volume, Mass, Numeral, Speed, Temperature, Time };

// Looks a unit up by its key, so that the tests do not depend on positions in the table. An
// unknown key is reported with its name and gives -1; the failure does not stop the test.
int UnitIndex(int AKind, const char16_t *AKey)
{
    int count = 0;
    const TConvertUnit *units = ConvertUnits(AKind, count);
    // Wrapping the key in a string_view makes this a comparison of characters; two plain pointers
    // would be compared by address.
    for (int i = 0; i < count; ++i)
        if (std::u16string_view(units[i].Key) == AKey)
            return i;
    ADD_FAILURE() << "no unit " << QString::fromUtf16(AKey).toStdString();
    return -1;
}

// The locale defaults to C, so values are read and written with a decimal point whatever the
// machine's own settings are.
QString Convert(int AKind, const char16_t *AFrom, const char16_t *ATo, const QString &AValue,
                const QLocale &ALocale = QLocale::c())
{
    return ConvertValueText(AKind, UnitIndex(AKind, AFrom), UnitIndex(AKind, ATo), AValue, ALocale);
}

// Collects the texts of message boxes and answers them with OK, so no dialog waits for a user. The
// hook captures this object, so TearDown has to put the previous one back before the object is
// gone.
class ConvertMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FPrevious =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FMessages << AText;
                return TModalResult(mrOk);
            });
    }
    void TearDown() override { SetMessageBoxHook(FPrevious); }
    TMessageBoxHook FPrevious;
    QStringList FMessages;
};

using ConvertValues = ConvertMessages;

TEST_F(ConvertValues, GivesTheExpectedFigures)
{
    // Value and result are texts, because padding, number of digits and the form of the exponent
    // are part of what is checked.
    struct Case
    {
        int Kind;
        const char16_t *From, *To;
        const char *Value, *Result;
    };
    // Figures carry up to 15 significant digits. Large and small results change to exponent form:
    // 1e11 km is written out as 100000000000000 m, while 1e12 km becomes 1E15; 0.00001 stays
    // plain, while 1E-7 does not. Numerals are 32-bit two's complement, so -1 is FFFFFFFF and
    // reads back as -1, and a 33-bit 1FFFFFFFF is refused. Short results are padded: 5 gives 05 in
    // hexadecimal and 0101 in binary. Equal units return the text untouched for Speed and Numeral,
    // but Distance still parses it and answers "###" to "abc".
    const Case cases[] = {
        {Distance, u"Kilometers", u"Miles", "1.5", "0.932056788356001"},
        {Speed, u"KilometerPerHour", u"MeterPerSecond", "100", "27.7777777777778"},
        {Speed, u"Mach", u"KilometerPerHour", "1", "1192.68"},
        {Speed, u"MeterPerSecond", u"CentimeterPerSecond", "10", "1000"},
        {Speed, u"FootPerHour", u"Mach", "1", "2.55558899288194E-7"},
        {Distance, u"Meters", u"Feet", "abc", "###"},
        {Distance, u"Meters", u"Meters", "abc", "###"},
        {Speed, u"Knot", u"Knot", "abc", "abc"},
        {Numeral, u"Decimal", u"Hexadecimal", "255", "FF"},
        {Numeral, u"Decimal", u"Hexadecimal", "5", "05"},
        {Numeral, u"Decimal", u"Hexadecimal", "-1", "FFFFFFFF"},
        {Numeral, u"Decimal", u"Binary", "5", "0101"},
        {Numeral, u"Decimal", u"Binary", "-2", "11111111111111111111111111111110"},
        {Numeral, u"Hexadecimal", u"Decimal", "FFFFFFFF", "-1"},
        {Numeral, u"Hexadecimal", u"Decimal", "ff", "255"},
        {Numeral, u"Hexadecimal", u"Binary", "0F", "1111"},
        {Numeral, u"Binary", u"Hexadecimal", "11111", "1F"},
        {Numeral, u"Binary", u"Decimal", "11111111111111111111111111111111", "-1"},
        {Numeral, u"Binary", u"Binary", "xyz", "xyz"},
        {Temperature, u"Fahrenheit", u"Celsius", "212", "100"},
        {Time, u"DateTime", u"JulianDate", "0", "2415018.5"},
        {Time, u"DateTime", u"ModifiedJulianDate", "1", "15019"},
        {Time, u"Years", u"Days", "1", "365.25"},
        {Distance, u"Meters", u"Kilometers", "0.01", "0.00001"},
        {Distance, u"Meters", u"Kilometers", "0.0001", "1E-7"},
        {Distance, u"Kilometers", u"Meters", "1e12", "1E15"},
        {Distance, u"Kilometers", u"Meters", "1e11", "100000000000000"},
        // Bad input.
        {Distance, u"Meters", u"Feet", "1e400", "###"},
        {Distance, u"Meters", u"Feet", "1.5.5", "###"},
        {Distance, u"Meters", u"Feet", "1,5", "###"},
        {Numeral, u"Decimal", u"Hexadecimal", "99999999999", "###"},
        {Numeral, u"Hexadecimal", u"Decimal", "1FFFFFFFF", "###"},
        {Speed, u"Knot", u"Mach", "x", "###"},
    };
    // The checks do not stop at a failure, so one run lists all wrong rows with their units and
    // value.
    for (const Case &c : cases)
        EXPECT_EQ(Convert(c.Kind, c.From, c.To, QString::fromLatin1(c.Value)), QString::fromLatin1(c.Result))
            << QString::fromUtf16(c.From).toStdString() << " -> " << QString::fromUtf16(c.To).toStdString()
            << " of " << c.Value;
    // A "###" result comes without a message box; even the bad inputs in the table stay silent.
    EXPECT_TRUE(FMessages.isEmpty());
    // The locale rules both directions: a comma is read in the value and written in the result.
    EXPECT_EQ(Convert(Distance, u"Kilometers", u"Miles", QStringLiteral("1,5"), QLocale(QLocale::German)),
              QStringLiteral("0,932056788356001"));
    // In German the point separates groups of digits, and "1.5" is no valid grouping, so the text
    // is refused instead of being read as 15.
    EXPECT_EQ(Convert(Distance, u"Kilometers", u"Miles", QStringLiteral("1.5"), QLocale(QLocale::German)),
              QStringLiteral("###"));
}

// A digit that does not belong to the source base takes a different way out than other bad input:
// a message is shown and the result is empty, not "###".
TEST_F(ConvertValues, RefusedNumeralTextsShowTheirMessageAndGiveNoResult)
{
    EXPECT_EQ(Convert(Numeral, u"Binary", u"Hexadecimal", QStringLiteral("102")), QString());
    EXPECT_EQ(Convert(Numeral, u"Hexadecimal", u"Binary", QStringLiteral("GG")), QString());
    // The texts are compared exactly and in order, including the full stop that only the second
    // one has.
    EXPECT_EQ(FMessages, (QStringList{QStringLiteral("This is not binary number"),
                                      QStringLiteral("This is not hexadecimal number.")}));
}

TEST(ConvertFamilies, RoundTripGivesTheValueBack)
{
    // Numeral and Speed are left out; the text tests above cover them.
    for (const int kind : {Distance, Area, Volume, Mass, Temperature, Time}) {
        int count = 0;
        ConvertUnits(kind, count);
        for (int a = 0; a < count; ++a)
            for (int b = 0; b < count; ++b)
                for (const double value : {1.5, -273.0, 12345.678}) {
                    // Read from the inside out: a to base, base to b, b back to base, base back to
                    // a. Running over all ordered pairs also covers a equal to b.
                    const double back = ConvertFromBase(
                        kind, a,
                        ConvertToBase(kind, b, ConvertFromBase(kind, b, ConvertToBase(kind, a, value))));
                    // Julian dates and temperatures add an offset; the rounding of the sum counts
                    // against the offset's size in the unit of the value.
                    const double offset = std::fabs(ConvertFromBase(kind, a, ConvertToBase(kind, b, 0)));
                    // The tolerance grows with the larger of value and offset. For 1.5 as a
                    // DateTime sent through JulianDate the offset is 2415018.5, so about 2.4e-6 is
                    // allowed; between metres and feet the offset is 0 and 1.5 must come back
                    // within 1.5e-12. The smallest term keeps the bound above zero.
                    EXPECT_NEAR(back, value, 1e-12 * std::max({std::fabs(value), offset, 1e-300}))
                        << "kind " << kind << " units " << a << " " << b;
                }
    }
}

// Every unit whose definition GNU units shares, one unit in the family's base unit.
TEST(ConvertPeer, UnitsAgreeWithGnuUnits)
{
    struct Case
    {
        int Kind;
        const char16_t *Unit;
        const char *Name;
    };
    // The first name is the converter's key, the second is the spelling GNU units understands.
    // Some pairs need care: a plain "gallon", "pint" or "gill" is the US liquid measure there,
    // while the "br" names are the British ones.
    const Case cases[] = {
        {Distance, u"Micromicrons", "micromicron"},
        {Distance, u"Angstroms", "angstrom"},
        {Distance, u"Millimicrons", "millimicron"},
        {Distance, u"Microns", "micron"},
        {Distance, u"Millimeters", "mm"},
        {Distance, u"Centimeters", "cm"},
        {Distance, u"Decimeters", "dm"},
        {Distance, u"Decameters", "decameter"},
        {Distance, u"Hectometers", "hectometer"},
        {Distance, u"Kilometers", "km"},
        {Distance, u"Megameters", "megameter"},
        {Distance, u"Gigameters", "gigameter"},
        {Distance, u"Inches", "inch"},
        {Distance, u"Feet", "ft"},
        {Distance, u"Yards", "yard"},
        {Distance, u"Miles", "mile"},
        {Distance, u"NauticalMiles", "nauticalmile"},
        {Distance, u"Fathoms", "fathom"},
        {Distance, u"Furlongs", "furlong"},
        {Distance, u"Hands", "hand"},
        {Distance, u"Paces", "pace"},
        {Distance, u"Rods", "rod"},
        {Distance, u"Chains", "chain"},
        {Distance, u"Links", "link"},
        {Area, u"SquareMillimeters", "mm^2"},
        {Area, u"SquareCentimeters", "cm^2"},
        {Area, u"SquareDecimeters", "dm^2"},
        {Area, u"SquareDecameters", "decameter^2"},
        {Area, u"SquareHectometers", "hectometer^2"},
        {Area, u"SquareKilometers", "km^2"},
        {Area, u"SquareInches", "inch^2"},
        {Area, u"SquareFeet", "ft^2"},
        {Area, u"SquareYards", "yard^2"},
        {Area, u"SquareMiles", "mile^2"},
        {Area, u"Acres", "acre"},
        {Area, u"Ares", "are"},
        {Area, u"Hectares", "hectare"},
        {Area, u"SquareRods", "rod^2"},
        {Volume, u"CubicMillimeters", "mm^3"},
        {Volume, u"CubicCentimeters", "cm^3"},
        {Volume, u"CubicDecimeters", "dm^3"},
        {Volume, u"CubicDecameters", "decameter^3"},
        {Volume, u"CubicHectometers", "hectometer^3"},
        {Volume, u"CubicKilometers", "km^3"},
        {Volume, u"CubicInches", "inch^3"},
        {Volume, u"CubicFeet", "ft^3"},
        {Volume, u"CubicYards", "yard^3"},
        {Volume, u"CubicMiles", "mile^3"},
        {Volume, u"MilliLiters", "ml"},
        {Volume, u"CentiLiters", "cl"},
        {Volume, u"DeciLiters", "dl"},
        {Volume, u"Liters", "liter"},
        {Volume, u"DecaLiters", "decaliter"},
        {Volume, u"HectoLiters", "hectoliter"},
        {Volume, u"AcreFeet", "acrefoot"},
        {Volume, u"AcreInches", "acre inch"},
        {Volume, u"Cords", "cord"},
        {Volume, u"CordFeet", "cordfoot"},
        {Volume, u"Decisteres", "decistere"},
        {Volume, u"Steres", "stere"},
        {Volume, u"Decasteres", "decastere"},
        {Volume, u"FluidGallons", "gallon"},
        {Volume, u"FluidQuarts", "quart"},
        {Volume, u"FluidPints", "pint"},
        {Volume, u"FluidCups", "cup"},
        {Volume, u"FluidGills", "gill"},
        {Volume, u"FluidOunces", "floz"},
        {Volume, u"FluidTablespoons", "tbsp"},
        {Volume, u"FluidTeaspoons", "tsp"},
        {Volume, u"DryGallons", "drygallon"},
        {Volume, u"DryQuarts", "dryquart"},
        {Volume, u"DryPints", "drypint"},
        {Volume, u"DryPecks", "peck"},
        {Volume, u"DryBushels", "bushel"},
        {Volume, u"UKGallons", "brgallon"},
        {Volume, u"UKPottle", "pottle"},
        {Volume, u"UKQuarts", "brquart"},
        {Volume, u"UKPints", "brpint"},
        {Volume, u"UKGill", "brgill"},
        {Volume, u"UKOunces", "brfloz"},
        {Volume, u"UKPecks", "brpeck"},
        {Volume, u"UKBuckets", "bucket"},
        {Volume, u"UKBushels", "brbushel"},
        {Mass, u"Nanograms", "ng"},
        {Mass, u"Micrograms", "microgram"},
        {Mass, u"Milligrams", "mg"},
        {Mass, u"Centigrams", "cg"},
        {Mass, u"Decigrams", "dg"},
        {Mass, u"Decagrams", "decagram"},
        {Mass, u"Hectograms", "hectogram"},
        {Mass, u"Kilograms", "kg"},
        {Mass, u"MetricTons", "tonne"},
        {Mass, u"Drams", "dram"},
        {Mass, u"Grains", "grain"},
        {Mass, u"Tons", "ton"},
        {Mass, u"LongTons", "longton"},
        {Mass, u"Ounces", "oz"},
        {Mass, u"Pounds", "lb"},
        {Mass, u"Stones", "stone"},
        {Time, u"MilliSeconds", "ms"},
        {Time, u"Seconds", "s"},
        {Time, u"Minutes", "min"},
        {Time, u"Hours", "hr"},
        {Time, u"Weeks", "week"},
        {Time, u"Fortnights", "fortnight"},
    };
    // Indexed by kind, so the order follows the enumeration. Numeral, Speed and Temperature are
    // empty because the table above has no rows for them; a row of such a kind would need its base
    // unit filled in here. The base of Time is the day, so one hour is compared as 1/24.
    const char *const bases[] = {"m", "m^2", "m^3", "g", "", "", "", "day"};
    for (const Case &c : cases) {
        QByteArray output;
        // Asks for example for "1 inch" in "m" and gets 0.0254. The option -t reduces the output
        // to the bare number, which the parsing below relies on, and -d 15 asks for enough digits
        // for the tolerance. A failed run ends the test, since there is nothing to compare with.
        ASSERT_TRUE(
            testsupport::RunPeer(QStringLiteral("units"),
                                 {QStringLiteral("-d"), QStringLiteral("15"), QStringLiteral("-t"),
                                  QStringLiteral("1 ") + QLatin1String(c.Name), QLatin1String(bases[c.Kind])},
                                 QByteArray(), "units", output));
        // Output that is not a number parses as 0. The tolerance is then 0 as well, so such a case
        // fails instead of slipping through.
        const double peer = output.trimmed().toDouble();
        // These units have no offset, so converting 1 gives the bare factor.
        const double ours = ConvertToBase(c.Kind, UnitIndex(c.Kind, c.Unit), 1);
        // The bound is relative because the factors lie far apart: a micromicron is 1e-12 m, a
        // gigameter 1e9 m. No absolute bound would suit both.
        EXPECT_NEAR(ours, peer, 1e-12 * std::fabs(peer))
            << c.Name << ": units says " << output.trimmed().constData();
    }
    // The temperature scales by their formulas.
    const struct
    {
        const char16_t *Unit;
        const char *Function;
        // Temperatures have an offset as well as a factor, so a single "1 unit" would not describe
        // them. The scales are compared at chosen points instead: 50 °F is 10 °C, 40 °Réaumur is
        // 50 °C, and -40 is the same in Fahrenheit and Celsius.
        double Value;
    } scales[] = {{u"Fahrenheit", "tempF", 50},
                  {u"Kelvin", "tempK", 300},
                  {u"Rankine", "tempR", 600},
                  {u"Reaumur", "tempreaumur", 40},
                  {u"Fahrenheit", "tempF", -40}};
    for (const auto &s : scales) {
        QByteArray output;
        // GNU units takes temperatures as functions, so the request reads "tempF(50)" with "tempC"
        // as the target. Writing it as a product would convert a temperature difference and lose
        // the offset.
        ASSERT_TRUE(testsupport::RunPeer(
            QStringLiteral("units"),
            {QStringLiteral("-d"), QStringLiteral("15"), QStringLiteral("-t"),
             QStringLiteral("%1(%2)").arg(QLatin1String(s.Function)).arg(s.Value), QStringLiteral("tempC")},
            QByteArray(), "units", output));
        const double unit = UnitIndex(Temperature, s.Unit);
        // Celsius is the base of this family. The bound is absolute here because a temperature can
        // lie near zero, where a relative one would shrink to nothing.
        EXPECT_NEAR(ConvertToBase(Temperature, unit, s.Value), output.trimmed().toDouble(), 1e-9)
            << s.Function;
        // The opposite direction starts from the peer's figure and not from our own, so two errors
        // that cancel each other cannot pass.
        EXPECT_NEAR(ConvertFromBase(Temperature, unit, output.trimmed().toDouble()), s.Value, 1e-9)
            << s.Function;
    }
    // The telling factors stand as given, where units defines the units otherwise.
    EXPECT_EQ(ConvertToBase(Distance, UnitIndex(Distance, u"LightYears"), 1), 9.460528404879358e15);
    // These constants are compared exactly, without a tolerance, so any change to a factor in the
    // table shows up here.
    EXPECT_EQ(ConvertToBase(Distance, UnitIndex(Distance, u"Parsecs"), 1), 3.0856802484953068e16);
    EXPECT_EQ(ConvertToBase(Distance, UnitIndex(Distance, u"AstronomicalUnits"), 1), 1.49598e11);
    // A month is a twelfth of the year below: 365.25 / 12 = 30.4375 days.
    EXPECT_EQ(ConvertToBase(Time, UnitIndex(Time, u"Months"), 1), 30.4375);
    EXPECT_EQ(ConvertToBase(Time, UnitIndex(Time, u"Years"), 1), 365.25);
}

// Adds the window and a private settings folder to the message hook. The base SetUp runs first and
// the base TearDown last, so messages are caught for as long as the form lives.
class ConvertWindow : public ConvertMessages
{
protected:
    void SetUp() override
    {
        ConvertMessages::SetUp();
        ASSERT_TRUE(FDir.isValid());
        AppParams.UseIni = true;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        FForm = ConvertForm();
        // Set before Open(), because the expected texts use a decimal point and the machine's
        // locale could call for a comma.
        FForm->FLocale = QLocale::c();
    }
    void TearDown() override
    {
        // The pointer is null when the window was closed and destroyed within the test.
        if (FForm)
            delete FForm.data();
        AppParams.UseIni = true;
        ConvertMessages::TearDown();
    }
    void Select(int AKind, const char16_t *AFrom, const char16_t *ATo)
    {
        // The kind has to be chosen first: changing it refills both unit boxes and clears their
        // selection. The unit indexes fit the boxes because these list the units in table order.
        FForm->ComboBoxType->setCurrentIndex(AKind);
        FForm->ComboBoxFrom->setCurrentIndex(UnitIndex(AKind, AFrom));
        FForm->ComboBoxTo->setCurrentIndex(UnitIndex(AKind, ATo));
    }
    // Gives the raw text of the settings file, so that a comparison catches any change in it. A
    // file that cannot be opened reads as an empty string.
    QString Ini() const
    {
        QFile file(GetSettingsFileName(2));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QTemporaryDir FDir;
    QPointer<TConvertForm> FForm;
};

TEST_F(ConvertWindow, ConvertsWhileTypingAndAKindChangeEmptiesEverything)
{
    FForm->Open();
    // Later steps select entries by kind number, so a different count ends the test here.
    ASSERT_EQ(FForm->ComboBoxType->count(), 8);
    EXPECT_EQ(FForm->ComboBoxType->itemText(4), QStringLiteral("Numeral System"));
    Select(Distance, u"Kilometers", u"Miles");
    // No button is involved; setting the text alone must fill the result.
    FForm->EditValue->setText(QStringLiteral("1.5"));
    EXPECT_EQ(FForm->EditResult->text(), QStringLiteral("0.932056788356001"));
    // A change of unit converts the value already typed: 1.5 km becomes 1500 m.
    FForm->ComboBoxTo->setCurrentIndex(UnitIndex(Distance, u"Meters"));
    EXPECT_EQ(FForm->EditResult->text(), QStringLiteral("1500"));
    FForm->ComboBoxType->setCurrentIndex(Numeral);
    EXPECT_EQ(FForm->EditValue->text(), QString());
    EXPECT_EQ(FForm->EditResult->text(), QString());
    EXPECT_EQ(FForm->ComboBoxFrom->currentIndex(), -1);
    EXPECT_EQ(FForm->ComboBoxTo->currentIndex(), -1);
    // The three numeral systems are binary, decimal and hexadecimal.
    EXPECT_EQ(FForm->ComboBoxFrom->count(), 3);
    Select(Numeral, u"Binary", u"Hexadecimal");
    FForm->EditValue->setText(QStringLiteral("102"));
    EXPECT_EQ(FForm->EditResult->text(), QString());
    // Only asks that the message was shown, not how many times.
    EXPECT_TRUE(FMessages.contains(QStringLiteral("This is not binary number")));
}

TEST_F(ConvertWindow, KeepsItsStateInTheSettingsUnlessMaximisedOrWithoutSettingsFile)
{
    FForm->Open();
    Select(Speed, u"KilometerPerHour", u"MeterPerSecond");
    FForm->EditValue->setText(QStringLiteral("100"));
    FForm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The rest of the test opens a second window, so the first must really be destroyed and not
    // just hidden.
    ASSERT_TRUE(FForm.isNull());
    TIniFile ini(GetSettingsFileName(2));
    const QString section = QStringLiteral("ConvertPosition");
    // The default of -1 is no valid index, so a missing key cannot pass as a stored one.
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("TypeItemIndex"), -1), Speed);
    // The units are stored as positions in the Speed table, 3 for KilometerPerHour and 6 for
    // MeterPerSecond. Inserting a unit before them would change the meaning of settings already
    // saved.
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("FromItemIndex"), -1), 3);
    EXPECT_EQ(ini.ReadInteger(section, QStringLiteral("ToItemIndex"), -1), 6);
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Value"), QString()), QStringLiteral("100"));
    EXPECT_EQ(ini.ReadString(section, QStringLiteral("Result"), QString()),
              QStringLiteral("27.7777777777778"));

    // Restored at the next opening; closed maximised, the keys stay as they were.
    FForm = ConvertForm();
    // The new window starts with its own locale again, so it is set before Open() restores the
    // value.
    FForm->FLocale = QLocale::c();
    FForm->Open();
    EXPECT_EQ(FForm->ComboBoxType->currentIndex(), Speed);
    EXPECT_EQ(FForm->ComboBoxTo->currentIndex(), 6);
    EXPECT_EQ(FForm->EditResult->text(), QStringLiteral("27.7777777777778"));
    const QString before = Ini();
    // A different value makes the check meaningful: if closing wrote the settings, the file would
    // hold 200 instead of 100.
    FForm->EditValue->setText(QStringLiteral("200"));
    FForm->setWindowState(Qt::WindowMaximized);
    FForm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Ini(), before);

    // "-noini": nothing is written.
    QFile::remove(GetSettingsFileName(2));
    // The old file is removed first, so finding one at the end would mean that this window wrote
    // it. TearDown switches the settings on again for later tests.
    AppParams.UseIni = false;
    FForm = ConvertForm();
    FForm->Open();
    Select(Mass, u"Pounds", u"Grams");
    FForm->EditValue->setText(QStringLiteral("1"));
    // A pound is exactly 453.59237 g, which fits within the 15 digits.
    EXPECT_EQ(FForm->EditResult->text(), QStringLiteral("453.59237"));
    FForm->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(QFile::exists(GetSettingsFileName(2)));
}

} // namespace
