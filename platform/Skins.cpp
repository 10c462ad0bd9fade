/*
 * Gives a Qt application the look of a skin: a palette, an optional style sheet, a font and its
 * own drop-down arrows. Skins are built in or read from JSON files, and TsSkinManager shifts the
 * chosen one's colours by hue, saturation and brightness. Its setters store a value and call
 * Changed, which runs Apply at once, or leaves it to the last EndUpdate when inside BeginUpdate.
 * Apply is where palette, sheet and font reach the application. The proxy style installed there
 * reads the arrow settings through the global GSkinManager whenever it draws.
 */
#include "platform/Skins.h"

#include "platform/AlphaHints.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The manager constructed last. Readers must expect null, since the style can be asked to draw
// when no manager exists.
TsSkinManager *GSkinManager = nullptr;

// The roles a skin names, by the names its file uses.
struct TRoleName
{
    const char *Name;
    QPalette::ColorRole Role;
};
// ReadSkinFile looks up each of these names in a file, so one more row is enough to let skins set
// a further role. Names in a file that are not listed here are ignored.
const TRoleName SkinRoles[] = {
    {"Window", QPalette::Window},
    {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},
    {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},
    {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText},
    {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText},
    {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText},
    {"PlaceholderText", QPalette::PlaceholderText},
    {"Link", QPalette::Link},
    {"Light", QPalette::Light},
    {"Midlight", QPalette::Midlight},
    {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},
    {"Shadow", QPalette::Shadow},
    {"BrightText", QPalette::BrightText},
};

// A palette from its main colours; the shades follow from the button colour, the disabled texts
// are halfway between text and background.
QPalette MakePalette(const QColor &AWindow, const QColor &AText, const QColor &ABase, const QColor &AButton,
                     const QColor &AHighlight, const QColor &AHighlightedText)
{
    // This constructor fills every role with something derived from the two colours; the calls
    // below then replace the ones that matter here.
    QPalette p(AButton, AWindow);
    p.setColor(QPalette::WindowText, AText);
    p.setColor(QPalette::Base, ABase);
    p.setColor(QPalette::AlternateBase, AWindow);
    p.setColor(QPalette::Text, AText);
    p.setColor(QPalette::Button, AButton);
    p.setColor(QPalette::ButtonText, AText);
    p.setColor(QPalette::Highlight, AHighlight);
    p.setColor(QPalette::HighlightedText, AHighlightedText);
    p.setColor(QPalette::ToolTipBase, ABase);
    p.setColor(QPalette::ToolTipText, AText);
    p.setColor(QPalette::Link, AHighlight);
    // The percentages scale the brightness of the button colour. For the grey 0x3c (60) of
    // "Windows 10 dark", Light becomes 90, Mid 46 and Dark 30.
    p.setColor(QPalette::Light, AButton.lighter(150));
    p.setColor(QPalette::Midlight, AButton.lighter(125));
    p.setColor(QPalette::Mid, AButton.darker(130));
    p.setColor(QPalette::Dark, AButton.darker(200));
    p.setColor(QPalette::Shadow, Qt::black);
    const auto mixed = [](const QColor &A, const QColor &B) {
        return QColor((A.red() + B.red()) / 2, (A.green() + B.green()) / 2, (A.blue() + B.blue()) / 2);
    };
    p.setColor(QPalette::PlaceholderText, mixed(AText, ABase));
    // Has to come after the calls above: setColor without a group writes all groups and would
    // overwrite the disabled ones. Black text on a window of 0xf0 (240) gives a disabled text of
    // 120.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, mixed(AText, AWindow));
    return p;
}

