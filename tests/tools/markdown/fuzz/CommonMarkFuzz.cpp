// libFuzzer target over the CommonMark processor. Built by hand or by a fuzz build:
//   clang++ -std=c++20 -fsanitize=fuzzer,address -I<repo> <Qt include flags> fuzz/CommonMarkFuzz.cpp
//   <tools/markdown sources> -lQt6Core
#include "tests/tools/markdown/MarkdownFuzzBody.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    // An input that breaks the invariants the unit tests' random runs check is a finding.
    if (const QString broken = mdtest::CommonMarkInvariants(AData, ASize); !broken.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(broken));
        std::abort();
    }
    return 0;
}
