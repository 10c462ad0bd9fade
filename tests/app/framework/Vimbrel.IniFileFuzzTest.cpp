/*
 * Feeds fifty thousand generated inputs to FuzzOne, which returns an empty string when an input
 * passes and a description of the failure otherwise.
 */
#include "tests/app/framework/IniFileFuzz.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Random inputs over the characters that matter to the parser, plus fragments of real files.
TEST(IniFileFuzzTest, AnyBytesParseStably)
{
    // The literal is split around "\x00" because a hex escape would otherwise swallow the letters
    // after it. The zero byte belongs to the alphabet, and the sizeof expression below leaves out
    // only the closing one.
    static const char alphabet[] = "[]=;\r\n\r\n \t\x01\x1F"
                                   "\x00"
                                   "aAbB#\xC3\xA4\xFF\xFE\x80";
    static const char *fragments[] = {"[A]\r\n", "[Sec]  \n",   "k=v\r\n", " a = b \r\n", "\n\n",
                                      "\r\r",    "[b]\r\n\r\n", ";x=1\n",  "=\r\n",       "[]\n"};
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(20261215);
    for (int round = 0; round < 50000; ++round) {
        // One byte from the full range comes first, so an input is never empty. Up to 23 parts
        // follow, about a third of them fragments.
        std::string input(1, static_cast<char>(random() & 0xFF));
        const int parts = static_cast<int>(random() % 24);
        for (int p = 0; p < parts; ++p) {
            if (random() % 3 == 0)
                input += fragments[random() % std::size(fragments)];
            else
                input += alphabet[random() % (sizeof(alphabet) - 1)];
        }
        const QString failure =
            inifuzz::FuzzOne(reinterpret_cast<const std::uint8_t *>(input.data()), input.size());
        ASSERT_TRUE(failure.isEmpty())
            << failure.toStdString() << " for input " << QByteArray::fromStdString(input).toHex().constData();
    }
}

} // namespace
