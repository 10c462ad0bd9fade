#pragma once
// Which encoding a file or stream holds, for the application's file utilities (the line store has a
// detection of its own): the UTF-8 test of the editor's model, the byte-order marks, else the ANSI
// code page. Every encoding returned is a shared object; callers compare encodings by pointer and
// free none.

#include <QByteArray>
#include <QString>

class QIODevice;
class TEncoding;
class TUTF8WithoutBOM;

// The editor model's UTF-8 test (declared with it in editor/model/Wrenpad.Utils.h, also for a
// QByteArray): true when the bytes begin with the UTF-8 byte-order mark (AWithBOM), or when their
// first byte at 0x80 or above starts a well-formed UTF-8 sequence; the rest is not looked at. Empty or
// all-ASCII data gives false.
bool IsUTF8(const char *ABytes, qsizetype ACount, bool &AWithBOM);

// The encoding of the whole stream, read from position 0; the position is 0 afterwards. UTF-8 (with
// mark) for the UTF-8 byte-order mark; the UTF-8 without mark for data that IsUTF8 takes and that is
// valid UTF-8 from end to end (a legacy file with one well-formed sequence would lose its other bytes
// as UTF-8); else UTF-16 LE or BE by their marks, else the ANSI code page (Windows-1252).
TEncoding *GetStreamEncoding(QIODevice &AStream);
// GetStreamEncoding of the file's content; a file that cannot be read raises Exception.
TEncoding *GetFileEncoding(const QString &AFileName);
// The shared UTF-8 encoding without byte-order mark: the very object the editor's model uses.
TUTF8WithoutBOM *GetUTF8WithoutBOM();
