/*
 * Moves an editor's colours, fonts and font styles to and from a JSON document whose root holds a
 * "Theme" object. ImportTheme checks the root and lets ApplyTheme write the groups the editor's
 * options allow straight into the editor, turning failures into import errors. ExportTheme builds
 * the same four groups, with each value as a string and names in sorted order. Both directions
 * share the colour name table and the property tables, which reach getters and setters through
 * member pointers. ThemeElements uses these tables to pair each style element with its colours.
 */
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"

#include <algorithm>
#include <array>

namespace {

// The table of these is searched from the front in both directions, so if two entries had the same
// value, the first name would be the one written.
struct TColorName
{
    TColor Value;
    const char *Name;
};

// The platform's colour names. Four extra named colours exist besides the sixteen basic ones.
constexpr std::array<TColorName, 52> ColorNames{{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {ColorValue(0x00C0DCC0), "clMoneyGreen"},
    {ColorValue(0x00F0CAA6), "clSkyBlue"},
    {ColorValue(0x00F0FBFF), "clCream"},
    {ColorValue(0x00A4A0A0), "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuText, "clMenuText"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

// The result points into the caller's table, which must outlive it. Names are ordered without
// regard to case, and the stable sort keeps table order for names that compare equal.
template <typename T> std::vector<const T *> SortedByName(std::span<const T> AProperties)
{
    std::vector<const T *> result;
    for (const T &p : AProperties)
        result.push_back(&p);
    std::stable_sort(result.begin(), result.end(), [](const T *A, const T *B) {
        return QLatin1String(A->Name).compare(QLatin1String(B->Name), Qt::CaseInsensitive) < 0;
    });
    return result;
}

// Codes 0 to 32 count as blank, and so does an empty text. A no-break space (160) does not.
bool IsBlank(const QString &AText)
{
    for (QChar c : AText)
        if (c.unicode() > 32)
            return false;
    return true;
}

// The order is fixed, so equal styles give equal text: bold and italic become "Bold;Italic", no
// style an empty string.
QString StyleText(TFontStyles AStyles)
{
    QStringList names;
    if (AStyles.Contains(TFontStyle::fsBold))
        names << QStringLiteral("Bold");
    if (AStyles.Contains(TFontStyle::fsItalic))
        names << QStringLiteral("Italic");
    if (AStyles.Contains(TFontStyle::fsUnderline))
        names << QStringLiteral("Underline");
    if (AStyles.Contains(TFontStyle::fsStrikeOut))
        names << QStringLiteral("StrikeOut");
    return names.join(u';');
}

// Separators and order do not matter: "Italic, Bold" sets both styles, while "bold" sets none.
TFontStyles StylesFromText(const QString &AText)
{
    // Substring tests with regard to case, as the stored themes spell them.
    TFontStyles styles;
    styles.Set(TFontStyle::fsBold, AText.contains(QLatin1String("Bold")));
    styles.Set(TFontStyle::fsItalic, AText.contains(QLatin1String("Italic")));
    styles.Set(TFontStyle::fsUnderline, AText.contains(QLatin1String("Underline")));
    styles.Set(TFontStyle::fsStrikeOut, AText.contains(QLatin1String("StrikeOut")));
    return styles;
}

// The style an entry of "Styles" names: the element names ("MethodName", "String" ...) and, so that
// a theme written by the export keeps every style when read back, the property names it writes
// ("NameOfMethod", "StringOfCharacters").
const TWrenpadFontStyleProperty *FindStyle(const QString &AName)
{
    if (const TWrenpadFontStyleProperty *p = TWrenpadFontStyles::FindElement(AName))
        return p;
    // Reached only when no element has that name; this comparison regards case.
    for (const TWrenpadFontStyleProperty &p : TWrenpadFontStyles::Properties())
        if (AName == QLatin1String(p.Name))
            return &p;
    // An unknown name is not an error, as ApplyTheme passes over the entry.
    return nullptr;
}

// The groups are written one after the other, without a way back: if a later value throws, what
// was set before stays. In the design state all groups are loaded whatever the options say.
void ApplyTheme(const TJSONValue &ATheme, IWrenpadThemeEditor &AEditor)
{
    const bool design = AEditor.InDesignState();
    const TWrenpadOptions options = AEditor.Options();
    TWrenpadFonts &fonts = AEditor.Fonts();
    // This array and fontNames are read with the same index, so their order and the count of 6 in
    // the loops below must change together.
    TFont *const fontList[] = {&fonts.CodeFoldingHint(), &fonts.CompletionProposal(),
                               &fonts.LineNumbers(),     &fonts.Minimap(),
                               &fonts.Ruler(),           &fonts.Text()};
    const char *const fontNames[] = {
        "CodeFoldingHint", "CompletionProposal", "LineNumbers", "Minimap", "Ruler", "Text"};

    if (design || options.Contains(TWrenpadOption::eoLoadColors)) {
        const TJSONValue &colors = ATheme.ObjectOf(QStringLiteral("Colors"));
        TWrenpadColors &target = AEditor.Colors();
        for (const TWrenpadColorProperty *p : ThemeImportedColors()) {
            // A blank text sets clDefault; it does not keep the present colour as a blank font
            // name keeps the present font.
            const QString text = colors.StringOf(QLatin1String(p->Name));
            (target.*(p->Set))(JSONTextToColor(text));
        }
        // Called once after the whole group, when every colour has its new value.
        AEditor.FreeWordWrapIndicatorBitmap();
        AEditor.UpdateColors();
    }
    if (design || options.Contains(TWrenpadOption::eoLoadFontNames)) {
        const TJSONValue &names = ATheme.ObjectOf(QStringLiteral("Fonts"));
        for (int i = 0; i < 6; ++i) {
            const QString name = names.StringOf(QLatin1String(fontNames[i]));
            if (!IsBlank(name))
                fontList[i]->SetName(name);
        }
    }
    if (design || options.Contains(TWrenpadOption::eoLoadFontSizes)) {
        const TJSONValue &sizes = ATheme.ObjectOf(QStringLiteral("FontSizes"));
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            // Text that is not a whole number, such as "12pt" or an empty string, leaves the
            // present size alone.
            const int size = sizes.StringOf(QLatin1String(fontNames[i])).toInt(&ok);
            if (ok)
                fontList[i]->SetSize(size);
        }
    }
    if (design || options.Contains(TWrenpadOption::eoLoadFontStyles)) {
        TWrenpadFontStyles &styles = AEditor.FontStyles();
        // Export leaves out elements without a style, so the old styles have to go first;
        // otherwise an element missing from the theme would keep its former one.
        styles.Clear();
        for (const TJSONValue &entry : ATheme.ArrayOf(QStringLiteral("Styles")).Elements()) {
            if (!entry.IsObject())
                throw EJSONValueError(QStringLiteral("An element of \"Styles\" is not an object"));
            if (const TWrenpadFontStyleProperty *p = FindStyle(entry.StringOf(QStringLiteral("Name"))))
                (styles.*(p->Set))(StylesFromText(entry.StringOf(QStringLiteral("Style"))));
        }
    }
}

} // namespace

// The first matching name wins; other values become "$" and eight upper-case hexadecimal digits,
// so 0x0012ABCD gives "$0012ABCD". The unsigned cast prevents a minus sign for values with the top
// bit set.
QString ColorToJSONText(TColor AColor)
{
    for (const TColorName &c : ColorNames)
        if (c.Value == AColor)
            return QLatin1String(c.Name);
    return QStringLiteral("$%1").arg(quint32(AColor), 8, 16, QChar(u'0')).toUpper();
}

// Accepts, in this order, a blank text, a colour name in either case, hexadecimal after "$" or
// "0x", and decimal; a minus sign may precede the numbers. Anything else throws EConvertError.
TColor JSONTextToColor(const QString &AText)
{
    if (IsBlank(AText))
        return clDefault;
    const QString text = AText.trimmed();
    for (const TColorName &c : ColorNames)
        if (text.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return c.Value;
    bool ok = false;
    qint64 value = 0;
    bool negative = false;
    // A view into text, which therefore has to stay alive and unchanged until the end of the
    // function.
    QStringView digits = text;
    if (digits.startsWith(u'-')) {
        negative = true;
        digits = digits.mid(1);
    }
    // The size limits allow eight digits besides the prefix. "$" with nine digits fits no branch,
    // and "0x123456789" falls through to the decimal branch, where the "x" makes the conversion
    // fail; both end in the exception. So does "$-5", whose value comes out negative.
    if (digits.startsWith(u'$') && digits.size() <= 9)
        value = digits.mid(1).toLongLong(&ok, 16);
    else if ((digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X"))) &&
             digits.size() <= 10)
        value = digits.mid(2).toLongLong(&ok, 16);
    else if (!digits.isEmpty() && digits[0].isDigit()) {
        value = digits.toLongLong(&ok, 10);
        // Decimal numbers keep to the signed 32-bit range: "-2147483648" passes because the minus
        // sign raises the limit by one, while "4294967295" is refused although "$FFFFFFFF" is
        // accepted.
        ok = ok && value <= 0x7FFFFFFFLL + (negative ? 1 : 0);
    }
    // Hexadecimal texts of 8 digits cover the whole 32 bits (system colours are $FF0000nn).
    if (ok && value >= 0 && !(negative && value > 0x80000000LL))
        return negative ? TColor(-value) : TColor(quint32(value));
    // Also reached by a lone "-", which leaves no digits. The message quotes the text as given,
    // before trimming.
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
}

// These three colours are written by the export but not read back, so an import leaves the
// editor's own values in place.
std::vector<const TWrenpadColorProperty *> ThemeImportedColors()
{
    std::vector<const TWrenpadColorProperty *> result = ThemeExportedColors();
    std::erase_if(result, [](const TWrenpadColorProperty *p) {
        const QLatin1String name(p->Name);
        return name == QLatin1String("BookmarkLineBackground") ||
               name == QLatin1String("CaretNonBlinkingBackground") ||
               name == QLatin1String("CaretNonBlinkingForeground");
    });
    return result;
}

// Sorting makes the order of the written members independent of the order of the property table.
std::vector<const TWrenpadColorProperty *> ThemeExportedColors()
{
    return SortedByName(TWrenpadColors::Properties());
}

void ImportTheme(const TJSONValue &ARoot, IWrenpadThemeEditor &AEditor)
{
    try {
        if (!ARoot.IsObject())
            throw EJSONValueError(QStringLiteral("The root of the document is not an object"));
        ApplyTheme(ARoot.ObjectOf(QStringLiteral("Theme")), AEditor);
    } catch (const EJSONImportException &) {
        // Import errors go on unchanged, so their message is not wrapped a second time. This
        // clause must stand before the general one, which would otherwise take them if they derive
        // from Exception.
        throw;
    } catch (const Exception &e) {
        throw JSONImportError(e.Message());
    }
}

// Sizes are written as strings like everything else, because the import reads them with StringOf
// before converting them.
TJSONValue ExportTheme(const IWrenpadThemeEditor &AEditor)
{
    TJSONValue colors = TJSONValue::Object();
    TJSONValue fonts = TJSONValue::Object();
    TJSONValue sizes = TJSONValue::Object();
    TJSONValue styles = TJSONValue::Array();

    const TWrenpadColors &source = AEditor.Colors();
    for (const TWrenpadColorProperty *p : ThemeExportedColors())
        colors.AddMember(QLatin1String(p->Name), TJSONValue::String(ColorToJSONText((source.*(p->Get))())));

    const TWrenpadFonts &f = AEditor.Fonts();
    // These names must match fontNames in ApplyTheme. One list serves both loops, so "Fonts" and
    // "FontSizes" get the same members in the same order.
    const std::pair<const char *, const TFont *> fontList[] = {
        {"CodeFoldingHint", &f.CodeFoldingHint()},
        {"CompletionProposal", &f.CompletionProposal()},
        {"LineNumbers", &f.LineNumbers()},
        {"Minimap", &f.Minimap()},
        {"Ruler", &f.Ruler()},
        {"Text", &f.Text()}};
    for (const auto &[name, font] : fontList)
        fonts.AddMember(QLatin1String(name), TJSONValue::String(font->Name()));
    for (const auto &[name, font] : fontList)
        sizes.AddMember(QLatin1String(name), TJSONValue::String(QString::number(font->Size())));

    const TWrenpadFontStyles &fontStyles = AEditor.FontStyles();
    for (const TWrenpadFontStyleProperty *p : SortedByName(TWrenpadFontStyles::Properties())) {
        const TFontStyles value = (fontStyles.*(p->Get))();
        // Nothing is lost by leaving out an element without styles, since the import clears the
        // styles before it reads the entries.
        if (value.Empty())
            continue;
        // The reference points to the element inside styles, so it is filled before the next Add.
        TJSONValue &entry = styles.Add(TJSONValue::Object());
        // This is the property name and not the element name; FindStyle accepts it in its second
        // search.
        entry.AddMember(QStringLiteral("Name"), TJSONValue::String(QLatin1String(p->Name)));
        entry.AddMember(QStringLiteral("Style"), TJSONValue::String(StyleText(value)));
    }
    TJSONValue theme = TJSONValue::Object();
    // Each group is moved into the tree, so the local objects must not be used after this.
    theme.AddMember(QStringLiteral("Colors"), std::move(colors));
    theme.AddMember(QStringLiteral("Fonts"), std::move(fonts));
    theme.AddMember(QStringLiteral("FontSizes"), std::move(sizes));
    theme.AddMember(QStringLiteral("Styles"), std::move(styles));
    TJSONValue root = TJSONValue::Object();
    root.AddMember(QStringLiteral("Theme"), std::move(theme));
    return root;
}

QByteArray ExportThemeText(const IWrenpadThemeEditor &AEditor)
{
    return JSONWrite(ExportTheme(AEditor)).toUtf8();
}

// Gives one entry for each font style property, in table order and not sorted. Colour properties
// are found by name: element "MethodName" looks for "EditorMethodNameBackground" and
// "EditorMethodNameForeground".
std::vector<TWrenpadThemeElement> ThemeElements(const TWrenpadColors &AColors,
                                                const TWrenpadFontStyles &AStyles)
{
    std::vector<TWrenpadThemeElement> result;
    for (const TWrenpadFontStyleProperty &style : TWrenpadFontStyles::Properties()) {
        const QString element = QLatin1String(style.Element);
        // "Editor" takes EditorBackground and EditorForeground, every other element Editor<X>....
        const QString prefix = element == QLatin1String("Editor") ? QStringLiteral("Editor")
                                                                  : QStringLiteral("Editor") + element;
        // An element need not have both colours. FindProperty gives null for a name without a
        // property, and the entry then holds clNone, so clNone can mean either "no such property"
        // or a colour set to that value.
        const TWrenpadColorProperty *background =
            TWrenpadColors::FindProperty(prefix + QLatin1String("Background"));
        const TWrenpadColorProperty *foreground =
            TWrenpadColors::FindProperty(prefix + QLatin1String("Foreground"));
        TWrenpadThemeElement entry;
        entry.Name = element;
        entry.Background = background ? (AColors.*(background->Get))() : clNone;
        entry.Foreground = foreground ? (AColors.*(foreground->Get))() : clNone;
        entry.FontStyles = (AStyles.*(style.Get))();
        result.push_back(entry);
    }
    return result;
}
