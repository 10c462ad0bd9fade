// libFuzzer entry for the ini parser (built by tests/app/framework/CMakeLists.txt with QUILLMATE_FUZZ
// and clang): any bytes parse without a crash, and parse - write - parse is stable.
#include "tests/app/framework/IniFileFuzz.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QString failure = inifuzz::FuzzOne(AData, ASize);
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", failure.toUtf8().constData());
        std::abort();
    }
    return 0;
}
