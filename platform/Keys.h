#pragma once
// Keyboard values as the rest of the program stores and compares them: Windows virtual-key codes,
// the 16-bit shift-state set, the 16-bit shortcut word and the cursor numbers. Qt key events are
// converted to these values at the widget boundary, so bindings, macros and settings keep their
// numbers whatever the desktop.

#include "platform/Rtl.h"

#include <QKeySequence>
#include <QString>
#include <Qt>

#include <cstdint>

class QKeyEvent;

// Members of a shift-state set, in bit order.
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
// The 16-bit shift-state set: bit 0 Shift, 1 Alt, 2 Ctrl, 3 left, 4 right, 5 middle button, 6 double click.
using TShiftState = TSet<TShiftStateItem>;

inline constexpr TShiftState ssNone{};
inline constexpr TShiftState ssShiftOnly{TShiftStateItem::ssShift};
inline constexpr TShiftState ssCtrlOnly{TShiftStateItem::ssCtrl};
inline constexpr TShiftState ssAltOnly{TShiftStateItem::ssAlt};
inline constexpr TShiftState ssCtrlShift{TShiftStateItem::ssCtrl, TShiftStateItem::ssShift};
inline constexpr TShiftState ssCtrlAlt{TShiftStateItem::ssCtrl, TShiftStateItem::ssAlt};
inline constexpr TShiftState ssCtrlShiftAlt{TShiftStateItem::ssCtrl, TShiftStateItem::ssShift,
                                            TShiftStateItem::ssAlt};

// Mouse buttons as input events report them.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// The stored 16-bit form of a shift-state set and back (bits above the known members are dropped).
inline constexpr std::uint16_t ShiftStateToWord(TShiftState AShift)
{
    return static_cast<std::uint16_t>(AShift.ToBits() & 0x7F);
}
inline constexpr TShiftState WordToShiftState(std::uint16_t AWord)
{
    return TShiftState::FromBits(AWord & 0x7F);
}

// A shortcut: the virtual-key code in the low byte, the modifiers in the high bits.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

