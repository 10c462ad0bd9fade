#pragma once
// BSON documents (the binary JSON format of bsonspec.org, version 1.1) written from JSON text.

#include <QByteArray>

// The BSON document of a JSON text (UTF-8) whose top-level value is an object. Keys keep their
// order; whole numbers become int32 where they fit, else int64; other numbers become doubles; a key
// that appears twice in one object keeps its first place and its last value. Raises Exception with a
// readable message for text that is not JSON, a top-level value that is not an object, a key holding
// NUL, a whole number beyond 64 bits or a document beyond the format's 2 GiB.
QByteArray JSONToBSON(const QByteArray &AJSON);

// The compact JSON text (UTF-8) of a BSON document. Numbers of the JSON kinds (int32, int64, finite
// doubles) stay plain numbers; every other BSON type is written in its canonical extended-JSON form
// ({"$oid": ...}, {"$date": {"$numberLong": ...}}, {"$binary": {"base64": ..., "subType": ...}},
// {"$regularExpression": ...}, {"$timestamp": ...}, {"$numberDecimal": ...} ...). Raises Exception
// with a readable message for an empty or truncated document, a wrong length, an unknown element type
// or text that is not terminated.
QByteArray BSONToJSONText(const QByteArray &ABSON);
