/*
 * Feeds small hand-made texts and large generated ones to TWrenpadLines and checks what the store
 * holds, what it writes back and which events it raises. Most load tests go one way: Load hands
 * bytes to the store through a QBuffer, Describe or Texts reads the records back, and Save must
 * give the expected bytes. Tests of edits compare the store's running values, such as the longest
 * line, with a fresh scan of the lines. TRecorder hooks the store's callbacks, so that event order
 * can be compared as one string. Two devices, one failing and one sequential, stand in for streams
 * that a QBuffer cannot imitate.
 */
#include "editor/model/Wrenpad.Lines.h"

#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using testsupport::Hex;
using Flag = TWrenpadStringFlag;

namespace {

// Records every event of a store as one text per event.
struct TRecorder
{
    // Grows with each event until Take empties it, so one entry list can cover several calls on
    // the store.
    QStringList Events;
    // Takes over the store's callbacks, replacing handlers set before. The handlers keep this
    // recorder's address, so it must stay in place while the store raises events.
    explicit TRecorder(TWrenpadLines &ALines)
    {
        // Builds a handler for events without arguments. The handler keeps the pointer AName, not
        // the text, which is enough for the string literals passed below.
        auto notify = [this](const char *AName) {
            return [this, AName](TWrenpadLines *) { Events << QString::fromLatin1(AName); };
        };
        // Builds a handler for events about a range of lines; index 0 and count 2 under the name
        // Inserted are recorded as "Inserted(0,2)".
        auto change = [this](const char *AName) {
            return [this, AName](TWrenpadLines *, int AIndex, int ACount) {
                Events << QStringLiteral("%1(%2,%3)").arg(QString::fromLatin1(AName)).arg(AIndex).arg(ACount);
            };
        };
        ALines.OnChanging = notify("Changing");
        ALines.OnChange = notify("Change");
        ALines.OnCleared = notify("Cleared");
        ALines.OnBeforeSetText = notify("BeforeSetText");
        ALines.OnAfterSetText = notify("AfterSetText");
        ALines.OnInserted = change("Inserted");
        ALines.OnDeleted = change("Deleted");
        ALines.OnBeforePutted = change("BeforePutted");
        ALines.OnPutted = change("Putted");
        // Progress is recorded with the rest, so a progress call in the middle of an operation
        // would show up in the expected sequence.
        ALines.PaintProgress = notify("Progress");
    }
    // Hands out the events since the last call and forgets them, so that each expectation covers
    // only the calls just before it. No events give an empty string.
    QString Take()
    {
        const QString result = Events.join(u' ');
        Events.clear();
        return result;
    }
};

// Loads bytes from memory. A null AEncoding leaves the choice to the store's detection. The buffer
// lives only during this call, so the store must have read everything when it returns.
void Load(TWrenpadLines &ALines, const QByteArray &ABytes, TEncoding *AEncoding = nullptr)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ALines.LoadFromStream(&buffer, AEncoding);
}

// Saves to memory; a null AEncoding uses the encoding the store already has. The store is not
// const because a save can change it: it may trim lines in memory, and it takes over a given
// encoding.
QByteArray Save(TWrenpadLines &ALines, TEncoding *AEncoding = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ALines.SaveToStream(&buffer, AEncoding);
    return buffer.data();
}

// Each line as its text followed by its break flags: "abc|CRLF".
QStringList Describe(const TWrenpadLines &ALines)
{
    QStringList result;
    // CR is looked at before LF, so a line with both flags ends in "CRLF". A line without a break,
    // such as the last one of a text, ends in the bare bar.
    for (const TWrenpadStringRecord &record : ALines.Items()) {
        QString breaks;
        if (record.Flags.Contains(Flag::sfLineBreakCR))
            breaks += u"CR"_qs;
        if (record.Flags.Contains(Flag::sfLineBreakLF))
            breaks += u"LF"_qs;
        result << record.TextLine + u'|' + breaks;
    }
    return result;
}

// Reads the text as held in memory: tabs are not expanded, and NUL and character 26 appear as the
// characters that stand for them.
QStringList Texts(const TWrenpadLines &ALines)
{
    QStringList result;
    for (const TWrenpadStringRecord &record : ALines.Items())
        result << record.TextLine;
    return result;
}

// Takes each row from bytes to lines and back. A break at the end of the bytes opens an empty last
// line, which is why "abc" with CR LF gives two lines. In "0D 0D 0A 0A" read two bytes at a time,
// the first CR stands alone, the second joins the LF of the next read, and the last LF is a break
// of its own.
TEST(LinesLoadSave, ByteTable)
{
    const struct
    {
        const char *Bytes;
        // The size of one read. The small values cut the bytes inside or beside a break; the large
        // one takes a whole row at once.
        int BufferSize;
        // With this on, a save also writes a break after the last line. In the second row that
        // line is empty, so the output ends with two CR LF pairs.
        bool Trailing;
        QStringList Lines;
        // The break of the whole document: the first one found in the bytes, so CR for a text with
        // CR and then LF. Rows without a break keep the CR LF of a new store.
        TWrenpadLineBreak LineBreak;
        const char *Saved; // nullptr: the same bytes
    } cases[] = {
        {"61 62 63 0D 0A", 524288, false, {u"abc|CRLF"_qs, u"|"_qs}, TWrenpadLineBreak::lbCRLF, nullptr},
        {"61 62 63 0D 0A",
         524288,
         true,
         {u"abc|CRLF"_qs, u"|"_qs},
         TWrenpadLineBreak::lbCRLF,
         "61 62 63 0D 0A 0D 0A"},
        {"61 0D 62 0A 63",
         524288,
         false,
         {u"a|CR"_qs, u"b|LF"_qs, u"c|"_qs},
         TWrenpadLineBreak::lbCR,
         nullptr},
        // A CR ending one block and an LF starting the next are one break.
        {"61 62 63 0D 0A 64", 4, false, {u"abc|CRLF"_qs, u"d|"_qs}, TWrenpadLineBreak::lbCRLF, nullptr},
        {"0A 0A 0D", 1, false, {u"|LF"_qs, u"|LF"_qs, u"|CR"_qs, u"|"_qs}, TWrenpadLineBreak::lbLF, nullptr},
        {"0D 0D 0A 0A",
         2,
         false,
         {u"|CR"_qs, u"|CRLF"_qs, u"|LF"_qs, u"|"_qs},
         TWrenpadLineBreak::lbCR,
         nullptr},
        {"", 524288, false, {}, TWrenpadLineBreak::lbCRLF, nullptr},
        {"78 79 7A", 524288, false, {u"xyz|"_qs}, TWrenpadLineBreak::lbCRLF, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Bytes) + " / " + std::to_string(c.BufferSize));
        TWrenpadLines lines;
        // Set before the load, since it decides where the bytes are cut.
        lines.SetBufferSize(c.BufferSize);
        lines.SetTrailingLineBreak(c.Trailing);
        Load(lines, Hex(c.Bytes));
        EXPECT_EQ(Describe(lines), c.Lines);
        EXPECT_EQ(lines.LineBreak(), c.LineBreak);
        EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrCompleted);
        EXPECT_EQ(Save(lines).toHex(' '), Hex(c.Saved ? c.Saved : c.Bytes).toHex(' '));
        // A load numbers the lines from zero; the number later tells where a sorted line came
        // from.
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Items()[i].OriginalLineNumber, i);
    }
}

