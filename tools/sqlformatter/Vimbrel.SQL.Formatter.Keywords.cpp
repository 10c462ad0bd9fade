/*
 * Expands one constant table into a hash for each dialect. KeywordDictionary has them all built on
 * its first call and then returns references that stay good until the program ends.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Keywords.h"

#include <array>

namespace {
struct TKeywordEntry
{
    const char *Word;
    std::uint16_t Dialects; // bit i: the dialect with ordinal i knows the word
    TKeywordType Type;
};

constexpr TKeywordType Op = TKeywordType::ktOperatorKeyword;
constexpr TKeywordType Fn = TKeywordType::ktFunctionKeyword;
constexpr TKeywordType Dt = TKeywordType::ktDataTypeKeyword;
constexpr TKeywordType Ot = TKeywordType::ktOtherKeyword;

const TKeywordEntry KeywordTable[] = {
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.KeywordTable.inc"
};

std::array<TKeywordList, DatabaseCount> BuildDictionaries()
{
    std::array<TKeywordList, DatabaseCount> result;
    for (int d = 0; d < DatabaseCount; ++d) {
        TKeywordList &list = result[static_cast<std::size_t>(d)];
        // A mask of 5 puts the word into dictionaries 0 and 2. If a word is repeated for a
        // dialect, its last entry decides the type, because insert replaces the value.
        for (const TKeywordEntry &e : KeywordTable)
            if (e.Dialects & (1u << d))
                list.insert(QString::fromLatin1(e.Word), e.Type);
        list.squeeze();
    }
    return result;
}
} // namespace

const TKeywordList &KeywordDictionary(TDatabase ADatabase)
{
    static const std::array<TKeywordList, DatabaseCount> dictionaries = BuildDictionaries();
    const int d = static_cast<int>(ADatabase);
    // A cast can give the enum a value outside its range, which would index past the array.
    if (d < 0 || d >= DatabaseCount)
        throw Exception(QStringLiteral("Unknown SQL dialect"));
    return dictionaries[static_cast<std::size_t>(d)];
}
