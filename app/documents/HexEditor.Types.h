#pragma once
// Types shared by the hex editor units: its exception classes, enumerations, bookmarks, the offset
// format, the find tables, the undo flags and record header, and the event signatures.

#include "platform/Rtl.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QObject;
class QPainter;
class QRect;

// Every invalid argument and state of the hex editor.
class EHexEditor : public Exception
{
public:
    using Exception::Exception;
};

// A file could not be opened (or may not be written).
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
};

enum class THexEditorCaretKind { ckFull, ckLeft, ckBottom, ckAuto };
// How stored bytes map to characters in the character field.
enum class THexEditorTranslationKind : std::uint8_t { tkAsIs, tkDos8, tkASCII, tkCustom };
enum class THexEditorProgressKind { pkLoad, pkSave, pkFind };
enum class THexEditorOffsetFormatFlag { offCalcWidth, offCalcRow, offCalcColumn, offBytesPerUnit };
using THexEditorOffsetFormatFlags = TSet<THexEditorOffsetFormatFlag>;

struct THexEditorBookmark
{
    std::int64_t Position = -1; // data position, -1 = unset
    bool InCharField = false;
    bool operator==(const THexEditorBookmark &) const = default;
};
using THexEditorBookmarks = std::array<THexEditorBookmark, 10>;

struct THexEditorOffsetFormat
{
    QString Format;
    QString Prefix;
    QString Suffix;
    int MinWidth = 0;
    THexEditorOffsetFormatFlags Flags;
    std::uint8_t Radix = 16;
    std::uint8_t BytesPerUnit = 1;
};

// The character a byte value is compared as when searching.
using TQEZFindTable = std::array<char16_t, 256>;

// Undo kinds (bits 0..10) followed by the state flags (bits 11..20). The last member marks a record
// whose positions or counts do not fit the 32-bit header fields; it carries their high halves.
enum class THexEditorUndoFlag {
    ufKindBytesChanged,
    ufKindByteRemoved,
    ufKindInsertBuffer,
    ufKindReplace,
    ufKindAppendBuffer,
    ufKindNibbleInsert,
    ufKindNibbleDelete,
    ufKindConvert,
    ufKindSelection,
    ufKindCombined,
    ufKindAllData,
    ufFlagByte1Changed,
    ufFlagByte2Changed,
    ufFlagModified,
    ufFlag2ndByteCol,
    ufFlagInCharField,
    ufFlagHasSelection,
    ufFlagInsertMode,
    ufFlagIsUnicode,
    ufFlagIsUnicodeBigEndian,
    ufFlagHasDescription,
    ufFlagHasHighParts
};
using THexEditorUndoFlags = TSet<THexEditorUndoFlag>;

// The packed header of an undo record as it lies in the undo storage (little-endian, no padding);
// the first data byte follows at offset 29.
#pragma pack(push, 1)
struct THexEditorUndoRec
{
    std::int32_t DataLength;
    std::uint32_t Flags;
    std::int32_t CurrentPosition;
    std::uint32_t Position;
    std::uint32_t Count;
    std::uint32_t ReplaceCount;
    std::uint8_t CurrentTranslation;
    std::int32_t CurrentBytesPerUnit;
    std::uint8_t Buffer[1];
};
#pragma pack(pop)
static_assert(sizeof(THexEditorUndoRec) == 30, "undo record header must stay packed");
constexpr int HexEditorUndoHeaderSize = 29;

// Maps typed characters to stored bytes (entries 0..255) and stored bytes to shown characters
// (entries 256..511) for tkCustom. Starts as the identity.
extern std::array<char16_t, 512> HexEditorCustomTranslation;

class TCustomHexEditor;

using THexEditorNotifyEvent = std::function<void(QObject *Sender)>;
using THexEditorProgressEvent =
    std::function<void(QObject *Sender, THexEditorProgressKind AProgressType, const QString &AName,
                       std::uint8_t APercent, bool &ACancel)>;
using THexEditorGetOffsetTextEvent =
    std::function<void(QObject *Sender, std::int64_t ANumber, QString &AOffsetText)>;
using THexEditorDrawCellEvent =
    std::function<void(QObject *Sender, QPainter *ACanvas, int ACol, std::int64_t ARow, QString &AWideText,
                       QRect &ARect, bool &ADefaultDraw)>;
using TQEZFindEvent = std::function<void(QObject *Sender, const char16_t *Pattern, std::int64_t PatLength,
                                         std::int64_t SearchFrom, std::int64_t SearchUntil, bool IgnoreCase,
                                         char16_t Wildcard, std::int64_t &FoundPos)>;
