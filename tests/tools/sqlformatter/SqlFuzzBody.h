#pragma once
// One fuzz input through the SQL formatter chain. Shared by the libFuzzer target (fuzz/) and the
// bounded random run of the unit tests. Any exception escaping here is a fault: the chain must take
// every text.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <cstddef>
#include <cstdint>

#if __has_include("tools/sqlformatter/Vimbrel.SQL.Formatter.h")
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"
#define QM_SQL_FUZZ_FORMATTER 1
#endif

namespace sqltest {
inline void RunSqlFuzzInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return;
    const auto dialect = static_cast<TDatabase>(AData[0] % DatabaseCount);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), static_cast<qsizetype>(ASize - 1));
    TSQLTokenizer tokenizer;
    TSQLFormatterOptions options;
    options.SetExpandInsertStatements((AData[0] & 0x80) != 0);
    TSQLTokenParser parser(dialect);
    std::unique_ptr<TParseTree> tree = parser.Execute(*tokenizer.Execute(text), &options);
#ifdef QM_SQL_FUZZ_FORMATTER
    TSQLFormatter formatter(&options);
    (void)formatter.Execute(tree.get());
#endif
}
} // namespace sqltest