// LF is chosen because a new store uses CR LF: if the load reset the setting, the difference would
// show.
TEST(LinesLoadSave, LineWithoutBreakKeepsTheDocumentsLineBreak)
{
    TWrenpadLines lines;
    lines.SetLineBreak(TWrenpadLineBreak::lbLF);
    Load(lines, "single");
    EXPECT_EQ(lines.LineBreak(), TWrenpadLineBreak::lbLF);
}

// The text has characters of one, two, three and four bytes, a NUL, and breaks of each kind. At
// size 1 the four bytes of the last emoji come in four reads, so the decoder must carry an
// unfinished character, and the line splitter an open CR, from one read to the next.
TEST(LinesLoadSave, EveryBlockSizeGivesTheSameLines)
{
    const QByteArray text = QStringLiteral("é\r\nab\r\r\n日本語\n\n\U0001F600x\0y\r\n").toUtf8();
    TWrenpadLines reference;
    Load(reference, text);
    // The loads below are given this encoding instead of detecting it. If the reference had been
    // read in another one, comparing the lines would mean nothing.
    ASSERT_EQ(reference.Encoding(), UTF8WithoutBOMEncoding());
    for (int size = 1; size <= 12; ++size) {
        TWrenpadLines lines;
        lines.SetBufferSize(size);
        Load(lines, text, UTF8WithoutBOMEncoding());
        EXPECT_EQ(Describe(lines), Describe(reference)) << size;
        EXPECT_EQ(Save(lines), text) << size;
    }
}

// A code page of one- and two-byte characters cannot tell the count of characters beforehand: a load
// that meets more characters per byte than at its start fills its text block before the end and goes
// on in a new one, taking along the line it is in. Every read block size gives the lines of the text,
// and the longest line the load found is that of a measure of every line, in both tab modes.
TEST(LinesLoadSave, LinesGoOnAcrossTextBlocks)
{
    TEncoding *gbk = TEncoding::GetEncoding(936);
    ASSERT_NE(gbk, nullptr);
    // Forty characters of two bytes each make the opening 80 bytes of line text, half a character
    // per byte. The later lines are mostly one-byte characters, so an estimate made from the start
    // is too low for the rest.
    QString text = QString(40, QChar(0x4E2D)) + u"\r\n"_qs;
    std::mt19937 random(37);
    const QString pieces = u"ab\t \x4E2Dx"_qs;
    const QString breaks[] = {u"\r\n"_qs, u"\n"_qs, u"\r"_qs};
    for (int i = 0; i < 300; ++i) {
        for (int n = int(random() % 40); n > 0; --n)
            text += pieces[int(random() % pieces.size())];
        text += breaks[random() % 3];
    }
    // The text ends without a break, so the line still open at the end of the bytes has text and a
    // tab to be kept and measured.
    text += u"last\tline"_qs;
    // The expected lines are split from the finished text, not collected while building it: an
    // empty line ending in LF after a line ending in CR makes one CR LF break. The pattern tries
    // CR LF first for the same reason; with CR first, each pair would give an extra empty line.
    const QStringList expected = text.split(QRegularExpression(u"\r\n|\r|\n"_qs));
    const QByteArray bytes = gbk->GetBytes(text);
    for (int size : {16, 37, 64, 80, 101, 4096}) {
        for (bool columns : {false, true}) {
            SCOPED_TRACE(std::to_string(size) + (columns ? " columns" : ""));
            TWrenpadLines lines;
            lines.SetBufferSize(size);
            lines.SetColumns(columns);
            // Differs from the default width of 4, so a measure made with the default can be told
            // from one that follows the setting.
            lines.SetTabWidth(3);
            Load(lines, bytes, gbk);
            EXPECT_EQ(Texts(lines), expected);
            EXPECT_EQ(Save(lines), bytes);
            const int longest = lines.GetLengthOfLongestLine();
            int measured = 0;
            for (int i = 0; i < lines.Count(); ++i) {
                bool hasTabs = false;
                measured =
                    std::max(measured, int(ConvertTabs(lines.GetStrings(i), 3, hasTabs, columns).size()));
            }
            EXPECT_EQ(longest, measured);
        }
    }
}

// A large load reserves its records ahead from the lines of its first blocks; whether the guess
// holds (even lines) or falls short (long lines first, then short ones), the lines are those of the
// text and the capacity is the growth rule's.
TEST(LinesLoadSave, RecordsReservedByALargeLoad)
{
    const struct
    {
        int FirstLength; // the lines of the first 600 KB
        int RestLength;  // the lines of the rest, up to 17 MB
    } cases[] = {{100, 100}, {400, 40}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.FirstLength) + " then " + std::to_string(c.RestLength));
        QByteArray bytes;
        bytes.reserve(17'200'000);
        std::vector<qsizetype> starts;
        while (bytes.size() < 17'000'000) {
            // The switch depends on the bytes so far. In the second case a line takes 401 bytes
            // with its break, so 1,497 long lines come before the short ones, which then need far
            // more records per byte.
            const int length = bytes.size() < 600'000 ? c.FirstLength : c.RestLength;
            starts.push_back(bytes.size());
            // Each line begins with its own number, so a lost, doubled or shifted line is noticed.
            // The numbers stay at six digits or fewer, which leaves a positive count of fill
            // characters even for lines of 40.
            QByteArray line = QByteArray::number(qlonglong(starts.size()));
            line += QByteArray(length - int(line.size()), 'x');
            bytes += line + '\n';
        }
        TWrenpadLines lines;
        Load(lines, bytes);
        // One more than the lines written, since the last LF opens an empty line.
        ASSERT_EQ(lines.Count(), int(starts.size()) + 1);
        // Checks a sample of the lines, as comparing several hundred thousand would be slow. The
        // expected text runs from the noted start up to, but not including, the next LF.
        for (std::size_t i = 0; i < starts.size(); i += 997)
            ASSERT_EQ(lines.GetStrings(int(i)),
                      QString::fromLatin1(bytes.mid(starts[i], bytes.indexOf('\n', starts[i]) - starts[i])));
        EXPECT_EQ(lines.GetStrings(lines.Count() - 1), QString());
        // Repeats the store's growth steps until they cover the count. Reserving ahead must leave
        // the same capacity as adding the lines one at a time would.
        std::int64_t capacity = 0;
        while (capacity < lines.Count())
            capacity = capacity <= 8 ? capacity + 4 : capacity <= 64 ? capacity + 16 : capacity * 3 / 2;
        EXPECT_EQ(lines.Capacity(), capacity);
        // An insert right after the load has to shift the records behind it: the line at index 5
        // must be found unchanged at index 6.
        lines.InsertLine(5, TWrenpadStringFlag::sfEmptyLine);
        EXPECT_EQ(lines.GetStrings(6),
                  QString::fromLatin1(bytes.mid(starts[5], bytes.indexOf('\n', starts[5]) - starts[5])));
    }
}

