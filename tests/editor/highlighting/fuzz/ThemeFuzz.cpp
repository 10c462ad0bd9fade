// libFuzzer entry: the colour-theme import as the highlighter loads a theme file. Only
// EJSONImportException may leave it, and what it applied survives a save and a load: the theme the
// editor then writes, loaded into a second editor, is written again byte for byte.

#include "tests/editor/highlighting/fuzz/FuzzEditor.h"

#include "editor/highlighting/Wrenpad.Highlighter.Colors.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using fuzzeditor::TFuzzEditor;

// An editor out of design state that takes every part of a theme, as the options dialog's editors do.
void TakeEveryPart(TFuzzEditor &AEditor)
{
    AEditor.DesignState = false;
    AEditor.EditorOptions = {TWrenpadOption::eoLoadColors, TWrenpadOption::eoLoadFontNames,
                             TWrenpadOption::eoLoadFontSizes, TWrenpadOption::eoLoadFontStyles};
}

// Loads the bytes as a theme file; false after an import error (what came before it stays applied).
bool Load(TWrenpadHighlighter &AHighlighter, QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        AHighlighter.Colors().LoadFromStream(&buffer);
        return true;
    } catch (const EJSONImportException &) {
        return false;
    } catch (...) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    TFuzzEditor editor;
    TakeEveryPart(editor);
    TWrenpadHighlighter highlighter(&editor);
    Load(highlighter, QByteArray(reinterpret_cast<const char *>(AData), qsizetype(ASize)));
    const QByteArray saved = ExportThemeText(editor);

    TFuzzEditor second;
    TakeEveryPart(second);
    TWrenpadHighlighter reader(&second);
    if (!Load(reader, saved)) {
        std::fprintf(stderr, "the saved theme does not load:\n%s\n", saved.constData());
        std::abort();
    }
    const QByteArray again = ExportThemeText(second);
    if (again != saved) {
        std::fprintf(stderr, "the theme changed in a save and a load:\n%s\n---\n%s\n", saved.constData(),
                     again.constData());
        std::abort();
    }
    return 0;
}
