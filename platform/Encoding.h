#pragma once
// Text encodings: bytes <-> UTF-16 text. Each encoding is one shared object that lives as long as
// the process; callers hold plain pointers to it and compare encodings by pointer.

#include <QByteArray>
#include <QString>

#include <memory>

// An incremental decoder: bytes may arrive in blocks that cut multi-byte sequences.
class TEncodingDecoder
{
public:
    virtual ~TEncodingDecoder() = default;
    // Decodes the bytes and appends the characters to AOut. With AFlush the input ends here: an
    // unfinished sequence is decoded by the encoding's replacement rule and counted as invalid.
    virtual void Decode(const char *ABytes, qsizetype ACount, QString &AOut, bool AFlush) = 0;
    // The most characters the next decoding of ACount bytes can give (what earlier blocks left
    // unfinished included); -1 when the decoder cannot tell beforehand.
    virtual qsizetype MaxCharCount(qsizetype /*ACount*/) const { return -1; }
    // Decodes into ATarget, which has room for MaxCharCount(ACount) characters, and returns how many
    // it wrote. Only for decoders whose MaxCharCount is not -1.
    virtual qsizetype DecodeTo(const char *ABytes, qsizetype ACount, char16_t *ATarget, bool AFlush);
    // True once invalid input was met (it was replaced by U+FFFD).
    virtual bool HasError() const = 0;
};

// An incremental encoder: the text may come in pieces, and a stateful code page keeps its shift
// state and designations from one piece to the next, as if the whole text were converted at once.
class TEncodingEncoder
{
public:
    virtual ~TEncodingEncoder() = default;
    // Converts the characters; with AFlush the text ends here and the encoder returns to its initial
    // state (a stateful code page writes its closing shift).
    virtual QByteArray Encode(const QString &AText, bool AFlush) = 0;
};

class TEncoding
{
public:
    virtual ~TEncoding() = default;

    // The Windows code page number (65001 UTF-8, 1200 UTF-16 LE, 1201 UTF-16 BE, 1252 ANSI, 20127 ASCII ...).
    virtual int CodePage() const = 0;
    // A display name, e.g. "UTF-8" or "windows-1250".
    virtual QString EncodingName() const = 0;
    // The byte-order mark written before the text; empty when the encoding has none.
    virtual QByteArray GetPreamble() const = 0;
    // Characters the encoding cannot hold become its replacement ('?' for single- and double-byte
    // code pages); never an error.
    virtual QByteArray GetBytes(const QString &AText) const = 0;
    virtual QString GetString(const QByteArray &ABytes) const = 0;
    virtual std::unique_ptr<TEncodingDecoder> CreateDecoder() const = 0;
    // An encoder for a text written in pieces. The default converts each piece through GetBytes,
    // which suits the encodings that keep no state between characters.
    virtual std::unique_ptr<TEncodingEncoder> CreateEncoder() const;
    // True for code pages where every byte is one character.
    virtual bool IsSingleByte() const = 0;
    // True when bytes that decode without error always encode back to themselves. False for code
    // pages where other bytes can give the same text (shift sequences, one-way mappings): a text
    // read in them must be encoded again to know whether it gives the same bytes.
    virtual bool IsReversible() const { return false; }

    // The shared standard encodings.
    static TEncoding *UTF8();             // preamble EF BB BF
    static TEncoding *Unicode();          // UTF-16 little-endian, preamble FF FE
    static TEncoding *BigEndianUnicode(); // UTF-16 big-endian, preamble FE FF
    static TEncoding *UTF32();            // UTF-32 little-endian, preamble FF FE 00 00
    static TEncoding *BigEndianUTF32();   // UTF-32 big-endian, preamble 00 00 FE FF
    static TEncoding *
    ANSI(); // Windows-1252; the undefined bytes map to C1 controls, so every byte round-trips
    static TEncoding *ASCII(); // 20127; characters above 127 become '?'
    static TEncoding *UTF7();  // 65000
    static TEncoding *OEM();   // 437
    static TEncoding *Default() { return ANSI(); }
    // A shared encoding by Windows code page; nullptr when the code page is not known.
    static TEncoding *GetEncoding(int ACodePage);
    // A new encoding object of its own for a Windows code page, owned by the caller (for lists that
    // tell entries apart by object); nullptr when the code page is not known.
    static std::unique_ptr<TEncoding> Create(int ACodePage);
    // Byte-order-mark test: sets AEncoding from a UTF-8, UTF-16 or UTF-32 mark at the start of ABytes
    // (only when AEncoding is nullptr) and returns the mark's length; 0 and AEncoding unchanged when
    // there is none.
    static int GetBufferEncoding(const QByteArray &ABytes, TEncoding *&AEncoding);
};

// UTF-8 with the byte-order mark EF BB BF as its preamble; derived classes may drop the mark.
class TUTF8Encoding : public TEncoding
{
public:
    int CodePage() const override { return 65001; }
    QString EncodingName() const override { return QStringLiteral("UTF-8"); }
    QByteArray GetPreamble() const override;
    QByteArray GetBytes(const QString &AText) const override;
    QString GetString(const QByteArray &ABytes) const override;
    std::unique_ptr<TEncodingDecoder> CreateDecoder() const override;
    bool IsSingleByte() const override { return false; }
    bool IsReversible() const override { return true; }
};

// A coding that turns a text into another text and back (Base64, URL, HTML and the editor's own
// codings derive from it). Codings hold no state; Decode of an invalid text raises an Exception.
class TTextCoding
{
public:
    virtual ~TTextCoding() = default;
    virtual QString Encode(const QString &AText) const = 0;
    virtual QString Decode(const QString &AText) const = 0;
};
