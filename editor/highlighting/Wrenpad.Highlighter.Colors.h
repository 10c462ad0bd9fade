#pragma once
// The highlighter's element table, the colours and font style of each element name from which the rule
// attributes take theirs, and the loading and saving of colour themes into and from the editor.

#include "platform/Graphics.h"

#include <QHash>
#include <QString>

class QIODevice;
class TWrenpadHighlighter;
class IWrenpadThemeEditor;

struct TWrenpadHighlighterElement
{
    TColor Background = clNone;
    TFontStyles FontStyles;
    TColor Foreground = clNone;
    QString Name;
};

class TWrenpadHighlighterColors
{
public:
    explicit TWrenpadHighlighterColors(TWrenpadHighlighter *AOwner) : FOwner(AOwner) {}

    // Keys compared exactly.
    QHash<QString, TWrenpadHighlighterElement> &Elements() { return FElements; }
    const QHash<QString, TWrenpadHighlighterElement> &Elements() const { return FElements; }
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &AValue) { FFilename = AValue; }
    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }
    TWrenpadHighlighter *Owner() const { return FOwner; }

    // Adds or replaces the element under its Name.
    void SetElement(const TWrenpadHighlighterElement &AElement) { FElements.insert(AElement.Name, AElement); }

    // Reads a theme into the editor's colours, fonts, sizes and styles (as its load options allow) and
    // rebuilds the element table. Import errors raise EJSONImportException with Loading cleared; what
    // was applied before the error stays.
    void LoadFromFile(const QString &AFileName);
    void LoadFromStream(QIODevice *AStream);
    // Sets the highlighter's Loading.
    void BeginUpdate();
    // Rebuilds the element table, updates the attributes, clears Loading and repaints the editor.
    void EndUpdate();
    // Resets the editor's colours, fonts and font styles and takes them into the element table.
    void SetDefaults();
    // The table from the editor's current colours and styles; nothing while it is in design state.
    void AddElements();
    // Writes the editor's current theme; raises EJSONExportException when the file cannot be written.
    void SaveToFile(const QString &AFileName);

private:
    IWrenpadThemeEditor *Editor() const;

    TWrenpadHighlighter *FOwner;
    QHash<QString, TWrenpadHighlighterElement> FElements;
    QString FFilename;
    QString FName;
};
