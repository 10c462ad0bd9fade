// The main window's own sections of the settings file: the item lists, the skin and magnifier keys,
// the window placement of each monitor set, the pane and column sizes, and the one-time carry-over
// of the settings of the former AI chat.

#include "app/mainwindow/Quillmate.Form.Main.IniSettings.h"
#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/options/Quillmate.Frame.Options.Skin.Styles.h"
#include "platform/Skins.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mainsettings {

// Carries the main window's state between its widgets, the options container, the skin manager and
// an INI file. The free functions convert single values, lists and sizes to and from their stored
// form; the form's methods pick the section or widget and call them. ReadIniSettings has to run
// before ReadWindowPlacement and RestoreColumnWidths, which take the output side and the column
// layout from the options it fills. WriteIniSettings is the counterpart, so keys and units must
// match on both sides. With AppParams.UseIni off, the readers fall back on fixed or computed
// values and nothing is written.
QString MonitorSetSection(const QList<TMonitorInfo> &AMonitors)
{
    QStringList parts;
    for (qsizetype i = 0; i < AMonitors.size(); ++i) {
        const TMonitorInfo &monitor = AMonitors[i];
        // One 1920 x 1080 primary monitor at 96 DPI gives "0=96DPI(True,0,0,1920,1080)"; further
        // monitors follow after a colon. Order, resolution, position and DPI all enter the name,
        // so a change in any of them leads to a different section with its own placement.
        parts << QStringLiteral("%1=%2DPI(%3,%4,%5,%6,%7)")
                     .arg(i)
                     .arg(monitor.PixelsPerInch)
                     .arg(monitor.Primary ? QStringLiteral("True") : QStringLiteral("False"))
                     .arg(monitor.Geometry.left())
                     .arg(monitor.Geometry.top())
                     .arg(monitor.Geometry.width())
                     .arg(monitor.Geometry.height());
    }
    return parts.join(QLatin1Char(':'));
}

