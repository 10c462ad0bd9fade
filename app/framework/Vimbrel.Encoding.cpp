/*
 * Works out which encoding a stream or file holds by reading the whole content once and trying the
 * evidence in turn. UTF-8 is tested first, then the two UTF-16 marks, and whatever is left counts
 * as ANSI. GetFileEncoding only opens the file and hands it to GetStreamEncoding.
 */
#include "app/framework/Vimbrel.Encoding.h"

#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/Encoding.h"
#include "platform/Rtl.h"

#include <QFile>
#include <QIODevice>

#include <vector>

namespace {

// True when the bytes decode as UTF-8 without one invalid or cut sequence.
bool IsWhollyUTF8(const QByteArray &ABytes)
{
    constexpr qsizetype Block = 1 << 16;
    const std::unique_ptr<TEncodingDecoder> decoder = TEncoding::UTF8()->CreateDecoder();
    std::vector<char16_t> buffer;
    for (qsizetype at = 0; at < ABytes.size(); at += Block) {
        const qsizetype count = std::min(Block, ABytes.size() - at);
        buffer.resize(size_t(decoder->MaxCharCount(count)));
        // One decoder serves all blocks, so a sequence split at a block edge is still read whole;
        // the last argument is true only for the final block. 70,000 bytes go in as 65,536 and
        // then 4,464.
        decoder->DecodeTo(ABytes.constData() + at, count, buffer.data(), at + count >= ABytes.size());
        if (decoder->HasError())
            return false;
    }
    return true;
}

} // namespace

TEncoding *GetStreamEncoding(QIODevice &AStream)
{
    AStream.seek(0);
    const QByteArray bytes = AStream.readAll();
    AStream.seek(0);
    bool hasBOM = false;
    if (IsUTF8(bytes.constData(), bytes.size(), hasBOM)) {
        if (hasBOM)
            return TEncoding::UTF8();
        // IsUTF8 stops at the first non-ASCII sequence, so a stray 0xE9 further on is caught only
        // here and sends the data on to ANSI.
        if (IsWhollyUTF8(bytes))
            return GetUTF8WithoutBOM();
    }
    // The marks of UTF-16; a UTF-32 mark begins with that of UTF-16 LE and is taken for it.
    if (bytes.startsWith("\xFF\xFE"))
        return TEncoding::Unicode();
    if (bytes.startsWith("\xFE\xFF"))
        return TEncoding::BigEndianUnicode();
    return TEncoding::ANSI();
}

TEncoding *GetFileEncoding(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, file.errorString()));
    return GetStreamEncoding(file);
}

TUTF8WithoutBOM *GetUTF8WithoutBOM()
{
    return UTF8WithoutBOMEncoding();
}
