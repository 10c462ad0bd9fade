/*
 * Chooses and loads the highlighter and colour theme of an editor, gives button bars their
 * configured look, and converts paths, file names, number texts and colour texts. A file name is
 * matched against the file types of the settings object, and the resulting name goes to
 * SetHighlighter, which loads the definition and then derives fold visibility and document kind
 * from it; detection by content ends in the same call. Loads that fail put the former state back
 * and rethrow. Bars and highlighters read their settings from OptionsContainer(), so the settings
 * must have been loaded before these functions give configured results.
 */
#include "app/framework/Quillmate.Utils.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quorrel.Control.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.StringUtils.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.Colors.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The built-in definition of a highlighter. A name no definition has gives the empty definition, an
// empty document, so that the editor still goes through a whole load (fold ranges, pairs and
// highlight lines of the previous definition are cleared with it).
std::unique_ptr<QIODevice> HighlighterStream(const QString &AName)
{
    std::unique_ptr<QBuffer> stream = LanguageDataModule->CreateHighlighterStream(AName);
    if (stream->size() == 0) {
        stream = std::make_unique<QBuffer>();
        stream->setData(QByteArrayLiteral("{}"));
        // QBuffer takes setData only while it is closed, so the data goes in before the buffer is
        // opened for the loader.
        stream->open(QIODevice::ReadOnly);
    }
    return stream;
}

// A colour theme: the themes folder's file of that name, else the built-in theme; empty when neither.
std::unique_ptr<QIODevice> HighlighterColorStream(const QString &AName)
{
    return LanguageDataModule->CreateHighlighterColorStream(AName);
}

// Gives the kind that SetHighlighter stores in the editor's tag. Comparison is case-sensitive;
// HTML and SQL match by prefix, so variants whose names go on after those letters share one kind,
// while a name with "SQL" further in gives Other.
int DocumentKindOf(const QString &AName)
{
    if (AName == QLatin1String("Markdown"))
        return documentKind::Markdown;
    if (AName == QLatin1String("Rich Text Format"))
        return documentKind::RTF;
    if (AName == QLatin1String("JSON"))
        return documentKind::JSON;
    if (AName == QLatin1String("XML"))
        return documentKind::XML;
    if (AName.startsWith(QLatin1String("HTML")))
        return documentKind::HTML;
    if (AName.startsWith(QLatin1String("SQL")))
        return documentKind::SQL;
    return documentKind::Other;
}

// The extension with its dot, lower-cased; empty for a name without one.
QString LowerExtension(const QString &AFileName)
{
    // The directory part is dropped first, so that a dot in a folder name is not taken for an
    // extension: "/a.b/readme" gives "", "x.tar.GZ" gives ".gz" and ".profile" gives ".profile".
    const QString name = QFileInfo(AFileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

} // namespace

void SetHighlighter(TCustomWrenpad *AEditor, const QString &AName, bool AForce)
{
    if (!AEditor)
        return;
    QString name = AName;
    // The 7 characters of the prefix are cut out before the comparison below, so a name with the
    // prefix and the same name without it select one definition.
    const qsizetype prefix = name.indexOf(QLatin1String("MS-DOS "));
    if (prefix >= 0)
        name.remove(prefix, 7);
    TWrenpadHighlighter &highlighter = AEditor->HighlighterDefinition();
    // Without AForce the same name ends the call here, before fold visibility and tag are set; a
    // caller that needs those recomputed for the current highlighter has to force the load.
    if (!AForce && highlighter.Name() == name)
        return;

    // Choosing a highlighter is no edit of the text: the flag is taken before the load and put
    // back on both the success and the failure path.
    const bool modified = AEditor->Modified();
    const QString previousName = highlighter.Name();
    try {
        const std::unique_ptr<QIODevice> stream = HighlighterStream(name);
        highlighter.LoadFromStream(stream.get(), name);
    } catch (...) {
        // The previous definition stays in use, and so does its name: the failed one is not taken as
        // loaded, so that choosing it again tries again.
        highlighter.SetName(previousName);
        AEditor->SetModified(modified);
        throw;
    }
    AEditor->SetModified(modified);

    const bool showCodeFolding = OptionsContainer()->ShowCodeFolding();
    // For Python the number of fold ranges does not count, only the definition's preprocessor
    // switch. Other languages show the fold column when they have ranges or the editor folds by
    // outlining. The user's setting must be on in either case.
    if (name == QLatin1String("Python"))
        AEditor->CodeFolding().SetVisible(showCodeFolding && highlighter.BythonPreprocessor());
    else
        AEditor->CodeFolding().SetVisible(showCodeFolding && (highlighter.CodeFoldingRangeCount() > 0 ||
                                                              AEditor->CodeFolding().Outlining()));
    // The kind is set only after a successful load, so after a failure the tag still belongs to
    // the definition that stays in use.
    AEditor->SetTag(DocumentKindOf(name));
    AEditor->Invalidate();
}

// Walks the "name=description (masks)" lines in order and returns at the first mask that equals
// the extension, so the order of the list decides when two types share a mask. ASQLType may be
// null.
QString HighlighterNameByFileName(const QStringList &AFileTypes, const QString &ADefaultSQL,
                                  const QString &ADefault, const QString &AFileName, bool *ASQLType)
{
    // Cleared before the search, so that the caller gets a defined value also when no mask
    // matches.
    if (ASQLType)
        *ASQLType = false;
    // "Notes.TXT" is sought as "*.txt", and a file without extension as "*". The comparison below
    // is exact, so a mask has to be in lower case to match, and wildcards in it are not expanded.
    const QString sought = QLatin1Char('*') + LowerExtension(AFileName);
    for (const QString &line : AFileTypes) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        // Only ";" separates masks: a description that separates them otherwise matches none of them.
        const QStringList masks =
            GetTextBetween(value, QLatin1Char('('), QLatin1Char(')')).split(QLatin1Char(';'));
        for (const QString &rawMask : masks) {
            const QString mask = rawMask.trimmed();
            if (mask != sought)
                continue;
            // With a default dialect set, a matching type with "SQL" in its name stands for SQL in
            // general: the default is returned instead of the type's own name, and the flag tells
            // the caller so.
            if (!ADefaultSQL.isEmpty() && name.contains(QLatin1String("SQL"))) {
                if (ASQLType)
                    *ASQLType = true;
                return ADefaultSQL;
            }
            // A PDF mask gives "Text", whatever the file type that lists it is called.
            if (mask == QLatin1String("*.pdf"))
                return QStringLiteral("Text");
            return name;
        }
    }
    return ADefault;
}