// In memory a NUL is held as character 26, and a real character 26 as a substitute. Both
// replacements are needed: with only the first, a save could not tell which of the two bytes a
// held 26 came from.
TEST(LinesLoadSave, NulAndCharacter26BothRoundTrip)
{
    const struct
    {
        const char *Bytes;
        // Only the first line is compared here. The second line of the third row, with the two
        // characters in reverse order, is covered by the save.
        QString Line0; // as held in memory
    } cases[] = {
        {"61 00 62", u"a\x1A"_qs + u"b"_qs},
        {"61 1A 62", u"a"_qs + QChar(WrenpadMemorySubstitute) + u"b"_qs},
        {"00 1A 0A 1A 00", QChar(WrenpadMemoryNul) + QString(QChar(WrenpadMemorySubstitute))},
        {"C3 A9 00 1A", u"é"_qs + QChar(WrenpadMemoryNul) + QChar(WrenpadMemorySubstitute)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        TWrenpadLines lines;
        Load(lines, Hex(c.Bytes));
        EXPECT_EQ(lines.GetStrings(0), c.Line0);
        EXPECT_EQ(Save(lines), Hex(c.Bytes));
        // Text gives the document's characters; SetText takes them back unchanged.
        const QString text = lines.GetText();
        // The encoding is asked to turn the text into bytes directly, without the store's save, so
        // this fails if GetText hands out the held characters instead of the real ones.
        EXPECT_EQ(lines.Encoding()->GetBytes(text), Hex(c.Bytes));
        lines.SetText(text);
        EXPECT_EQ(lines.GetText(), text);
        EXPECT_EQ(Save(lines), Hex(c.Bytes));
    }
    EXPECT_EQ(WrenpadLineTextToText(WrenpadTextToLineText(u"a\0b\x1A"_qs)), u"a\0b\x1A"_qs);
}

// Rows with a mark are decided by the mark. Without one, bytes that form valid UTF-8 beyond ASCII
// give UTF-8 without a mark, while plain ASCII and a lone E9 give the ANSI code page.
TEST(LinesEncoding, DetectionAndMarks)
{
    const struct
    {
        const char *Bytes;
        TEncoding *Expected;
        QStringList Lines;
    } cases[] = {
        {"EF BB BF 61 0D 0A", TEncoding::UTF8(), {u"a"_qs, u""_qs}},
        {"FF FE 61 00 E9 00", TEncoding::Unicode(), {u"aé"_qs}},
        {"FE FF 00 61 00 0A 00 62", TEncoding::BigEndianUnicode(), {u"a"_qs, u"b"_qs}},
        {"63 61 66 C3 A9", UTF8WithoutBOMEncoding(), {u"café"_qs}},
        {"63 61 66 E9", TEncoding::ANSI(), {u"café"_qs}},
        {"61 62", TEncoding::ANSI(), {u"ab"_qs}},
        // Only a mark: no lines, and the mark is written again.
        {"EF BB BF", TEncoding::UTF8(), {}},
        {"FF FE", TEncoding::Unicode(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bytes);
        TWrenpadLines lines;
        Load(lines, Hex(c.Bytes));
        // Compares pointers, which relies on each encoding being one shared object.
        EXPECT_EQ(lines.Encoding(), c.Expected);
        EXPECT_EQ(Texts(lines), c.Lines);
        EXPECT_EQ(Save(lines), Hex(c.Bytes));
        EXPECT_FALSE(lines.DecodingErrors());
    }
}

// LF and CR both occur here but not side by side, so each must survive as a break of its own,
// along with NUL and character 26.
TEST(LinesEncoding, AllByteValuesLoadAsAnsiAndSaveUnchanged)
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    // The second run puts byte 00 right after FF, a neighbourhood the first run lacks.
    bytes += bytes;
    TWrenpadLines lines;
    Load(lines, bytes);
    EXPECT_EQ(lines.Encoding(), TEncoding::ANSI());
    EXPECT_EQ(Save(lines), bytes);
}

// Files a detected encoding cannot decode load in the ANSI code page and save byte-identical.
TEST(LinesEncoding, UndecodableFilesFallBackToAnsi)
{
    QByteArray lateInvalid = "caf\xC3\xA9\r\n";
    // The invalid bytes come after more than 5,000 valid ones, far beyond the first reads of 64
    // bytes. The é at the start makes the text look like UTF-8 until then.
    lateInvalid += QByteArray(5000, 'x') + "\r\n\xFF\xFE end";
    // Five bytes follow the mark: two whole characters and half of a third.
    QByteArray oddUtf16 = Hex("FF FE 61 00 62 00 63");
    // Ends with the first two bytes of a three-byte character, so the error is only certain at the
    // end of the data.
    QByteArray truncated = Hex("61 C3 A9 0D 0A 62 E2 82");
    // These bytes are valid UTF-8, but the decoded character would be saved as 1A. Only the ANSI
    // code page brings the same bytes back.
    QByteArray substitute = Hex("61 C3 A9 EF B7 90 62"); // U+FDD0 stands for character 26 in memory
    QByteArray utf16LoneByte = Hex("FE FF 00");
    for (const QByteArray &bytes : {lateInvalid, oddUtf16, truncated, substitute, utf16LoneByte}) {
        SCOPED_TRACE(bytes.left(16).toHex(' ').toStdString());
        TWrenpadLines lines;
        lines.SetBufferSize(64);
        TRecorder recorder(lines);
        Load(lines, bytes);
        EXPECT_EQ(lines.Encoding(), TEncoding::ANSI());
        EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrCompleted);
        EXPECT_EQ(Save(lines), bytes);
        // The first attempt stays invisible: one clear, no extra events.
        EXPECT_EQ(recorder.Take(), u"Changing Cleared Change"_qs);
    }
}

// A given encoding is kept even when bytes do not fit it: FF becomes the replacement character and
// the error flag is set, with no fall back to ANSI. The store still notes UTF-8 without a mark,
// because the bytes had none.
TEST(LinesEncoding, GivenEncodingReportsUndecodableBytes)
{
    TWrenpadLines lines;
    Load(lines, Hex("61 FF 62"), TEncoding::UTF8());
    EXPECT_EQ(lines.Encoding(), UTF8WithoutBOMEncoding());
    EXPECT_TRUE(lines.DecodingErrors());
    EXPECT_EQ(lines.GetStrings(0), u"a\uFFFDb"_qs);
    // The same store loads again to show that the error flag belongs to the latest load.
    Load(lines, Hex("61 C3 A9"), TEncoding::UTF8());
    EXPECT_FALSE(lines.DecodingErrors());
    // A given encoding also reads another encoding's byte-order mark as text.
    Load(lines, Hex("FF FE 41 00"), TEncoding::ANSI());
    EXPECT_EQ(lines.GetStrings(0), u"\u00FF\u00FEA"_qs + QChar(WrenpadMemoryNul));
}

// The save without an argument must come first, since a save with an encoding makes it the store's
// own. UTF8() writes a mark, while the encoding found by the load does not.
TEST(LinesEncoding, Utf8WithoutMarkSavesWithoutMark)
{
    TWrenpadLines lines;
    Load(lines, Hex("C3 A9"));
    EXPECT_EQ(Save(lines), Hex("C3 A9"));
    EXPECT_EQ(Save(lines, TEncoding::UTF8()), Hex("EF BB BF C3 A9"));
    EXPECT_EQ(Save(lines, TEncoding::Unicode()), Hex("FF FE E9 00"));
}

// The line has over 52 million characters, more than one of the loader's text blocks can take, and
// must still come out as one string. Two of the bytes form one character, so the length is one
// less than the count of bytes.
TEST(LinesLoadSave, HugeSingleLine)
{
    QByteArray bytes(50 * 1024 * 1024, 'a');
    bytes[1000] = '\xC3';
    bytes[1001] = '\xA9';
    TWrenpadLines lines;
    Load(lines, bytes);
    ASSERT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.StringLength(0), bytes.size() - 1);
    EXPECT_EQ(lines.GetStrings(0).at(1000), QChar(0xE9));
    EXPECT_EQ(Save(lines), bytes);
}

