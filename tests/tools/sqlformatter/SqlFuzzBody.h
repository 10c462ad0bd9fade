#pragma once
// One fuzz input through the SQL formatter chain. Shared by the libFuzzer target (fuzz/) and the
// bounded random run of the unit tests. Any exception escaping here is a fault: the chain must take
// every text; and the formatted text must hold the input's tokens (SignificantTokens).

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

#if __has_include("tools/sqlformatter/Vimbrel.SQL.Formatter.h")
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"
#define QM_SQL_FUZZ_FORMATTER 1
#endif

namespace sqltest {
inline QString WithoutTrailingControls(const QString &AText)
{
    qsizetype n = AText.size();
    while (n > 0 && AText.at(n - 1).unicode() <= 32)
        --n;
    return AText.left(n);
}

inline QString WithoutTrailingBlanks(const QString &AText)
{
    qsizetype n = AText.size();
    while (n > 0 && (AText.at(n - 1) == QLatin1Char(' ') ||
                     (AText.at(n - 1).unicode() >= 0x09 && AText.at(n - 1).unicode() <= 0x0D)))
        --n;
    return AText.left(n);
}

// Formatting keeps the order of the code and the order of the comments, but not always where a
// comment stands between the words: a compound keyword (UNION -- c ALL) is written whole, followed by
// the comments that stood between its words. So the two are compared apart.
enum class TTokenKind { Code, Comments };

// The tokens of a text that formatting must keep, in order: all but blanks and line breaks.
// Formatting sets the case of words (keywords, and names where its settings ask for it, in
// contexts the tokenizer cannot tell apart) and of numbers, so those compare without their case;
// strings, quoted names, comments and operators compare exactly.
// The header that marks a text the parser found errors in is formatting's own.
inline QStringList SignificantTokens(const QString &AText, TTokenKind AKind)
{
    static const QString ErrorHeader = QStringLiteral("ERRORS ENCOUNTERED DURING SQL PARSING.");
    TSQLTokenizer tokenizer;
    const TSQLTokenList &list = *tokenizer.Execute(AText);
    QStringList code;
    QStringList comments;
    for (int i = 0; i < list.Count(); ++i) {
        const TSQLToken &token = *list[i];
        switch (token.TokenType()) {
        case TSQLTokenType::ttWhitespace:
        case TSQLTokenType::ttLineBreak:
            break;
        case TSQLTokenType::ttMonetaryValue:
            // "$" takes the character after it whatever it is: a blank too, which at the end of the
            // text goes with the others there.
            code << WithoutTrailingBlanks(token.Value()).toUpper().toLower();
            break;
        case TSQLTokenType::ttNumber:
        case TSQLTokenType::ttBinaryValue:
        case TSQLTokenType::ttOtherNode:
        case TSQLTokenType::ttPseudoName:
            // Upper case, then lower: the same for a word and for either case of it, also where a
            // letter's case does not go back to it (U+0130 lowers to "i" and a combining dot).
            code << token.Value().toUpper().toLower();
            break;
        case TSQLTokenType::ttMultiLineComment: {
            // A comment left open at the end of the text is closed by the formatter, after the blanks
            // and control characters that end the text. The token holds the comment without its outer
            // "/*" and "*/" but with nested comments whole, so where the formatter's "*/" does not close
            // the comment (a nested one is open, or the comment ends in "/", with which it reads as a
            // nested "/*") it shows in the token: the comments compare without the "*/" that end them and
            // the blanks before those.
            QString comment = WithoutTrailingControls(token.Value());
            while (comment.endsWith(QLatin1String("*/")))
                comment = WithoutTrailingControls(comment.chopped(2));
            comments << QStringLiteral("/*") + comment + QStringLiteral("*/");
            break;
        }
        case TSQLTokenType::ttSingleLineComment: {
            QString comment = WithoutTrailingControls(token.Value().trimmed());
            if (comment.startsWith(QLatin1String("--")))
                comment = comment.mid(2).trimmed();
            if (code.isEmpty() && comments.isEmpty() && comment == ErrorHeader)
                break;
            comments << QStringLiteral("--") + comment;
            break;
        }
        default:
            code << token.Value();
        }
    }
    return AKind == TTokenKind::Code ? code : comments;
}

// The tokens of AText, input or formatted, as the two are compared: the formatted text must hold all
// the input's tokens, in order, and nothing more (a parenthesis the text left open stays open). Only
// control characters that stand alone at either end of the text may go with the blanks there.
inline QStringList ComparedTokens(const QString &AText, TTokenKind AKind)
{
    QStringList tokens = SignificantTokens(AText, AKind);
    if (AKind == TTokenKind::Code) {
        const auto control = [](const QString &AToken) {
            return !AToken.isEmpty() && WithoutTrailingControls(AToken).isEmpty();
        };
        while (!tokens.isEmpty() && control(tokens.first()))
            tokens.removeFirst();
        while (!tokens.isEmpty() && control(tokens.last()))
            tokens.removeLast();
    }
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
    run.Input =
        QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), static_cast<qsizetype>(ASize - 1));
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
    for (const TTokenKind kind : {TTokenKind::Code, TTokenKind::Comments})
        if (ComparedTokens(ARun.Input, kind) != ComparedTokens(ARun.Output, kind))
            return false;
    return true;
#else
    (void)ARun;
    return true;
#endif
}
} // namespace sqltest
