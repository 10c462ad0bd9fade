/*
 * Checks the conversions between shift states, packed shortcut words, shortcut texts and Qt key
 * events. A Qt key, its modifiers and optionally a scan code become a virtual key with a shift
 * state; key and shift pack into one 16-bit word, and that word turns into text and back. Most of
 * the checks are tables of fixed values run through one loop, so a new key is covered by adding a
 * row.
 */
#include "platform/Keys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

TEST(KeysTest, ShiftStateAndShortCutWordsHaveTheStoredBits)
{
    EXPECT_EQ(ShiftStateToWord(TShiftState{TShiftStateItem::ssShift}), 0x01);
    EXPECT_EQ(ShiftStateToWord(TShiftState{TShiftStateItem::ssAlt}), 0x02);
    EXPECT_EQ(ShiftStateToWord(TShiftState{TShiftStateItem::ssCtrl}), 0x04);
    EXPECT_EQ(ShiftStateToWord(TShiftState{TShiftStateItem::ssDouble}), 0x40);
    // 0x05 is the Shift bit 0x01 plus the Ctrl bit 0x04.
    EXPECT_EQ(WordToShiftState(0x05), ssCtrlShift);

    // The key fills the low byte and the modifiers the high bits: Shift 0x2000, Ctrl 0x4000, Alt
    // 0x8000. Up with all three is 0x26 + 0xE000 = 0xE026.
    EXPECT_EQ(ShortCut('Z', ssCtrlOnly), 0x405A);
    EXPECT_EQ(ShortCut(VK_UP, ssCtrlShiftAlt), 0xE026);
    EXPECT_EQ(ShortCut(VK_F3, ssShiftOnly), 0x2072);
    // Mouse buttons are no part of a shortcut, and a key beyond the low byte has none.
    EXPECT_EQ(ShortCut('A', TShiftState{TShiftStateItem::ssLeft, TShiftStateItem::ssCtrl}), 0x4041);
    EXPECT_EQ(ShortCut(0x141, ssCtrlOnly), 0);

    std::uint16_t key = 0;
    TShiftState shift;
    // The reverse split: 0xC0BF is Ctrl and Alt (0xC000) with the key 0xBF.
    ShortCutToKey(0xC0BF, key, shift);
    EXPECT_EQ(key, VK_OEM_2);
    EXPECT_EQ(shift, ssCtrlAlt);
}

TEST(KeysTest, ShortCutTextsInBothDirections)
{
    struct Case
    {
        TShortCut ShortCut;
        const char *Text;
    };
    // Each row has to hold in both directions, so the texts use the one spelling that
    // ShortCutToText writes, with modifiers in the order Shift, Ctrl, Alt.
    const Case cases[] = {
        {0x405A, "Ctrl+Z"},
        {0x605A, "Shift+Ctrl+Z"},
        {0xE026, "Shift+Ctrl+Alt+Up"},
        {0x8008, "Alt+BkSp"},
        {0x400D, "Ctrl+Enter"},
        {0x4020, "Ctrl+Space"},
        {0x202E, "Shift+Del"},
        {0x402D, "Ctrl+Ins"},
        {0x0022, "PgDn"},
        {0x0021, "PgUp"},
        {0x001B, "Esc"},
        {0x0009, "Tab"},
        {0x0071, "F2"},
        {0x607B, "Shift+Ctrl+F12"},
        {0x0087, "F24"},
        {0x4031, "Ctrl+1"},
        {0x40BF, "Ctrl+/"},
        {0xC041, "Ctrl+Alt+A"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShortCutToText(c.ShortCut), QLatin1String(c.Text)) << std::hex << c.ShortCut;
        EXPECT_EQ(TextToShortCut(QLatin1String(c.Text)), c.ShortCut) << c.Text;
    }
}

TEST(KeysTest, TextToShortCutTakesModifiersInAnyOrderAndCase)
{
    // The result equals that of "Shift+Ctrl+A": the modifiers are bits, so their order in the text
    // leaves no trace.
    EXPECT_EQ(TextToShortCut("Ctrl+Shift+A"), 0x6041);
    EXPECT_EQ(TextToShortCut("alt+ctrl+del"), 0xC02E);
    EXPECT_EQ(TextToShortCut("ESC"), VK_ESCAPE);
    // The main digit key, not the keypad's one of the same name.
    EXPECT_EQ(TextToShortCut("Ctrl+5"), 0x4035);
    // A missing or unknown key name makes the whole shortcut 0; the Ctrl bit is not kept by
    // itself.
    EXPECT_EQ(TextToShortCut("Ctrl+"), 0);
    EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
    EXPECT_EQ(TextToShortCut(""), 0);
    EXPECT_EQ(ShortCutToText(0), QString());
    EXPECT_EQ(ShortCutToText(0x4000), QString()); // no key: no text
}