// Windows virtual-key codes.
inline constexpr std::uint16_t VK_LBUTTON = 0x01;
inline constexpr std::uint16_t VK_RBUTTON = 0x02;
inline constexpr std::uint16_t VK_CANCEL = 0x03;
inline constexpr std::uint16_t VK_MBUTTON = 0x04;
inline constexpr std::uint16_t VK_BACK = 0x08;
inline constexpr std::uint16_t VK_TAB = 0x09;
inline constexpr std::uint16_t VK_CLEAR = 0x0C;
inline constexpr std::uint16_t VK_RETURN = 0x0D;
inline constexpr std::uint16_t VK_SHIFT = 0x10;
inline constexpr std::uint16_t VK_CONTROL = 0x11;
inline constexpr std::uint16_t VK_MENU = 0x12;
inline constexpr std::uint16_t VK_PAUSE = 0x13;
inline constexpr std::uint16_t VK_CAPITAL = 0x14;
inline constexpr std::uint16_t VK_ESCAPE = 0x1B;
inline constexpr std::uint16_t VK_SPACE = 0x20;
inline constexpr std::uint16_t VK_PRIOR = 0x21;
inline constexpr std::uint16_t VK_NEXT = 0x22;
inline constexpr std::uint16_t VK_END = 0x23;
inline constexpr std::uint16_t VK_HOME = 0x24;
inline constexpr std::uint16_t VK_LEFT = 0x25;
inline constexpr std::uint16_t VK_UP = 0x26;
inline constexpr std::uint16_t VK_RIGHT = 0x27;
inline constexpr std::uint16_t VK_DOWN = 0x28;
inline constexpr std::uint16_t VK_SELECT = 0x29;
inline constexpr std::uint16_t VK_PRINT = 0x2A;
inline constexpr std::uint16_t VK_EXECUTE = 0x2B;
inline constexpr std::uint16_t VK_SNAPSHOT = 0x2C;
inline constexpr std::uint16_t VK_INSERT = 0x2D;
inline constexpr std::uint16_t VK_DELETE = 0x2E;
inline constexpr std::uint16_t VK_HELP = 0x2F;
// '0' to '9' are 0x30 to 0x39 and 'A' to 'Z' are 0x41 to 0x5A, as their characters.
inline constexpr std::uint16_t VK_LWIN = 0x5B;
inline constexpr std::uint16_t VK_RWIN = 0x5C;
inline constexpr std::uint16_t VK_APPS = 0x5D;
inline constexpr std::uint16_t VK_SLEEP = 0x5F;
inline constexpr std::uint16_t VK_NUMPAD0 = 0x60;
inline constexpr std::uint16_t VK_NUMPAD1 = 0x61;
inline constexpr std::uint16_t VK_NUMPAD2 = 0x62;
inline constexpr std::uint16_t VK_NUMPAD3 = 0x63;
inline constexpr std::uint16_t VK_NUMPAD4 = 0x64;
inline constexpr std::uint16_t VK_NUMPAD5 = 0x65;
inline constexpr std::uint16_t VK_NUMPAD6 = 0x66;
inline constexpr std::uint16_t VK_NUMPAD7 = 0x67;
inline constexpr std::uint16_t VK_NUMPAD8 = 0x68;
inline constexpr std::uint16_t VK_NUMPAD9 = 0x69;
inline constexpr std::uint16_t VK_MULTIPLY = 0x6A;
inline constexpr std::uint16_t VK_ADD = 0x6B;
inline constexpr std::uint16_t VK_SEPARATOR = 0x6C;
inline constexpr std::uint16_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint16_t VK_DECIMAL = 0x6E;
inline constexpr std::uint16_t VK_DIVIDE = 0x6F;
inline constexpr std::uint16_t VK_F1 = 0x70;
inline constexpr std::uint16_t VK_F2 = 0x71;
inline constexpr std::uint16_t VK_F3 = 0x72;
inline constexpr std::uint16_t VK_F4 = 0x73;
inline constexpr std::uint16_t VK_F5 = 0x74;
inline constexpr std::uint16_t VK_F6 = 0x75;
inline constexpr std::uint16_t VK_F7 = 0x76;
inline constexpr std::uint16_t VK_F8 = 0x77;
inline constexpr std::uint16_t VK_F9 = 0x78;
inline constexpr std::uint16_t VK_F10 = 0x79;
inline constexpr std::uint16_t VK_F11 = 0x7A;
inline constexpr std::uint16_t VK_F12 = 0x7B;
inline constexpr std::uint16_t VK_F24 = 0x87;
inline constexpr std::uint16_t VK_NUMLOCK = 0x90;
inline constexpr std::uint16_t VK_SCROLL = 0x91;
inline constexpr std::uint16_t VK_LSHIFT = 0xA0;
inline constexpr std::uint16_t VK_RSHIFT = 0xA1;
inline constexpr std::uint16_t VK_LCONTROL = 0xA2;
inline constexpr std::uint16_t VK_RCONTROL = 0xA3;
inline constexpr std::uint16_t VK_LMENU = 0xA4;
inline constexpr std::uint16_t VK_RMENU = 0xA5;
inline constexpr std::uint16_t VK_BROWSER_BACK = 0xA6;
inline constexpr std::uint16_t VK_BROWSER_FORWARD = 0xA7;
inline constexpr std::uint16_t VK_BROWSER_REFRESH = 0xA8;
inline constexpr std::uint16_t VK_BROWSER_STOP = 0xA9;
inline constexpr std::uint16_t VK_BROWSER_SEARCH = 0xAA;
inline constexpr std::uint16_t VK_BROWSER_FAVORITES = 0xAB;
inline constexpr std::uint16_t VK_BROWSER_HOME = 0xAC;
inline constexpr std::uint16_t VK_VOLUME_MUTE = 0xAD;
inline constexpr std::uint16_t VK_VOLUME_DOWN = 0xAE;
inline constexpr std::uint16_t VK_VOLUME_UP = 0xAF;
inline constexpr std::uint16_t VK_MEDIA_NEXT_TRACK = 0xB0;
inline constexpr std::uint16_t VK_MEDIA_PREV_TRACK = 0xB1;
inline constexpr std::uint16_t VK_MEDIA_STOP = 0xB2;
inline constexpr std::uint16_t VK_MEDIA_PLAY_PAUSE = 0xB3;
inline constexpr std::uint16_t VK_OEM_1 = 0xBA;      // ";:" on US layouts
inline constexpr std::uint16_t VK_OEM_PLUS = 0xBB;   // "=+"
inline constexpr std::uint16_t VK_OEM_COMMA = 0xBC;  // ",<"
inline constexpr std::uint16_t VK_OEM_MINUS = 0xBD;  // "-_"
inline constexpr std::uint16_t VK_OEM_PERIOD = 0xBE; // ".>"
inline constexpr std::uint16_t VK_OEM_2 = 0xBF;      // "/?"
inline constexpr std::uint16_t VK_OEM_3 = 0xC0;      // "`~"
inline constexpr std::uint16_t VK_OEM_4 = 0xDB;      // "[{"
inline constexpr std::uint16_t VK_OEM_5 = 0xDC;      // "\|"
inline constexpr std::uint16_t VK_OEM_6 = 0xDD;      // "]}"
inline constexpr std::uint16_t VK_OEM_7 = 0xDE;      // "'\""
inline constexpr std::uint16_t VK_OEM_8 = 0xDF;
inline constexpr std::uint16_t VK_OEM_102 = 0xE2; // the extra key beside left Shift on ISO keyboards
inline constexpr std::uint16_t VK_PROCESSKEY = 0xE5;