// The file must be opened before the old text is cleared; otherwise a wrong name would cost the
// user the text. The second half shows that the same store can load normally after the failure.
TEST(LinesLoadSave, MissingFileFailsAndKeepsTheText)
{
    TWrenpadLines lines;
    lines.SetText(u"kept"_qs);
    EXPECT_THROW(lines.LoadFromFile(QDir(testsupport::TempDir()).filePath(u"missing.txt"_qs)),
                 EWrenpadLinesException);
    EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrFailed);
    EXPECT_EQ(lines.GetText(), u"kept"_qs);

    const QString name = QDir(testsupport::TempDir()).filePath(u"present.txt"_qs);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("one\ntwo");
    // Closed before the load, so that the buffered bytes are in the file.
    file.close();
    lines.LoadFromFile(name);
    EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrCompleted);
    EXPECT_EQ(lines.GetText(), u"one\ntwo"_qs);
}

// Fails with a read error once it has given AGood bytes.
class TFailingDevice : public QIODevice
{
public:
    TFailingDevice(QByteArray AData, qint64 AGood) : FData(std::move(AData)), FGood(AGood)
    {
        // Unbuffered, so that QIODevice does not read ahead: pos() in readData then tells exactly
        // how many bytes the reader has been given.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // Reports the full length, including the part that cannot be read, so the reader expects more
    // data than it will get.
    qint64 size() const override { return FData.size(); }

protected:
    qint64 readData(char *AData, qint64 AMax) override
    {
        // The limit is checked before each read. With 16 good bytes, a request at position 10 gets
        // at most 6 bytes, and the next one, at 16, gets the error.
        if (pos() >= FGood) {
            setErrorString(u"device gone"_qs);
            return -1;
        }
        const qint64 n = std::min(AMax, FGood - pos());
        std::memcpy(AData, FData.constData() + pos(), size_t(n));
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FData;
    qint64 FGood;
};

// A load that stops early must leave its result, its flags and the lines read so far in a state
// the caller can rely on.
TEST(LinesLoadSave, FailedAndCancelledLoadsAreVisible)
{
    {
        TWrenpadLines lines;
        lines.SetBufferSize(8);
        // The first 16 bytes hold "line1" and "line2" with their breaks and the first four
        // characters of "line3", so the error strikes in the middle of a line.
        TFailingDevice device("line1\nline2\nline3\nline4\n", 16);
        try {
            lines.LoadFromStream(&device);
            FAIL() << "no exception";
        } catch (const EWrenpadLinesException &e) {
            EXPECT_TRUE(e.Message().contains(u"device gone"_qs)) << e.what();
        }
        EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrFailed);
        // The exception must not leave the store marked as streaming or inside an update.
        EXPECT_FALSE(lines.Streaming());
        EXPECT_FALSE(lines.Updating());
        // Only the two complete lines are required; the test does not settle what becomes of the
        // piece of the third.
        EXPECT_EQ(Texts(lines).mid(0, 2), QStringList({u"line1"_qs, u"line2"_qs}));
    }
    {
        TWrenpadLines lines;
        // Six bytes are one line with its break, so the load needs several reads and a cancel in
        // between can take effect.
        lines.SetBufferSize(6);
        lines.SetShowProgress(true);
        lines.SetProgressStep(5);
        int steps = 0;
        lines.PaintProgress = [&](TWrenpadLines *ASender) {
            // The progress callback is called with a null sender, so a handler has to reach the
            // store in another way, here through the capture.
            EXPECT_EQ(ASender, nullptr);
            EXPECT_TRUE(lines.Streaming());
            // Cancels from inside the callback, while the load is running. The load then ends
            // without an exception and keeps the lines it already has.
            if (++steps == 2)
                lines.SetLoadingCancelled(true);
        };
        Load(lines, "line1\nline2\nline3\nline4\n");
        EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrCancelled);
        EXPECT_LT(lines.Count(), 4);
        EXPECT_EQ(lines.GetStrings(0), u"line1"_qs);
        EXPECT_EQ(lines.ProgressPosition(), 2);
        // The next load starts afresh.
        lines.PaintProgress = nullptr;
        Load(lines, "x");
        EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrCompleted);
    }
}

// The 110 bytes give ten calls at a step of 10. The position counts steps, not bytes, so it ends
// at 10 too.
TEST(LinesLoadSave, ProgressStepsOncePerThreshold)
{
    TWrenpadLines lines;
    lines.SetShowProgress(true);
    lines.SetProgressStep(10);
    lines.SetProgressPosition(0);
    int steps = 0;
    lines.PaintProgress = [&](TWrenpadLines *) { ++steps; };
    Load(lines, QByteArray("0123456789\n").repeated(10));
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(lines.ProgressPosition(), 10);
}

TEST(LinesSave, TrimsFillersAndFailedWrites)
{
    TWrenpadLines lines;
    // The length is given because a NUL would end the literal early.
    Load(lines, QByteArray("a  \r\nb\t\0 \r\nc\x1A ", 14));
    // The filler stands between "a" and "b" and must leave no trace in the saved bytes, not even a
    // break.
    lines.InsertLine(1, Flag::sfEmptyLine);
    lines.SetTrimTrailingSpaces(true);
    // A NUL and a character 26 at the end of a line are not blanks.
    EXPECT_EQ(Save(lines), QByteArray("a\r\nb\t\0\r\nc\x1A", 10));
    // Memory is trimmed too, and the filler stays until the compare flags go.
    EXPECT_EQ(lines.GetStrings(0), u"a"_qs);
    EXPECT_EQ(lines.Count(), 4);
    lines.ClearCompareFlags();
    EXPECT_EQ(Texts(lines), QStringList({u"a"_qs, u"b\t\x1A"_qs, u"c\uFDD0"_qs}));

    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    // A device that refuses to be written to raises an exception, and the store must not stay
    // marked as streaming afterwards.
    EXPECT_THROW(lines.SaveToStream(&readOnly), EWrenpadLinesException);
    EXPECT_FALSE(lines.Streaming());
}

// Trailing blanks are spaces and tabs: other control characters before a break are text. A load
// that meets NUL bytes or undecodable bytes reports binary content.
TEST(LinesSave, TrimsOnlySpacesAndTabsAndTellsBinaryContent)
{
    TWrenpadLines lines;
    // Trimming goes back from the end and stops at the first character that is not a space or tab,
    // so in the first line the blanks before the 01 stay. The last line is trimmed although no
    // break follows it.
    Load(lines, QByteArray("a \t\x01 \t\r\nb\x1f\x0b\x0c\t\nc \t"));
    EXPECT_FALSE(lines.BinaryContentFound());
    lines.SetTrimTrailingSpaces(true);
    EXPECT_EQ(Save(lines), QByteArray("a \t\x01\r\nb\x1f\x0b\x0c\nc"));
    Load(lines, QByteArray("a\0b", 3));
    EXPECT_TRUE(lines.BinaryContentFound());
    // The byte E9 is not valid UTF-8 here, but the ANSI code page decodes it, so it does not count
    // as binary. The load also has to drop the flag the previous one set.
    Load(lines, QByteArray("plain \xe9 text"));
    EXPECT_FALSE(lines.BinaryContentFound());
}

