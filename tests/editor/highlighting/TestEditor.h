/*
 * Implements both editor interfaces in one object, so a test can load a definition through the
 * importer and run the highlighter on the same colors, fonts and styles. The accessors return
 * references to the public members, so what an importer writes can be read back directly from the
 * fields. Notifications only raise counters or do nothing; no painting or scanning happens here.
 */
#pragma once
// A stand-in for the editor control in the highlighter's tests: it answers both the highlighter's
// calls and the importers', records what was asked of it, and hands out definitions by name.

#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include <QBuffer>
#include <QMap>

#include <memory>

class TTestEditor : public IWrenpadHighlighterEditor, public IWrenpadDefinitionEditor
{
public:
    TWrenpadColors EditorColors;
    TWrenpadFonts EditorFonts;
    TWrenpadFontStyles EditorFontStyles;
    TWrenpadCodeFolding EditorCodeFolding;
    TWrenpadHighlightLine EditorHighlightLine;
    // With these load options set from the start, a test that wants one kind of setting left out
    // has to change this member before loading.
    TWrenpadOptions EditorOptions{TWrenpadOption::eoLoadColors, TWrenpadOption::eoLoadFontNames,
                                  TWrenpadOption::eoLoadFontSizes, TWrenpadOption::eoLoadFontStyles};
    bool HasText = true;
    bool URIOpener = false;
    int FoldingCleared = 0, FoldingInitialized = 0, Rescans = 0, Repaints = 0, SizeChanges = 0;
    // Definitions handed out by name.
    QMap<QString, QByteArray> Streams;

    bool IsEmpty() const override { return !HasText; }
    void ClearCodeFolding() override { ++FoldingCleared; }
    void ClearMatchingPair() override {}
    // Unlike the neighbouring clear calls, this one really empties its list, since the items live
    // in this object and would otherwise carry over into the next definition.
    void ClearHighlightLine() override { EditorHighlightLine.Items().Clear(); }
    void RescanHighlighterRanges() override { ++Rescans; }
    void InitCodeFolding() override { ++FoldingInitialized; }
    bool AdditionalKeywords(const QString &, QStringList &) override { return false; }

    bool InDesignState() const override { return false; }
    TWrenpadOptions Options() const override { return EditorOptions; }
    TWrenpadColors &Colors() override { return EditorColors; }
    const TWrenpadColors &Colors() const override { return EditorColors; }
    TWrenpadFonts &Fonts() override { return EditorFonts; }
    const TWrenpadFonts &Fonts() const override { return EditorFonts; }
    TWrenpadFontStyles &FontStyles() override { return EditorFontStyles; }
    const TWrenpadFontStyles &FontStyles() const override { return EditorFontStyles; }
    void FreeWordWrapIndicatorBitmap() override {}
    void UpdateColors() override {}
    void ClearMinimapBuffer() override {}
    void SizeOrFontChanged(bool) override { ++SizeChanges; }
    void Invalidate() override { ++Repaints; }
    TWrenpadCodeFolding &CodeFolding() override { return EditorCodeFolding; }
    TWrenpadHighlightLine &HighlightLine() override { return EditorHighlightLine; }
    void SetURIOpener(bool AValue) override { URIOpener = AValue; }
    std::unique_ptr<QIODevice> CreateHighlighterStream(const QString &AName) override
    {
        // An unregistered name gives a null stream, so a test can exercise a missing definition by
        // leaving it out of the map.
        if (!Streams.contains(AName))
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        // QBuffer refuses new data while it is open, so the bytes go in before the open. The
        // caller owns the returned device and reads it from the start.
        buffer->setData(Streams.value(AName));
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
};
