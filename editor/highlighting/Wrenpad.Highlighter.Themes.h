#pragma once
// Colour themes: reading a theme document into the editor's colours, fonts, font sizes and element
// styles, writing the editor's current theme, and the element table the highlighter's attributes
// take their colours from.

#include "editor/highlighting/Wrenpad.JSON.h"
#include "editor/model/Wrenpad.Colors.h"
#include "editor/model/Wrenpad.Fonts.h"
#include "editor/model/Wrenpad.Types.h"
#include "platform/Graphics.h"

#include <QString>

#include <vector>

// What a colour theme reads from and writes to the editor control that owns the highlighter.
class IWrenpadThemeEditor
{
public:
    virtual ~IWrenpadThemeEditor() = default;

    // While the control sits in a form designer every part of a theme is applied.
    virtual bool InDesignState() const = 0;
    // eoLoadColors, eoLoadFontNames, eoLoadFontSizes and eoLoadFontStyles choose the parts applied.
    virtual TWrenpadOptions Options() const = 0;
    virtual TWrenpadColors &Colors() = 0;
    virtual const TWrenpadColors &Colors() const = 0;
    virtual TWrenpadFonts &Fonts() = 0;
    virtual const TWrenpadFonts &Fonts() const = 0;
    virtual TWrenpadFontStyles &FontStyles() = 0;
    virtual const TWrenpadFontStyles &FontStyles() const = 0;
    // WordWrap.FreeIndicatorBitmap: the indicator is drawn again in the new colours.
    virtual void FreeWordWrapIndicatorBitmap() = 0;
    virtual void UpdateColors() = 0;
    virtual void ClearMinimapBuffer() = 0;
    virtual void SizeOrFontChanged(bool AFontChanged) = 0;
    virtual void Invalidate() = 0;
};

// A colour as theme and definition files write it: the platform's colour name when the value has one
// (clBlack, clWindow, clNone, clDefault ...), else "$" and 8 upper-case hexadecimal digits.
QString ColorToJSONText(TColor AColor);
// A blank text gives clDefault; else a colour name (any letter case) or an integer ("$" or "0x" and
// hexadecimal digits in the BGR order of TColor, or decimal). Raises EConvertError for any other text.
TColor JSONTextToColor(const QString &AText);

// The colour properties a theme's "Colors" object sets, in alphabetical order (every colour but
// BookmarkLineBackground, CaretNonBlinkingBackground and CaretNonBlinkingForeground).
std::vector<const TWrenpadColorProperty *> ThemeImportedColors();
// Every colour property in alphabetical order, as the export writes them.
std::vector<const TWrenpadColorProperty *> ThemeExportedColors();

// Applies the "Theme" object of a parsed theme document to the editor: colours with eoLoadColors,
// font names with eoLoadFontNames, sizes with eoLoadFontSizes, element styles with eoLoadFontStyles
// (every part while in design state). A root that is no object, or a part of another JSON kind than
// the format gives, raises EJSONImportException "Error in highlighter import: %s"; what was applied
// before the error stays.
void ImportTheme(const TJSONValue &ARoot, IWrenpadThemeEditor &AEditor);

// The editor's current theme as a document: "Theme" with "Colors", "Fonts", "FontSizes", "Styles".
TJSONValue ExportTheme(const IWrenpadThemeEditor &AEditor);
// The document in the readable layout, UTF-8 without byte-order mark.
QByteArray ExportThemeText(const IWrenpadThemeEditor &AEditor);

// One entry of the highlighter's element table.
struct TWrenpadThemeElement
{
    QString Name;
    TColor Background;
    TColor Foreground;
    TFontStyles FontStyles;
};

// The 20 elements ("AssemblerComment" ... "WebLink") with the editor's current colours and styles.
std::vector<TWrenpadThemeElement> ThemeElements(const TWrenpadColors &AColors,
                                                const TWrenpadFontStyles &AStyles);