namespace {

// Cuts the first field off ARest and returns it, so successive calls walk through the fields from
// left to right. Without a separator the whole rest is the field and ARest becomes empty; calls
// after that return empty strings, which lets a value with too few fields be read without a
// special case.
QString SplitField(QString &ARest)
{
    const QString separator = QString::fromUtf16(FieldSeparator);
    const qsizetype at = ARest.indexOf(separator);
    if (at < 0)
        return std::exchange(ARest, QString());
    const QString field = ARest.left(at);
    ARest = ARest.mid(at + separator.size());
    return field;
}

// Accepts both a number and a word: "-1" and "1" are true, "0" is false, and "true" counts in any
// letter case. Empty or other text is false.
bool StoredBoolean(const QString &AText)
{
    bool ok = false;
    const qlonglong number = AText.trimmed().toLongLong(&ok);
    if (ok)
        return number != 0;
    return AText.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

// The order of the seven fields is the stored format and has to match the reading order in
// ExecuteItemFromValue. Booleans are written as -1 and 0, which StoredBoolean reads back as
// numbers.
QString ExecuteItemValue(const TExecuteFileLine &ALine)
{
    const TExecuteItem &item = ALine.Item;
    return QStringList{item.Filename,
                       item.WorkingDirectory,
                       item.Parameters,
                       item.Shortcut,
                       ALine.Name,
                       item.ShowOutput ? QStringLiteral("-1") : QStringLiteral("0"),
                       item.SaveActiveFile ? QStringLiteral("-1") : QStringLiteral("0")}
        .join(QString::fromUtf16(FieldSeparator));
}

// Each SplitField call shortens rest, so these statements cannot be reordered without assigning
// fields to the wrong members. A value with only two fields still gives a line: the remaining
// texts are empty and both switches false.
TExecuteFileLine ExecuteItemFromValue(const QString &AValue)
{
    TExecuteFileLine line;
    QString rest = AValue;
    line.Item.Filename = SplitField(rest);
    line.Item.WorkingDirectory = SplitField(rest);
    line.Item.Parameters = SplitField(rest);
    line.Item.Shortcut = SplitField(rest);
    line.Name = SplitField(rest);
    line.Item.ShowOutput = StoredBoolean(SplitField(rest));
    // The last field is the whole remaining text.
    line.Item.SaveActiveFile = StoredBoolean(rest);
    return line;
}

// An entry takes one line of the file, so a line break inside it would spill into a line of its
// own and be read back as something else. Empty entries are not stored either.
bool StorableListEntry(const QString &AEntry)
{
    return !AEntry.isEmpty() && !AEntry.contains(QLatin1Char('\r')) && !AEntry.contains(QLatin1Char('\n'));
}

// Keys are ignored and the entries come in the order of the lines. Only the first equals sign
// divides, so "3=a=b" yields "a=b". A line without one yields an empty entry rather than being
// skipped.
QStringList ReadListSection(TIniFile &AIniFile, const QString &ASection)
{
    QStringList lines;
    AIniFile.ReadSectionValues(ASection, lines);
    QStringList values;
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(QLatin1Char('='));
        values << (at < 0 ? QString() : line.mid(at + 1));
    }
    return values;
}

void WriteListSection(TIniFile &AIniFile, const QString &ASection, const QStringList &AEntries)
{
    // The old section goes first, because the writes below only replace keys of the same number:
    // when a list shrinks from five entries to three, the keys 3 and 4 would otherwise survive and
    // return at the next read.
    AIniFile.EraseSection(ASection);
    // A list the user emptied keeps its header, so that it does not come back as the defaults.
    AIniFile.AppendSection(ASection);
    // The key is the position in AEntries, so a skipped entry leaves a gap: "a", "", "b" are
    // stored as 0=a and 2=b. ReadListSection does not look at the keys, so the gap does no harm.
    for (qsizetype i = 0; i < AEntries.size(); ++i)
        if (StorableListEntry(AEntries[i]))
            AIniFile.WriteString(ASection, QString::number(i), AEntries[i]);
}

// Used by ReadIniSettings when the file has no CommandPromptItems section at all; a section with a
// header and no lines counts as a list of its own and stays empty.
QStringList DefaultCommandPromptItems()
{
    return {QStringLiteral("df -h"),
            QStringLiteral("dmesg (admin)"),
            QStringLiteral("free -h"),
            QStringLiteral("ip address"),
            QStringLiteral("journalctl -p err -b (admin)"),
            QStringLiteral("lsblk"),
            QStringLiteral("ps aux"),
            QStringLiteral("ss -tuln"),
            QStringLiteral("uname -a"),
            QStringLiteral("grep -i \"model name\" /proc/cpuinfo")};
}

QStringList DefaultPowerShellItems()
{
    return {QStringLiteral("Get-Process"),
            QStringLiteral("Get-EventLog -LogName System -Newest 30"),
            QStringLiteral("Get-NetIPAddress"),
            QStringLiteral("Get-Service"),
            QStringLiteral("Get-WmiObject -Class Win32_BIOS | Select-Object Version, Manufacturer, SMBIOSBIOSVersion"),
            QStringLiteral("Get-WmiObject -Class Win32_OperatingSystem")};
}

namespace {
// The same section name as MainOptionsSection further down, so the skin keys share one key space
// with the window's other options and must not reuse a name from there.
const QString SkinOptionsSection = QStringLiteral("Options");
}

// Fills every member from its key or, where the key is missing, from the default given here. The
// window's pixels per inch serve only to choose the default border mode; no value is scaled.
void ReadSkinSettings(TIniFile &AIniFile, TSkinSettings &ASkin, int AWindowPixelsPerInch)
{
    const QString &s = SkinOptionsSection;
    ASkin.SelectedSkin = AIniFile.ReadString(s, QStringLiteral("SelectedSkin"), QStringLiteral("Windows 11 dark"));
    ASkin.HueOffset = AIniFile.ReadInteger(s, QStringLiteral("SkinHueOffset"), 0);
    ASkin.Saturation = AIniFile.ReadInteger(s, QStringLiteral("SkinSaturation"), 0);
    ASkin.Brightness = AIniFile.ReadInteger(s, QStringLiteral("SkinBrightness"), 0);
    ASkin.BlendOnMoving = AIniFile.ReadBoolean(s, QStringLiteral("SkinBlendOnMoving"), false);
    ASkin.ExtendedBorders = AIniFile.ReadBoolean(s, QStringLiteral("SkinExtendedBorders"), false);
    // Mode 0 becomes ebmFull in SkinSettingsToManager and any other number ebmShadow. With no
    // stored key, a window at 96 pixels per inch starts with 0 and one at 144 with 1.
    ASkin.ExtendedBordersMode =
        AIniFile.ReadInteger(s, QStringLiteral("SkinExtendedBordersMode"), AWindowPixelsPerInch == 96 ? 0 : 1);
    ASkin.AllowAeroBluring = AIniFile.ReadBoolean(s, QStringLiteral("SkinAllowAeroBluring"), false);
    ASkin.AllowGlowing = AIniFile.ReadBoolean(s, QStringLiteral("SkinAllowGlowing"), false);
    ASkin.AllowOuterEffects = AIniFile.ReadBoolean(s, QStringLiteral("SkinAllowOuterEffects"), false);
    // Through the skin's own style and back: a number that names no style is stored as 0 again.
    ASkin.ArrowStyle = ArrowStyleToInteger(IntegerToArrowStyle(AIniFile.ReadInteger(s, QStringLiteral("ArrowStyle"), 0)));
    ASkin.OptimizingPriority = AIniFile.ReadInteger(s, QStringLiteral("OptimizingPriority"), 0) != 0;
    // The number is taken unchecked; SkinSettingsToManager treats anything other than 1 and 2 as
    // the default font mode.
    ASkin.FontMode = AIniFile.ReadInteger(s, QStringLiteral("SkinFontMode"), 0);
    ASkin.Font = AIniFile.ReadString(s, QStringLiteral("SkinFont"), QString());
}

// Hands the whole record to the manager between BeginUpdate and EndUpdate, so a new setting
// belongs inside that pair. It also needs its counterpart in SkinSettingsFromManager, or the next
// write stores a stale value.
void SkinSettingsToManager(const TSkinSettings &ASkin, TsSkinManager &AManager)
{
    AManager.BeginUpdate();
    AManager.SetSkinName(ASkin.SelectedSkin);
    AManager.SetHueOffset(ASkin.HueOffset);
    AManager.SetSaturation(ASkin.Saturation);
    AManager.SetBrightness(ASkin.Brightness);
    AManager.SetBlendOnMoving(ASkin.BlendOnMoving);
    AManager.SetExtendedBorders(ASkin.ExtendedBorders);
    AManager.SetExtBordersMode(ASkin.ExtendedBordersMode == 0 ? TacExtBordersMode::ebmFull
                                                              : TacExtBordersMode::ebmShadow);
    AManager.SetAllowAeroBluring(ASkin.AllowAeroBluring);
    AManager.SetAllowGlowing(ASkin.AllowGlowing);
    AManager.SetAllowOuterEffects(ASkin.AllowOuterEffects);
    // The record holds a number and the manager a style; ItemArrowStyle translates here, and
    // ArrowStyleItem translates back in SkinSettingsFromManager.
    AManager.SetArrowStyle(TOptionsSkinStylesFrame::ItemArrowStyle(ASkin.ArrowStyle));
    AManager.SetOptimizingPriority(ASkin.OptimizingPriority ? TacOptimizingPriority::opMemory
                                                            : TacOptimizingPriority::opSpeed);
    AManager.SetFontMode(ASkin.FontMode == 1   ? TacFontMode::fmFromSkin
                         : ASkin.FontMode == 2 ? TacFontMode::fmCustom
                                               : TacFontMode::fmDefault);
    AManager.SetMainFont(ASkin.Font);
    AManager.EndUpdate(false);
}

// Takes the manager's present state into the record. WriteIniSettings calls it right before
// storing, so that changes made directly at the manager reach the file too.
void SkinSettingsFromManager(TSkinSettings &ASkin, const TsSkinManager &AManager)
{
    ASkin.SelectedSkin = AManager.SkinName();
    ASkin.HueOffset = AManager.HueOffset();
    ASkin.Saturation = AManager.Saturation();
    ASkin.Brightness = AManager.Brightness();
    ASkin.BlendOnMoving = AManager.BlendOnMoving();
    ASkin.ExtendedBorders = AManager.ExtendedBorders();
    // Two modes fold into 0 and 1 here, so a stored 5 that was applied as ebmShadow comes back as
    // 1.
    ASkin.ExtendedBordersMode = AManager.ExtBordersMode() == TacExtBordersMode::ebmFull ? 0 : 1;
    ASkin.AllowAeroBluring = AManager.AllowAeroBluring();
    ASkin.AllowGlowing = AManager.AllowGlowing();
    ASkin.AllowOuterEffects = AManager.AllowOuterEffects();
    ASkin.ArrowStyle = TOptionsSkinStylesFrame::ArrowStyleItem(AManager.ArrowStyle());
    ASkin.OptimizingPriority = AManager.OptimizingPriority() == TacOptimizingPriority::opMemory;
    // The cast relies on the enumerators having the numbers SkinSettingsToManager tests for: 1 for
    // fmFromSkin and 2 for fmCustom. Reordering the enumeration would change the meaning of files
    // already stored.
    ASkin.FontMode = int(AManager.FontMode());
    ASkin.Font = AManager.MainFont();
}

// Every key here has to be spelled as in ReadSkinSettings; a mismatch raises no error, the setting
// would just return to its default at the next start.
void WriteSkinSettings(TIniFile &AIniFile, const TSkinSettings &ASkin)
{
    const QString &s = SkinOptionsSection;
    AIniFile.WriteString(s, QStringLiteral("SelectedSkin"), ASkin.SelectedSkin);
    AIniFile.WriteInteger(s, QStringLiteral("SkinHueOffset"), ASkin.HueOffset);
    AIniFile.WriteInteger(s, QStringLiteral("SkinSaturation"), ASkin.Saturation);
    AIniFile.WriteInteger(s, QStringLiteral("SkinBrightness"), ASkin.Brightness);
    AIniFile.WriteBoolean(s, QStringLiteral("SkinBlendOnMoving"), ASkin.BlendOnMoving);
    AIniFile.WriteBoolean(s, QStringLiteral("SkinExtendedBorders"), ASkin.ExtendedBorders);
    AIniFile.WriteInteger(s, QStringLiteral("SkinExtendedBordersMode"), ASkin.ExtendedBordersMode);
    AIniFile.WriteBoolean(s, QStringLiteral("SkinAllowAeroBluring"), ASkin.AllowAeroBluring);
    AIniFile.WriteBoolean(s, QStringLiteral("SkinAllowGlowing"), ASkin.AllowGlowing);
    AIniFile.WriteBoolean(s, QStringLiteral("SkinAllowOuterEffects"), ASkin.AllowOuterEffects);
    AIniFile.WriteInteger(s, QStringLiteral("ArrowStyle"), ASkin.ArrowStyle);
    AIniFile.WriteInteger(s, QStringLiteral("OptimizingPriority"), ASkin.OptimizingPriority ? 1 : 0);
    AIniFile.WriteInteger(s, QStringLiteral("SkinFontMode"), ASkin.FontMode);
    AIniFile.WriteString(s, QStringLiteral("SkinFont"), ASkin.Font);
}

// Converts a size in window pixels to its size at 96 pixels per inch, so that a stored pane keeps
// its apparent size on a monitor of another scale: 300 at 144 is stored as 200. A resolution of
// zero or less leaves the size as it is.
int SizeTo96(int ASize, int APixelsPerInch)
{
    return APixelsPerInch > 0 ? int(std::lround(ASize * 96.0 / APixelsPerInch)) : ASize;
}

// Reverses SizeTo96, with rounding on both ways, so a size can shift by a pixel: at 144, 100 is
// stored as 67 and comes back as 101, which then stays stable. Halves round away from zero, so 323
// becomes 485.
int SizeFrom96(int ASize, int APixelsPerInch)
{
    return int(std::lround(ASize * APixelsPerInch / 96.0));
}

} // namespace mainsettings

