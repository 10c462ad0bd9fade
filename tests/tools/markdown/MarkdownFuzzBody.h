#pragma once
// One fuzz input through the CommonMark processor. Shared by the libFuzzer target (fuzz/) and the
// bounded random run of the unit tests: every text must convert without an exception.

#include "tools/markdown/Markdown.CommonMark.h"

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
} // namespace mdtest
