#pragma once
// The skin layer of the application. A skin is a named palette and style sheet of our own: six are
// built in, and the JSON files of a skin folder replace them. The one skin manager, owned by the main
// window, turns the chosen skin's palette by the colour tone (hue, saturation and brightness, always
// from the skin's own colours) and puts it on the application; switched off, the application shows the
// plain palette of its style. The manager also draws the drop-down arrows in the chosen arrow style and
// sets the application font by the font mode. Extended borders, blurring, glowing, outer effects, blend
// on moving and the optimizing priority are kept as values for whoever asks: no desktop effect here
// follows them.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;
class QRect;
class QStyle;

enum class TacOptimizingPriority { opSpeed, opMemory };
enum class TacFontMode { fmDefault, fmFromSkin, fmCustom };
enum class TacArrowsStyle { arsSolid1, arsLines1, arsSolid2, arsLines2, arsSolid3, arsDefault };
enum class TacExtBordersMode { ebmFull, ebmShadow };

// One skin: its name, its own colours and its style-sheet rules.
struct TSkinDefinition
{
    QString Name;
    QPalette Palette;
    QString StyleSheet;
};

// A colour turned by the colour tone: the hue by AHueOffset degrees, saturation and brightness by
// -100 to 100 percent towards none or full. Greys keep their hue-less grey under any hue offset.
QColor TransformSkinColor(const QColor &AColor, int AHueOffset, int ASaturation, int ABrightness);
// Every colour of every group of a palette turned so.
QPalette TransformSkinPalette(const QPalette &APalette, int AHueOffset, int ASaturation, int ABrightness);
// AColor with its hue turned by ADegrees (any sign); a grey stays as it is.
QColor TurnHue(const QColor &AColor, int ADegrees);

// The hue strip of the hue-offset bar: column AColumn of a channel AWidth pixels wide is red 255,
// green 83, blue 83 turned by round(AColumn * 360 / AWidth) degrees and then by AExtraDegrees.
QColor HueStripColor(int AColumn, int AWidth, int AExtraDegrees);
void PaintHueStrip(QPainter &APainter, const QRect &AStrip, int AExtraDegrees);

// Four kinds of arrow drawn into ARect, pointing in ADirection (Qt::UpArrow ... Qt::RightArrow);
// arsDefault draws nothing (the style's own arrow stands).
void DrawSkinArrow(QPainter &APainter, const QRect &ARect, Qt::ArrowType ADirection, TacArrowsStyle AStyle,
                   const QColor &AColor, qreal ALineWidth);

// A thumbnail of a skin painted from its palette: window, title strip, a text field and a button.
QImage SkinThumbnail(const TSkinDefinition &ASkin, const QSize &ASize);

class TsSkinManager : public QObject
{
    Q_OBJECT

public:
    explicit TsSkinManager(QObject *AOwner = nullptr);
    ~TsSkinManager() override;

    // "Fluent Night", "Fluent White", "Windows 10", "Windows 10 dark", "Windows 11 dark" (the
    // default), "Windows 11 light".
    static const QStringList &BuiltInSkinNames();
    static QString DefaultSkinName();

    // The skin folder: its "*.json" skins replace the built-in ones when it holds any. A file that
    // cannot be read as a skin is left out and named in the returned messages, one line each; a
    // built-in skin of that file's name then stays, and when no file of the folder is a skin, the
    // built-in skins serve. An empty name gives the built-in skins.
    QStringList SetSkinDirectory(const QString &AFolder);
    QString SkinDirectory() const { return FSkinDirectory; }
    // The names of the skins offered, in the order found (built-ins in their order, files by name).
    QStringList SkinNames() const;
    const TSkinDefinition *Skin(const QString &AName) const;
    // The skin that draws: the chosen one, else the default, else the first offered.
    const TSkinDefinition *CurrentSkin() const;

    // Drawing on and off. Under the command line's "-noskin" the engine stays off whatever is asked.
    bool Active() const { return FActive && !FSuppressed; }
    bool ActiveAsked() const { return FActive; }
    void SetActive(bool AValue);
    bool Suppressed() const { return FSuppressed; }
    void SetSuppressed(bool AValue);