using namespace mainsettings;

namespace {

const QString MainOptionsSection = QStringLiteral("Options");

// The sizes a pane may take from a hand-edited file: a non-number or a size below this gives the
// default instead of an invisible pane.
constexpr int MinimumStoredPaneSize = 8;

// The limit is tested on the stored number, before any scaling by the caller: 7 gives ADefault, 8
// is kept. ADefault itself is not tested, and there is no upper limit.
int StoredPaneSize(TIniFile &AIniFile, const QString &AKey, int ADefault)
{
    const int value = AIniFile.ReadInteger(MainOptionsSection, AKey, ADefault);
    return value < MinimumStoredPaneSize ? ADefault : value;
}

} // namespace

// OnGetMonitors, when set, replaces the screens Qt reports, and everything built on this list
// follows it: the section name and the default rectangle. The order of the list matters, since
// MonitorSetSection numbers the monitors by it.
QList<TMonitorInfo> TMainForm::Monitors() const
{
    if (OnGetMonitors)
        return OnGetMonitors();
    QList<TMonitorInfo> monitors;
    QScreen *primary = QGuiApplication::primaryScreen();
    for (QScreen *screen : QGuiApplication::screens())
        monitors.append({int(std::lround(screen->logicalDotsPerInch())), screen == primary, screen->geometry()});
    return monitors;
}