// Builds a fresh list at each call, so callers may move from it. The colours of each entry are, in
// order, window, text, base, button, highlight and highlighted text.
std::vector<TSkinDefinition> BuiltInSkins()
{
    const auto skin = [](const char *AName, QPalette APalette) {
        return TSkinDefinition{QString::fromLatin1(AName), std::move(APalette), QString()};
    };
    return {
        skin("Fluent Night",
             MakePalette(QColor(0x20, 0x20, 0x2b), QColor(0xf0, 0xf0, 0xf5), QColor(0x18, 0x18, 0x22),
                         QColor(0x2e, 0x2e, 0x3c), QColor(0x6b, 0x8c, 0xff), Qt::white)),
        skin("Fluent White", MakePalette(QColor(0xf7, 0xf7, 0xfa), QColor(0x1a, 0x1a, 0x1a), Qt::white,
                                         QColor(0xee, 0xee, 0xf2), QColor(0x3b, 0x6c, 0xe0), Qt::white)),
        skin("Windows 10", MakePalette(QColor(0xf0, 0xf0, 0xf0), Qt::black, Qt::white,
                                       QColor(0xe1, 0xe1, 0xe1), QColor(0x00, 0x78, 0xd7), Qt::white)),
        skin("Windows 10 dark",
             MakePalette(QColor(0x2b, 0x2b, 0x2b), QColor(0xf2, 0xf2, 0xf2), QColor(0x1e, 0x1e, 0x1e),
                         QColor(0x3c, 0x3c, 0x3c), QColor(0x00, 0x78, 0xd7), Qt::white)),
        skin("Windows 11 dark",
             MakePalette(QColor(0x20, 0x20, 0x20), QColor(0xff, 0xff, 0xff), QColor(0x2b, 0x2b, 0x2b),
                         QColor(0x37, 0x37, 0x37), QColor(0x4c, 0xc2, 0xff), Qt::black)),
        skin("Windows 11 light", MakePalette(QColor(0xf3, 0xf3, 0xf3), QColor(0x1b, 0x1b, 0x1b), Qt::white,
                                             QColor(0xfb, 0xfb, 0xfb), QColor(0x00, 0x5f, 0xb8), Qt::white)),
    };
}

// A skin file: an object with "Colors" (role name to "#rrggbb"), optional "Name" (else the file's
// base name) and "StyleSheet". Raises with the reason when the file is no such object.
TSkinDefinition ReadSkinFile(const QString &AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // The parser, at() and get() throw exceptions derived from std::exception, as the explicit
    // throws here do, so SetSkinDirectory catches a syntax error, a missing "Colors" and a value
    // of the wrong type in one place.
    const nlohmann::json json = nlohmann::json::parse(file.readAll().toStdString());
    if (!json.is_object())
        throw std::runtime_error("not a JSON object");
    TSkinDefinition skin;
    // Only the last suffix goes: "my.skin.json" gives "my.skin". A "Name" in the file replaces
    // this even when it is blank, and a blank name is then refused.
    skin.Name = QFileInfo(AFilename).completeBaseName();
    if (json.contains("Name"))
        skin.Name = QString::fromStdString(json.at("Name").get<std::string>()).trimmed();
    if (skin.Name.isEmpty())
        throw std::runtime_error("the skin has no name");
    const auto &colors = json.at("Colors");
    if (!colors.is_object())
        throw std::runtime_error("\"Colors\" is not an object");
    // A missing colour takes the fallback, but one that is present and unreadable is an error, so
    // a typing mistake is reported and not silently replaced.
    const auto color = [&colors](const char *AName, const QColor &AFallback) {
        if (!colors.contains(AName))
            return AFallback;
        const QColor c(QString::fromStdString(colors.at(AName).get<std::string>()));
        if (!c.isValid())
            throw std::runtime_error(std::string("\"") + AName + "\" names no colour");
        return c;
    };
    // The invalid fallback marks a colour as required: it comes back only when the file lacks the
    // name.
    const QColor window = color("Window", QColor());
    const QColor text = color("WindowText", QColor());
    if (!window.isValid() || !text.isValid())
        throw std::runtime_error("\"Window\" and \"WindowText\" are needed");
    const QColor base = color("Base", window);
    const QColor highlight = color("Highlight", QColor(0x00, 0x78, 0xd7));
    skin.Palette = MakePalette(window, text, base, color("Button", window), highlight,
                               color("HighlightedText", Qt::white));
    // Runs after MakePalette so that the file's own values win over derived ones. A file that
    // names "Mid" gets that colour there, while Light and Dark still follow from the button
    // colour.
    for (const TRoleName &role : SkinRoles)
        if (colors.contains(role.Name))
            skin.Palette.setColor(QPalette::All, role.Role, color(role.Name, QColor()));
    if (json.contains("StyleSheet"))
        skin.StyleSheet = QString::fromStdString(json.at("StyleSheet").get<std::string>());
    return skin;
}

