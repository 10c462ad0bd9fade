// libFuzzer entry: the JSON reader, the definition import (with includes answered by the input itself)
// and the theme import. Only EJSONImportException may leave them.

#include "tests/editor/highlighting/fuzz/FuzzEditor.h"

#include <cstdint>
#include <cstdlib>

namespace {

using fuzzeditor::TFuzzEditor;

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
