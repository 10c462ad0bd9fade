#pragma once
// Base-N coders: bytes to text over a fixed alphabet and back. Decode(Encode(x)) == x for all bytes;
// a character outside the alphabet, a misplaced padding character or an impossible length raises
// EBaseNError.

#include "platform/Rtl.h"

#include <QByteArray>
#include <QString>

class EBaseNError : public Exception
{
public:
    using Exception::Exception;
};

class TBaseNCoder
{
public:
    virtual ~TBaseNCoder() = default;
    // "Base64", "Base85" ...; used in error messages.
    virtual QString Name() const = 0;
    virtual QString Encode(const QByteArray &AData) const = 0;
    virtual QByteArray Decode(const QString &AText) const = 0;

    // The text's UTF-8 bytes, encoded.
    QString EncodeString(const QString &AText) const { return Encode(AText.toUtf8()); }
    // Decoded bytes read as UTF-8.
    QString DecodeToString(const QString &AText) const { return QString::fromUtf8(Decode(AText)); }
};

// Coders that put a fixed number of bits in each character (Base32, Base64, Base128, Base1024,
// Base4096), with '=' padding of the final block.
class TAlphabetIndex;

class TBitGroupCoder : public TBaseNCoder
{
public:
    QString Name() const override { return FName; }
    QString Encode(const QByteArray &AData) const override;
    QByteArray Decode(const QString &AText) const override;

protected:
    // ABits bits per character; AAlphabet has 2^ABits characters.
    TBitGroupCoder(QString AName, int ABits, const QString &AAlphabet, const TAlphabetIndex &AIndex);

private:
    QString FName;
    int FBits;
    int FBlockBytes; // bytes per block of whole characters
    int FBlockChars; // characters per block
    const QString &FAlphabet;
    const TAlphabetIndex &FIndex;
};

// RFC 4648 base32: "A".."Z", "2".."7", '=' padding to 8 characters.
class TBase32 : public TBitGroupCoder
{
public:
    TBase32();
};

// RFC 4648 base64: "A".."Z", "a".."z", "0".."9", "+", "/", '=' padding to 4 characters, no line breaks.
class TBase64 : public TBitGroupCoder
{
public:
    TBase64();
};

// 7 bits per character: the printable ASCII characters but '=', then Latin-1 letters from U+00C0.
class TBase128 : public TBitGroupCoder
{
public:
    TBase128();
};

// 10 bits per character over U+4E00 .. U+51FF; 5 bytes make 4 characters.
class TBase1024 : public TBitGroupCoder
{
public:
    TBase1024();
};

// 12 bits per character over U+4E00 .. U+5DFF; 3 bytes make 2 characters.
class TBase4096 : public TBitGroupCoder
{
public:
    TBase4096();
};

// 4 bytes to 5 characters from "!" to "u" (big-endian base 85), without marks around the text; a final
// block of n bytes gives n + 1 characters.
class TBase85 : public TBaseNCoder
{
public:
    QString Name() const override { return QStringLiteral("Base85"); }
    QString Encode(const QByteArray &AData) const override;
    QByteArray Decode(const QString &AText) const override;
};

// basE91: 13 or 14 bits per two characters of a 91-character ASCII alphabet.
class TBase91 : public TBaseNCoder
{
public:
    QString Name() const override { return QStringLiteral("Base91"); }
    QString Encode(const QByteArray &AData) const override;
    QByteArray Decode(const QString &AText) const override;
};

// One character per byte over 256 printable characters; no padding.
class TBase256 : public TBaseNCoder
{
public:
    QString Name() const override { return QStringLiteral("Base256"); }
    QString Encode(const QByteArray &AData) const override;
    QByteArray Decode(const QString &AText) const override;
};
