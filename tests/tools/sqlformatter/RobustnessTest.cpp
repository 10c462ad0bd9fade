/*
 * Runs generated and hand-picked texts through the SQL formatter chain and checks that the
 * formatted text still holds the input's tokens. In each input the first byte picks the dialect
 * and, by its 0x80 bit, whether insert statements are expanded; the SQL text starts at the second
 * byte. RunSqlFuzzInput returns the decoded text and its formatted form, and ExpectTokensKept
 * tokenizes both again to compare them. The checks need a build with the formatter, since Output
 * stays empty without it.
 */
#include "SqlFuzzBody.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
// Random texts built from SQL fragments that steer the parser into its containers, plus raw bytes.
std::string RandomSql(std::mt19937 &ARandom)
{
    // Fragments are joined with nothing between them, so the blank inside an entry decides whether
    // two words stay apart: "GO" before "1" reads as "GO1", while "AS " before "1" gives two
    // tokens. The last two entries are UTF-8 for a non-ASCII letter and for the wide blank U+2003.
    static const char *const fragments[] = {
        "SELECT ",     "FROM ",    "WHERE ",    "(",          ")",         ",",           ";",
        ":",           "::",       "BEGIN ",    "END ",       "TRY ",      "CATCH ",      "CASE ",
        "WHEN ",       "THEN ",    "ELSE ",     "IF ",        "WHILE ",    "GO",          "\r\n",
        "\n",          " ",        "'",         "\"",         "[",         "]",           "/*",
        "*/",          "--",       "AND ",      "OR ",        "BETWEEN ",  "IN ",         "CREATE ",
        "ALTER ",      "TABLE ",   "VIEW ",     "PROCEDURE ", "TRIGGER ",  "AS ",         "ON ",
        "FOR ",        "AFTER ",   "INSERT ",   "UPDATE ",    "DELETE ",   "INTO ",       "VALUES ",
        "SET ",        "DECLARE ", "CURSOR ",   "MERGE ",     "USING ",    "MATCHED ",    "WITH ",
        "GRANT ",      "TO ",      "CASCADE ",  "UNION ",     "ALL ",      "LEFT ",       "JOIN ",
        "OUTER ",      "EXEC ",    "EXECUTE ",  "BLOCK ",     "DO ",       "RETURNS ",    "INT ",
        "VARCHAR",     "x ",       "1",         "0x1F",       "$1.5",      "$a",          "-",
        "=",           "<>",       "||",        "!",          "^",         "*",           ".",
        "TRAN ",       "COMMIT ",  "ROLLBACK ", "SEQUENCE ",  "DOMAIN ",   "EXCEPTION ",  "SET TERM ",
        "OUTPUT ",     "OPTION ",  "DISTINCT ", "GROUP BY ",  "ORDER BY ", "KEY ",        "REFERENCES ",
        "CONSTRAINT ", "lbl:",     "\t",        "N'",         "\xC3\xA9",  "\xE2\x80\x83"};
    // Zero is a valid draw and gives an empty text, so the chain also meets inputs that hold the
    // dialect byte alone.
    const int n = std::uniform_int_distribution<int>(0, 60)(ARandom);
    std::string s;
    for (int i = 0; i < n; ++i) {
        // One draw in 21 adds a raw byte instead of a fragment. NUL is left out here, but bytes
        // above 0x7F often form broken UTF-8, which QString::fromUtf8 turns into replacement
        // characters.
        if (std::uniform_int_distribution<int>(0, 20)(ARandom) == 0)
            s += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(ARandom));
        else
            s += fragments[std::uniform_int_distribution<std::size_t>(0, std::size(fragments) - 1)(ARandom)];
    }
    return s;
}

// Shows where two token lists part, for a failure message.
std::string FirstDifference(const QStringList &AExpected, const QStringList &AActual)
{
    qsizetype i = 0;
    // Stops at the first mismatch or at the end of the shorter list. For a, b against a it stops
    // at 1 and reports "b" against (end).
    while (i < AExpected.size() && i < AActual.size() && AExpected[i] == AActual[i])
        ++i;
    const auto at = [i](const QStringList &AList) {
        return i < AList.size() ? "\"" + AList[i].toStdString() + "\"" : std::string("(end)");
    };
    return "token " + std::to_string(i) + ": input " + at(AExpected) + ", formatted " + at(AActual);
}

void ExpectTokensKept(const sqltest::TSqlFuzzRun &ARun, const std::string &ALabel)
{
    for (const sqltest::TTokenKind kind : {sqltest::TTokenKind::Code, sqltest::TTokenKind::Comments}) {
        const QStringList input = sqltest::ComparedTokens(ARun.Input, kind);
        const QStringList output = sqltest::ComparedTokens(ARun.Output, kind);
        // The streamed text, FirstDifference included, is built only when the check fails. EXPECT
        // does not end the function, so a mismatch in the code tokens still lets the comments be
        // compared.
        EXPECT_TRUE(input == output) << ALabel
                                     << (kind == sqltest::TTokenKind::Code ? ", code " : ", comments ")
                                     << FirstDifference(input, output) << "\ninput:\n"
                                     << ARun.Input.left(400).toStdString() << "\nformatted:\n"
                                     << ARun.Output.left(400).toStdString();
    }
}

