#pragma once
// The stored forms of the main window's own settings sections: the item lists, the external-tool
// record, the skin and magnifier keys and the name of the placement section of a monitor set.

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class TIniFile;
struct TExecuteFileLine;

class TsSkinManager;

namespace mainsettings {

// The separator between the fields of a stored tool and between a highlighter and its keywords.
inline constexpr char16_t FieldSeparator[] = u"@#/%&";

// One monitor as the placement section names it.
struct TMonitorInfo
{
    int PixelsPerInch = 96;
    bool Primary = false;
    QRect Geometry;
};

// "0=96DPI(True,0,0,1920,1080):1=144DPI(False,1920,0,2560,1440)" for the monitors in their order.
QString MonitorSetSection(const QList<TMonitorInfo> &AMonitors);

// A tool as one value: file name, working folder, parameters, shortcut, caption, show output and
// save active file ("-1" or "0"), joined by the separator.
QString ExecuteItemValue(const TExecuteFileLine &ALine);
// The reverse: a missing field is empty, a boolean reads true for a non-zero number or "True".
TExecuteFileLine ExecuteItemFromValue(const QString &AValue);

// Whether an entry can stand in a list section: not empty, and no line break in it (a line break
// would split the line and could start a section of its own).
bool StorableListEntry(const QString &AEntry);
// The values of a list section in file order; the keys do not count.
QStringList ReadListSection(TIniFile &AIniFile, const QString &ASection);
// Erases the section and writes entry i under key i, leaving out the entries that cannot stand there;
// an empty list leaves the section's header.
void WriteListSection(TIniFile &AIniFile, const QString &ASection, const QStringList &AEntries);

// The items of the command-prompt and PowerShell menus of a settings file without those sections.
QStringList DefaultCommandPromptItems();
QStringList DefaultPowerShellItems();

// The skin keys of the "Options" section: no skin engine draws here, so they are kept as read and
// written back.
struct TSkinSettings
{
    QString SelectedSkin = QStringLiteral("Windows 11 dark");
    int HueOffset = 0;
    int Saturation = 0;
    int Brightness = 0;
    bool BlendOnMoving = false;
    bool ExtendedBorders = false;
    int ExtendedBordersMode = 0;
    bool AllowAeroBluring = false;
    bool AllowGlowing = false;
    bool AllowOuterEffects = false;
    int ArrowStyle = 0; // the stored number
    bool OptimizingPriority = false;
    int FontMode = 0;
    QString Font;
};

void ReadSkinSettings(TIniFile &AIniFile, TSkinSettings &ASkin, int AWindowPixelsPerInch);
void WriteSkinSettings(TIniFile &AIniFile, const TSkinSettings &ASkin);
// The skin keys into the window's skin manager (in one update), and the manager's state back.
void SkinSettingsToManager(const TSkinSettings &ASkin, TsSkinManager &AManager);
void SkinSettingsFromManager(TSkinSettings &ASkin, const TsSkinManager &AManager);

// A size at APixelsPerInch converted to 96 pixels per inch, and back.
int SizeTo96(int ASize, int APixelsPerInch);
int SizeFrom96(int ASize, int APixelsPerInch);

} // namespace mainsettings