void SetHighlighterByFileName(TCustomWrenpad *AEditor, const QString &AFileName)
{
    if (!AEditor)
        return;
    const TOptionsContainer &options = *OptionsContainer();
    bool sqlType = false;
    const QString name = HighlighterNameByFileName(options.FileTypes(), options.DefaultSQLHighlighter(),
                                                   options.DefaultHighlighter(), AFileName, &sqlType);
    // An SQL document keeps the SQL dialect it has.
    if (sqlType && AEditor->HighlighterDefinition().Name().contains(QLatin1String("SQL")))
        return;
    // Not forced, so a file that resolves to the highlighter already loaded costs no reload.
    SetHighlighter(AEditor, name, false);
}

// Settles by content the extensions ".h" and ".m", which several languages share. When no marker
// is found the highlighter stays as it is, so this belongs after the choice by file name and after
// the text is in the editor.
void DetectObjectiveCOrMATLAB(TCustomWrenpad *AEditor)
{
    if (!AEditor)
        return;
    const QString extension = LowerExtension(AEditor->Filename());
    if (extension != QLatin1String(".h") && extension != QLatin1String(".m"))
        return;
    // The text is lower-cased once, so the markers below have to be written in lower case.
    const QString text = QLocale().toLower(AEditor->Text());
    // The Objective-C markers are tested first because the MATLAB ones are weak: a "%" in a format
    // string or the "end" inside "append" would also match in an Objective-C source.
    if (text.contains(QLatin1String("@interface")) || text.contains(QLatin1String("@implementation")) ||
        text.contains(QLatin1String("#import")))
        SetHighlighter(AEditor, QStringLiteral("Objective-C"), false);
    else if (extension == QLatin1String(".m") &&
             (text.contains(QLatin1String("function")) || text.contains(QLatin1Char('%')) ||
              text.contains(QLatin1String("end"))))
        SetHighlighter(AEditor, QStringLiteral("MATLAB"), false);
}

