#pragma once
// The UTF-8 encoding without byte-order mark and the text codings behind the Encode and Decode
// commands. Every object here is shared: made on the first call of its accessor (from any thread),
// freed when the program ends.

#include "platform/Encoding.h"

// UTF-8 that writes no byte-order mark; invalid input is replaced, never an error.
class TUTF8WithoutBOM : public TUTF8Encoding
{
public:
    QByteArray GetPreamble() const override { return {}; }
};

TUTF8WithoutBOM *UTF8WithoutBOMEncoding();

// Character codes in decimal, separated by blanks.
class TASCIIDecimalEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// The low 8 bits of each character as eight binary digits, separated by blanks.
class TBinaryEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// The text's UTF-8 bytes as hex pairs, each followed by a blank; decoding gives one character per pair.
class THexEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// Each character's 16-bit code as four hex digits, separated by blanks.
class THexBigEndianEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// As THexBigEndianEncoding with the two bytes of each code swapped.
class THexLittleEndianEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// The UTF-8 bytes as hex pairs without separators.
class THexWithoutSpacesEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class THexBigEndianWithoutSpacesEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class THexLittleEndianWithoutSpacesEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// Character codes in octal, separated by blanks. Decoding raises EConvertError on a character that is
// not a decimal digit.
class TOctalEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// The rotations are their own inverse: Decode is Encode.
class TRotate5Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override { return Encode(AText); }
};

class TRotate13Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override { return Encode(AText); }
};

class TRotate18Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override { return Encode(AText); }
};

class TRotate47Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override { return Encode(AText); }
};

// Base-N codings of the text's UTF-8 bytes; Decode raises EBaseNError (platform/BaseN.h) on a
// character outside the alphabet.
class TBase32Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class TBase64NoLineBreaksEncoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class TBase85Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class TBase91Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class TBase128Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class TBase256Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class TBase1024Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

class TBase4096Encoding : public TTextCoding
{
public:
    QString Encode(const QString &AText) const override;
    QString Decode(const QString &AText) const override;
};

// The shared codings.
TASCIIDecimalEncoding *ASCIIDecimalEncoding();
TBinaryEncoding *BinaryEncoding();
THexEncoding *HexEncoding();
THexBigEndianEncoding *HexBigEndianEncoding();
THexLittleEndianEncoding *HexLittleEndianEncoding();
THexWithoutSpacesEncoding *HexWithoutSpacesEncoding();
THexBigEndianWithoutSpacesEncoding *HexBigEndianWithoutSpacesEncoding();
THexLittleEndianWithoutSpacesEncoding *HexLittleEndianWithoutSpacesEncoding();
TOctalEncoding *OctalEncoding();
TRotate5Encoding *Rotate5Encoding();
TRotate13Encoding *Rotate13Encoding();
TRotate18Encoding *Rotate18Encoding();
TRotate47Encoding *Rotate47Encoding();
TBase32Encoding *Base32Encoding();
TBase64NoLineBreaksEncoding *Base64NoLineBreaksEncoding();
TBase85Encoding *Base85Encoding();
TBase91Encoding *Base91Encoding();
TBase128Encoding *Base128Encoding();
TBase256Encoding *Base256Encoding();
TBase1024Encoding *Base1024Encoding();
TBase4096Encoding *Base4096Encoding();