// Worked out afresh on each call, so after a monitor is plugged in or removed the next read or
// write goes to the section of the new set.
QString TMainForm::GetMonitorSetSection() const
{
    return MonitorSetSection(Monitors());
}

// A length of 96 scaled for this window equals its pixels per inch: at a scale of 150 % the result
// is 144.
int TMainForm::WindowPixelsPerInch() const
{
    return TOptionsContainer::ScaleInt(96, this);
}

QRect TMainForm::DefaultWindowRect() const
{
    // 80 % of the primary monitor, centred on it.
    const QList<TMonitorInfo> monitors = Monitors();
    // The first monitor stands in when none is marked as primary, and a fixed rectangle when the
    // list is empty, so the result always has a usable size.
    QRect screen = monitors.isEmpty() ? QRect(0, 0, 1199, 748) : monitors.first().Geometry;
    for (const TMonitorInfo &monitor : monitors)
        if (monitor.Primary) {
            screen = monitor.Geometry;
            break;
        }
    const int height = int(std::lround(screen.height() * 0.8));
    const int width = int(std::lround(screen.width() * 0.8));
    // On a 1920 x 1080 monitor at the origin the size is 1536 x 864 and the corner lies at 192,
    // 108. Adding the monitor's own left and top keeps the window on it when it does not start at
    // the origin.
    return QRect(screen.left() + (screen.width() - width) / 2, screen.top() + (screen.height() - height) / 2,
                 width, height);
}

// Loads the options, the lists, the skin and the magnifier, then ticks the menu actions to match.
// The window's position and the pane sizes are left to ReadWindowPlacement and
// RestoreColumnWidths.
void TMainForm::ReadIniSettings()
{
    TOptionsContainer *options = OptionsContainer();
    if (!AppParams.UseIni) {
        // The declared defaults; the lists start empty, without the default items.
        options->NoIni();
        options->ExecuteFileStrings().clear();
        options->CommandPromptStrings().clear();
        options->PowerShellStrings().clear();
        options->ReopenFileStrings().clear();
        options->FavouriteFileStrings().clear();
        options->MacroReopenFileStrings().clear();
        FSkinSettings = TSkinSettings();
        // Set after the reset on the line before, which would wipe it out. This start uses 10,
        // whereas a settings file without the key gives 0.
        FSkinSettings.Saturation = 10;
        FSkinKeys.clear();
        if (TsSkinManager *skins = SkinManager())
            SkinSettingsToManager(FSkinSettings, *skins);
        if (PanelStatusBar)
            PanelStatusBar->setVisible(true);
        SetDirectoryPaneShown(false);
        options->SetShowEncodingSelection(true);
        options->SetShowHighlighterSelection(true);
        options->SetShowHighlighterColorSelection(true);
        // The same values a settings file without magnifier keys would give: default border,
        // twofold scaling and the lens.
        FMagnifierBorderStyle = 0;
        FMagnifierScaling = 2;
        FMagnifierStyle = 1;
        TickIniSettingActions();
        return;
    }

    // Comes first because the steps below already ask the options for the status bar and the skin
    // animation.
    options->ReadIniFile();
    {
        // The block ends this object's life before MigrateOldAIChatSettings opens the same file
        // with an object of its own.
        TIniFile ini(GetSettingsFileName(2));
        SQLFormatterOptionsContainer().ReadIniFile(ini);

        // The loop below appends, so without clearing, a second read in the same run would list
        // every tool twice.
        options->ExecuteFileStrings().clear();
        for (const QString &value : ReadListSection(ini, QStringLiteral("ExecuteFileItems")))
            options->ExecuteFileStrings().append(ExecuteItemFromValue(value));
        // ReadListSection returns an empty list both for a missing section and for one that is
        // only a header, so the two have to be told apart by SectionExists. The reopen and
        // favourite lists below have no defaults and need no such test.
        options->CommandPromptStrings() = ini.SectionExists(QStringLiteral("CommandPromptItems"))
                                              ? ReadListSection(ini, QStringLiteral("CommandPromptItems"))
                                              : DefaultCommandPromptItems();
        options->PowerShellStrings() = ini.SectionExists(QStringLiteral("PowerShellItems"))
                                           ? ReadListSection(ini, QStringLiteral("PowerShellItems"))
                                           : DefaultPowerShellItems();
        options->ReopenFileStrings() = ReadListSection(ini, QStringLiteral("FileReopenFiles"));
        options->MacroReopenFileStrings() = ReadListSection(ini, QStringLiteral("MacroFileReopenFiles"));
        options->FavouriteFileStrings() = ReadListSection(ini, QStringLiteral("FileFavouriteFiles"));

        if (PanelStatusBar)
            PanelStatusBar->setVisible(options->StatusBarVisible());
        SetDirectoryPaneShown(ini.ReadBoolean(MainOptionsSection, QStringLiteral("ShowDirectory"), false));

        // The skin: its key list, then its keys of "Options".
        FSkinKeys.clear();
        QStringList keyLines;
        ini.ReadSectionValues(QStringLiteral("SkinKeys"), keyLines);
        // Without an equals sign indexOf gives -1 and mid starts at 0, so the whole line is kept
        // as the key; ReadListSection would give an empty entry for such a line.
        for (const QString &line : keyLines)
            FSkinKeys << line.mid(line.indexOf(QLatin1Char('=')) + 1);
        // The record has to be filled before it goes to the manager. If there is no manager, it
        // still keeps the values, and WriteIniSettings stores them unchanged.
        ReadSkinSettings(ini, FSkinSettings, WindowPixelsPerInch());
        if (TsSkinManager *skins = SkinManager())
            SkinSettingsToManager(FSkinSettings, *skins);
        SetSkinAnimations(options->SkinAllowAnimation());

        FMagnifierBorderStyle = ini.ReadInteger(MainOptionsSection, QStringLiteral("MagnifierBorderStyle"), 0);
        FMagnifierScaling = ini.ReadInteger(MainOptionsSection, QStringLiteral("MagnifierScaling"), 2);
        FMagnifierStyle = ini.ReadInteger(MainOptionsSection, QStringLiteral("MagnifierStyle"), 1);
    }
    TickIniSettingActions();
    MigrateOldAIChatSettings();
}