void SetHighlighterColors(TCustomWrenpad *AEditor, const QString &AName, bool AForce)
{
    if (!AEditor)
        return;
    TWrenpadHighlighterColors &colors = AEditor->HighlighterDefinition().Colors();
    // A theme that fails half way would leave the editor in a mix of two themes: the one in use is
    // kept aside and put back when the new one cannot be loaded.
    TWrenpadColors savedColors;
    // Loading a theme changes the editor's own colours, fonts and styles, so they are copied by
    // value here; a reference would change along with them.
    savedColors.Assign(AEditor->Colors());
    TWrenpadFonts savedFonts;
    savedFonts.Assign(AEditor->Fonts());
    TWrenpadFontStyles savedStyles;
    savedStyles.Assign(AEditor->FontStyles());
    const QString savedName = colors.Name();
    try {
        const QString themeFile = GetThemesPath() + AName + QStringLiteral(".json");
        // A file in the themes folder is read on each call, even when its theme is already active.
        // It sets the name, so the block below then runs only when forced; without such a file it
        // runs when the name differs.
        if (QFileInfo::exists(themeFile)) {
            colors.LoadFromFile(themeFile);
            colors.SetName(AName);
        }
        if (AForce || colors.Name() != AName) {
            const std::unique_ptr<QIODevice> stream = HighlighterColorStream(AName);
            colors.LoadFromStream(stream.get());
            colors.SetName(AName);
            AEditor->Invalidate();
        }
    } catch (...) {
        AEditor->Colors().Assign(savedColors);
        AEditor->Fonts().Assign(savedFonts);
        AEditor->FontStyles().Assign(savedStyles);
        colors.SetName(savedName);
        // The element table follows the editor's colours again.
        colors.BeginUpdate();
        colors.EndUpdate();
        throw;
    }
}

// Buttons, captions, paths and number texts

namespace {

// One set of look settings, so that menu bars and roll-out menus share ApplyBarLook. Reflected and
// Blend are read only when SetReflection is true. The callers fill it by position, so the order of
// the fields must match theirs.
struct TBarLook
{
    bool UseSystemFont;
    QString FontName;
    bool UseSystemSize;
    int FontSize;
    bool Grayed;
    bool Blended;
    bool SetReflection;
    bool Reflected;
    int Blend;
};

void ApplyBarLook(TQuorrel *ABar, const TBarLook &ALook)
{
    if (!ABar)
        return;
    ABar->Items().BeginUpdate();
    // The bar is rebuilt once, when the bracket closes, also after a failure.
    const TCleanup endUpdate([ABar] { ABar->Items().EndUpdate(); });
    QFont font = ABar->font();
    // Only family and size come from the settings; the four styles are cleared so that none is
    // left over from an earlier font.
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    if (ALook.UseSystemFont) {
        // The system font is the one of the bar's parent; a bar without a parent takes the
        // application's font.
        const QWidget *parent = ABar->parentWidget();
        font.setFamily(parent ? parent->font().family() : QApplication::font().family());
    } else
        font.setFamily(ALook.FontName);
    // The system size is a fixed 8 points here, and the scaling below applies to it as well as to
    // a chosen size.
    int size = ALook.UseSystemSize ? 8 : ALook.FontSize;
    // Custom pixels per inch enlarge the text as they do the rest of the window.
    const TOptionsContainer *options = OptionsContainer();
    // At 144 pixels per inch, size 8 becomes 8 * 144 / 96 = 12; at 120, size 10 gives 12.5 and is
    // rounded to 13.
    if (options->Scaling() != 0 && options->PixelsPerInch() > 0)
        size = static_cast<int>(std::lround(size * options->PixelsPerInch() / 96.0));
    // Qt accepts only point sizes above zero, so with a size of 0 the bar keeps the one it has.
    if (size > 0)
        font.setPointSize(size);
    ABar->setFont(font);
    TDisabledGlyphKind kind;
    if (ALook.Grayed)
        kind.Include(TDisabledGlyph::dgGrayed);
    if (ALook.Blended)
        kind.Include(TDisabledGlyph::dgBlended);
    for (int i = 0; i < ABar->Items().Count(); ++i) {
        TQuorrelCollectionItem *item = ABar->Items()[i];
        QString caption = item->Caption();
        // Accelerator marks and dots are removed from the item itself: "&Open..." is shown and
        // stored as "Open". Running this again changes nothing more.
        caption.remove(QLatin1Char('&'));
        caption.remove(QLatin1Char('.'));
        item->SetCaption(caption);
        item->SetDisabledGlyphKind(kind);
        // For roll-out menus this is skipped, so their items keep the reflection and blend they
        // have.
        if (ALook.SetReflection) {
            item->SetReflected(ALook.Reflected);
            item->SetBlend(ALook.Blend);
        }
    }
}

} // namespace

void ApplyMenuBarSettings(std::initializer_list<TQuorrel *> ABars)
{
    // The explicit QList selects the other overload; passing the braces' list on as it is would
    // call this function again without end.
    ApplyMenuBarSettings(QList<TQuorrel *>(ABars));
}

