// Any bytes as a results file: the reader loads what it can and never fails.
#include "app/files/Quillmate.Output.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    for (const TOutputFileTab &tab : ParseOutputFile(bytes))
        (void)FormatOutputFile({tab});
    return 0;
}
