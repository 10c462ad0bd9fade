/*
 * Turns option values into the words the library expects. Each overload owns a table indexed by
 * the enumeration's ordinal and passes it to one shared lookup that checks the range. The tables
 * must keep the order of the enumerations, because nothing else ties a name to its value.
 */
#include "app/services/Sprucel.Types.h"

#include <array>
#include <cstddef>

namespace {

template <std::size_t N>
QByteArray SprucelValueNameOf(const std::array<const char *, N> &ANames, int AOrdinal)
{
    // The sign is tested first, because a negative ordinal cast to size_t would become a huge
    // number.
    if (AOrdinal < 0 || static_cast<std::size_t>(AOrdinal) >= N)
        return QByteArray();
    return QByteArray(ANames[static_cast<std::size_t>(AOrdinal)]);
}

} // namespace

QByteArray OptionValueName(TSprucelBoolean AValue)
{
    static constexpr std::array<const char *, 3> names{"auto", "no", "yes"};
    return SprucelValueNameOf(names, static_cast<int>(AValue));
}

QByteArray OptionValueName(TSprucelEncoding AValue)
{
    // Position is the only link: teUtf8 is ordinal 3 and picks "utf8", teUtf16 is 10 and picks
    // "utf16". A new encoding needs its name at the same place and a larger array size.
    static constexpr std::array<const char *, 13> names{"ascii", "latin0",  "latin1",  "utf8",    "iso2022",
                                                        "mac",   "win1252", "ibm858",  "utf16le", "utf16be",
                                                        "utf16", "big5",    "shiftjis"};
    return SprucelValueNameOf(names, static_cast<int>(AValue));
}

QByteArray OptionValueName(TSprucelNewLine AValue)
{
    static constexpr std::array<const char *, 3> names{"LF", "CRLF", "CR"};
    return SprucelValueNameOf(names, static_cast<int>(AValue));
}

QByteArray OptionValueName(TSprucelCustomTags AValue)
{
    static constexpr std::array<const char *, 5> names{"no", "blocklevel", "empty", "inline", "pre"};
    return SprucelValueNameOf(names, static_cast<int>(AValue));
}

QByteArray OptionValueName(TSprucelRepeatedAttributes AValue)
{
    static constexpr std::array<const char *, 2> names{"keep-first", "keep-last"};
    return SprucelValueNameOf(names, static_cast<int>(AValue));
}

QByteArray OptionValueName(TSprucelUppercaseAttributes AValue)
{
    // "no" comes first here, so uaYes (1) gives "yes", whereas in the TSprucelBoolean table 1
    // gives "no".
    static constexpr std::array<const char *, 3> names{"no", "yes", "preserve"};
    return SprucelValueNameOf(names, static_cast<int>(AValue));
}

QByteArray OptionValueName(TSprucelSortAttributes AValue)
{
    static constexpr std::array<const char *, 2> names{"none", "alpha"};
    return SprucelValueNameOf(names, static_cast<int>(AValue));
}
