// libFuzzer target over the SQL tokenizer, parser and formatter. Built by hand or by a fuzz build:
//   clang++ -std=c++20 -fsanitize=fuzzer,address -I<repo> ... fuzz/SqlFormatterFuzz.cpp <sqlformatter
//   sources>
#include "tests/tools/sqlformatter/SqlFuzzBody.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (!sqltest::KeepsTokens(sqltest::RunSqlFuzzInput(AData, ASize)))
        __builtin_trap();
    return 0;
}
