#pragma once

// Little-endian reading and writing of the print settings' streams. A read that finds fewer bytes
// than it needs raises, so that a short or damaged stream never yields half-read values.

#include "platform/Rtl.h"

#include <QIODevice>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace printstream {

inline void ReadExact(QIODevice *AStream, void *ABuffer, qint64 ACount)
{
    if (ACount < 0 || AStream->read(static_cast<char *>(ABuffer), ACount) != ACount)
        throw Exception(QStringLiteral("Stream read error"));
}

template <typename T> T Read(QIODevice *AStream)
{
    T value;
    ReadExact(AStream, &value, sizeof(T));
    return qFromLittleEndian(value);
}

inline double ReadDouble(QIODevice *AStream)
{
    const std::uint64_t bits = Read<std::uint64_t>(AStream);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

template <typename T> void Write(QIODevice *AStream, T AValue)
{
    const T value = qToLittleEndian(AValue);
    AStream->write(reinterpret_cast<const char *>(&value), sizeof(T));
}

inline void WriteDouble(QIODevice *AStream, double AValue)
{
    std::uint64_t bits;
    std::memcpy(&bits, &AValue, sizeof bits);
    Write(AStream, bits);
}

// A length that the rest of the stream cannot hold is refused before anything is allocated.
inline qint64 ReadLength(QIODevice *AStream, int AUnitSize)
{
    const qint32 length = Read<qint32>(AStream);
    if (length < 0 || (!AStream->isSequential() && qint64(length) * AUnitSize > AStream->bytesAvailable()))
        throw Exception(QStringLiteral("Stream read error"));
    return length;
}

inline QString ReadUtf16(QIODevice *AStream)
{
    const qint64 length = ReadLength(AStream, 2);
    QString text(length, Qt::Uninitialized);
    ReadExact(AStream, text.data(), length * 2);
    if constexpr (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        for (QChar &c : text)
            c = QChar(qFromLittleEndian(c.unicode()));
    return text;
}

inline void WriteUtf16(QIODevice *AStream, const QString &AText)
{
    Write<qint32>(AStream, qint32(AText.size()));
    for (QChar c : AText)
        Write<quint16>(AStream, c.unicode());
}

} // namespace printstream