// The application's style with the skin's drop-down arrows and the hint pause of the hints.
class TSkinStyle : public QProxyStyle
{
public:
    // Fusion paints from the palette on every platform, which lets a skin's colours show. The
    // proxy takes ownership of the style it is given.
    TSkinStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int styleHint(StyleHint AHint, const QStyleOption *AOption, const QWidget *AWidget,
                  QStyleHintReturn *AReturn) const override
    {
        // Without a hints object the question goes on to the base style and its own delay.
        if (AHint == SH_ToolTip_WakeUpDelay)
            if (const TsAlphaHints *hints = AlphaHints())
                return hints->HintPause();
        return QProxyStyle::styleHint(AHint, AOption, AWidget, AReturn);
    }

    void drawPrimitive(PrimitiveElement AElement, const QStyleOption *AOption, QPainter *APainter,
                       const QWidget *AWidget) const override
    {
        const TacArrowsStyle style = ArrowStyle();
        Qt::ArrowType direction = Qt::NoArrow;
        switch (AElement) {
        case PE_IndicatorArrowUp:
            direction = Qt::UpArrow;
            break;
        case PE_IndicatorArrowDown:
            direction = Qt::DownArrow;
            break;
        case PE_IndicatorArrowLeft:
            direction = Qt::LeftArrow;
            break;
        case PE_IndicatorArrowRight:
            direction = Qt::RightArrow;
            break;
        default:
            break;
        }
        // Everything that is not an arrow, and all arrows under arsDefault, are left to the base
        // style.
        if (direction != Qt::NoArrow && style != TacArrowsStyle::arsDefault && AOption) {
            DrawSkinArrow(*APainter, AOption->rect, direction, style,
                          AOption->palette.color(QPalette::ButtonText), LineWidth());
            return;
        }
        QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
    }

    void drawComplexControl(ComplexControl AControl, const QStyleOptionComplex *AOption, QPainter *APainter,
                            const QWidget *AWidget) const override
    {
        // The cast gives null when the option is missing or of another type, and the base style
        // then draws the control.
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(AOption);
        if (AControl != CC_ComboBox || !combo || ArrowStyle() == TacArrowsStyle::arsDefault) {
            QProxyStyle::drawComplexControl(AControl, AOption, APainter, AWidget);
            return;
        }
        // The option is const, so a copy loses the arrow part. The base style then draws frame and
        // field without its arrow, and ours goes on top.
        QStyleOptionComboBox own(*combo);
        own.subControls &= ~SC_ComboBoxArrow;
        QProxyStyle::drawComplexControl(AControl, &own, APainter, AWidget);
        QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, AWidget);
        // A centred square, half as long as the shorter side of the arrow field: a field of 20 x
        // 24 gives a square of 10.
        const int side = std::min(arrow.width(), arrow.height()) / 2;
        arrow = QRect(arrow.center().x() - side / 2, arrow.center().y() - side / 2, side, side);
        DrawSkinArrow(*APainter, arrow, Qt::DownArrow, ArrowStyle(),
                      combo->palette.color(QPalette::ButtonText), LineWidth());
    }