// Handlers depend on these sequences, so each operation is pinned to its exact order. The orders
// differ between similar calls: SetText announces itself before Changing, LoadFromStrings after
// it.
TEST(LinesEvents, OrderPerOperation)
{
    TWrenpadLines lines;
    TRecorder r(lines);
    lines.SetText(u"a\r\nb"_qs);
    EXPECT_EQ(r.Take(), u"BeforeSetText Changing Cleared Change Inserted(0,2) Change AfterSetText"_qs);
    lines.LoadFromStrings({u"x"_qs, u"y"_qs, u"z"_qs});
    EXPECT_EQ(r.Take(), u"Changing BeforeSetText Cleared Change Inserted(0,3) Change AfterSetText"_qs);
    Load(lines, "1\n2");
    // A load from a stream raises no Inserted, so a handler that counts lines has to look at
    // Cleared and Change instead.
    EXPECT_EQ(r.Take(), u"Changing Cleared Change"_qs);
    lines.SetCommaText(u"p,q"_qs);
    // The items are inserted one at a time, hence two Inserted events inside one Changing and
    // Change pair.
    EXPECT_EQ(r.Take(), u"Changing Cleared Inserted(0,1) Inserted(1,1) Change"_qs);
    lines.Add(u"r"_qs);
    EXPECT_EQ(r.Take(), u"Inserted(2,1)"_qs);
    lines.AddLine(u"s"_qs);
    EXPECT_EQ(r.Take(), u"Inserted(3,1)"_qs);
    lines.Insert(1, u"t"_qs);
    // The update is already closed when Inserted comes, unlike in SetText or SetCommaText.
    EXPECT_EQ(r.Take(), u"Changing Change Inserted(1,1)"_qs);
    lines.InsertLine(0, Flag::sfModify);
    EXPECT_EQ(r.Take(), u"Inserted(0,1)"_qs);
    lines.InsertLine(0, Flag::sfEmptyLine);
    // A compare filler goes in silently, unlike the line inserted just before it.
    EXPECT_EQ(r.Take(), QString());
    lines.InsertLines(2, 2, false);
    EXPECT_EQ(r.Take(), u"Inserted(2,2)"_qs);
    // The break at the end of the text finishes "v" and adds no third line.
    lines.InsertText(0, u"u\r\nv\n"_qs);
    EXPECT_EQ(r.Take(), u"Inserted(0,2)"_qs);
    lines.SetStrings(0, u"w"_qs);
    EXPECT_EQ(r.Take(), u"BeforePutted(0,1) Putted(0,1)"_qs);
    // Writing at the index just past the end appends a line and is reported as an insert, not as
    // Putted.
    lines.SetStrings(lines.Count(), u"end"_qs);
    EXPECT_EQ(r.Take(), QStringLiteral("Inserted(%1,1)").arg(lines.Count() - 1));
    lines.Delete(0);
    EXPECT_EQ(r.Take(), u"Deleted(0,1)"_qs);
    lines.DeleteLines(1, 3);
    EXPECT_EQ(r.Take(), u"Deleted(1,3)"_qs);
    // From here to the save, none of the calls may raise an event, although several change texts,
    // order or flags.
    lines.SetSortOptions({TWrenpadSortOption::soAsc});
    lines.Sort(0, lines.Count() - 1);
    lines.Trim(TWrenpadTrimStyle::tsBoth, 0, lines.Count() - 1);
    lines.SwapLines(0, 1);
    lines.SetLineBreakFlags(TWrenpadLineBreak::lbLF);
    lines.SetLineStates(0, 2, TWrenpadLineState::lsNormal);
    lines.SetTabWidth(8);
    lines.ClearCompareFlags();
    Save(lines);
    EXPECT_EQ(r.Take(), QString());
    // Updates nest: only the outermost pair raises Changing and Change.
    lines.BeginUpdate();
    lines.BeginUpdate();
    lines.EndUpdate();
    lines.EndUpdate();
    EXPECT_EQ(r.Take(), u"Changing Change"_qs);
    lines.Clear();
    // Clearing an empty store raises nothing, so both calls together give one Cleared.
    lines.Clear();
    EXPECT_EQ(r.Take(), u"Cleared"_qs);
}

TEST(LinesEvents, DestroyRaisesNoChangeEvents)
{
    // Declared outside the block, so that it is still there when the store's destructor runs.
    QStringList events;
    {
        TWrenpadLines lines;
        lines.OnChange = [&](TWrenpadLines *) { events << u"Change"_qs; };
        lines.OnChanging = [&](TWrenpadLines *) { events << u"Changing"_qs; };
    }
    EXPECT_TRUE(events.isEmpty());
}

// A new store counts one empty line, and asking for a line past the end gives an empty string.
TEST(LinesBasics, NewStoreAndCapacityGrowth)
{
    TWrenpadLines lines;
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.GetStrings(0), QString());
    EXPECT_EQ(lines.TabWidth(), 4);
    EXPECT_EQ(lines.Encoding(), TEncoding::ANSI());
    EXPECT_EQ(lines.GetStrings(5), QString());
    QList<int> capacities;
    for (int i = 0; i < 120; ++i) {
        lines.Add(u"x"_qs);
        if (capacities.isEmpty() || capacities.last() != lines.Capacity())
            capacities << lines.Capacity();
    }
    // Capacity grows by 4 up to 12, by 16 up to 76 and then by half: 76 gives 114 and 114 gives
    // 171. The 120 added lines are just enough to pass 114 and reach the last step.
    EXPECT_EQ(capacities, QList<int>({4, 8, 12, 28, 44, 60, 76, 114, 171}));
}

// The longest line follows inserted and deleted lines without a new measure of every line: after
// each edit it is what a scan of all lines gives.
TEST(LinesBasics, LongestLineFollowsInsertsAndDeletes)
{
    TWrenpadLines lines;
    lines.SetText(u"ab\r\n\tx\r\nabcdef\r\nabcdef"_qs);
    std::mt19937 random(25);
    const auto text = [&random] {
        return QString(int(random() % 12), QLatin1Char('w')) + (random() % 3 ? u""_qs : u"\t"_qs);
    };
    for (int step = 0; step < 400; ++step) {
        // Asking before each edit gives the store a known length to carry through the edit;
        // without that there would be nothing to follow.
        ASSERT_GT(lines.GetLengthOfLongestLine(), -1);
        const int count = lines.Count();
        switch (random() % 5) {
        case 0:
            lines.Insert(int(random() % (count + 1)), text());
            break;
        case 1:
            lines.InsertText(int(random() % (count + 1)), text() + u"\n"_qs + text());
            break;
        case 2:
            lines.Add(text());
            break;
        case 3:
            // At least one line has to stay, so that the random index of a later round has a line
            // to point at.
            if (count > 1)
                lines.Delete(int(random() % count));
            break;
        default:
            // The count may reach past the end and is then cut to the existing lines. At most
            // three go, so with four or more lines one is left.
            if (count > 3)
                lines.DeleteLines(int(random() % count), int(random() % 3) + 1);
            break;
        }
        int longest = 0;
        for (int i = 0; i < lines.Count(); ++i)
            longest = std::max(longest, lines.GetExpandedStringLength(i));
        ASSERT_EQ(lines.GetLengthOfLongestLine(), longest) << "step " << step;
    }
}

