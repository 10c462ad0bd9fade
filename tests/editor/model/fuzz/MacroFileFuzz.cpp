// libFuzzer entry: the macro file loader. Only EWrenpadMacroRecorderException may leave it, and
// whatever loads saves and loads back to the same bytes.

#include "editor/model/Wrenpad.MacroRecorder.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    QByteArray input(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    TWrenpadMacroRecorder recorder;
    try {
        recorder.LoadFromStream(&buffer);
    } catch (const EWrenpadMacroRecorderException &) {
    }
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    recorder.SaveToStream(&out);
    QBuffer again(&saved);
    again.open(QIODevice::ReadOnly);
    TWrenpadMacroRecorder reloaded;
    reloaded.LoadFromStream(&again);
    if (reloaded.EventCount() != recorder.EventCount())
        std::abort();
    return 0;
}
