#pragma once
// Putting a highlighter definition and a colour theme into an editor control: by name, by file name
// through the file types of the settings, and by looking into the text of ".h" and ".m" files (each
// does nothing for a null editor); sizing buttons to their captions, shortening paths for display,
// safe names and hexadecimal and binary number texts.

#include "platform/Graphics.h"

#include <QString>

#include <initializer_list>

class QAbstractButton;
class QFont;
class TCustomWrenpad;
class TQuorrel;

// The document kinds an editor's Tag carries.
namespace documentKind {
constexpr int Other = 0;
constexpr int JSON = 1;
constexpr int XML = 2;
constexpr int SQL = 3;
constexpr int Markdown = 4;
constexpr int HTML = 5;
constexpr int RTF = 6;
constexpr int SVG = 7; // set by tab creation
} // namespace documentKind

// Loads the definition named AName (its first "MS-DOS " dropped) unless it is loaded already and
// AForce is off; the document's modified state stays as it was. Definition errors pass to the caller
// with the previous definition in use.
void SetHighlighter(TCustomWrenpad *AEditor, const QString &AName, bool AForce);
// The highlighter of the first file type with a mask equal to the file name's extension; the
// default SQL highlighter for SQL types, "Text" for PDF files, the default highlighter when none fits.
void SetHighlighterByFileName(TCustomWrenpad *AEditor, const QString &AFileName);
// The rule of SetHighlighterByFileName over given file types, for files without an editor (find in
// files): the name of the highlighter a file of AFileName gets. ASQLType, when given, tells whether
// the name is ADefaultSQL standing for an SQL type.
QString HighlighterNameByFileName(const QStringList &AFileTypes, const QString &ADefaultSQL,
                                  const QString &ADefault, const QString &AFileName,
                                  bool *ASQLType = nullptr);
// ".h" and ".m" files whose text shows Objective-C become "Objective-C"; ".m" files that look like
// MATLAB become "MATLAB".
void DetectObjectiveCOrMATLAB(TCustomWrenpad *AEditor);
// Loads the colour theme AName: a same-named file of the themes folder first, then, with AForce or
// another theme loaded, the theme's stream, and repaints.
void SetHighlighterColors(TCustomWrenpad *AEditor, const QString &AName, bool AForce);

// Buttons, captions, paths and number texts.

// The look of the menu bar's buttons on each bar: font, size, captions without "&" and ".", the
// disabled pictures, reflection and blending; one rebuild of each bar.
void ApplyMenuBarSettings(std::initializer_list<TQuorrel *> ABars);
void ApplyMenuBarSettings(const QList<TQuorrel *> &ABars);
// The same with the roll-out menu's settings; reflection and blending stay as they are.
void ApplyRollOutMenuSettings(const QList<TQuorrel *> &ABars);

// Each button becomes as wide as its caption in its font plus 12 pixels, and never narrower than
// AMinimum; its font style becomes plain.
void SetButtonWidths(std::initializer_list<QAbstractButton *> AButtons, int AMinimum);
// APath shortened with "..." in its middle so that it fits ARight - ALeft pixels (at least 10) in
// AFont; what fits of the part after the last "/" stays. A path that fits comes back as it is.
QString GetPathEllipsis(const QString &APath, const QFont &AFont, int ALeft, int ARight);
// Each blank (unless AKeepBlanks), double quote and each of * / : < > ? \ | becomes "_"; then each
// "__" becomes "_" in one pass from the left.
QString MakeValidFileName(const QString &AText, bool AKeepBlanks);
QString RemoveAmpersands(const QString &AText);
// Binary digits of a hexadecimal text (either case), leading zeros removed down to one digit. A text
// with another character shows "This is not hexadecimal number." and gives an empty text.
QString HexToBinary(const QString &AHex);
// Upper-case hexadecimal digits of a binary text, four digits from the right each; leading zero
// digits stay. A text with another character shows "This is not binary number" and gives "".
QString BinaryToHex(const QString &ABinary);
// The value of a binary text; characters other than "1" count as 0, digits beyond the 32nd from the
// right count for nothing.
int BinaryToInteger(const QString &ABinary);
// AValue in ADigits binary digits; bits beyond ADigits are left out. A negative value is written as
// its 32-bit two's complement (32 digits).
QString IntegerToBinary(int AValue, int ADigits);
// "#RRGGBB" (the first character not examined) as a colour; clNone for any other length or digits
// that are not hexadecimal.
TColor HexColorToColor(const QString &AText);
