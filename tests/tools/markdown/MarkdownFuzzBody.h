#pragma once
// One fuzz input through both Markdown engines. Shared by the libFuzzer target (fuzz/) and the bounded
// random runs of the unit tests: every text must convert without an exception.

#include "tools/markdown/Markdown.CommonMark.h"
#include "tools/markdown/Markdown.DaringFireball.h"

#include <cstddef>
#include <cstdint>

namespace mdtest {
inline void RunMarkdownFuzzInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize));
    TCommonMarkProcessor processor;
    (void)processor.Process(text);
}

// The classic engine, with the extended profile forced when the first byte is odd.
inline void RunClassicFuzzInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), static_cast<qsizetype>(ASize - 1));
    TMarkdownDaringFireball processor;
    processor.Config().FForceExtendedProfile = (AData[0] & 1) != 0;
    (void)processor.Process(text);
}
} // namespace mdtest
