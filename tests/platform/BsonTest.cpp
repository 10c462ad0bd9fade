/*
 * Tests the conversion of JSON text to BSON bytes against three references: a fixed byte string, a
 * Python decoder that shares no code with the converter, and the JSON library's own BSON writer.
 * The decoder shows that the values survive, while the library comparison also pins the integer
 * widths and the handling of repeated keys. The last two tests feed malformed input in both
 * directions and expect an Exception with a readable message.
 */
#include "platform/Bson.h"
#include "platform/Rtl.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// A decoder of its own, written from the format's description with nothing but struct: it prints
// "equal" when the BSON file holds the JSON file's value, keys in the same order, else both values.
const char *const BsonDecoderScript = R"PY(
import json, struct, sys

def cstring(b, i):
    end = b.index(b'\0', i)
    return b[i:end].decode('utf-8'), end + 1

def document(b, i, array):
    (size,) = struct.unpack_from('<i', b, i)
    end = i + size
    assert b[end - 1] == 0, 'document not closed'
    i += 4
    items = []
    while i < end - 1:
        kind = b[i]
        i += 1
        name, i = cstring(b, i)
        if kind == 0x01:
            (value,) = struct.unpack_from('<d', b, i); i += 8
        elif kind == 0x02:
            (n,) = struct.unpack_from('<i', b, i); i += 4
            assert b[i + n - 1] == 0
            value = b[i:i + n - 1].decode('utf-8'); i += n
        elif kind in (0x03, 0x04):
            value, i = document(b, i, kind == 0x04)
        elif kind == 0x08:
            value = b[i] == 1; i += 1
        elif kind == 0x0A:
            value = None
        elif kind == 0x10:
            (value,) = struct.unpack_from('<i', b, i); i += 4
        elif kind == 0x12:
            (value,) = struct.unpack_from('<q', b, i); i += 8
        else:
            raise ValueError('unexpected type %x' % kind)
        items.append((name, value))
    assert i == end - 1, 'length does not match'
    if array:
        assert [n for n, _ in items] == [str(k) for k in range(len(items))]
        return [v for _, v in items], end
    return dict(items), end

data = open(sys.argv[2], 'rb').read()
decoded, end = document(data, 0, False)
assert end == len(data), 'bytes after the document'
expected = json.load(open(sys.argv[1], encoding='utf-8'))
a, b = json.dumps(decoded), json.dumps(expected)
print('equal' if a == b else a + '\n' + b)
)PY";

// Returns the full path of the written file. The file is closed when the local QFile goes out of
// scope, so its bytes are on disk before another process opens it. The open is checked with EXPECT
// because ASSERT cannot be used in a function that returns a value.
QString WriteTemp(const QTemporaryDir &ADir, const QString &AName, const QByteArray &ABytes)
{
    QFile file(ADir.filePath(AName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
    return file.fileName();
}

TEST(Bson, HelloWorldIsTheFormatsOwnExample)
{
    // The leading 0x16 = 22 counts the whole document: 4 for the size itself, 1 for the type, 6
    // for "hello" with its NUL, 4 for the string length, 6 for "world" with its NUL and 1 for the
    // closing zero. The inner length 6 includes the NUL too.
    EXPECT_EQ(JSONToBSON(R"({"hello":"world"})").toHex(' ').toUpper(),
              QByteArray("16 00 00 00 02 68 65 6C 6C 6F 00 06 00 00 00 77 6F 72 6C 64 00 00"));
}

TEST(Bson, AnIndependentDecoderReadsBackTheValue)
{
    const QByteArray json = R"({
      "name": "Quillmate \u00e9\u4e2d\ud83d\ude00 \"quoted\"",
      "zebra": 1, "alpha": -2,
      "int32": [2147483647, -2147483648, 0],
      "int64": [2147483648, -2147483649, 9223372036854775807, -9223372036854775808],
      "double": [1.5, -0.25, 1e300, 2.0],
      "flags": [true, false, null],
      "nested": {"empty": {}, "list": [], "deep": {"a": [{"b": [1, [2, 3]]}]}},
      "nul inside": "a\u0000b"
    })";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jsonFile = WriteTemp(dir, QStringLiteral("in.json"), json);
    const QString bsonFile = WriteTemp(dir, QStringLiteral("out.bson"), JSONToBSON(json));
    QByteArray output;
    // The script reads the JSON file as its first argument and the BSON file as its second, so the
    // order of the two paths matters.
    ASSERT_TRUE(testsupport::RunPeer(
        QStringLiteral("python3"),
        {QStringLiteral("-c"), QString::fromLatin1(BsonDecoderScript), jsonFile, bsonFile}, {}, "python3",
        output));
    // On a mismatch the output holds both values, so the failure message shows what differs.
    EXPECT_EQ(output.trimmed(), QByteArray("equal"));
}

