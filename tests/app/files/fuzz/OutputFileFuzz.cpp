// Any bytes as a results file: the reader loads what it can and never fails, and what it loaded,
// written and read again, is written the same. The format never escapes its field separator, so a
// field that holds it shifts the fields after it by design: such results are only checked to load.
#include "app/files/Quillmate.Output.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

bool HoldsTheSeparator(const std::vector<TOutputFileTab> &ATabs)
{
    const QString separator = QString::fromUtf16(OutputFileSeparator);
    for (const TOutputFileTab &tab : ATabs) {
        for (const QString *field : {&tab.FindWhat, &tab.FileType, &tab.Directories, &tab.EngineName})
            if (field->contains(separator))
                return true;
        for (const TOutputFileHit &hit : tab.Hits)
            for (const QString *field : {&hit.Filename, &hit.Text, &hit.SearchString})
                if (field->contains(separator))
                    return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    const std::vector<TOutputFileTab> tabs = ParseOutputFile(bytes);
    if (HoldsTheSeparator(tabs))
        return 0;
    const QByteArray written = FormatOutputFile(tabs);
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
