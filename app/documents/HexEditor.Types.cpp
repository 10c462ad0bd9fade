/*
 * Builds the starting table by writing each byte value into both 256-entry halves, so entries 65
 * and 321 both hold 65.
 */
#include "app/documents/HexEditor.Types.h"

namespace {
std::array<char16_t, 512> IdentityTranslation()
{
    std::array<char16_t, 512> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = t[256 + i] = char16_t(i);
    return t;
}
} // namespace

std::array<char16_t, 512> HexEditorCustomTranslation = IdentityTranslation();