private:
    // The application owns the style, which therefore outlives the manager; arrows then return to
    // the default look.
    static TacArrowsStyle ArrowStyle()
    {
        return GSkinManager ? GSkinManager->ArrowStyle() : TacArrowsStyle::arsDefault;
    }
    static qreal LineWidth() { return GSkinManager ? GSkinManager->ArrowLineWidth() : 1.5; }
};

} // namespace

// Works in HSV: the hue is turned, saturation and value are moved by percentages, and alpha is
// kept.
QColor TransformSkinColor(const QColor &AColor, int AHueOffset, int ASaturation, int ABrightness)
{
    // With nothing to change the colour comes back exactly as it was, without a trip through HSV
    // and its rounding.
    if (AHueOffset % 360 == 0 && ASaturation == 0 && ABrightness == 0)
        return AColor;
    float h = 0, s = 0, v = 0, a = 0;
    AColor.toHsv().getHsvF(&h, &s, &v, &a);
    // Towards full for a positive percentage, towards none for a negative one.
    const auto scale = [](float AValue, int APercent) {
        // The percentage covers the distance left to the end of the range, so no setting
        // overshoots: 0.4 becomes 0.7 at 50 and 0.2 at -50.
        const float p = float(std::clamp(APercent, -100, 100)) / 100.0f;
        return std::clamp(p >= 0 ? AValue + (1.0f - AValue) * p : AValue * (1.0f + p), 0.0f, 1.0f);
    };
    // Greys have no hue, which Qt reports as -1; that mark must stay as it is. Adding 720 keeps
    // the sum positive for fmod: hue 10 with offset -350 gives 380 and so 20.
    if (h >= 0)
        h = std::fmod(h * 360.0f + float(AHueOffset % 360) + 720.0f, 360.0f) / 360.0f;
    s = scale(s, ASaturation);
    v = scale(v, ABrightness);
    // Whole steps of 8 bits, as a palette holds them.
    return QColor::fromRgba(QColor::fromHsvF(h, s, v, a).rgba());
}

QPalette TransformSkinPalette(const QPalette &APalette, int AHueOffset, int ASaturation, int ABrightness)
{
    // Colours are read from APalette and written to the copy, group by group, so disabled and
    // inactive colours shift along with the active ones.
    QPalette result = APalette;
    for (int group = 0; group < QPalette::NColorGroups; ++group)
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto g = QPalette::ColorGroup(group);
            const auto r = QPalette::ColorRole(role);
            result.setColor(g, r,
                            TransformSkinColor(APalette.color(g, r), AHueOffset, ASaturation, ABrightness));
        }
    return result;
}

// Turns the hue alone, by any number of degrees in either direction. Greys and full turns come
// back unchanged.
QColor TurnHue(const QColor &AColor, int ADegrees)
{
    if (ADegrees % 360 == 0)
        return AColor;
    float h = 0, s = 0, v = 0, a = 0;
    AColor.toHsv().getHsvF(&h, &s, &v, &a);
    if (h < 0)
        return AColor;
    // Hue 350 turned by 30 gives 350 + 30 + 720 = 1100, which leaves 20.
    const float turned = std::fmod(h * 360.0f + float(ADegrees % 360) + 720.0f, 360.0f);
    // Whole steps of 8 bits, as a palette holds them.
    return QColor::fromRgba(QColor::fromHsvF(turned / 360.0f, s, v, a).rgba());
}

QColor HueStripColor(int AColumn, int AWidth, int AExtraDegrees)
{
    // Spreads one full turn over the width: column 50 of 200 is 90 degrees, and the last column,
    // 199, is 358, so the first colour does not appear twice. A width of 0 would divide by zero
    // and counts as 0 degrees.
    const int degrees = AWidth > 0 ? int(std::lround(double(AColumn) * 360.0 / AWidth)) : 0;
    // The starting red has hue 0, so the degrees added are the hue of the result.
    return TurnHue(QColor(255, 83, 83), degrees + AExtraDegrees);
}

