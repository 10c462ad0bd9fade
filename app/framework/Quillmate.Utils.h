#pragma once
// Putting a highlighter definition and a colour theme into an editor control: by name, by file name
// through the file types of the settings, and by looking into the text of ".h" and ".m" files.
// Each does nothing for a null editor.

#include <QString>

class TCustomWrenpad;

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