// Cursor numbers, as settings and option objects store them (the built-in cursors' numbers are
// declared with the editor's wait-cursor helpers).
using TCursor = std::int16_t;

// The shortcut of a key and modifiers; 0 for a key that does not fit in the low byte. Only Shift, Ctrl
// and Alt of AShift take part.
TShortCut ShortCut(std::uint16_t AKey, TShiftState AShift);
// The key and the modifiers of a shortcut.
void ShortCutToKey(TShortCut AShortCut, std::uint16_t &AKey, TShiftState &AShift);

// The English text of a shortcut: "Shift+", "Ctrl+", "Alt+" in that order, then the key name ("A",
// "F2", "Enter", "BkSp", "Del", "PgDn" ...); empty for 0 and for keys without a name.
QString ShortCutToText(TShortCut AShortCut);
// The shortcut of a text in that form; the modifier words may come in any order and letter case does
// not matter. 0 when the text names no key.
TShortCut TextToShortCut(const QString &AText);
// The Qt key sequence of a shortcut, for actions and key-sequence widgets; empty for 0 and for keys Qt
// has no key for.
QKeySequence ShortCutToKeySequence(TShortCut AShortCut);

// A Qt key with its modifiers as a virtual-key code. AScanCode is the XKB key code of the physical key
// (0 when unknown): digit and letter keys then map by their position, whatever the layout or Shift
// state, as on Windows. 0 for keys without a virtual-key code.
std::uint16_t QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers, quint32 AScanCode = 0);
// Shift, Ctrl and Alt of Qt modifiers and the held mouse buttons. AltGr (Qt's group switch) adds nothing,
// so that typing with it is not taken for Ctrl+Alt.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons = Qt::NoButton);

// A key event as a virtual-key code and a shift state.
struct TVirtualKeyStroke
{
    std::uint16_t Key = 0;
    TShiftState Shift;
};
TVirtualKeyStroke KeyEventToVirtualKey(const QKeyEvent &AEvent);
