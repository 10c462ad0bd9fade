#pragma once
// The editor the fuzz programs of the highlighting import load definitions and themes into: it keeps
// colours, fonts, styles, folding and line highlighting, and does nothing else.

#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include <QBuffer>

#include <memory>

namespace fuzzeditor {

class TFuzzEditor : public IWrenpadHighlighterEditor, public IWrenpadDefinitionEditor
{
public:
    QByteArray Input;
    // In design state every part of a theme is applied and no element table is made.
    bool DesignState = true;
    TWrenpadOptions EditorOptions;
    TWrenpadColors EditorColors;
    TWrenpadFonts EditorFonts;
    TWrenpadFontStyles EditorFontStyles;
    TWrenpadCodeFolding EditorCodeFolding;
    TWrenpadHighlightLine EditorHighlightLine;

    bool IsEmpty() const override { return true; }
    void ClearCodeFolding() override {}
    void ClearMatchingPair() override {}
    void ClearHighlightLine() override {}
    void RescanHighlighterRanges() override {}
    void InitCodeFolding() override {}
    bool AdditionalKeywords(const QString &, QStringList &) override { return false; }
    bool InDesignState() const override { return DesignState; }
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
    void SizeOrFontChanged(bool) override {}
    void Invalidate() override {}
    TWrenpadCodeFolding &CodeFolding() override { return EditorCodeFolding; }
    TWrenpadHighlightLine &HighlightLine() override { return EditorHighlightLine; }
    void SetURIOpener(bool) override {}
    // Every included definition is the input again, so that includes are exercised too.
    std::unique_ptr<QIODevice> CreateHighlighterStream(const QString &) override
    {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(Input);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
};

} // namespace fuzzeditor
