// libFuzzer target over the classic Markdown engine. Built by hand or by a fuzz build:
//   clang++ -std=c++20 -fsanitize=fuzzer,address -I<repo> <Qt include flags> fuzz/ClassicMarkdownFuzz.cpp
//   <tools/markdown sources> -lQt6Core
#include "tests/tools/markdown/MarkdownFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    mdtest::RunClassicFuzzInput(AData, ASize);
    return 0;
}