// Compare fillers put in and taken out again keep the longest line where it went: it is what a scan
// of all lines gives, whether the fillers stand before, after or around it.
TEST(LinesBasics, LongestLineFollowsCompareFillers)
{
    std::mt19937 random(121);
    for (int round = 0; round < 60; ++round) {
        TWrenpadLines lines;
        const int added = 1 + int(random() % 40);
        for (int i = 0; i < added; ++i)
            lines.Add(QString(int(random() % 30), QLatin1Char('w')) + (random() % 4 ? u""_qs : u"\t"_qs));
        const int count = lines.Count();
        // The reference value: expands and measures each line anew, independent of the length the
        // store remembers.
        const auto scan = [&lines] {
            int longest = 0;
            for (int i = 0; i < lines.Count(); ++i)
                longest = std::max(longest, lines.GetExpandedStringLength(i));
            return longest;
        };
        // Repeated on the same store, so that each pass starts from what the last removal of
        // fillers left behind.
        for (int pass = 0; pass < 3; ++pass) {
            ASSERT_EQ(lines.GetLengthOfLongestLine(), scan()) << "round " << round << " pass " << pass;
            // Rows of the fillers in the text with them, ascending, one more each than the row before.
            std::vector<int> rows;
            const int fillers = int(random() % 12);
            // Rows count the fillers themselves. For two lines A and B, rows 0 and 2 give filler,
            // A, filler, B. Each step is 1 to 4, so rows ascend without repeats and some fillers
            // stand together.
            for (int row = 0; int(rows.size()) < fillers; row += 1 + int(random() % 4))
                rows.push_back(row);
            lines.InsertCompareFillers(rows);
            ASSERT_EQ(lines.GetLengthOfLongestLine(), scan()) << "round " << round << " pass " << pass;
            lines.ClearCompareFlags();
            ASSERT_EQ(lines.Count(), count) << "round " << round << " pass " << pass;
        }
    }
}

TEST(LinesBasics, LongestLineAndTabs)
{
    TWrenpadLines lines;
    lines.SetText(u"ab\r\n\tx\r\nabcdef\r\nabcdef"_qs);
    EXPECT_EQ(lines.GetLengthOfLongestLine(), 6);
    EXPECT_EQ(lines.GetExpandedString(1), u"    x"_qs);
    EXPECT_TRUE(lines.GetFlags(1).Contains(Flag::sfHasTabs));
    EXPECT_TRUE(lines.GetFlags(0).Contains(Flag::sfHasNoTabs));
    // Two lines share the greatest length. Deleting one must leave it at 6; only when the other is
    // replaced does it drop to 5, the width of the line with the tab.
    lines.Delete(2);
    lines.SetStrings(2, u"ab"_qs);
    EXPECT_EQ(lines.GetLengthOfLongestLine(), 5);
    lines.SetStrings(0, u"0123456789"_qs);
    EXPECT_EQ(lines.GetLengthOfLongestLine(), 10);
    lines.SetTabWidth(8);
    EXPECT_EQ(lines.GetExpandedStringLength(1), 9);
    lines.SetColumns(true);
    lines.SetTabWidth(4);
    EXPECT_EQ(lines.GetExpandedString(1), u"    x"_qs);
}

// Lines moved in from a span are measured as they come: their lengths, tab flags and the longest
// line are what expanding them gives, in both tab modes, also after the tab width changes.
TEST(LinesBasics, MovedInLinesAreMeasuredAsTheirTabsExpand)
{
    const QStringList texts = {
        u""_qs,        u"plain"_qs,      u"\t"_qs,      u"a\tb"_qs,
        u"ab\t\tc"_qs, u"abcdefgh\t"_qs, u"\t\t\tx"_qs, u"longest line without tabs"_qs};
    for (bool columns : {false, true}) {
        SCOPED_TRACE(columns ? "columns" : "fixed");
        TWrenpadLines lines;
        lines.SetColumns(columns);
        lines.SetTabWidth(5);
        lines.Add(u"first"_qs);
        ASSERT_EQ(lines.GetLengthOfLongestLine(), 5);
        // A separate copy, because the insert takes a span of changeable strings and may move the
        // texts out. The list above stays intact for the comparison.
        std::vector<QString> moved(texts.begin(), texts.end());
        lines.InsertLines(1, std::span<QString>(moved), false);
        // The first width is the one the lines were measured with as they came in; the second
        // forces them to be measured again.
        for (int width : {5, 3}) {
            lines.SetTabWidth(width);
            int longest = 5;
            for (int i = 0; i < texts.size(); ++i) {
                SCOPED_TRACE(texts[i].toStdString());
                bool hasTabs = false;
                const QString expanded = ConvertTabs(texts[i], width, hasTabs, columns);
                EXPECT_EQ(lines.GetExpandedStringLength(i + 1), expanded.size());
                EXPECT_EQ(lines.GetExpandedString(i + 1), expanded);
                // An empty line must not carry the tab flag, whatever ConvertTabs reports for it.
                EXPECT_EQ(lines.GetFlags(i + 1).Contains(Flag::sfHasTabs), hasTabs && !texts[i].isEmpty());
                longest = std::max(longest, int(expanded.size()));
            }
            EXPECT_EQ(lines.GetLengthOfLongestLine(), longest) << "tab width " << width;
        }
    }
}

TEST(LinesBasics, LineStatesAndFlags)
{
    TWrenpadLines lines;
    lines.SetText(u"a\r\nb\r\nc"_qs);
    lines.SetLineState(0, TWrenpadLineState::lsNormal);
    // Writing a text to a line in the normal state does not mark it as modified.
    lines.SetStrings(0, u"A"_qs);
    EXPECT_EQ(lines.GetLineState(0), TWrenpadLineState::lsNormal);
    lines.SetLineState(0, TWrenpadLineState::lsModified);
    EXPECT_EQ(lines.GetLineState(0), TWrenpadLineState::lsModified);
    lines.SetStrings(1, u"B"_qs);
    lines.SetLineStates(0, 2, TWrenpadLineState::lsNormal);
    EXPECT_EQ(lines.GetLineState(1), TWrenpadLineState::lsNormal);
    EXPECT_EQ(lines.GetLineState(2), TWrenpadLineState::lsNone);
    EXPECT_EQ(lines.GetLineState(7), TWrenpadLineState::lsNone);
    lines.IncludeFlag(9, Flag::sfModify); // out of range: nothing
    // The last line has no break flags, so the document's break is given for it. Its length still
    // counts as 0, because nothing is written after the last line until the trailing break is
    // turned on.
    EXPECT_EQ(lines.GetLineBreak(2), u"\r\n"_qs);
    EXPECT_EQ(lines.LineBreakLength(2), 0);
    lines.SetTrailingLineBreak(true);
    lines.SetLineBreak(TWrenpadLineBreak::lbLF);
    EXPECT_EQ(lines.LineBreakLength(2), 1);
    int ch = 0, line = 0;
    EXPECT_FALSE(lines.InternationalCharacterFound(ch, line));
    lines.SetText(u"ab\x1A\r\nxĀ"_qs);
    ASSERT_TRUE(lines.InternationalCharacterFound(ch, line));
    EXPECT_EQ(line, 1);
    EXPECT_EQ(ch, 2);
}

// Unlike a load, SetText adds no empty line for a break at the end of the text. The break comes
// back only when the trailing break is on, which makes the length 3 + 2 = 5.
TEST(LinesText, SetTextAndLength)
{
    TWrenpadLines lines;
    lines.SetText(u"abc\r\n"_qs);
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_EQ(lines.GetText(), u"abc"_qs);
    lines.SetTrailingLineBreak(true);
    EXPECT_EQ(lines.GetText(), u"abc\r\n"_qs);
    EXPECT_EQ(lines.GetTextLength(), 5);
    lines.SetText(QString());
    EXPECT_EQ(lines.Count(), 0);
    lines.SetText(u"a\rb\nc\r\n\r\nd"_qs);
    lines.SetTrailingLineBreak(false);
    EXPECT_EQ(lines.GetText(), u"a\rb\nc\r\n\r\nd"_qs);
    EXPECT_EQ(lines.GetTextOfRange(1, 3), u"b\nc\r\n"_qs);
    EXPECT_EQ(lines.GetTextLengthOfRange(1, 3), 5);
}