    QString SkinName() const { return FSkinName; }
    void SetSkinName(const QString &AValue);
    int HueOffset() const { return FHueOffset; }
    void SetHueOffset(int AValue);
    int Saturation() const { return FSaturation; }
    void SetSaturation(int AValue);
    int Brightness() const { return FBrightness; }
    void SetBrightness(int AValue);

    bool ExtendedBorders() const { return FExtendedBorders; }
    void SetExtendedBorders(bool AValue) { FExtendedBorders = AValue; }
    TacExtBordersMode ExtBordersMode() const { return FExtBordersMode; }
    void SetExtBordersMode(TacExtBordersMode AValue) { FExtBordersMode = AValue; }
    bool AllowAeroBluring() const { return FAllowAeroBluring; }
    void SetAllowAeroBluring(bool AValue) { FAllowAeroBluring = AValue; }
    bool AllowGlowing() const { return FAllowGlowing; }
    void SetAllowGlowing(bool AValue) { FAllowGlowing = AValue; }
    bool AllowOuterEffects() const { return FAllowOuterEffects; }
    void SetAllowOuterEffects(bool AValue) { FAllowOuterEffects = AValue; }
    bool BlendOnMoving() const { return FBlendOnMoving; }
    void SetBlendOnMoving(bool AValue) { FBlendOnMoving = AValue; }
    TacOptimizingPriority OptimizingPriority() const { return FOptimizingPriority; }
    void SetOptimizingPriority(TacOptimizingPriority AValue) { FOptimizingPriority = AValue; }
    // The extra sections of the program, kept as text.
    QString CommonSections() const { return FCommonSections; }
    void SetCommonSections(const QString &AValue) { FCommonSections = AValue; }

    TacArrowsStyle ArrowStyle() const { return FArrowStyle; }
    void SetArrowStyle(TacArrowsStyle AValue);
    // The line width of drawn arrows, in pixels.
    qreal ArrowLineWidth() const { return 1.5; }

    // The application font: the one it started with, the system's title font, or MainFont.
    TacFontMode FontMode() const { return FFontMode; }
    void SetFontMode(TacFontMode AValue);
    QString MainFont() const { return FMainFont; }
    void SetMainFont(const QString &AValue);
    QFont DefaultFont() const { return FDefaultFont; }

    // The current skin's palette after the colour tone; its highlight colour is the global colour.
    QPalette CurrentPalette() const;
    QColor GlobalColor() const;
    QColor TextColor(bool ASelected) const;

    // Changes inside a bracket are put on the application once, at its end; the end repaints every
    // window.
    void BeginUpdate();
    void EndUpdate(bool ARepaint = true);
    bool Updating() const { return FUpdateCount > 0; }

    // Puts palette, style sheet and font on the application (done by every change outside a
    // bracket).
    void Apply();

    // Raised after the skin on the application changed.
    std::function<void()> OnAfterChange;

private:
    void Changed();
    QStyle *EnsureStyle();

    std::vector<TSkinDefinition> FSkins;
    QString FSkinDirectory;
    bool FActive = true;
    bool FSuppressed = false;
    QString FSkinName;
    int FHueOffset = 0;
    int FSaturation = 0;
    int FBrightness = 0;
    bool FExtendedBorders = false;
    TacExtBordersMode FExtBordersMode = TacExtBordersMode::ebmFull;
    bool FAllowAeroBluring = false;
    bool FAllowGlowing = false;
    bool FAllowOuterEffects = false;
    bool FBlendOnMoving = false;
    TacOptimizingPriority FOptimizingPriority = TacOptimizingPriority::opSpeed;
    QString FCommonSections;
    TacArrowsStyle FArrowStyle = TacArrowsStyle::arsDefault;
    TacFontMode FFontMode = TacFontMode::fmDefault;
    QString FMainFont;
    QFont FDefaultFont;
    QPalette FStartPalette;
    bool FApplied = false;
    int FUpdateCount = 0;
    QPointer<QStyle> FStyle;
    QString FAppliedSheet;
};

// The application's one skin manager while it lives; nullptr before and after.
TsSkinManager *SkinManager();
// Whether skins draw: the manager's answer, false without one.
bool SkinEngineActive();
