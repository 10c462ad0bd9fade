// libFuzzer entry: the line store's load over the encodings. The first byte picks the encoding (or
// detection). Only EWrenpadLinesException may leave the load; a load without decoding errors saves
// the same bytes again, and the lines it gave load back from those bytes.

#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

TEncoding *TextLoadFuzzEncoding(std::uint8_t AChoice)
{
    // Detection, the Unicode forms, the ANSI and OEM code pages, and ICU's multi-byte ones.
    static const int codePages[] = {65001, 1200, 1201, 12000, 12001, 1252, 437,  20127,
                                    65000, 932,  936,  949,   950,   1251, 28591};
    const std::size_t count = sizeof codePages / sizeof codePages[0];
    if (AChoice % (count + 1) == 0)
        return nullptr;
    return TEncoding::GetEncoding(codePages[AChoice % (count + 1) - 1]);
}

QByteArray TextLoadFuzzSave(TWrenpadLines &ALines)
{
    QByteArray saved;
    QBuffer out(&saved);
    out.open(QIODevice::WriteOnly);
    ALines.SaveToStream(&out);
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return 0;
    TEncoding *encoding = TextLoadFuzzEncoding(AData[0]);
    QByteArray input(reinterpret_cast<const char *>(AData + 1), qsizetype(ASize - 1));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    TWrenpadLines lines;
    try {
        lines.LoadFromStream(&buffer, encoding);
    } catch (const EWrenpadLinesException &) {
        return 0;
    }
    if (lines.DecodingErrors())
        return 0;
    const QByteArray saved = TextLoadFuzzSave(lines);
    if (saved != input) {
        std::fprintf(stderr, "a load without decoding errors saves other bytes (%lld in, %lld out)\n",
                     static_cast<long long>(input.size()), static_cast<long long>(saved.size()));
        std::abort();
    }
    QBuffer again(const_cast<QByteArray *>(&saved));
    again.open(QIODevice::ReadOnly);
    TWrenpadLines reloaded;
    reloaded.LoadFromStream(&again, lines.Encoding());
    if (reloaded.Count() != lines.Count())
        std::abort();
    for (int i = 0; i < lines.Count(); ++i)
        if (reloaded.Strings(i) != lines.Strings(i))
            std::abort();
    return 0;
}