// Without the natural option digits are compared one by one, so "file10" comes before "file2". The
// accented row shows that the order is that of a language, not of character codes, where é would
// come after f.
TEST(LinesSort, OptionsTable)
{
    using O = TWrenpadSortOption;
    const struct
    {
        TWrenpadSortOptions Options;
        QStringList Input, Sorted;
    } cases[] = {
        {{O::soAsc}, {u"b"_qs, u"a"_qs, u"c"_qs}, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {{O::soDesc}, {u"a"_qs, u"b"_qs, u"c"_qs}, {u"c"_qs, u"b"_qs, u"a"_qs}},
        {{O::soAsc, O::soNatural},
         {u"file10"_qs, u"file2"_qs, u"file1"_qs},
         {u"file1"_qs, u"file2"_qs, u"file10"_qs}},
        {{O::soAsc}, {u"file10"_qs, u"file2"_qs}, {u"file10"_qs, u"file2"_qs}},
        {{O::soAsc}, {u"é"_qs, u"f"_qs, u"e"_qs}, {u"e"_qs, u"é"_qs, u"f"_qs}},
    };
    for (const auto &c : cases) {
        TWrenpadLines lines;
        lines.LoadFromStrings(c.Input);
        lines.SetSortOptions(c.Options);
        lines.Sort(0, lines.Count() - 1);
        EXPECT_EQ(Texts(lines), c.Sorted) << c.Input.join(u',').toStdString();
    }
    TWrenpadLines lines;
    lines.SetSortOptions({O::soAsc, O::soIgnoreCase});
    EXPECT_EQ(lines.CompareStrings(u"A"_qs, u"a"_qs), 0);
    lines.SetSortOptions({O::soAsc});
    EXPECT_NE(lines.CompareStrings(u"A"_qs, u"a"_qs), 0);

    // A sorted range leaves the lines around it alone; records move whole.
    lines.LoadFromStrings({u"z"_qs, u"c"_qs, u"b"_qs, u"a"_qs, u"0"_qs});
    lines.IncludeFlag(3, Flag::sfModify);
    lines.Sort(1, 3);
    EXPECT_EQ(Texts(lines), QStringList({u"z"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"0"_qs}));
    EXPECT_TRUE(lines.GetFlags(1).Contains(Flag::sfModify));
    EXPECT_EQ(lines.Items()[1].OriginalLineNumber, 3);
}

// The sort orders by keys made once per line; the result must be the stable order the store's own
// comparison gives, for every option set, on lines of mixed case, accents, digits and punctuation
// (empty ones too). The order made elsewhere from the lines joined in one text is the same, and so
// is the joined text of any range.
TEST(LinesSort, AgreesWithTheStoresComparison)
{
    using O = TWrenpadSortOption;
    const char16_t *const pieces[] = {u"a", u"A", u"é", u"E", u"1", u"10", u"9",
                                      u"-", u" ", u"ß", u"z", u"Z", u"_"};
    std::mt19937 random(3);
    QStringList input;
    // Lines of at most four pieces repeat often, and more of them become equal when case is
    // ignored. That makes a sort that swaps equal lines visible.
    for (int i = 0; i < 400; ++i) {
        QString line;
        for (int n = int(random() % 5); n > 0; --n)
            line += QString::fromUtf16(pieces[random() % std::size(pieces)]);
        input << line;
    }
    const TWrenpadSortOptions optionSets[] = {{O::soAsc},
                                              {O::soDesc},
                                              {O::soAsc, O::soIgnoreCase},
                                              {O::soAsc, O::soNatural},
                                              {O::soDesc, O::soIgnoreCase, O::soNatural}};
    for (const TWrenpadSortOptions options : optionSets) {
        TWrenpadLines lines;
        lines.LoadFromStrings(input);
        lines.SetSortOptions(options);
        QStringList expected = input;
        // The options have to be set before this, since CompareStrings follows them. Equal lines
        // keep their input order in descending sorts as well.
        std::stable_sort(expected.begin(), expected.end(), [&lines](const QString &A, const QString &B) {
            return lines.CompareStrings(A, B) < 0;
        });
        const TWrenpadJoinedLines joined = lines.JoinedLines(0, lines.Count() - 1, u"\r\n"_qs);
        EXPECT_EQ(joined.Text, input.join(u"\r\n"_qs));
        QStringList ordered;
        // The result lists line numbers of the input in sorted order. It needs only the joined
        // text and the options, not the store.
        for (const int index : TWrenpadLines::SortedOrderOf(joined.Lines(), options))
            ordered << input.at(index);
        EXPECT_EQ(ordered, expected);
        lines.Sort(0, lines.Count() - 1);
        EXPECT_EQ(Texts(lines), expected)
            << int(options.Contains(O::soIgnoreCase)) << int(options.Contains(O::soNatural));
    }
    TWrenpadLines lines;
    lines.LoadFromStrings(input);
    // The pair 5 and 4 is an empty range. Its text is empty, as is that of a range holding one
    // empty line, so the views are compared too: the first has none, the second has one.
    for (const auto &[first, last] : {std::pair{0, 0}, {5, 4}, {17, 18}, {1, 399}, {399, 399}}) {
        const TWrenpadJoinedLines joined = lines.JoinedLines(first, last, u"\n"_qs);
        const QStringList range = input.mid(first, last - first + 1);
        EXPECT_EQ(joined.Text, range.join(u'\n')) << first << ".." << last;
        QStringList views;
        for (const QStringView view : joined.Lines())
            views << view.toString();
        EXPECT_EQ(views, range) << first << ".." << last;
    }
}

// Three lines have six orders, so 6,000 rounds should give about 1,000 of each. The tolerance of
// 250 is more than eight standard deviations, which keeps chance failures out while still catching
// a skewed shuffle.
TEST(LinesSort, RandomIsAnEvenShuffleOfTheRange)
{
    TWrenpadLines lines;
    lines.SetSortOptions({TWrenpadSortOption::soRandom});
    std::map<QString, int> orders;
    const int rounds = 6000;
    for (int i = 0; i < rounds; ++i) {
        // Loaded anew each round, so each shuffle starts from the same order. The brackets stand
        // outside the sorted range and must not move.
        lines.LoadFromStrings({u"["_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"]"_qs});
        lines.Sort(1, 3);
        const QStringList texts = Texts(lines);
        ASSERT_EQ(texts.first(), u"["_qs);
        ASSERT_EQ(texts.last(), u"]"_qs);
        ++orders[texts.join(QString())];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto &[order, count] : orders)
        EXPECT_NEAR(count, rounds / 6, rounds / 6 / 4) << order.toStdString();
}

// Items with a blank, comma or quote are quoted, with inner quotes doubled. A single empty line is
// written as a pair of quotes, because an empty result already means a store without lines;
// between commas an empty line needs none.
TEST(LinesCommaText, GetAndSet)
{
    TWrenpadLines lines;
    lines.LoadFromStrings({u"a b"_qs, u"c"_qs});
    EXPECT_EQ(lines.CommaText(), u"\"a b\",c"_qs);
    lines.LoadFromStrings({u"say \"hi\""_qs, u"x,y"_qs, QString(), u"z"_qs});
    EXPECT_EQ(lines.CommaText(), u"\"say \"\"hi\"\"\",\"x,y\",,z"_qs);
    lines.LoadFromStrings({QString()});
    EXPECT_EQ(lines.CommaText(), u"\"\""_qs);
    lines.Clear();
    EXPECT_EQ(lines.CommaText(), QString());

    // Reading is looser than writing. Outside quotes a blank also separates items, so "b c" gives
    // two lines, a comma at the end adds an empty line, and an open quote runs to the end of the
    // text.
    const struct
    {
        QString Input;
        QStringList Lines;
    } cases[] = {
        {u"\"say \"\"hi\"\"\",\"x,y\",,z"_qs, {u"say \"hi\""_qs, u"x,y"_qs, QString(), u"z"_qs}},
        {u"  a , b c,"_qs, {u"a"_qs, u"b"_qs, u"c"_qs, QString()}},
        {u"\"open"_qs, {u"open"_qs}},
        {QString(), {}},
        {u"日本,\U0001F600"_qs, {u"日本"_qs, u"\U0001F600"_qs}},
    };
    for (const auto &c : cases) {
        lines.SetCommaText(c.Input);
        EXPECT_EQ(Texts(lines), c.Lines) << c.Input.toStdString();
    }
}

TEST(LinesBasics, InsertLinesAndClearCompareFlags)
{
    TWrenpadLines lines;
    lines.SetText(u"a\r\nb"_qs);
    const QStringList more{u"x"_qs};
    // Two lines are asked for but only one text is given, so the second one is empty. The third
    // argument marks the new lines as modified.
    lines.InsertLines(1, 2, true, &more);
    EXPECT_EQ(Texts(lines), QStringList({u"a"_qs, u"x"_qs, QString(), u"b"_qs}));
    EXPECT_EQ(lines.GetLineState(1), TWrenpadLineState::lsModified);
    EXPECT_EQ(lines.Capacity(), 4);
    lines.InsertLine(1, Flag::sfEmptyLine);
    lines.IncludeFlag(0, Flag::sfModify);
    EXPECT_EQ(Save(lines), QByteArray("a\r\nx\r\n\r\nb"));
    // Takes out the filler, which brings the count from 5 back to 4, and removes the modified flag
    // from the real lines.
    lines.ClearCompareFlags();
    EXPECT_EQ(lines.Count(), 4);
    EXPECT_FALSE(lines.GetFlags(0).Contains(Flag::sfModify));
    lines.DeleteLines(2, 99); // cut to the lines that exist
    EXPECT_EQ(Texts(lines), QStringList({u"a"_qs, u"x"_qs}));
}

} // namespace

