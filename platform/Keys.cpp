/*
 * Translates key strokes between Qt's key values, Windows virtual key codes, the packed TShortCut
 * value, its display text and QKeySequence. A key event goes through KeyEventToVirtualKey, which
 * picks a usable scan code and lets QtKeyToVirtualKey try the keypad, the layout-independent keys,
 * the physical position and the typed character. A TShortCut holds the key in its low byte with
 * modifier bits beside it, and the text and key sequence functions take it apart again. The lookup
 * helpers return 0 or an empty string for "no match", and the callers rely on that to fall through
 * to the next table. ShortCutToKeySequence inverts those same tables, so a change to one of them
 * affects both directions.
 */
#include "platform/Keys.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <unordered_map>

namespace {

constexpr TShortCut ModifierMask = scShift | scCtrl | scAlt;

// Gives the display name of a virtual key, or an empty string for a key without one.
// ShortCutToText and TextToShortCut both use it, so a changed name also changes which texts can be
// read back.
QString KeyName(std::uint16_t AKey)
{
    switch (AKey) {
    case VK_BACK:
        return QStringLiteral("BkSp");
    case VK_TAB:
        return QStringLiteral("Tab");
    case VK_RETURN:
        return QStringLiteral("Enter");
    case VK_ESCAPE:
        return QStringLiteral("Esc");
    case VK_SPACE:
        return QStringLiteral("Space");
    case VK_PRIOR:
        return QStringLiteral("PgUp");
    case VK_NEXT:
        return QStringLiteral("PgDn");
    case VK_END:
        return QStringLiteral("End");
    case VK_HOME:
        return QStringLiteral("Home");
    case VK_LEFT:
        return QStringLiteral("Left");
    case VK_UP:
        return QStringLiteral("Up");
    case VK_RIGHT:
        return QStringLiteral("Right");
    case VK_DOWN:
        return QStringLiteral("Down");
    case VK_INSERT:
        return QStringLiteral("Ins");
    case VK_DELETE:
        return QStringLiteral("Del");
    // Keys that Windows names from the keyboard layout; these are the names of a US keyboard.
    case VK_PAUSE:
        return QStringLiteral("Pause");
    case VK_CAPITAL:
        return QStringLiteral("Caps Lock");
    case VK_SNAPSHOT:
        return QStringLiteral("Prnt Scrn");
    case VK_APPS:
        return QStringLiteral("Application");
    case VK_MULTIPLY:
        return QStringLiteral("Num *");
    case VK_ADD:
        return QStringLiteral("Num +");
    case VK_SUBTRACT:
        return QStringLiteral("Num -");
    case VK_DECIMAL:
        return QStringLiteral("Num Del");
    case VK_DIVIDE:
        return QStringLiteral("Num /");
    case VK_NUMLOCK:
        return QStringLiteral("Num Lock");
    case VK_SCROLL:
        return QStringLiteral("Scroll Lock");
    case VK_OEM_1:
        return QStringLiteral(";");
    case VK_OEM_PLUS:
        return QStringLiteral("=");
    case VK_OEM_COMMA:
        return QStringLiteral(",");
    case VK_OEM_MINUS:
        return QStringLiteral("-");
    case VK_OEM_PERIOD:
        return QStringLiteral(".");
    case VK_OEM_2:
        return QStringLiteral("/");
    case VK_OEM_3:
        return QStringLiteral("`");
    case VK_OEM_4:
        return QStringLiteral("[");
    case VK_OEM_5:
        return QStringLiteral("\\");
    case VK_OEM_6:
        return QStringLiteral("]");
    case VK_OEM_7:
        return QStringLiteral("'");
    default:
        break;
    }
    // Digits and letters have their ASCII codes as virtual key codes, so the code is its own name.
    if (AKey >= '0' && AKey <= '9')
        return QString(QChar(AKey));
    if (AKey >= 'A' && AKey <= 'Z')
        return QString(QChar(AKey));
    // Keypad digits get the same names as the main digits: VK_NUMPAD5 gives "5".
    if (AKey >= VK_NUMPAD0 && AKey <= VK_NUMPAD9)
        return QString(QChar('0' + (AKey - VK_NUMPAD0)));
    // The function keys are numbered consecutively, so VK_F1 + 4 gives "F5".
    if (AKey >= VK_F1 && AKey <= VK_F24)
        return QStringLiteral("F%1").arg(AKey - VK_F1 + 1);
    return QString();
}

// Strips AWord from the front of AText when it is there (letter case aside).
bool TakeFront(QString &AText, QLatin1String AWord)
{
    // AText is changed only on a match, so the caller can try one word after another on the same
    // text.
    if (!AText.startsWith(AWord, Qt::CaseInsensitive))
        return false;
    AText.remove(0, AWord.size());
    return true;
}

// XKB key codes (evdev code + 8) of the digit and letter keys, by their position on a US keyboard.
std::uint16_t VirtualKeyOfScanCode(quint32 AScanCode)
{
    // A scan code of 0 means that the position is unknown. The check also keeps the unsigned
    // subtraction below from wrapping around.
    if (AScanCode < 8)
        return 0;
    const quint32 evdev = AScanCode - 8;
    if (evdev >= 2 && evdev <= 10) // 1 to 9
        return static_cast<std::uint16_t>('1' + (evdev - 2));
    // The 0 key sits to the right of 9 and has the code after it, so the '1' + n formula cannot
    // cover it.
    if (evdev == 11)
        return '0';
    static constexpr char Top[] = "QWERTYUIOP";   // 16 to 25
    static constexpr char Middle[] = "ASDFGHJKL"; // 30 to 38
    static constexpr char Bottom[] = "ZXCVBNM";   // 44 to 50
    // Each row is a run of consecutive codes that indexes its string: scan code 24 is evdev 16 and
    // gives 'Q', scan code 54 is evdev 46 and gives 'C'. The bounds must match the string lengths.
    if (evdev >= 16 && evdev <= 25)
        return static_cast<std::uint16_t>(Top[evdev - 16]);
    if (evdev >= 30 && evdev <= 38)
        return static_cast<std::uint16_t>(Middle[evdev - 30]);
    if (evdev >= 44 && evdev <= 50)
        return static_cast<std::uint16_t>(Bottom[evdev - 44]);
    switch (evdev) {
    case 12:
        return VK_OEM_MINUS;
    case 13:
        return VK_OEM_PLUS;
    case 26:
        return VK_OEM_4;
    case 27:
        return VK_OEM_6;
    case 39:
        return VK_OEM_1;
    case 40:
        return VK_OEM_7;
    case 41:
        return VK_OEM_3;
    case 43:
        return VK_OEM_5;
    case 51:
        return VK_OEM_COMMA;
    case 52:
        return VK_OEM_PERIOD;
    case 53:
        return VK_OEM_2;
    // The extra key that ISO keyboards have beside the left Shift. KeyName has no name for its
    // code, so a shortcut on it has no text.
    case 86:
        return VK_OEM_102;
    default:
        return 0;
    }
}

// Expects a key that came with the keypad modifier; without it, the same Qt values mean the main
// digits and punctuation. With Num Lock off Qt reports keys such as Key_Home here, which give 0
// and are left to FixedVirtualKey.
std::uint16_t KeypadVirtualKey(int AQtKey)
{
    if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>(VK_NUMPAD0 + (AQtKey - Qt::Key_0));
    switch (AQtKey) {
    case Qt::Key_Asterisk:
        return VK_MULTIPLY;
    case Qt::Key_Plus:
        return VK_ADD;
    case Qt::Key_Minus:
        return VK_SUBTRACT;
    // Some layouts put a comma on the decimal key of the keypad, so both characters stand for the
    // same key.
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return VK_DECIMAL;
    case Qt::Key_Slash:
        return VK_DIVIDE;
    default:
        return 0; // navigation keys of the keypad map as the main ones
    }
}

// Keys whose code does not depend on the layout.
std::uint16_t FixedVirtualKey(int AQtKey)
{
    // Both numberings run without gaps from F1 to F24, so the distance from F1 carries over. Qt's
    // F25 to F35 have no virtual key and end up at 0.
    if (AQtKey >= Qt::Key_F1 && AQtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (AQtKey - Qt::Key_F1));
    switch (AQtKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab. The key is still Tab, and the Shift is passed on
    // separately with the modifiers.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Clear:
        return VK_CLEAR;
    // Key_Enter is the keypad's Enter key; Windows gives both the same code.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Select:
        return VK_SELECT;
    case Qt::Key_Printer:
        return VK_PRINT;
    case Qt::Key_Execute:
        return VK_EXECUTE;
    case Qt::Key_Print:
    case Qt::Key_SysReq:
        return VK_SNAPSHOT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Help:
        return VK_HELP;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
        return VK_LWIN;
    case Qt::Key_Super_R:
        return VK_RWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_Sleep:
        return VK_SLEEP;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Back:
        return VK_BROWSER_BACK;
    case Qt::Key_Forward:
        return VK_BROWSER_FORWARD;
    case Qt::Key_Refresh:
        return VK_BROWSER_REFRESH;
    case Qt::Key_Stop:
        return VK_BROWSER_STOP;
    case Qt::Key_Search:
        return VK_BROWSER_SEARCH;
    case Qt::Key_Favorites:
        return VK_BROWSER_FAVORITES;
    case Qt::Key_HomePage:
        return VK_BROWSER_HOME;
    case Qt::Key_VolumeMute:
        return VK_VOLUME_MUTE;
    case Qt::Key_VolumeDown:
        return VK_VOLUME_DOWN;
    case Qt::Key_VolumeUp:
        return VK_VOLUME_UP;
    case Qt::Key_MediaNext:
        return VK_MEDIA_NEXT_TRACK;
    case Qt::Key_MediaPrevious:
        return VK_MEDIA_PREV_TRACK;
    case Qt::Key_MediaStop:
        return VK_MEDIA_STOP;
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPlay:
        return VK_MEDIA_PLAY_PAUSE;
    default:
        return 0;
    }
}

// Printable keys by the character Qt reports, as a US layout places them; used when the physical key
// is not known.
std::uint16_t SymbolVirtualKey(int AQtKey)
{
    // For digits and Latin letters Qt's key value, the ASCII code and the virtual key code are the
    // same number.
    if (AQtKey >= Qt::Key_0 && AQtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>(AQtKey);
    if (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>(AQtKey);
    switch (AQtKey) {
    // The shifted digits of a US keyboard.
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    // The asterisk of the keypad is caught earlier by KeypadVirtualKey, so this one is Shift+8.
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    case Qt::Key_ParenRight:
        return '0';
    // From here on both characters of a US key share one case, since the virtual key names the key
    // and not the character.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus:
        return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    default:
        return 0;
    }
}

// The punctuation a US keyboard types without Shift, by its key.
std::uint16_t UnshiftedSymbolVirtualKey(int AQtKey)
{
    // Filters SymbolVirtualKey down to the characters for which no Shift has to be assumed.
    // Key_Plus, for instance, gives 0 here although SymbolVirtualKey knows it, so a layout that
    // types "+" without Shift is resolved by position instead.
    switch (AQtKey) {
    case Qt::Key_Semicolon:
    case Qt::Key_Equal:
    case Qt::Key_Comma:
    case Qt::Key_Minus:
    case Qt::Key_Period:
    case Qt::Key_Slash:
    case Qt::Key_QuoteLeft:
    case Qt::Key_BracketLeft:
    case Qt::Key_Backslash:
    case Qt::Key_BracketRight:
    case Qt::Key_Apostrophe:
        return SymbolVirtualKey(AQtKey);
    default:
        return 0;
    }
}

} // namespace

TShortCut ShortCut(std::uint16_t AKey, TShiftState AShift)
{
    // The key has to fit into the low byte, because the bits above it belong to the modifiers and
    // ShortCutToKey cuts the key out with 0xFF.
    if (AKey > 0xFF)
        return 0;
    TShortCut result = AKey;
    // Only these three states are packed. Mouse buttons in AShift are dropped and do not come back
    // from ShortCutToKey.
    if (AShift.Contains(TShiftStateItem::ssShift))
        result |= scShift;
    if (AShift.Contains(TShiftStateItem::ssCtrl))
        result |= scCtrl;
    if (AShift.Contains(TShiftStateItem::ssAlt))
        result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut AShortCut, std::uint16_t &AKey, TShiftState &AShift)
{
    AKey = AShortCut & 0xFF;
    // Starts from an empty state, so that nothing the caller left in AShift survives.
    AShift = TShiftState();
    if (AShortCut & scShift)
        AShift.Include(TShiftStateItem::ssShift);
    if (AShortCut & scCtrl)
        AShift.Include(TShiftStateItem::ssCtrl);
    if (AShortCut & scAlt)
        AShift.Include(TShiftStateItem::ssAlt);
}

QString ShortCutToText(TShortCut AShortCut)
{
    const QString name = KeyName(AShortCut & 0xFF);
    // Without a key name there is no text at all, not even the modifiers.
    if (name.isEmpty())
        return QString();
    // The order is fixed: 'S' with all three modifiers gives "Shift+Ctrl+Alt+S".
    QString result;
    if (AShortCut & scShift)
        result += QLatin1String("Shift+");
    if (AShortCut & scCtrl)
        result += QLatin1String("Ctrl+");
    if (AShortCut & scAlt)
        result += QLatin1String("Alt+");
    return result + name;
}

TShortCut TextToShortCut(const QString &AText)
{
    QString text = AText;
    TShortCut modifiers = 0;
    // Takes modifiers off the front in any order and letter case; a repeated one has no further
    // effect. Splitting at "+" would not do, as "Ctrl+Num +" has to leave "Num +" as the key name.
    // Blanks are not skipped, so "Ctrl + S" gives 0.
    for (;;) {
        if (TakeFront(text, QLatin1String("Shift+")))
            modifiers |= scShift;
        else if (TakeFront(text, QLatin1String("Ctrl+")))
            modifiers |= scCtrl;
        else if (TakeFront(text, QLatin1String("Alt+")))
            modifiers |= scAlt;
        else
            break;
    }
    // Modifiers alone, as in "Ctrl+", are not a shortcut.
    if (text.isEmpty())
        return 0;
    // The main keys first, so that a digit or a name shared with the keypad gives the main key.
    for (std::uint16_t key = 0x08; key <= 0xFF; ++key) {
        // The text does not tell the two kinds of digits apart: VK_NUMPAD5 is shown as "5", and
        // "5" is read back as the main key '5'.
        if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
            continue;
        const QString name = KeyName(key);
        if (!name.isEmpty() && name.compare(text, Qt::CaseInsensitive) == 0)
            return static_cast<TShortCut>(key | modifiers);
    }
    // An unknown name gives 0, and the modifiers already read are dropped with it.
    return 0;
}

std::uint16_t QtKeyToVirtualKey(int AQtKey, Qt::KeyboardModifiers AModifiers, quint32 AScanCode)
{
    // Has to come first: a keypad 5 arrives as Key_5 and would otherwise be taken for the digit
    // row. A keypad key without a code of its own goes on to the tables below.
    if (AModifiers.testFlag(Qt::KeypadModifier)) {
        if (const std::uint16_t key = KeypadVirtualKey(AQtKey))
            return key;
    }
    // Comes before the position lookup, because these keys mean the same under every layout.
    if (const std::uint16_t key = FixedVirtualKey(AQtKey))
        return key;
    // The position matters on a French keyboard, for example, where the unshifted 1 key reports
    // Key_Ampersand. The position gives '1', whereas SymbolVirtualKey would take the character for
    // Shift+7 and give '7'.
    const std::uint16_t byPosition = VirtualKeyOfScanCode(AScanCode);
    if (byPosition == 0)
        return SymbolVirtualKey(AQtKey);
    // The digit row gives digits whatever the layout and Shift; a Latin letter keeps its own code, as
    // Windows maps QWERTZ or Dvorak; so does an unshifted punctuation character. Other keys (shifted
    // symbols, other scripts, accented letters) go by their place on the keyboard.
    if (byPosition >= '0' && byPosition <= '9')
        return byPosition;
    // On a German keyboard the key in the US Y position reports Key_Z and gives 'Z'.
    if (AQtKey >= Qt::Key_A && AQtKey <= Qt::Key_Z)
        return static_cast<std::uint16_t>(AQtKey);
    // The German minus key sits where a US keyboard has the slash and gives VK_OEM_MINUS. With
    // Shift the character says little about the key: German Shift+comma types a semicolon, yet
    // must stay VK_OEM_COMMA.
    if (!AModifiers.testFlag(Qt::ShiftModifier)) {
        if (const std::uint16_t symbol = UnshiftedSymbolVirtualKey(AQtKey))
            return symbol;
    }
    // A Cyrillic letter typed on the US C key arrives here and gives 'C', so shortcuts on letters
    // work under such a layout too.
    return byPosition;
}

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons)
{
    // Modifiers without a counterpart here, such as Meta and the keypad flag, are left out.
    TShiftState result;
    if (AModifiers.testFlag(Qt::ShiftModifier))
        result.Include(TShiftStateItem::ssShift);
    if (AModifiers.testFlag(Qt::ControlModifier))
        result.Include(TShiftStateItem::ssCtrl);
    if (AModifiers.testFlag(Qt::AltModifier))
        result.Include(TShiftStateItem::ssAlt);
    if (AButtons.testFlag(Qt::LeftButton))
        result.Include(TShiftStateItem::ssLeft);
    if (AButtons.testFlag(Qt::RightButton))
        result.Include(TShiftStateItem::ssRight);
    if (AButtons.testFlag(Qt::MiddleButton))
        result.Include(TShiftStateItem::ssMiddle);
    return result;
}

TVirtualKeyStroke KeyEventToVirtualKey(const QKeyEvent &AEvent)
{
    // Only the X11 and Wayland back ends report XKB key codes as the native scan code.
    quint32 scanCode = 0;
    const QString platform = QGuiApplication::platformName();
    // Wayland platform names can carry a suffix, as in "wayland-egl", hence the prefix test. On
    // other platforms the scan code stays 0, which makes QtKeyToVirtualKey go by the character.
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland")))
        scanCode = AEvent.nativeScanCode();
    TVirtualKeyStroke result;
    result.Key = QtKeyToVirtualKey(AEvent.key(), AEvent.modifiers(), scanCode);
    result.Shift = ShiftStateFromQt(AEvent.modifiers());
    return result;
}

QKeySequence ShortCutToKeySequence(TShortCut AShortCut)
{
    // The inverse of the key mapping, built once: the keypad keys, the keys of fixed code, then the
    // unshifted printable keys of a US layout.
    static const std::unordered_map<std::uint16_t, QKeyCombination> keys = [] {
        std::unordered_map<std::uint16_t, QKeyCombination> result;
        // The range from Key_Space to Key_AsciiTilde is printable ASCII and holds the digits and
        // operators that KeypadVirtualKey knows. The keypad flag is stored with the key, so that
        // the sequence matches the keypad and not the main key.
        for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key)
            if (const std::uint16_t vk = KeypadVirtualKey(key))
                result.emplace(vk, QKeyCombination(Qt::KeypadModifier, Qt::Key(key)));
        // emplace keeps the first entry for a code, so where Qt keys share one, the lower value
        // wins: VK_TAB becomes Key_Tab and not Key_Backtab, VK_RETURN becomes Key_Return and not
        // Key_Enter.
        for (int key = Qt::Key_Escape; key <= Qt::Key_F35; ++key)
            if (const std::uint16_t vk = FixedVirtualKey(key))
                result.emplace(vk, QKeyCombination(Qt::Key(key)));
        for (int key = Qt::Key_Space; key <= Qt::Key_AsciiTilde; ++key) {
            // SymbolVirtualKey may be asked for digits and letters only. It also maps shifted
            // characters, and Key_Exclam (0x21) comes before Key_1 (0x31), so it would take the
            // entry for '1'.
            const bool alphanumeric = (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
            if (const std::uint16_t vk = alphanumeric ? SymbolVirtualKey(key) : UnshiftedSymbolVirtualKey(key))
                result.emplace(vk, QKeyCombination(Qt::Key(key)));
        }
        return result;
    }();
    std::uint16_t key = 0;
    TShiftState shift;
    ShortCutToKey(AShortCut, key, shift);
    // Codes of 0 are never entered into the map, so a shortcut of modifiers without a key is not
    // found and gives an empty sequence.
    const auto found = keys.find(key);
    if (AShortCut == scNone || found == keys.end())
        return QKeySequence();
    // Starts from the stored modifiers, as they may hold the keypad flag, and adds those of the
    // shortcut.
    Qt::KeyboardModifiers modifiers = found->second.keyboardModifiers();
    if (shift.Contains(TShiftStateItem::ssShift))
        modifiers |= Qt::ShiftModifier;
    if (shift.Contains(TShiftStateItem::ssCtrl))
        modifiers |= Qt::ControlModifier;
    if (shift.Contains(TShiftStateItem::ssAlt))
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, found->second.key()));
}