TEST(SQLRobustness, RandomTextsKeepTheirTokens)
{
    // The fixed seed makes a failing input come back on the next run with the same standard
    // library, so its index in the message is enough to find it.
    std::mt19937 random(20261215);
    for (int i = 0; i < 8000; ++i) {
        std::string input(1, static_cast<char>(random() & 0xFF));
        input += RandomSql(random);
        sqltest::TSqlFuzzRun run;
        try {
            run =
                sqltest::RunSqlFuzzInput(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
        } catch (const std::exception &e) {
            // The cast to unsigned char matches the unsigned byte that RunSqlFuzzInput reads; with
            // a signed char, values from 0x80 up would give a negative remainder. FAIL also leaves
            // the test.
            FAIL() << "input " << i << " (dialect " << (static_cast<unsigned char>(input[0]) % DatabaseCount)
                   << "): " << input.substr(1) << "\nraised: " << e.what();
        }
        ExpectTokensKept(run, "input " + std::to_string(i));
        // ExpectTokensKept records failures without stopping, so this check ends the loop after
        // the first bad input and keeps the log short.
        if (HasFailure())
            break;
    }
}

TEST(SQLRobustness, OddTextsKeepTheirTokens)
{
    // Control characters glued to words at the ends of the text, a dot apart from the number after
    // it, and NULs before a word.
    using namespace std::string_literals;
    // The s suffix keeps the NULs: a plain literal would end at its first one when converted to
    // std::string. An octal escape takes up to three digits, so "\0000" is a NUL followed by the
    // digit 0, and the last case is split in two so that its "1" does not become part of the
    // escape before it.
    const std::string cases[] = {
        "\0d"s,
        "d\0"s,
        "\x01SELECT a FROM t\x02",
        "SELECT a FROM t WHERE x = . 1",
        ". 1",
        "1 . 5",
        "/$} .",
        "t . 1",
        "\0\0\0SELECT a"s,
        "SELECT \0\0b FROM t"s,
        "SELECT a FROM t \0\0"s,
        "SELECT \0\0 b FROM t"s,
        "\0\0 d"s,
        // A block comment that ends in "/" before a line break and its "*/".
        "SELECT a /* b /\n*/ FROM t",
        "d/*/\n*/*",
        // A control character alone after empty lines, before a label.
        ";\x13\n?:",
        // A "0x" value after a period.
        "x .  0x1F",
        // A period after an amount that follows a period.
        ".$\0000 ."s,
        "\0\0\0\0\0\0\0\0\x05\xc4\xb0!\0_5"s,
        "$\0 .\x02\t\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x02\x02"s,
        "\0.h\0\0] \0"
        "1 $ "s,
    };
    for (unsigned dialect = 0; dialect < unsigned(DatabaseCount); ++dialect)
        for (const std::string &sql : cases) {
            // Values below DatabaseCount are their own remainder, so this byte selects exactly the
            // dialect of the loop.
            const std::string input = char(dialect) + sql;
            sqltest::TSqlFuzzRun run;
            ASSERT_NO_THROW(run = sqltest::RunSqlFuzzInput(
                                reinterpret_cast<const std::uint8_t *>(input.data()), input.size()));
            ExpectTokensKept(run, "dialect " + std::to_string(dialect) + ": " + sql);
        }
}

TEST(SQLRobustness, DeepNestingAndLongListsKeepTheirTokens)
{
    // The leading byte 8 selects dialect 8 % DatabaseCount and leaves the 0x80 bit clear. The text
    // nests 5000 parentheses around a single number, so code that recurses per level has to stand
    // that depth.
    const std::string deep = "\x08" + std::string(5000, '(') + "1" + std::string(5000, ')');
    std::string list = "\x08SELECT a FROM t WHERE a IN (1";
    for (int i = 0; i < 20000; ++i)
        list += ",1";
    list += ")";
    // A word set as the statement terminator, and the word before SET TERM, stay apart from it.
    const std::string term = "\x08SELECT a FROM t WHERE b = 1 ORDER BY c TO SET TERM CATCH ON x";
    for (const std::string &input : {deep, list, term}) {
        sqltest::TSqlFuzzRun run;
        ASSERT_NO_THROW(run = sqltest::RunSqlFuzzInput(reinterpret_cast<const std::uint8_t *>(input.data()),
                                                       input.size()));
        ASSERT_FALSE(run.Output.isEmpty());
        // Skips the dialect byte and cuts the label to 40 characters, as the nested text alone is
        // 10001 characters long.
        ExpectTokensKept(run, input.substr(1, 40));
    }
}
} // namespace
