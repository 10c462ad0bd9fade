// Any bytes as a results file: the reader loads what it can and never fails, and what it loaded,
// written and read again, is written the same.
#include "app/files/Quillmate.Output.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    const QByteArray written = FormatOutputFile(ParseOutputFile(bytes));
    const QByteArray again = FormatOutputFile(ParseOutputFile(written));
    if (again != written) {
        const auto text = [](const QByteArray &ABytes) {
            return QString::fromUtf16(reinterpret_cast<const char16_t *>(ABytes.constData() + 2),
                                      (ABytes.size() - 2) / 2)
                .replace(QChar(0), QStringLiteral("<NUL>"))
                .toUtf8();
        };
        std::fprintf(stderr, "the results changed when written and read again:\n%s\n---\n%s\n",
                     text(written).constData(), text(again).constData());
        std::abort();
    }
    return 0;
}