void ApplyMenuBarSettings(const QList<TQuorrel *> &ABars)
{
    // The settings are read once and used for all the bars; null entries in the list are skipped
    // by ApplyBarLook.
    const TOptionsContainer *o = OptionsContainer();
    const TBarLook look{o->MenuBarButtonsUseSystemFont(),
                        o->MenuBarFontName(),
                        o->MenuBarButtonsUseSystemSize(),
                        o->MenuBarFontSize(),
                        o->MenuBarGrayed(),
                        o->MenuBarBlended(),
                        true,
                        o->MenuBarReflected(),
                        o->MenuBarBlend()};
    for (TQuorrel *bar : ABars)
        ApplyBarLook(bar, look);
}

void ApplyRollOutMenuSettings(const QList<TQuorrel *> &ABars)
{
    const TOptionsContainer *o = OptionsContainer();
    // The last three values switch the reflection step off; the false and the 0 after it are
    // placeholders that are not read.
    const TBarLook look{o->RollOutMenuButtonsUseSystemFont(),
                        o->RollOutMenuFontName(),
                        o->RollOutMenuButtonsUseSystemSize(),
                        o->RollOutMenuFontSize(),
                        o->RollOutMenuGrayed(),
                        o->RollOutMenuBlended(),
                        false,
                        false,
                        0};
    for (TQuorrel *bar : ABars)
        ApplyBarLook(bar, look);
}

void SetButtonWidths(std::initializer_list<QAbstractButton *> AButtons, int AMinimum)
{
    for (QAbstractButton *button : AButtons) {
        if (!button)
            continue;
        QFont font = button->font();
        font.setBold(false);
        font.setItalic(false);
        font.setUnderline(false);
        font.setStrikeOut(false);
        // The plain font is set before the caption is measured with it, so that the width fits the
        // text as drawn. A caption 50 wide with a minimum of 75 gives 75, one 80 wide gives 92.
        button->setFont(font);
        // Qt keeps widths in device-independent pixels: the 12 and the minimum need no scaling.
        const int caption = QFontMetrics(font).horizontalAdvance(button->text());
        button->setFixedWidth(std::max(caption + 12, AMinimum));
    }
}

// Shortens a path to the width between ALeft and ARight by cutting the end of its directory part
// and keeping everything from the last "/". "/data/work/a.txt" is tried as "/data/work.../a.txt",
// then "/data/wor.../a.txt", down to ".../a.txt".
QString GetPathEllipsis(const QString &APath, const QFont &AFont, int ALeft, int ARight)
{
    // At least 10 pixels are assumed, also when ARight lies left of ALeft.
    const int width = std::max(ARight - ALeft, 10);
    const QFontMetrics metrics(AFont);
    if (metrics.horizontalAdvance(APath) <= width)
        return APath;
    const qsizetype slash = APath.lastIndexOf(QLatin1Char('/'));
    const QString tail = slash < 0 ? APath : APath.mid(slash);
    const QString head = slash < 0 ? QString() : APath.left(slash);
    const QString dots = QStringLiteral("...");
    // The longest head is tried first, so the first candidate that fits keeps the most of the
    // path. With keep at 0 only the dots and the last part remain.
    for (qsizetype keep = head.size(); keep >= 0; --keep) {
        const QString candidate = head.left(keep) + dots + tail;
        if (metrics.horizontalAdvance(candidate) <= width)
            return candidate;
    }
    // Not even the last part fits: as much of it as fits after the dots.
    QString shown = tail;
    // The last part loses characters from its end. When nothing of it fits, the dots alone are
    // returned, even if they are wider than the space.
    while (!shown.isEmpty() && metrics.horizontalAdvance(dots + shown) > width)
        shown.chop(1);
    return dots + shown;
}

QString MakeValidFileName(const QString &AText, bool AKeepBlanks)
{
    QString result = AText;
    for (QChar &c : result)
        if ((c == u' ' && !AKeepBlanks) || c == u'"' || c == u'*' || c == u'/' || c == u':' || c == u'<' ||
            c == u'>' || c == u'?' || c == u'\\' || c == u'|')
            c = u'_';
    // One pass over pairs, which also shortens underscores already in the text: "a*?b" becomes
    // "a__b" and then "a_b", while a run of four leaves two.
    return result.replace(QLatin1String("__"), QLatin1String("_"));
}

QString RemoveAmpersands(const QString &AText)
{
    return QString(AText).remove(QLatin1Char('&'));
}