namespace {

// Loaded lines share their decoded block; every copy and change must stay independent of the store.
TEST(LinesMemory, LineTextsStayValidAndIndependent)
{
    TWrenpadLines lines;
    // The first read of 16 bytes ends inside "gamma", so one line is put together from two reads.
    lines.SetBufferSize(16);
    Load(lines, "alpha\nbeta\r\ngamma\ndelta\nepsilon");
    QString copy = lines.GetStrings(1);
    copy.append(u"X"_qs);
    copy[0] = u'B';
    EXPECT_EQ(copy, u"BetaX"_qs);
    EXPECT_EQ(Texts(lines), QStringList({u"alpha"_qs, u"beta"_qs, u"gamma"_qs, u"delta"_qs, u"epsilon"_qs}));
    // Kept unchanged and past the Clear below, so it has to hold on to the loaded text by itself.
    const QString kept = lines.GetStrings(2);
    lines.Delete(0);
    lines.Delete(0);
    // The last line of a block may grow in place once nothing else refers to the block.
    lines.Items()[0].TextLine.append(QString(40, u'!'));
    lines.Items()[0].TextLine.prepend(u">"_qs);
    // The line before it has just grown at both ends; if it had written into the shared block, its
    // neighbour would be damaged.
    EXPECT_EQ(lines.GetStrings(1), u"delta"_qs);
    lines.Clear();
    EXPECT_EQ(kept, u"gamma"_qs);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t *>(kept.utf16())),
              u"gamma"_qs); // terminated
}

class TSequentialDevice : public QIODevice
{
public:
    explicit TSequentialDevice(QByteArray AData) : FData(std::move(AData)) { open(QIODevice::ReadOnly); }
    // The store can neither ask for a size nor seek back to the start, so the bytes read while
    // trying an encoding must be kept for a second attempt.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *AData, qint64 AMax) override
    {
        // At the end of the data this gives 0, so the reader receives no more bytes but sees no
        // error.
        const qint64 n = std::min<qint64>(AMax, FData.size() - FAt);
        std::memcpy(AData, FData.constData() + FAt, size_t(n));
        FAt += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray FData;
    // Own count of the bytes given out, because pos() of a sequential device does not advance.
    qint64 FAt = 0;
};

TEST(LinesEncoding, SequentialStreamAlsoFallsBackToAnsi)
{
    // The é makes the start look like UTF-8, and the lone E9 at offset 106 disproves it only in
    // the seventh read of 16 bytes.
    const QByteArray bytes = "caf\xC3\xA9\n" + QByteArray(100, 'x') + "\xE9";
    TWrenpadLines lines;
    lines.SetBufferSize(16);
    TSequentialDevice device(bytes);
    lines.LoadFromStream(&device);
    EXPECT_EQ(lines.Encoding(), TEncoding::ANSI());
    EXPECT_EQ(Save(lines), bytes);
}

// The value is 0 while the display of unknown characters is off. When it is on, it is 255 for the
// ANSI code page, 127 for ASCII and 0 for UTF-8.
TEST(LinesEncoding, UnknownCharHighFollowsTheEncoding)
{
    TWrenpadLines lines;
    EXPECT_EQ(lines.UnknownCharHigh(), 0);
    lines.SetUnknownCharsVisible(true);
    EXPECT_EQ(lines.UnknownCharHigh(), 255);
    lines.SetEncoding(TEncoding::ASCII());
    EXPECT_EQ(lines.UnknownCharHigh(), 127);
    lines.SetEncoding(TEncoding::UTF8());
    EXPECT_EQ(lines.UnknownCharHigh(), 0);
    // The load detects the ANSI code page and updates the value with it, whereas the save below
    // changes the encoding and leaves the value at 255.
    Load(lines, "plain");
    EXPECT_EQ(lines.UnknownCharHigh(), 255);
    // A save's encoding is taken as it is.
    Save(lines, TEncoding::ASCII());
    EXPECT_EQ(lines.Encoding(), TEncoding::ASCII());
    EXPECT_EQ(lines.UnknownCharHigh(), 255);
    lines.SetUnknownCharsVisible(false);
    EXPECT_EQ(lines.UnknownCharHigh(), 0);
}

} // namespace
// Loaded lines share the blocks they were read in; a copy that grows (an edit, an undo text) must
// take room for its own characters only, not for the rest of the block.
TEST(LinesLoadSave, AGrowingCopyOfALoadedLineTakesNoRoomOfItsBlock)
{
    QStringList lines;
    // Together the lines come to more than 32,000 characters, so a copy that kept the room of a
    // shared block would be far over the limit checked below.
    for (int i = 0; i < 2000; ++i)
        lines << QStringLiteral("line number %1").arg(i);
    QByteArray bytes = lines.join(u'\n').toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TWrenpadLines store;
    store.LoadFromStream(&buffer);
    ASSERT_EQ(store.Count(), 2000);
    QString appended = store.GetTextLines(5);
    appended += QLatin1Char('x');
    QString inserted = store.GetTextLines(6);
    // An insert inside the text moves the characters behind it, a different way of growing than
    // adding at the end, and it must also leave the block behind.
    inserted.insert(2, QLatin1Char('y'));
    // The grown text has 14 characters; the limit leaves ample space for Qt to round its
    // allocation up.
    EXPECT_LT(appended.capacity(), 256);
    EXPECT_LT(inserted.capacity(), 256);
    EXPECT_EQ(store.GetTextLines(5), QStringLiteral("line number 5"));
}
