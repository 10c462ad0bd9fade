#include "SqlFuzzBody.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {
// Random texts built from SQL fragments that steer the parser into its containers, plus raw bytes.
std::string RandomSql(std::mt19937 &ARandom)
{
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
    const int n = std::uniform_int_distribution<int>(0, 60)(ARandom);
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (std::uniform_int_distribution<int>(0, 20)(ARandom) == 0)
            s += static_cast<char>(std::uniform_int_distribution<int>(1, 255)(ARandom));
        else
            s += fragments[std::uniform_int_distribution<std::size_t>(0, std::size(fragments) - 1)(ARandom)];
    }
    return s;
}

TEST(SQLRobustness, RandomTextsNeverThrow)
{
    std::mt19937 random(20261215);
    for (int i = 0; i < 8000; ++i) {
        std::string input(1, static_cast<char>(random() & 0xFF));
        input += RandomSql(random);
        try {
            sqltest::RunSqlFuzzInput(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
        } catch (const std::exception &e) {
            FAIL() << "input " << i << " (dialect " << (static_cast<unsigned char>(input[0]) % DatabaseCount)
                   << "): " << input.substr(1) << "\nraised: " << e.what();
        }
    }
}

TEST(SQLRobustness, DeepNestingAndLongLists)
{
    const std::string deep = "\x08" + std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_NO_THROW(
        sqltest::RunSqlFuzzInput(reinterpret_cast<const std::uint8_t *>(deep.data()), deep.size()));
    std::string list = "\x08SELECT a FROM t WHERE a IN (1";
    for (int i = 0; i < 20000; ++i)
        list += ",1";
    list += ")";
    EXPECT_NO_THROW(
        sqltest::RunSqlFuzzInput(reinterpret_cast<const std::uint8_t *>(list.data()), list.size()));
}
} // namespace
