#pragma once
// Routines beside the hex editor control: bytes <-> hexadecimal text, numbers in radixes 2 to 16,
// ANSI/OEM byte translation, temporary files, a file-access probe, key states, a grey colour, a
// 16-bit byte swap and Unicode clipboard text.

#include "app/documents/HexEditor.Types.h"

#include "platform/Graphics.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

class QTemporaryFile;

// Reads ALength characters; everything but hex digits is skipped, two digits in a row make one byte
// (the first the high nibble, or the low one with ASwapNibbles), a trailing single digit is dropped.
// ADest holds at least ALength / 2 bytes; ACount receives the number of bytes written.
void ConvertHexToBin(const char16_t *AText, std::uint8_t *ADest, std::int64_t ALength, bool ASwapNibbles,
                     std::int64_t &ACount);
// Writes 2 * ACount upper-case digits and a terminating 0 into ADest (2 * ACount + 1 characters).
void ConvertBinToHex(const std::uint8_t *ASource, char16_t *ADest, std::int64_t ACount, bool ASwapNibbles);

// Offsets of large files need all 64 bits, so the value and the result are 64-bit wide.
QString IntToRadixLen(std::uint64_t AValue, int ARadix, int AMinLength);
QString IntToRadix(std::uint64_t AValue, int ARadix);
// Raises EHexEditor "Invalid character %s, cannot convert using radix %xh" on a foreign character.
std::int64_t RadixToInt(const QString &AText, int ARadix);

// ASource and ADest may be the same buffer.
void TranslateBufferFromAnsi(THexEditorTranslationKind AKind, const std::uint8_t *ASource,
                             std::uint8_t *ADest, std::int64_t ACount);
void TranslateBufferToAnsi(THexEditorTranslationKind AKind, const std::uint8_t *ASource, std::uint8_t *ADest,
                           std::int64_t ACount);

// The OEM code page is 437, as on a Western system.
QChar OemByteToChar(std::uint8_t AByte);
// Only the low 8 bits of AChar are used, read as an ANSI (Windows-1252) byte; '?' when 437 lacks it.
std::uint8_t CharToOemByte(QChar AChar);

// A new, open, empty file with the extension ".QEZT" in the system's temporary folder. Its name is
// chosen and the file created in one step, so no other process can take it in between; the file is
// removed when the object is destroyed. Raises EFOpenError when no file can be created.
std::unique_ptr<QTemporaryFile> MakeTempFileName();

// False when the file cannot be opened for reading. AReadOnly is False only when the file can also
// be opened for reading and writing. Never raises.
bool CheckFileAccess(const QString &AFileName, bool &AReadOnly);

// True while the key (a virtual-key code) is held down. Answered for the mouse buttons and the
// Shift, Control and Alt keys, which are what the program asks about; false for every other key.
bool IsKeyPressed(int AVirtualKey);

void SwapWordBytes(std::uint16_t &AValue);

// L := (74 R + 146 G + 36 B) shr 8, as grey L L L; a system colour is resolved first.
TColor GrayColor(TColor AColor);

// True when a clipboard is there to use (a GUI application runs).
bool OpenClipboardRetry();
// Nothing for an empty text.
void SetClipboardUnicodeText(const QString &AText);
QString GetClipboardUnicodeText();
// The ANSI code page of a locale: always the program's ANSI code page, 1252.
int LocaleCodePage(int ALocale);
QString CodePageToUnicode(const QByteArray &AText, int ACodePage);