// The pane and its splitter change together, as a splitter left alone would show a handle with
// nothing to resize. Either may not exist yet and is then passed over.
void TMainForm::SetDirectoryPaneShown(bool AShown)
{
    if (FPageControlDirectory)
        FPageControlDirectory->setVisible(AShown);
    if (FSplitterDirectory)
        FSplitterDirectory->setVisible(AShown);
}

// Brings the checkable actions in line with the options and the magnifier fields, so it has to run
// after both are set. It changes no setting itself.
void TMainForm::TickIniSettingActions()
{
    const TOptionsContainer *options = OptionsContainer();
    const auto tick = [this](const char *AName, bool AChecked) {
        // An action that is not found is skipped. setChecked emits toggled on a change but not
        // triggered, so handlers connected to triggered do not run from here.
        if (QAction *action = Action(QString::fromLatin1(AName)))
            action->setChecked(AChecked);
    };
    tick("ActionViewWordWrap", options->WordWrapActive());
    tick("ActionViewLineNumbers", options->LineNumbersEnabled());
    tick("ActionViewSpecialChars", options->SpecialCharsVisible());
    tick("ActionViewSelectionMode", options->SelectionModeEnabled());
    tick("ActionViewSkinSelector", options->SkinSelectorVisible());
    // These three are ticked here only for a start without a settings file, matching the
    // selections ReadIniSettings switched on; otherwise this method leaves their ticks alone.
    if (!AppParams.UseIni) {
        tick("ActionViewEncodingSelection", true);
        tick("ActionViewHighlighterSelection", true);
        tick("ActionViewEditorThemeSelection", true);
    }
    // Each group compares one field with the number of each choice, so at most one comparison
    // holds. A number from the file that fits no choice, such as a scaling of 3, asks for no tick
    // in its group.
    tick("ActionToolsMagnifierBorderStyleDefault", FMagnifierBorderStyle == 0);
    tick("ActionToolsMagnifierBorderStyleFlat", FMagnifierBorderStyle == 1);
    tick("ActionToolsMagnifierBorderStyleNone", FMagnifierBorderStyle == 2);
    tick("ActionToolsMagnifierScaling2x", FMagnifierScaling == 2);
    tick("ActionToolsMagnifierScaling4x", FMagnifierScaling == 4);
    tick("ActionToolsMagnifierScaling8x", FMagnifierScaling == 8);
    tick("ActionToolsMagnifierScaling16x", FMagnifierScaling == 16);
    tick("ActionToolsMagnifierStyleLens", FMagnifierStyle == 1);
    tick("ActionToolsMagnifierStyleRectangle", FMagnifierStyle == 0);
}

