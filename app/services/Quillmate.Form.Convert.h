#pragma once
// The unit converter: a small modeless window that converts the typed value between two units of one
// kind while the user types. Six kinds are measurement families with one base unit each (a factor per
// unit, temperatures and Julian dates by formula); numeral systems and speeds convert by tables of
// their own.

#include "app/framework/Vimbrel.Types.h"

#include <QLocale>
#include <QString>

class QAction;
class QCloseEvent;
class QComboBox;
class QLineEdit;

// The kinds, in the order of the kind list.
enum class TConvertKind { Distance, Area, Volume, Mass, NumeralSystem, Speed, Temperature, Time };
inline constexpr int ConvertKindCount = 8;

// One unit of a list: its description key (also the key of its language text) and, for a family,
// the value of one unit in the family's base unit (0 for a unit converted by formula).
struct TConvertUnit
{
    const char16_t *Key;
    double Factor;
};

// The kind's description key ("Distance" ... "Time").
QString ConvertKindKey(int AKind);
// The kind's units in list order; ACount receives their number (0 for a kind out of range).
const TConvertUnit *ConvertUnits(int AKind, int &ACount);

// Value of AUnit of a family (not NumeralSystem or Speed) in the family's base unit, and back.
double ConvertToBase(int AKind, int AUnit, double AValue);
double ConvertFromBase(int AKind, int AUnit, double AValue);

// The general number format of the result: at most 15 significant digits, fixed notation for decimal
// exponents -5 to 14, else scientific ("1E-7", "2.5E20"), with ALocale's decimal separator.
QString FormatConvertFloat(double AValue, const QLocale &ALocale);
// A floating-point value as the user types it (ALocale's decimal separator, no group separators, an
// optional exponent); false for anything else, also for a value out of the double range.
bool ParseConvertFloat(const QString &AText, const QLocale &ALocale, double &AValue);

// One conversion as the window runs it: AValue from unit AFrom to unit ATo of kind AKind. Empty when
// a selection is missing or the value is empty, or when a numeral text was refused with an error
// message; "###" when the value cannot be converted.
QString ConvertValueText(int AKind, int AFrom, int ATo, const QString &AValue, const QLocale &ALocale);

class TConvertForm : public TMyForm
{
    Q_OBJECT

public:
    explicit TConvertForm(QWidget *AOwner = nullptr);
    ~TConvertForm() override;

    // Fills the kind list, restores the settings and shows the window.
    void Open();

    void ActionConvertExecute();
    void ComboBoxTypeChange();

    QLineEdit *EditValue = nullptr;
    QLineEdit *EditResult = nullptr;
    QComboBox *ComboBoxType = nullptr;
    QComboBox *ComboBoxFrom = nullptr;
    QComboBox *ComboBoxTo = nullptr;
    QAction *ActionConvert = nullptr;

    // The locale numbers are read and written with; the system's unless a test sets another.
    QLocale FLocale = QLocale::system();

    // Esc and the other ways a dialog is dismissed close the window as its close button does.
    void reject() override { close(); }

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void FillTypes();
    void FillUnitLists();
    void FillUnits(QComboBox *AComboBox);
    void ReadIniFile();
    void WriteIniFile();
};

// The one converter window, made on first use (owner: the main window) and translated at every call.
TConvertForm *ConvertForm();