TEST(KeysTest, QtKeyEventsBecomeVirtualKeys)
{
    struct Case
    {
        int QtKey;
        Qt::KeyboardModifiers Modifiers;
        std::uint16_t Key;
        TShiftState Shift;
    };
    // The keypad modifier helps to choose the key, as with 5 becoming VK_NUMPAD5, but it adds
    // nothing to the shift state.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A', ssNone},
        {Qt::Key_Z, Qt::ControlModifier, 'Z', ssCtrlOnly},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, 'Z', ssCtrlShift},
        {Qt::Key_M, Qt::AltModifier, 'M', ssAltOnly},
        {Qt::Key_1, Qt::ControlModifier, '1', ssCtrlOnly},
        // Shift turns the digit into its symbol; the key stays the digit key.
        {Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, '1', ssCtrlShift},
        {Qt::Key_ParenRight, Qt::ShiftModifier, '0', ssShiftOnly},
        {Qt::Key_F2, Qt::NoModifier, VK_F2, ssNone},
        {Qt::Key_F3, Qt::ShiftModifier, VK_F3, ssShiftOnly},
        {Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier, VK_F12, ssCtrlAlt},
        {Qt::Key_Home, Qt::ControlModifier, VK_HOME, ssCtrlOnly},
        {Qt::Key_End, Qt::ShiftModifier, VK_END, ssShiftOnly},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT, ssNone},
        {Qt::Key_PageUp, Qt::ControlModifier | Qt::ShiftModifier, VK_PRIOR, ssCtrlShift},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier, VK_UP, ssCtrlShiftAlt},
        {Qt::Key_Left, Qt::AltModifier, VK_LEFT, ssAltOnly},
        {Qt::Key_Insert, Qt::ShiftModifier, VK_INSERT, ssShiftOnly},
        {Qt::Key_Delete, Qt::ControlModifier, VK_DELETE, ssCtrlOnly},
        {Qt::Key_Backspace, Qt::ControlModifier | Qt::ShiftModifier, VK_BACK, ssCtrlShift},
        {Qt::Key_Return, Qt::ControlModifier, VK_RETURN, ssCtrlOnly},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN, ssNone},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB, ssShiftOnly},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, ssNone},
        {Qt::Key_Slash, Qt::ControlModifier, VK_OEM_2, ssCtrlOnly},
        {Qt::Key_Question, Qt::ControlModifier | Qt::ShiftModifier, VK_OEM_2, ssCtrlShift},
        {Qt::Key_5, Qt::KeypadModifier, VK_NUMPAD5, ssNone},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD, ssNone},
        {Qt::Key_Home, Qt::KeypadModifier, VK_HOME, ssNone},
    };
    for (const Case &c : cases) {
        // This constructor leaves the native scan code at 0, so these rows are decided by the Qt
        // key and modifiers without help from a key position.
        const QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers);
        const TVirtualKeyStroke stroke = KeyEventToVirtualKey(event);
        EXPECT_EQ(stroke.Key, c.Key) << std::hex << c.QtKey;
        EXPECT_EQ(stroke.Shift, c.Shift) << std::hex << c.QtKey;
    }
}

TEST(KeysTest, AltGrIsNotCtrlAlt)
{
    // AltGr reaches Qt here as the group switch modifier. Reading it as Ctrl+Alt would let typing
    // "@" set off a Ctrl+Alt shortcut, so it has to leave the shift state empty, while a real
    // Shift held with it still counts.
    const QKeyEvent event(QEvent::KeyPress, Qt::Key_At, Qt::GroupSwitchModifier, QStringLiteral("@"));
    EXPECT_EQ(KeyEventToVirtualKey(event).Shift, ssNone);
    EXPECT_EQ(ShiftStateFromQt(Qt::GroupSwitchModifier | Qt::ShiftModifier), ssShiftOnly);
    EXPECT_EQ(ShiftStateFromQt(Qt::MetaModifier), ssNone);
}

TEST(KeysTest, PhysicalKeysDecideDigitsAndOtherScripts)
{
    // XKB key codes are the evdev codes + 8.
    struct Case
    {
        int QtKey;
        Qt::KeyboardModifiers Modifiers;
        quint32 ScanCode;
        std::uint16_t Key;
    };
    // The scan code is a fallback for symbols and foreign letters. Code 2 + 8 = 10 is the "1" key,
    // so "&" typed there gives '1'. Code 53 + 8 = 61 shows the Shift rule: an unshifted minus
    // keeps its own code VK_OEM_MINUS, but a shifted question mark goes by the key and gives
    // VK_OEM_2.
    const Case cases[] = {
        {Qt::Key_Ampersand, Qt::NoModifier, 2 + 8, '1'}, // French layout: the "1" key gives "&"
        {Qt::Key_Eacute, Qt::NoModifier, 3 + 8, '2'},    // and an accented letter on the "2" key
        {Qt::Key_Exclam, Qt::ShiftModifier, 2 + 8, '1'},
        {0x0419 /* Cyrillic short I */, Qt::NoModifier, 16 + 8, 'Q'}, // other scripts by their place
        {Qt::Key_Z, Qt::NoModifier, 21 + 8, 'Z'},                     // a Latin letter keeps its code
        {Qt::Key_Minus, Qt::NoModifier, 53 + 8, VK_OEM_MINUS},        // so does unshifted punctuation
        {Qt::Key_Apostrophe, Qt::NoModifier, 16 + 8, VK_OEM_7},       // (Dvorak)
        {Qt::Key_Question, Qt::ShiftModifier, 53 + 8, VK_OEM_2},      // a shifted symbol goes by its key
        {Qt::Key_Adiaeresis, Qt::NoModifier, 40 + 8, VK_OEM_7},
        {Qt::Key_Less, Qt::NoModifier, 86 + 8, VK_OEM_102},
        {Qt::Key_F5, Qt::NoModifier, 63 + 8, VK_F5}, // keys with a fixed code ignore the position
        {Qt::Key_5, Qt::KeypadModifier, 76 + 8, VK_NUMPAD5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QtKeyToVirtualKey(c.QtKey, c.Modifiers, c.ScanCode), c.Key) << std::hex << c.QtKey;
    // Without a position, a key of another script has no code.
    EXPECT_EQ(QtKeyToVirtualKey(0x0419, Qt::NoModifier), 0);
}
