#include "app/documents/HexEditor.Editor.Utils.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QTemporaryFile>

namespace {

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";

// Code page 437, bytes 0x80..0xFF.
constexpr char16_t Oem437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Windows-1252, bytes 0x80..0x9F (the undefined ones map to the C1 control of the same value).
constexpr char16_t Ansi1252C1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                     0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t AnsiByteToChar(std::uint8_t b)
{
    return b >= 0x80 && b < 0xA0 ? Ansi1252C1[b - 0x80] : char16_t(b);
}

} // namespace

void ConvertHexToBin(const char16_t *AText, std::uint8_t *ADest, std::int64_t ALength, bool ASwapNibbles,
                     std::int64_t &ACount)
{
    ACount = 0;
    bool first = true;
    unsigned acc = 0;
    for (std::int64_t i = 0; i < ALength; ++i) {
        const int v = HexDigitValue(AText[i]);
        if (v < 0)
            continue;
        if (first)
            acc = unsigned(v) << 4;
        else {
            acc |= unsigned(v);
            ADest[ACount++] = std::uint8_t(ASwapNibbles ? ((acc >> 4) | (acc << 4)) : acc);
        }
        first = !first;
    }
}

void ConvertBinToHex(const std::uint8_t *ASource, char16_t *ADest, std::int64_t ACount, bool ASwapNibbles)
{
    for (std::int64_t i = 0; i < ACount; ++i) {
        const std::uint8_t b = ASource[i];
        const char16_t hi = HexDigits[b >> 4], lo = HexDigits[b & 0xF];
        *ADest++ = ASwapNibbles ? lo : hi;
        *ADest++ = ASwapNibbles ? hi : lo;
    }
    *ADest = 0;
}

QString IntToRadixLen(std::uint64_t AValue, int ARadix, int AMinLength)
{
    if (ARadix < 2 || ARadix > 16)
        throw EHexEditor(QStringLiteral("Invalid radix %1").arg(ARadix));
    QString digits;
    do {
        digits.prepend(QChar(HexDigits[AValue % unsigned(ARadix)]));
        AValue /= unsigned(ARadix);
    } while (AValue != 0);
    if (digits.size() < AMinLength)
        digits.prepend(QString(AMinLength - digits.size(), u'0'));
    return digits;
}

QString IntToRadix(std::uint64_t AValue, int ARadix)
{
    return IntToRadixLen(AValue, ARadix, 0);
}

std::int64_t RadixToInt(const QString &AText, int ARadix)
{
    const QString text = AText.toUpper();
    std::uint64_t result = 0;
    for (QChar c : text) {
        const int v = HexDigitValue(c.unicode());
        if (v < 0 || v >= ARadix)
            throw EHexEditor(QStringLiteral("Invalid character %1, cannot convert using radix %2h")
                                 .arg(c)
                                 .arg(QString::number(ARadix, 16).toUpper()));
        result = result * unsigned(ARadix) + unsigned(v);
    }
    return std::int64_t(result);
}

void TranslateBufferFromAnsi(THexEditorTranslationKind AKind, const std::uint8_t *ASource,
                             std::uint8_t *ADest, std::int64_t ACount)
{
    for (std::int64_t i = 0; i < ACount; ++i)
        ADest[i] = AKind == THexEditorTranslationKind::tkCustom
                       ? std::uint8_t(HexEditorCustomTranslation[ASource[i]])
                       : ASource[i];
}

void TranslateBufferToAnsi(THexEditorTranslationKind AKind, const std::uint8_t *ASource, std::uint8_t *ADest,
                           std::int64_t ACount)
{
    for (std::int64_t i = 0; i < ACount; ++i)
        ADest[i] = AKind == THexEditorTranslationKind::tkCustom
                       ? std::uint8_t(HexEditorCustomTranslation[256 + ASource[i]])
                       : ASource[i];
}

QChar OemByteToChar(std::uint8_t AByte)
{
    return QChar(AByte < 0x80 ? char16_t(AByte) : Oem437High[AByte - 0x80]);
}