void PaintHueStrip(QPainter &APainter, const QRect &AStrip, int AExtraDegrees)
{
    // The column counts from the strip's left edge, so the colours do not depend on where the
    // strip lies.
    for (int i = 0; i < AStrip.width(); ++i)
        APainter.fillRect(QRect(AStrip.left() + i, AStrip.top(), 1, AStrip.height()),
                          HueStripColor(i, AStrip.width(), AExtraDegrees));
}

void DrawSkinArrow(QPainter &APainter, const QRect &ARect, Qt::ArrowType ADirection, TacArrowsStyle AStyle,
                   const QColor &AColor, qreal ALineWidth)
{
    if (AStyle == TacArrowsStyle::arsDefault || ADirection == Qt::NoArrow || ARect.isEmpty())
        return;
    // The arrow pointing down in a unit square, turned to its direction.
    const bool lines = AStyle == TacArrowsStyle::arsLines1 || AStyle == TacArrowsStyle::arsLines2;
    // The second kind of each is flatter: a wider, lower arrow.
    const bool flat = AStyle == TacArrowsStyle::arsSolid2 || AStyle == TacArrowsStyle::arsLines2;
    // Depth is the arrow's height and inset the gap at both sides. With 0.5 and 0.1 the corners
    // are (0.1, 0.25), (0.5, 0.75) and (0.9, 0.25); a depth of 0.35 moves the heights to 0.325 and
    // 0.675.
    const qreal depth = flat ? 0.35 : 0.5;
    const qreal inset = AStyle == TacArrowsStyle::arsSolid3 ? 0.0 : 0.1;
    QPolygonF arrow;
    arrow << QPointF(inset, 0.5 - depth / 2) << QPointF(0.5, 0.5 + depth / 2)
          << QPointF(1 - inset, 0.5 - depth / 2);
    qreal angle = 0;
    switch (ADirection) {
    case Qt::UpArrow:
        angle = 180;
        break;
    case Qt::LeftArrow:
        angle = 90;
        break;
    case Qt::RightArrow:
        angle = -90;
        break;
    default:
        break;
    }
    // Read from the last call to the first, as points pass through it: centre to the origin, turn,
    // move back, stretch to the rectangle, move into place. Turning before stretching makes the
    // arrow fit a rectangle that is not square. For a left arrow the tip (0.5, 0.75) turns to
    // (0.25, 0.5).
    QTransform transform;
    transform.translate(ARect.x(), ARect.y());
    transform.scale(ARect.width(), ARect.height());
    transform.translate(0.5, 0.5);
    transform.rotate(angle);
    transform.translate(-0.5, -0.5);
    // The points are mapped here and the painter is left unscaled, so ALineWidth is not stretched
    // with the rectangle.
    const QPolygonF shape = transform.map(arrow);
    APainter.save();
    APainter.setRenderHint(QPainter::Antialiasing, true);
    if (lines) {
        APainter.setPen(QPen(AColor, ALineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        APainter.setBrush(Qt::NoBrush);
        APainter.drawPolyline(shape);
    } else {
        APainter.setPen(Qt::NoPen);
        APainter.setBrush(AColor);
        APainter.drawPolygon(shape);
    }
    APainter.restore();
}

// Shows the skin's own palette, without the manager's hue, saturation and brightness. All
// positions are fractions of the size: at 100 x 80 the title strip is 16 high, the field is 80 x
// 32 at (10, 24) and the button 30 x 10 at (60, 64).
QImage SkinThumbnail(const TSkinDefinition &ASkin, const QSize &ASize)
{
    QImage image(ASize, QImage::Format_ARGB32_Premultiplied);
    const QPalette &p = ASkin.Palette;
    image.fill(p.color(QPalette::Window));
    QPainter painter(&image);
    const int w = ASize.width(), h = ASize.height();
    // The title strip, a text field with two lines of text and a button.
    painter.fillRect(QRect(0, 0, w, h / 5), p.color(QPalette::Highlight));
    const QRect field(w / 10, h * 3 / 10, w * 8 / 10, h * 4 / 10);
    painter.fillRect(field, p.color(QPalette::Base));
    painter.setPen(p.color(QPalette::Mid));
    // drawRect with a one-pixel pen reaches one pixel further right and down than the rectangle,
    // hence the adjustment.
    painter.drawRect(field.adjusted(0, 0, -1, -1));
    painter.fillRect(QRect(field.left() + 4, field.top() + field.height() / 3, field.width() / 2, 2),
                     p.color(QPalette::Text));
    painter.fillRect(QRect(field.left() + 4, field.top() + field.height() * 2 / 3, field.width() / 3, 2),
                     p.color(QPalette::Text));
    const QRect button(w * 6 / 10, h * 8 / 10, w * 3 / 10, h / 8);
    painter.fillRect(button, p.color(QPalette::Button));
    painter.drawRect(button.adjusted(0, 0, -1, -1));
    painter.end();
    return image;
}

// ---- TsSkinManager ----

TsSkinManager::TsSkinManager(QObject *AOwner)
    : QObject(AOwner), FSkins(BuiltInSkins()), FSkinName(DefaultSkinName())
{
    setObjectName(QStringLiteral("sSkinManager"));
    if (qApp) {
        // Taken before the first Apply changes them. Apply starts from this font each time, and
        // the destructor restores both. The constructor itself leaves the application's look
        // alone.
        FDefaultFont = QApplication::font();
        FStartPalette = QApplication::palette();
    }
    FMainFont = FDefaultFont.family();
    GSkinManager = this;
}

TsSkinManager::~TsSkinManager()
{
    // A manager created later has taken the global over and keeps it.
    if (GSkinManager == this)
        GSkinManager = nullptr;
    // The application looks as before the manager, for whatever windows outlive it.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && !QCoreApplication::closingDown() &&
        FApplied) {
        // Only the text that Apply appended is cut out, so rules set by others survive.
        if (!FAppliedSheet.isEmpty())
            qApp->setStyleSheet(qApp->styleSheet().remove(FAppliedSheet));
        QApplication::setPalette(FStartPalette);
        QApplication::setFont(FDefaultFont);
    }
}

const QStringList &TsSkinManager::BuiltInSkinNames()
{
    // Built once, at the first call; the returned reference stays valid afterwards.
    static const QStringList names = [] {
        QStringList list;
        for (const TSkinDefinition &skin : BuiltInSkins())
            list << skin.Name;
        return list;
    }();
    return names;
}

QString TsSkinManager::DefaultSkinName()
{
    return QStringLiteral("Windows 11 dark");
}

// One readable file is enough for the folder's skins to replace the built-in list; with none, the
// built-in skins stand. The result holds one message for each file that could not be read. FSkins
// is replaced, so pointers obtained from Skin or CurrentSkin before this call must not be used
// after it.
QStringList TsSkinManager::SetSkinDirectory(const QString &AFolder)
{
    QStringList messages;
    FSkinDirectory = AFolder;
    std::vector<TSkinDefinition> builtIn = BuiltInSkins();
    // Handled apart because QDir takes an empty path for the current directory.
    if (AFolder.isEmpty()) {
        FSkins = std::move(builtIn);
        Changed();
        return messages;
    }
    std::vector<TSkinDefinition> found;
    QStringList brokenNames;
    const QFileInfoList files =
        QDir(AFolder).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo &info : files) {
        // Caught file by file, so that a broken one does not stop the others.
        try {
            TSkinDefinition skin = ReadSkinFile(info.filePath());
            const auto same = [&skin](const TSkinDefinition &AOther) {
                return AOther.Name.compare(skin.Name, Qt::CaseInsensitive) == 0;
            };
            // Files come sorted by name, and of two skins whose names differ at most in case the
            // first one stays. The second is dropped without a message.
            if (std::none_of(found.begin(), found.end(), same))
                found.push_back(std::move(skin));
        } catch (const std::exception &AError) {
            messages << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(info.filePath()),
                                                     QString::fromUtf8(AError.what()));
            // The name inside a broken file may be unreadable, so its file name stands in: a
            // damaged "Windows 10.json" keeps the built-in "Windows 10" in the list.
            brokenNames << info.completeBaseName();
        }
    }
    if (found.empty()) {
        FSkins = std::move(builtIn);
    } else {
        // A broken file does not take away the built-in skin of its name.
        for (TSkinDefinition &skin : builtIn)
            if (brokenNames.contains(skin.Name, Qt::CaseInsensitive) &&
                std::none_of(found.begin(), found.end(), [&skin](const TSkinDefinition &AOther) {
                    return AOther.Name.compare(skin.Name, Qt::CaseInsensitive) == 0;
                }))
                found.push_back(std::move(skin));
        FSkins = std::move(found);
    }
    // The chosen name may now stand for another definition, so the look is applied again.
    Changed();
    return messages;
}

