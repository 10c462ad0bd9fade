// libFuzzer entry: the BSON reader. Only Exception may leave it; the JSON text it gives parses, and
// written back as BSON and read again it gives the same value.

#include "platform/Bson.h"
#include "platform/Rtl.h"

#include <nlohmann/json.hpp>

#include <QUtf8StringView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    QByteArray json;
    try {
        json = BSONToJSONText(bytes);
    } catch (const Exception &) {
        return 0;
    }
    // The reader copies the bytes of texts as they are; only UTF-8 ones make JSON text.
    if (!QUtf8StringView(json).isValidUtf8())
        return 0;
    nlohmann::ordered_json value;
    try {
        value = nlohmann::ordered_json::parse(json.constData(), json.constData() + json.size());
    } catch (const nlohmann::json::exception &E) {
        std::fprintf(stderr, "the JSON text does not parse: %s\n%s\n", E.what(), json.constData());
        std::abort();
    }
    QByteArray again;
    try {
        again = BSONToJSONText(JSONToBSON(json));
    } catch (const Exception &E) {
        std::fprintf(stderr, "the JSON text does not make BSON again: %s\n%s\n", E.what(), json.constData());
        std::abort();
    }
    // A repeated name keeps one value on the way back, as it does in the parsed value.
    if (nlohmann::ordered_json::parse(again.constData(), again.constData() + again.size()) != value) {
        std::fprintf(stderr, "the value changed on the way back:\n%s\n%s\n", json.constData(),
                     again.constData());
        std::abort();
    }
    return 0;
}