TEST(Bson, SameBytesAsTheLibrarysDocumentWriter)
{
    // Streamed element by element, the result is what the JSON library writes for its whole
    // document, also where a key is repeated (its first place, its last value).
    for (const char *json : {R"({"a":2147483647,"b":2147483648,"c":-2147483649,"d":1.25,"e":[{"f":null}]})",
                             R"({"k":1,"other":{"x":true},"k":"last"})", R"({})"}) {
        // ordered_json keeps the keys in the order of the text, whereas the library's default type
        // sorts them and would give other bytes.
        const auto expected = nlohmann::ordered_json::to_bson(nlohmann::ordered_json::parse(json));
        const QByteArray bytes = JSONToBSON(json);
        EXPECT_EQ(bytes,
                  QByteArray(reinterpret_cast<const char *>(expected.data()), qsizetype(expected.size())))
            << json;
    }
}

TEST(Bson, BadInputIsAClearError)
{
    struct Case
    {
        const char *Json;
        const char *Message; // a part of the message
    };
    // BSON has a document at the top, so arrays and plain values are refused. A key ends at its
    // first NUL and cannot contain one. 18446744073709551615 is 2^64 - 1, beyond the signed 64-bit
    // range, and the message has to quote the number as written. Text after a complete object is a
    // syntax error as well.
    const Case cases[] = {
        {"[1,2]", "holds an array"},
        {"\"text\"", "holds a string"},
        {"42", "holds a number"},
        {"null", "holds null"},
        {R"({"a\u0000b":1})", "NUL"},
        {R"({"a":123456789012345678901234567890})", "123456789012345678901234567890"},
        {R"({"a":18446744073709551615})", "18446744073709551615"},
        {R"({"a":)", "syntax error"},
        {"", "syntax error"},
        {R"({"a":1} x)", "syntax error"},
    };
    for (const Case &c : cases) {
        try {
            JSONToBSON(c.Json);
            ADD_FAILURE() << "no error for " << c.Json;
        } catch (const Exception &E) {
            EXPECT_TRUE(E.Message().contains(QLatin1String(c.Message)))
                << c.Json << ": " << E.Message().toStdString();
            // The JSON library's own exception prefix must not reach the user.
            EXPECT_FALSE(E.Message().contains(QLatin1String("json.exception"))) << E.Message().toStdString();
        }
    }
}

TEST(Bson, ValuesAtTheEndOfTheirDocumentAreAClearError)
{
    // Each value starts less than four bytes before its document's end, where its length would be;
    // the bytes after the document make that length a huge one.
    const struct
    {
        // In "07 00 00 00 02 00 00 00 00 7F 00" the document claims 7 bytes; the type is at offset
        // 4, the empty name's NUL at 5, and the value would start at 6, the closing byte. A length
        // read there takes 00 00 00 7F, which is 0x7F000000. In the nested row the inner document
        // ends at offset 14, so the check has to use that end and not the outer 21.
        const char *What;
        const char *Hex;
    } cases[] = {
        {"string, a 10-byte file", "07 00 00 00 02 00 00 79 00 03"},
        {"string", "07 00 00 00 02 00 00 00 00 7F 00"},
        {"DBPointer", "07 00 00 00 0C 00 00 00 00 7F 00"},
        {"code", "07 00 00 00 0D 00 00 00 00 7F 00"},
        {"symbol", "07 00 00 00 0E 00 00 00 00 7F 00"},
        {"string in a nested document",
         "15 00 00 00 03 64 00 07 00 00 00 02 00 00 00 00 7F 00 00 00 00"},
    };
    for (const auto &c : cases) {
        try {
            BSONToJSONText(testsupport::Hex(c.Hex));
            ADD_FAILURE() << c.What << ": no error";
        } catch (const Exception &E) {
            // The prefix shows that the reader itself noticed the damage, not some failure further
            // down.
            EXPECT_TRUE(E.Message().startsWith(QStringLiteral("Invalid BSON"))) << c.What << ": "
                                                                                << E.Message().toStdString();
        }
    }
}

} // namespace