QStringList TsSkinManager::SkinNames() const
{
    QStringList names;
    for (const TSkinDefinition &skin : FSkins)
        names << skin.Name;
    return names;
}

// Ignores case. The pointer leads into FSkins, and an unknown name gives null.
const TSkinDefinition *TsSkinManager::Skin(const QString &AName) const
{
    for (const TSkinDefinition &skin : FSkins)
        if (skin.Name.compare(AName, Qt::CaseInsensitive) == 0)
            return &skin;
    return nullptr;
}

// Falls back from the chosen skin to the default one and then to the first in the list. FSkinName
// is left alone, so a chosen skin takes effect again once a folder that contains it is set.
const TSkinDefinition *TsSkinManager::CurrentSkin() const
{
    if (const TSkinDefinition *skin = Skin(FSkinName))
        return skin;
    if (const TSkinDefinition *skin = Skin(DefaultSkinName()))
        return skin;
    return FSkins.empty() ? nullptr : &FSkins.front();
}

void TsSkinManager::SetActive(bool AValue)
{
    // As in the other setters, an unchanged value ends here, which spares an Apply and a call of
    // OnAfterChange.
    if (FActive == AValue)
        return;
    FActive = AValue;
    Changed();
}

// Kept in a flag of its own, so that lifting the suppression does not lose what SetActive chose.
void TsSkinManager::SetSuppressed(bool AValue)
{
    if (FSuppressed == AValue)
        return;
    FSuppressed = AValue;
    Changed();
}

