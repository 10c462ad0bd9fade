// libFuzzer entry: the JSON reader, the definition import (with includes answered by the input itself)
// and the theme import. Only EJSONImportException may leave them.

#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

namespace {

class TFuzzEditor : public IWrenpadHighlighterEditor, public IWrenpadDefinitionEditor
{
public:
    QByteArray Input;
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
    bool InDesignState() const override { return true; }
    TWrenpadOptions Options() const override { return {}; }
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

template <typename F> void OnlyImportErrors(F AImport)
{
    try {
        AImport();
    } catch (const EJSONImportException &) {
    } catch (...) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    TFuzzEditor editor;
    editor.Input = QByteArray(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    editor.EditorCodeFolding.SetOption(TWrenpadCodeFoldingOption::cfoFoldMultilineComments, ASize % 2 == 0);
    TWrenpadHighlighter highlighter(&editor);
    TWrenpadHighlighterFolding folding;

    OnlyImportErrors([&] {
        QBuffer buffer(&editor.Input);
        buffer.open(QIODevice::ReadOnly);
        TWrenpadHighlighterImportJSON(&highlighter, &folding).ImportFromStream(&buffer);
    });
    // Whatever was imported must tokenize.
    highlighter.ResetRange();
    highlighter.SetLine(QString::fromUtf8(editor.Input.left(200)));
    for (int i = 0; i < 1000 && !highlighter.EndOfLine(); ++i)
        highlighter.Next();

    OnlyImportErrors([&] {
        QBuffer buffer(&editor.Input);
        buffer.open(QIODevice::ReadOnly);
        TWrenpadHighlighterImportJSON(&highlighter).ImportColorsFromStream(&buffer);
    });
    return 0;
}