// Runs at the end of each read with a settings file. The former API key serves as the mark that a
// carry-over is due: once it is gone, only the file rename is still tried. It has to follow
// options->ReadIniFile, which could otherwise overwrite the values set here.
void TMainForm::MigrateOldAIChatSettings()
{
    // A failing carry-over must not keep the window from starting; what was read before stays.
    try {
        // QFile::rename does not overwrite an existing target, so if both files exist, both stay
        // as they are. The result is not examined, and the settings below are carried over either
        // way.
        const QString former = GetSettingsFileName(1);
        const QString current = GetSettingsFileName(0);
        // An archive under the current name is never replaced by the former one.
        if (QFile::exists(former))
            QFile::rename(former, current);

        TOptionsContainer *options = OptionsContainer();
        TIniFile ini(GetSettingsFileName(2));
        const QString &s = MainOptionsSection;
        const QString oldKey = ini.ReadString(s, QStringLiteral("ChatGPTProjectAPIKey"), QString());
        // Without a former API key the method stops here, and the other former keys are neither
        // read nor deleted.
        if (oldKey.isEmpty())
            return;
        // The key moves at once in its protected form, and the old key goes only once its successor
        // stands in the file: a program that ends before the next write loses nothing.
        options->SetAIChatAPIKeyOpenAI(oldKey);
        const QString stored = TOptionsContainer::ProtectSecret
                                   ? TOptionsContainer::ProtectSecret(QStringLiteral("AIChatAPIKeyOpenAI"), oldKey)
                                   : QString();
        // With no ProtectSecret set, or with an empty result from it, the file stays untouched.
        // The options hold the key for this run, and the next read tries again because the former
        // key is still there.
        if (stored.isEmpty())
            return;
        ini.WriteString(s, QStringLiteral("AIChatAPIKeyOpenAI"), stored);
        ini.DeleteKey(s, QStringLiteral("ChatGPTProjectAPIKey"));

        // Reads the former key, passes the value to the options through the given setter, writes
        // it under the new name and only then deletes the old one. A missing former key still
        // writes ADefault under the new name, so file and options agree afterwards.
        const auto moveBoolean = [&](const char *AOld, const char *ANew, bool ADefault, void (TOptionsContainer::*ASet)(bool)) {
            const bool value = ini.ReadBoolean(s, QString::fromLatin1(AOld), ADefault);
            (options->*ASet)(value);
            ini.WriteBoolean(s, QString::fromLatin1(ANew), value);
            ini.DeleteKey(s, QString::fromLatin1(AOld));
        };
        // The same steps for numbers: with no former connection timeout, for example, 60000 is set
        // in the options and written to the file.
        const auto moveInteger = [&](const char *AOld, const char *ANew, int ADefault, void (TOptionsContainer::*ASet)(int)) {
            const int value = ini.ReadInteger(s, QString::fromLatin1(AOld), ADefault);
            (options->*ASet)(value);
            ini.WriteInteger(s, QString::fromLatin1(ANew), value);
            ini.DeleteKey(s, QString::fromLatin1(AOld));
        };
        moveBoolean("ChatGPTSaveConversations", "AIChatSaveConversations", false,
                    &TOptionsContainer::SetAIChatSaveConversations);
        moveBoolean("ChatGPTShowInTab", "AIChatShowInTab", false, &TOptionsContainer::SetAIChatShowInTab);
        moveInteger("ChatGPTConnectionTimeout", "AIChatConnectionTimeout", 60000,
                    &TOptionsContainer::SetAIChatConnectionTimeout);
        moveInteger("ChatGPTResponseTimeout", "AIChatResponseTimeout", 120000,
                    &TOptionsContainer::SetAIChatResponseTimeout);
        moveInteger("ChatGPTSendTimeout", "AIChatSendTimeout", 120000, &TOptionsContainer::SetAIChatSendTimeout);
        // This one is dropped without a successor; its value is not carried into the options.
        ini.DeleteKey(s, QStringLiteral("ChatGPTModel"));
        moveInteger("ChatGPTPresencePenalty", "AIChatPresencePenalty", 0, &TOptionsContainer::SetAIChatPresencePenalty);
        moveInteger("ChatGPTFrequencyPenalty", "AIChatFrequencyPenalty", 0,
                    &TOptionsContainer::SetAIChatFrequencyPenalty);
        moveInteger("ChatGPTTemperature", "AIChatTemperature", 7, &TOptionsContainer::SetAIChatTemperature);
        moveInteger("ChatGPTTopP", "AIChatTopP", 10, &TOptionsContainer::SetAIChatTopP);
        moveInteger("ChatGPTMaxTokensForQuery", "AIChatMaxTokensForQuery", 2048,
                    &TOptionsContainer::SetAIChatMaxTokensForQuery);
        moveInteger("ChatGPTMaxTokensOfModel", "AIChatMaxTokensOfModel", 4096,
                    &TOptionsContainer::SetAIChatMaxTokensOfModel);
    } catch (...) {
    }
}

// Gives the editor columns their stored widths, or equal shares where none is stored. Without
// PanelMiddle or the first column there is nothing to divide, and the method leaves at once.
void TMainForm::RestoreColumnWidths()
{
    if (!PanelMiddle || !FPageControlEditor1)
        return;
    const int layout = OptionsContainer()->Layout();
    const int W = PanelMiddle->width();
    int A = W;
    // Layout 1 has one splitter and layout 2 or higher two; their widths are taken off, as only
    // the rest can go to the columns.
    if (layout >= 1 && FSplitterEditor1)
        A -= FSplitterEditor1->width();
    if (layout >= 2 && FSplitterEditor2)
        A -= FSplitterEditor2->width();
    // At a width of 1000 with two splitters of 5 pixels, A is 990 and each of the three columns
    // gets 330. Integer division may leave a pixel or two over.
    const int share = layout == 0 ? W : layout == 1 ? A / 2 : A / 3;
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        const int ppi = WindowPixelsPerInch();
        const auto width = [&](const char *AKey) {
            // The share is in window pixels while stored widths are at 96 pixels per inch, so it
            // is converted before it serves as the default; the next line scales either one back.
            // The lower bound of 1 keeps a column from getting no width at all.
            const int stored = StoredPaneSize(ini, QString::fromLatin1(AKey), SizeTo96(share, ppi));
            return std::max(1, SizeFrom96(stored, ppi));
        };
        // The last column of the layout fills what is left; the others keep their width.
        const auto apply = [&](TMyPageControl *AColumn, const char *AKey, bool ALast) {
            if (!AColumn)
                return;
            const int w = width(AKey);
            if (ALast)
                AColumn->resize(w, AColumn->height());
            else
                AColumn->setFixedWidth(w);
        };
        // With a single column nothing is divided, so stored widths are not applied.
        if (layout > 0) {
            apply(FPageControlEditor1, "Editor1Width", false);
            // The second column is the last one only in layout 1; in a layout of three it gets a
            // fixed width and the third takes the rest.
            if (FEditor2)
                apply(FPageControlEditor2, "Editor2Width", layout == 1);
            if (FEditor3)
                apply(FPageControlEditor3, "Editor3Width", true);
        }
    }
    // Called with or without a settings file and after the widths are applied; A is the width
    // without the splitters.
    StoreEditorColumnSizeFactors(layout, A);
}