void TsSkinManager::SetSkinName(const QString &AValue)
{
    if (FSkinName == AValue)
        return;
    // The name is not checked against the list; CurrentSkin deals with an unknown one.
    FSkinName = AValue;
    Changed();
}

void TsSkinManager::SetHueOffset(int AValue)
{
    // Clamped before the comparison, so 400 counts as no change when the value is already 360. An
    // offset of 360 gives the same colours as 0.
    AValue = std::clamp(AValue, 0, 360);
    if (FHueOffset == AValue)
        return;
    FHueOffset = AValue;
    Changed();
}

void TsSkinManager::SetSaturation(int AValue)
{
    // At -100 the colours turn grey, at 100 they are fully saturated; greys stay grey either way.
    AValue = std::clamp(AValue, -100, 100);
    if (FSaturation == AValue)
        return;
    FSaturation = AValue;
    Changed();
}

void TsSkinManager::SetBrightness(int AValue)
{
    // At -100 every colour ends up black, at 100 each has its full HSV value.
    AValue = std::clamp(AValue, -100, 100);
    if (FBrightness == AValue)
        return;
    FBrightness = AValue;
    Changed();
}

void TsSkinManager::SetArrowStyle(TacArrowsStyle AValue)
{
    if (FArrowStyle == AValue)
        return;
    FArrowStyle = AValue;
    Changed();
}

void TsSkinManager::SetFontMode(TacFontMode AValue)
{
    if (FFontMode == AValue)
        return;
    FFontMode = AValue;
    Changed();
}

