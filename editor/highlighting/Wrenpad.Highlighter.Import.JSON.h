#pragma once
// Reads highlighter definitions (rules, fold and skip regions, matching pairs, completion skip regions,
// line-highlight patterns, editor switches) and colour themes into a highlighter and its editor.
// A definition is built aside and takes the place of the highlighter's only when the whole document was
// read, so a failed import leaves the previous definition and the editor's settings as they were.
// Syntax errors raise EJSONImportException "JSON parse error on line %d column %d: %s"; other errors
// raise "Error in highlighter import: %s".

#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "editor/highlighting/Wrenpad.JSON.h"
#include "editor/model/Wrenpad.CodeFolding.h"
#include "editor/model/Wrenpad.HighlightLine.h"

#include <QIODevice>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TWrenpadHighlighter;
class TWrenpadRange;
class TWrenpadHighlighterAttribute;

// What a definition import asks of the editor control besides its theme parts. The importer finds it
// on the highlighter's editor (the control implements both interfaces).
class IWrenpadDefinitionEditor : public IWrenpadThemeEditor
{
public:
    virtual TWrenpadCodeFolding &CodeFolding() = 0;
    virtual TWrenpadHighlightLine &HighlightLine() = 0;
    virtual void SetURIOpener(bool AValue) = 0;
    // The control's OnCreateHighlighterStream: the definition of that name, or null.
    virtual std::unique_ptr<QIODevice> CreateHighlighterStream(const QString &AName) = 0;
};

class TWrenpadHighlighterImportJSON
{
public:
    // AFolding receives the fold regions and completion skip regions; without it they are read and
    // dropped.
    explicit TWrenpadHighlighterImportJSON(TWrenpadHighlighter *AHighlighter,
                                           TWrenpadHighlighterFolding *AFolding = nullptr);
    ~TWrenpadHighlighterImportJSON();

    // Reads one definition from the stream's current position.
    void ImportFromStream(QIODevice *AStream);
    // Reads a colour theme into the highlighter's editor.
    void ImportColorsFromStream(QIODevice *AStream);

private:
    void ImportDocument(const TJSONValue &ARoot);
    void ImportRange(TWrenpadRange *ARange, const TJSONValue &AObject, TWrenpadRange *AParent,
                     bool ASkipOwnKeys, const QString &AElementPrefix);
    void ImportAttributes(TWrenpadHighlighterAttribute *AAttribute, const TJSONValue &AObject,
                          const QString &AElementPrefix);
    void ImportCodeFolding(const TJSONValue &ACodeFolding);
    void ImportSkipRegions(TWrenpadCodeFoldingRegion &ARegion, const TJSONValue &AElement);
    void ImportFoldRegions(TWrenpadCodeFoldingRegion &ARegion, const TJSONValue &AElement);
    void ImportMatchingPairs(const TJSONValue &AObject);
    void ImportCompletionProposal(const TJSONValue &AObject);
    void ImportHighlightLine(const TJSONValue &AObject);
    // The named definition from the editor, parsed; false when the editor gives none.
    bool IncludedDocument(const QString &AName, TJSONValue &ADocument);
    bool MultiHighlighter() const;

    // While a definition is read, FHighlighter and FFolding are the ones being built aside.
    TWrenpadHighlighter *FHighlighter;
    TWrenpadHighlighterFolding *FFolding;
    TWrenpadHighlighter *FTarget;
    TWrenpadHighlighterFolding *FTargetFolding;
    // The editor's settings of the definition, applied once it was read whole.
    std::vector<std::function<void()>> FEditorChanges;
    std::unique_ptr<TWrenpadHighlighterFolding> FOwnFolding;
    IWrenpadDefinitionEditor *FEditor = nullptr;
    // Definitions being included, against a definition that includes itself.
    QStringList FIncluding;
};

// A text read as a Boolean: true or false in any letter case, or a number (non-zero is true); any
// other text gives ADefault.
bool JSONTextToBoolean(const QString &AText, bool ADefault);
// Every character puts the low 8 bits of its code into the set.
TWrenpadCharSet JSONTextToCharSet(const QString &AText);
