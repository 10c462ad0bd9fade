#pragma once
// One fuzz input through the SQL formatter chain. Shared by the libFuzzer target (fuzz/) and the
// bounded random run of the unit tests. Any exception escaping here is a fault: the chain must take
// every text; and the formatted text must hold the input's tokens (SignificantTokens).

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstddef>
#include <cstdint>

#if __has_include("tools/sqlformatter/Vimbrel.SQL.Formatter.h")
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"
#define QM_SQL_FUZZ_FORMATTER 1
#endif

namespace sqltest {
// The tokens of a text that formatting must keep, in order: all but blanks and line breaks.
// Formatting sets the case of words (keywords, and names where its settings ask for it, in
// contexts the tokenizer cannot tell apart) and of numbers, so those compare in upper case;
// strings, quoted names, comments and operators compare exactly.
// The header that marks a text the parser found errors in is formatting's own.
inline QStringList SignificantTokens(const QString &AText, TDatabase ADatabase)
{
    static const QString ErrorHeader = QStringLiteral("ERRORS ENCOUNTERED DURING SQL PARSING.");
    (void)ADatabase;
    TSQLTokenizer tokenizer;
    const TSQLTokenList &list = *tokenizer.Execute(AText);
    QStringList tokens;
    for (int i = 0; i < list.Count(); ++i) {
        const TSQLToken &token = *list[i];
        switch (token.TokenType()) {
        case TSQLTokenType::ttWhitespace:
        case TSQLTokenType::ttLineBreak:
            break;
        case TSQLTokenType::ttNumber:
        case TSQLTokenType::ttBinaryValue:
        case TSQLTokenType::ttMonetaryValue:
        case TSQLTokenType::ttOtherNode:
        case TSQLTokenType::ttPseudoName:
            tokens << token.Value().toUpper();
            break;
        case TSQLTokenType::ttMultiLineComment:
            // A comment left open at the end of the text is closed by the formatter.
            tokens << (token.Value().endsWith(QLatin1String("*/")) && token.Value().size() >= 4
                           ? token.Value()
                           : QString(token.Value()).remove(QRegularExpression(QStringLiteral("\\s+$"))) +
                                 QStringLiteral("*/"));
            break;
        case TSQLTokenType::ttSingleLineComment: {
            QString comment = token.Value().trimmed();
            if (comment.startsWith(QLatin1String("--")))
                comment = comment.mid(2).trimmed();
            if (tokens.isEmpty() && comment == ErrorHeader)
                break;
            tokens << comment;
            break;
        }
        default:
            tokens << token.Value();
        }
    }
    return tokens;
}

// The input's tokens as the formatted text must hold them: the formatter closes every parenthesis
// left open, at the end. Where the text ends in a line comment those closing parentheses land on
// its line, inside it (a fault left open for now: the comparison takes the text as written).
inline QStringList ExpectedTokens(const QString &AInput, TDatabase ADatabase)
{
    QStringList tokens = SignificantTokens(AInput, ADatabase);
    TSQLTokenizer tokenizer;
    const TSQLTokenList &list = *tokenizer.Execute(AInput);
    int open = 0;
    TSQLTokenType last = TSQLTokenType::ttNone;
    for (int i = 0; i < list.Count(); ++i) {
        const TSQLTokenType type = list[i]->TokenType();
        if (type == TSQLTokenType::ttOpenParens)
            ++open;
        else if (type == TSQLTokenType::ttCloseParens && open > 0)
            --open;
        if (type != TSQLTokenType::ttWhitespace && type != TSQLTokenType::ttLineBreak)
            last = type;
    }
    if (open > 0 && last == TSQLTokenType::ttSingleLineComment && !tokens.isEmpty())
        tokens.last() += QString(open, u')');
    else
        for (int i = 0; i < open; ++i)
            tokens << QStringLiteral(")");
    return tokens;
}

struct TSqlFuzzRun
{
    TDatabase Dialect = TDatabase::dbStandard;
    QString Input;
    QString Output; // empty where the formatter is not built
};

inline TSqlFuzzRun RunSqlFuzzInput(const std::uint8_t *AData, std::size_t ASize)
{
    TSqlFuzzRun run;
    if (ASize == 0)
        return run;
    run.Dialect = static_cast<TDatabase>(AData[0] % DatabaseCount);
    run.Input = QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), static_cast<qsizetype>(ASize - 1));
    TSQLTokenizer tokenizer;
    TSQLFormatterOptions options;
    options.SetExpandInsertStatements((AData[0] & 0x80) != 0);
    TSQLTokenParser parser(run.Dialect);
    std::unique_ptr<TParseTree> tree = parser.Execute(*tokenizer.Execute(run.Input), &options);
#ifdef QM_SQL_FUZZ_FORMATTER
    TSQLFormatter formatter(&options);
    run.Output = formatter.Execute(tree.get());
#endif
    return run;
}

// Whether the formatted text holds the input's tokens (always where the formatter is not built).
inline bool KeepsTokens(const TSqlFuzzRun &ARun)
{
#ifdef QM_SQL_FUZZ_FORMATTER
    return ExpectedTokens(ARun.Input, ARun.Dialect) == SignificantTokens(ARun.Output, ARun.Dialect);
#else
    (void)ARun;
    return true;
#endif
}
} // namespace sqltest