void TsSkinManager::SetMainFont(const QString &AValue)
{
    if (FMainFont == AValue)
        return;
    // Shows only while the font mode is fmCustom, though Changed runs in any mode.
    FMainFont = AValue;
    Changed();
}

// Worked out anew at each call and whether or not the skin is active. A caller that needs several
// colours should fetch the palette once.
QPalette TsSkinManager::CurrentPalette() const
{
    const TSkinDefinition *skin = CurrentSkin();
    if (!skin)
        return QPalette();
    return TransformSkinPalette(skin->Palette, FHueOffset, FSaturation, FBrightness);
}

QColor TsSkinManager::GlobalColor() const
{
    return CurrentPalette().color(QPalette::Highlight);
}

QColor TsSkinManager::TextColor(bool ASelected) const
{
    // While no skin is active, the text has to match what the application really shows.
    const QPalette palette = Active() ? CurrentPalette() : QApplication::palette();
    return palette.color(ASelected ? QPalette::HighlightedText : QPalette::Text);
}

void TsSkinManager::BeginUpdate()
{
    // Calls may nest; each needs its EndUpdate, or later changes are stored but not applied.
    ++FUpdateCount;
}

void TsSkinManager::EndUpdate(bool ARepaint)
{
    // A surplus EndUpdate does not take the count below zero. The outermost call applies even when
    // no setter changed a thing.
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount > 0)
        return;
    Apply();
    if (ARepaint && qApp)
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible())
                window->update();
}

void TsSkinManager::Changed()
{
    if (FUpdateCount == 0)
        Apply();
}

QStyle *TsSkinManager::EnsureStyle()
{
    if (!FStyle) {
        auto *style = new TSkinStyle;
        // QApplication takes ownership of the style and would delete it when another one is set.
        QApplication::setStyle(style);
        FStyle = style;
    }
    return FStyle;
}

void TsSkinManager::Apply()
{
    // Without a QApplication, as in a console program, there is no look to change, and
    // OnAfterChange is not called either.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    // Comes first because the palette for the inactive state is asked from this style.
    QStyle *style = EnsureStyle();
    FApplied = true;
    const TSkinDefinition *skin = CurrentSkin();
    const bool on = Active() && skin;
    const QPalette palette = on ? CurrentPalette() : style->standardPalette();
    // Setting a palette sends change events to the widgets, so an equal one is not set again.
    if (palette != QApplication::palette())
        QApplication::setPalette(palette);
    // Only the skin's own rules are ours to change: rules put on the application by others stay.
    const QString sheet = on ? skin->StyleSheet : QString();
    if (sheet != FAppliedSheet) {
        // With "A" from others and "B" from the old skin the text is "AB"; "B" is cut out and the
        // new "C" appended, which gives "AC". FAppliedSheet must then hold exactly the appended
        // text, or the next change could not find it.
        QString all = qApp->styleSheet();
        if (!FAppliedSheet.isEmpty())
            all.remove(FAppliedSheet);
        qApp->setStyleSheet(all + sheet);
        FAppliedSheet = sheet;
    }
    // Starting from the first font keeps its size and lets no earlier custom family linger. That
    // font is also the result for fmCustom with an empty name.
    QFont font = FDefaultFont;
    if (FFontMode == TacFontMode::fmFromSkin) {
        font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    } else if (FFontMode == TacFontMode::fmCustom && !FMainFont.isEmpty()) {
        font.setFamilies({FMainFont});
    }
    if (font != QApplication::font())
        QApplication::setFont(font);
    // Called last, when palette, sheet and font are in place, and after each Apply even if nothing
    // differed. A handler that sets a new value here starts a nested Apply, unless an update is
    // open.
    if (OnAfterChange)
        OnAfterChange();
}

TsSkinManager *SkinManager()
{
    return GSkinManager;
}

bool SkinEngineActive()
{
    // False as well when no manager exists, so callers need no null test of their own.
    return GSkinManager && GSkinManager->Active();
}