// Writes four bits for each digit, so the length is not limited by an integer type. "1f" gives
// "00011111" and, without leading zeros, "11111". A prefix such as "0x" is refused because of its
// "x".
QString HexToBinary(const QString &AHex)
{
    static const char *const nibbles[] = {"0000", "0001", "0010", "0011", "0100", "0101", "0110", "0111",
                                          "1000", "1001", "1010", "1011", "1100", "1101", "1110", "1111"};
    QString result;
    for (const QChar c : AHex.toUpper()) {
        int value = -1;
        if (c >= u'0' && c <= u'9')
            value = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'F')
            value = c.unicode() - u'A' + 10;
        if (value < 0) {
            // The user is told here and the caller gets an empty text, the same result as for an
            // empty input.
            ShowError(QStringLiteral("This is not hexadecimal number."));
            return QString();
        }
        result += QLatin1String(nibbles[value]);
    }
    // The last digit is kept, so that "00" gives "0" and not an empty text.
    while (result.size() > 1 && result.startsWith(QLatin1Char('0')))
        result.remove(0, 1);
    return result;
}

QString BinaryToHex(const QString &ABinary)
{
    for (const QChar c : ABinary)
        if (c != u'0' && c != u'1') {
            ShowError(QStringLiteral("This is not binary number"));
            return QString();
        }
    QString bits = ABinary;
    // Filled up on the left to whole groups of four: "11111" gets three zeros and gives "1F". The
    // test is needed because a length that already fits would otherwise get four more.
    if (bits.size() % 4 != 0)
        bits.prepend(QString(4 - bits.size() % 4, QLatin1Char('0')));
    QString result;
    for (qsizetype i = 0; i < bits.size(); i += 4) {
        int value = 0;
        for (qsizetype j = 0; j < 4; ++j)
            value = value * 2 + (bits.at(i + j) == u'1' ? 1 : 0);
        // Four bits give 0 to 15, which is within the digits. Leading zero groups stay: "00000001"
        // gives "01".
        result += QLatin1Char("0123456789ABCDEF"[value]);
    }
    return result;
}

int BinaryToInteger(const QString &ABinary)
{
    quint32 value = 0;
    const qsizetype count = ABinary.size();
    for (qsizetype i = 0; i < count; ++i) {
        // The power counts from the right: in "101" the first digit has power 2 and the last 0,
        // which gives 5. Digits from power 32 up are ignored, since shifting a 32-bit value that
        // far is undefined. Characters other than "1" count as zero.
        const qsizetype power = count - 1 - i;
        if (ABinary.at(i) == u'1' && power < 32)
            value |= quint32(1) << power;
    }
    // The 32nd digit is the sign: 32 ones give -1, which matches what IntegerToBinary writes for
    // negative values.
    return static_cast<int>(value);
}

QString IntegerToBinary(int AValue, int ADigits)
{
    // A negative value is its 32-bit two's complement, not a row of zeros.
    if (AValue < 0)
        return QString::number(quint32(AValue), 2);
    // The width is fixed at ADigits: 5 in 8 digits is "00000101", in 2 digits only the low bits
    // "01". With no digits asked for the text is empty. Negative values have returned above with
    // their full 32 digits.
    QString result(std::max(ADigits, 0), QLatin1Char('0'));
    qsizetype digit = result.size() - 1;
    for (int value = AValue; value > 0 && digit >= 0; value /= 2, --digit)
        if (value % 2 == 1)
            result[digit] = QLatin1Char('1');
    return result;
}

TColor HexColorToColor(const QString &AText)
{
    // The length is that of "#RRGGBB"; the first character takes a place but is not examined.
    if (AText.size() != 7)
        return clNone;
    // Only hexadecimal digits count: no sign, blank or other digit passes.
    for (const QChar c : AText.mid(1)) {
        const QChar upper = c.toUpper();
        if (!(c >= u'0' && c <= u'9') && !(upper >= u'A' && upper <= u'F'))
            return clNone;
    }
    // The digits have been checked above, so these conversions cannot fail and need no success
    // flag.
    const uint red = AText.mid(1, 2).toUInt(nullptr, 16);
    const uint green = AText.mid(3, 2).toUInt(nullptr, 16);
    const uint blue = AText.mid(5, 2).toUInt(nullptr, 16);
    // Red goes into the lowest byte and blue into the third, the reverse of the text's order:
    // "#FF8000" gives 255 + 128 * 256 = 33023.
    return ColorValue(red | (green << 8) | (blue << 16));
}