// Places the window from the section of the present monitor set and then sizes the side and output
// panes. The options must be loaded already, since OutputAlign decides whether the output pane
// gets a width or a height.
void TMainForm::ReadWindowPlacement()
{
    const QRect defaults = DefaultWindowRect();
    const int ppi = WindowPixelsPerInch();
    // Sizes at 96 pixels per inch; both branches below scale them to the window before use.
    int directoryWidth = 323, outputHeight = 121, rollOutWidth = 150;
    const bool outputRight = OptionsContainer()->OutputAlign() != 0;
    int outputWidth = 0;
    if (!AppParams.UseIni) {
        // Without a settings file the window keeps its designed size.
        directoryWidth = SizeFrom96(directoryWidth, ppi);
        outputHeight = SizeFrom96(outputHeight, ppi);
        rollOutWidth = SizeFrom96(rollOutWidth, ppi);
        // Taken from the window's present width and thus already in its pixels, so it is not
        // scaled like the three above.
        outputWidth = width() / 3;
    } else {
        TIniFile ini(GetSettingsFileName(2));
        const QString section = GetMonitorSetSection();
        // Each number falls back on its own to the default rectangle, so a section with only a
        // size still gives a full placement. Below 64 pixels in width or 32 in height the size is
        // replaced, while the stored corner is kept.
        QRect rect(ini.ReadInteger(section, QStringLiteral("Left"), defaults.left()),
                   ini.ReadInteger(section, QStringLiteral("Top"), defaults.top()),
                   ini.ReadInteger(section, QStringLiteral("Width"), defaults.width()),
                   ini.ReadInteger(section, QStringLiteral("Height"), defaults.height()));
        // A size no one could see or grab is no placement.
        if (rect.width() < MinimumStoredPaneSize * 8 || rect.height() < MinimumStoredPaneSize * 4)
            rect.setSize(defaults.size());
        const bool fullScreen = ini.ReadBoolean(section, QStringLiteral("FullScreen"), false);
        const bool maximized = ini.ReadBoolean(section, QStringLiteral("Maximized"), false);
        // The states are cleared first so that the rectangle applies to a normal window;
        // maximizing afterwards leaves it as the size to return to.
        setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
        setGeometry(rect);
        if (maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
        else {
            // The monitor the rectangle lies on, else the nearest; the window is kept within its work
            // area, so that a placement off every screen comes back into view.
            QScreen *nearest = QGuiApplication::screenAt(rect.center());
            if (!nearest) {
                qint64 best = -1;
                for (QScreen *screen : QGuiApplication::screens()) {
                    const QPoint d = screen->geometry().center() - rect.center();
                    // Squared distances are enough for a comparison and save the root. The
                    // widening to 64 bits comes before the multiplication, since a difference
                    // above 46340 pixels would overflow an int when squared.
                    const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
                    // A negative best means that no screen has been measured yet. The strict
                    // comparison lets the first of two equally distant screens win.
                    if (best < 0 || distance < best) {
                        best = distance;
                        nearest = screen;
                    }
                }
            }
            FitFormToWorkArea(this, nearest);
        }
        if (fullScreen && !IsFullScreen()) {
            // Full screen is built from a frameless, maximized window, not from Qt's own
            // full-screen state. The rectangle is kept here because WriteIniSettings stores it in
            // place of the screen-filling geometry.
            FNormalGeometry = rect;
            // Changing a window flag hides a window that is already shown, so its visibility is
            // noted beforehand and restored by show. A window not yet shown stays hidden until its
            // regular first showing.
            const bool visible = isVisible();
            setWindowFlag(Qt::FramelessWindowHint, true);
            setWindowState(windowState() | Qt::WindowMaximized);
            if (visible)
                show();
        }
        // The default goes in at 96 pixels per inch like the stored number, and the result is
        // scaled once for either. Scaling the default beforehand would enlarge it twice.
        directoryWidth = SizeFrom96(StoredPaneSize(ini, QStringLiteral("DirectoryWidth"), directoryWidth), ppi);
        outputHeight = SizeFrom96(StoredPaneSize(ini, QStringLiteral("OutputPanelHeight"), outputHeight), ppi);
        rollOutWidth = SizeFrom96(StoredPaneSize(ini, QStringLiteral("RollOutPanelWidth"), rollOutWidth), ppi);
        // Unlike the other panes this width is stored in window pixels, and WriteIniSettings
        // writes it that way. The default is a third of the window's width after the placement
        // above.
        if (outputRight)
            outputWidth = StoredPaneSize(ini, QStringLiteral("OutputPanelWidth"), width() / 3);
    }
    if (FPageControlDirectory)
        FPageControlDirectory->setFixedWidth(directoryWidth);
    if (PanelOutput) {
        // The lower bound matters for the default, which StoredPaneSize passes on unchecked: a
        // window 20 pixels wide would give 6. Only one dimension is fixed, so the pane can stretch
        // along the other.
        if (outputRight)
            PanelOutput->setFixedWidth(std::max(MinimumStoredPaneSize, outputWidth));
        else
            PanelOutput->setFixedHeight(outputHeight);
    }
    if (PanelRollOutMenu)
        PanelRollOutMenu->setFixedWidth(rollOutWidth);
}

QRect TMainForm::StoredWindowSize() const
{
    // Creation sizes the window from its monitor set's section; the position comes at the first showing.
    const QRect defaults = DefaultWindowRect();
    // The same size DefaultWindowRect uses when no monitor is known.
    if (!AppParams.UseIni)
        return QRect(0, 0, 1199, 748);
    TIniFile ini(GetSettingsFileName(2));
    const QString section = GetMonitorSetSection();
    QSize size(ini.ReadInteger(section, QStringLiteral("Width"), defaults.width()),
               ini.ReadInteger(section, QStringLiteral("Height"), defaults.height()));
    // The same limits as in ReadWindowPlacement, 64 by 32 pixels, so that creation and first
    // showing agree on which stored sizes count.
    if (size.width() < MinimumStoredPaneSize * 8 || size.height() < MinimumStoredPaneSize * 4)
        size = defaults.size();
    return QRect(QPoint(0, 0), size);
}

// Stores the present state under the keys the reading methods use. A pane that does not exist
// leaves its size key alone, so an earlier size in the file survives.
void TMainForm::WriteIniSettings()
{
    if (!AppParams.UseIni)
        return;
    TOptionsContainer *options = OptionsContainer();
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteString(QStringLiteral("Quillmate"), QStringLiteral("Version"), GetFileVersionText(QString()));

    const QString section = GetMonitorSetSection();
    const bool fullScreen = IsFullScreen();
    const bool maximized = windowState() & Qt::WindowMaximized;
    // A window filling the screen stores the rectangle it would return to: one of 1200 x 800,
    // maximized on a larger monitor, is stored as 1200 x 800 with Maximized set. An invalid
    // rectangle falls through to the next choice, at last to geometry. All of these leave out the
    // window frame, as setGeometry does, so the window does not creep from run to run.
    const QRect normal = fullScreen && FNormalGeometry.isValid()            ? FNormalGeometry
                         : (maximized || isMinimized()) && normalGeometry().isValid() ? normalGeometry()
                                                                                      : geometry();
    ini.WriteInteger(section, QStringLiteral("Top"), normal.top());
    ini.WriteInteger(section, QStringLiteral("Left"), normal.left());
    ini.WriteInteger(section, QStringLiteral("Height"), normal.height());
    ini.WriteInteger(section, QStringLiteral("Width"), normal.width());
    ini.WriteBoolean(section, QStringLiteral("Maximized"), maximized);
    ini.WriteBoolean(section, QStringLiteral("FullScreen"), fullScreen);

    const QString &s = MainOptionsSection;
    const int ppi = WindowPixelsPerInch();
    if (FPageControlDirectory)
        ini.WriteInteger(s, QStringLiteral("DirectoryWidth"), SizeTo96(FPageControlDirectory->width(), ppi));
    if (PanelOutput) {
        // Only the dimension in use is written, and the other key keeps its number for when the
        // output pane changes sides. The width goes in unscaled, as ReadWindowPlacement reads it.
        if (options->OutputAlign() != 0)
            ini.WriteInteger(s, QStringLiteral("OutputPanelWidth"), PanelOutput->width());
        else
            ini.WriteInteger(s, QStringLiteral("OutputPanelHeight"), SizeTo96(PanelOutput->height(), ppi));
    }
    if (PanelRollOutMenu)
        ini.WriteInteger(s, QStringLiteral("RollOutPanelWidth"), SizeTo96(PanelRollOutMenu->width(), ppi));
    if (FPageControlEditor1)
        ini.WriteInteger(s, QStringLiteral("Editor1Width"), SizeTo96(FPageControlEditor1->width(), ppi));
    // Without a second editor its key is left alone, so the column's width outlasts runs with
    // fewer columns; the third is treated likewise.
    if (FEditor2 && FPageControlEditor2)
        ini.WriteInteger(s, QStringLiteral("Editor2Width"), SizeTo96(FPageControlEditor2->width(), ppi));
    if (FEditor3 && FPageControlEditor3)
        ini.WriteInteger(s, QStringLiteral("Editor3Width"), SizeTo96(FPageControlEditor3->width(), ppi));
    // isHidden tells whether the bar itself was switched off. isVisible would also be false while
    // the whole window is hidden, and saving at that moment would lose the bar at the next start.
    if (PanelStatusBar)
        ini.WriteBoolean(s, QStringLiteral("ShowStatusBar"), !PanelStatusBar->isHidden());
    // Without a directory pane this stores false instead of leaving the key out.
    ini.WriteBoolean(s, QStringLiteral("ShowDirectory"), FPageControlDirectory && !FPageControlDirectory->isHidden());
    // Refreshes the record from the manager before it is written; with no manager, the values from
    // the last read go back unchanged.
    if (const TsSkinManager *skins = SkinManager())
        SkinSettingsFromManager(FSkinSettings, *skins);
    WriteSkinSettings(ini, FSkinSettings);
    ini.WriteInteger(s, QStringLiteral("MagnifierBorderStyle"), FMagnifierBorderStyle);
    ini.WriteInteger(s, QStringLiteral("MagnifierScaling"), FMagnifierScaling);
    ini.WriteInteger(s, QStringLiteral("MagnifierStyle"), FMagnifierStyle);

    // The tools are turned into text first so that they pass through the same writer as the plain
    // lists. A tool with a line break in one of its fields is therefore left out of the file.
    QStringList tools;
    for (const TExecuteFileLine &line : options->ExecuteFileStrings())
        tools << ExecuteItemValue(line);
    WriteListSection(ini, QStringLiteral("ExecuteFileItems"), tools);
    WriteListSection(ini, QStringLiteral("CommandPromptItems"), options->CommandPromptStrings());
    WriteListSection(ini, QStringLiteral("PowerShellItems"), options->PowerShellStrings());
    WriteListSection(ini, QStringLiteral("FileReopenFiles"), options->ReopenFileStrings());
    WriteListSection(ini, QStringLiteral("MacroFileReopenFiles"), options->MacroReopenFileStrings());
    WriteListSection(ini, QStringLiteral("FileFavouriteFiles"), options->FavouriteFileStrings());
    // A model list never filled in this run leaves the names the file holds.
    for (TAIChatAPI api : {TAIChatAPI::caAIML, TAIChatAPI::caDeepSeek, TAIChatAPI::caOpenAI})
        if (!options->AIChatModelsStrings(api).isEmpty())
            WriteListSection(ini, TOptionsContainer::AIChatModelsSection(api), options->AIChatModelsStrings(api));
}