std::uint8_t CharToOemByte(QChar AChar)
{
    const char16_t c = AnsiByteToChar(std::uint8_t(AChar.unicode() & 0xFF));
    if (c < 0x80)
        return std::uint8_t(c);
    for (int i = 0; i < 128; ++i)
        if (Oem437High[i] == c)
            return std::uint8_t(0x80 + i);
    return '?';
}

std::unique_ptr<QTemporaryFile> MakeTempFileName()
{
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/XXXXXXXX.QEZT"));
    if (!file->open())
        throw EFOpenError(
            QStringLiteral("Cannot create %1.\r\n(%2.)").arg(file->fileTemplate(), file->errorString()));
    return file;
}

bool CheckFileAccess(const QString &AFileName, bool &AReadOnly)
{
    AReadOnly = true;
    QFile reader(AFileName);
    if (!reader.open(QIODevice::ReadOnly))
        return false;
    reader.close();
    QFile writer(AFileName);
    if (writer.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        AReadOnly = false;
    return true;
}

bool IsKeyPressed(int AVirtualKey)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    switch (AVirtualKey) {
    case 0x01: // VK_LBUTTON
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    case 0x02: // VK_RBUTTON
        return QGuiApplication::mouseButtons() & Qt::RightButton;
    case 0x04: // VK_MBUTTON
        return QGuiApplication::mouseButtons() & Qt::MiddleButton;
    case 0x10: // VK_SHIFT, VK_LSHIFT, VK_RSHIFT
    case 0xA0:
    case 0xA1:
        return mods & Qt::ShiftModifier;
    case 0x11: // VK_CONTROL, VK_LCONTROL, VK_RCONTROL
    case 0xA2:
    case 0xA3:
        return mods & Qt::ControlModifier;
    case 0x12: // VK_MENU, VK_LMENU, VK_RMENU
    case 0xA4:
    case 0xA5:
        return mods & Qt::AltModifier;
    default:
        return false;
    }
}

void SwapWordBytes(std::uint16_t &AValue)
{
    AValue = std::uint16_t((AValue >> 8) | (AValue << 8));
}

TColor GrayColor(TColor AColor)
{
    const TColor rgb = ColorToRGB(AColor);
    const int l = (74 * GetRValue(rgb) + 146 * GetGValue(rgb) + 36 * GetBValue(rgb)) >> 8;
    return RGB(l, l, l);
}

bool OpenClipboardRetry()
{
    // The Qt clipboard needs no opening; it is there whenever a GUI application runs.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || !QGuiApplication::clipboard())
        throw EHexEditor(QStringLiteral("Cannot open clipboard"));
    return true;
}

void SetClipboardUnicodeText(const QString &AText)
{
    if (AText.isEmpty())
        return;
    OpenClipboardRetry();
    auto mime = std::make_unique<QMimeData>();
    mime->setText(AText);
    QGuiApplication::clipboard()->setMimeData(mime.release()); // the clipboard takes ownership
}

QString GetClipboardUnicodeText()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QString();
    OpenClipboardRetry();
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return QString();
    if (mime->hasText())
        return mime->text();
    // Plain bytes without a declared character set: read them in the ANSI code page.
    const QByteArray raw = mime->data(QStringLiteral("text/plain"));
    return raw.isEmpty() ? QString() : CodePageToUnicode(raw, LocaleCodePage(0));
}

int LocaleCodePage(int /*ALocale*/)
{
    return 1252;
}

QString CodePageToUnicode(const QByteArray &AText, int ACodePage)
{
    QString result;
    if (ACodePage == 1252 || ACodePage == 437) {
        result.reserve(AText.size());
        for (char c : AText) {
            const auto b = std::uint8_t(c);
            result.append(ACodePage == 437 ? OemByteToChar(b) : QChar(AnsiByteToChar(b)));
        }
        return result;
    }
    if (ACodePage == 65001)
        return QString::fromUtf8(AText);
    QStringDecoder decoder(QStringLiteral("windows-%1").arg(ACodePage).toLatin1().constData());
    if (decoder.isValid())
        return decoder.decode(AText);
    return QString::fromLatin1(AText);
}
