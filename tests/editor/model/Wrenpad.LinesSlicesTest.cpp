// The lines of a loaded text share the loaded blocks of text. A copy of a line that grows must take
// memory for about its own characters, whatever its place in the loaded text, and the loaded text
// must go exactly when neither its store nor any copy of its lines refers to it any more.

#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"

#include <QBuffer>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

struct TSlicesText
{
    QStringList Lines;
    QString Text; // the lines joined with LF
};

// About AChars characters of lines: mostly short ones with accented letters and tabs, now and then
// one of a few thousand characters, lines about as long as the loader's chunks, empty lines, and
// lines far longer than a chunk; with ALongLine, a line of that many characters in the middle.
TSlicesText MakeSlicesText(qsizetype AChars, unsigned ASeed, bool AAsciiOnly = false, qsizetype ALongLine = 0)
{
    std::mt19937 random(ASeed);
    const auto below = [&](int ANumber) { return int(random() % unsigned(ANumber)); };
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyz ABCDEFGHIJ0123456789\t;{}()=+-éüßøñ";
    const int letterCount = AAsciiOnly ? 56 : int(std::size(letters)) - 1;
    TSlicesText result;
    qsizetype total = 0;
    while (total < AChars) {
        const int kind = below(100'000);
        const int length = kind < 2'000    ? 0
                           : kind < 99'300 ? 1 + below(120)
                           : kind < 99'800 ? 1'000 + below(8'000)
                           : kind < 99'980 ? 30'000 + below(6'000)
                                           : 70'000 + below(150'000);
        QString line(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            line[i] = QChar(letters[below(letterCount)]);
        total += length + 1;
        result.Lines.append(line);
    }
    if (ALongLine > 0) {
        QString line(ALongLine, u'w');
        for (qsizetype i = 0; i < ALongLine; i += 997)
            line[i] = QChar(letters[below(letterCount)]);
        result.Lines.insert(result.Lines.size() / 2, line);
    }
    result.Text = result.Lines.join(u'\n');
    return result;
}

void LoadSlicesText(TWrenpadLines &ALines, const QByteArray &ABytes, TEncoding *AEncoding,
                    int ABufferSize = 0)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    if (ABufferSize > 0)
        ALines.SetBufferSize(ABufferSize);
    ALines.LoadFromStream(&buffer, AEncoding);
}

// What an ordinary string of ASize characters may take after growing by a few: Qt's own growth for
// a long one, the line and 64 K characters for a short one.
qsizetype GrownCapacityLimit(qsizetype ASize)
{
    return std::max<qsizetype>(ASize + 65536, 2 * ASize + 64);
}

struct TGrowCase
{
    const char *Name;
    std::function<void(QString &)> Grow;
};

const std::vector<TGrowCase> &GrowCases()
{
    static const std::vector<TGrowCase> cases{
        {"append one", [](QString &AText) { AText += u'x'; }},
        {"append many", [](QString &AText) { AText.append(QString(300, u'y')); }},
        {"prepend one", [](QString &AText) { AText.prepend(u'x'); }},
        {"insert in the middle", [](QString &AText) { AText.insert(AText.size() / 2, u"zz"_qs); }},
    };
    return cases;
}

struct TLoadCase
{
    const char *Name;
    qsizetype Chars;
    bool AsciiOnly;
    std::function<QByteArray(const QString &)> Encode;
    TEncoding *Encoding;    // nullptr: detected
    int BufferSize;         // 0: the store's own
    qsizetype LongLine = 0; // the length of a line in the middle
};

// Every line of a loaded text, copied and grown, takes little more than its own size and keeps the
// store's text unchanged.
TEST(LinesSlices, GrownCopiesOfLoadedLinesTakeTheirOwnSize)
{
    const std::vector<TLoadCase> cases{
        // Over two of the loader's 32 MiB blocks.
        {"UTF-8, detected, 20 M characters", 20'000'000, false,
         [](const QString &AText) { return AText.toUtf8(); }, nullptr, 0},
        {"UTF-16, given", 2'000'000, false,
         [](const QString &AText) {
             return QByteArray(reinterpret_cast<const char *>(AText.utf16()), AText.size() * 2);
         },
         TEncoding::Unicode(), 0},
        {"UTF-8 in small reads", 1'500'000, false, [](const QString &AText) { return AText.toUtf8(); },
         TEncoding::UTF8(), 4093},
        // A code page whose decoder cannot tell its count of characters beforehand.
        {"Shift-JIS", 1'500'000, true, [](const QString &AText) { return AText.toLatin1(); },
         TEncoding::GetEncoding(932), 0},
        // Read at once: placed in chunks after decoding.
        {"UTF-8 in one read", 400'000, false, [](const QString &AText) { return AText.toUtf8(); },
         TEncoding::UTF8(), 0},
        // Longer than a 32 MiB text block.
        {"UTF-8 with a line of 17 M characters", 300'000, false,
         [](const QString &AText) { return AText.toUtf8(); }, nullptr, 0, 17'000'000},
    };
    for (const TLoadCase &load : cases) {
        SCOPED_TRACE(load.Name);
        const TSlicesText text =
            MakeSlicesText(load.Chars, unsigned(load.Chars), load.AsciiOnly, load.LongLine);
        TWrenpadLines lines;
        LoadSlicesText(lines, load.Encode(text.Text), load.Encoding, load.BufferSize);
        ASSERT_EQ(lines.Count(), text.Lines.size());
        for (int i = 0; i < lines.Count(); ++i) {
            ASSERT_EQ(lines.GetTextLines(i), text.Lines[i]) << "line " << i;
            const TGrowCase &grow = GrowCases()[std::size_t(i) % GrowCases().size()];
            QString copy = lines.GetTextLines(i);
            grow.Grow(copy);
            QString expected = text.Lines[i];
            grow.Grow(expected);
            ASSERT_EQ(copy, expected) << grow.Name << ", line " << i;
            ASSERT_LE(copy.capacity(), GrownCapacityLimit(copy.size())) << grow.Name << ", line " << i;
        }
        for (int i = 0; i < lines.Count(); ++i)
            ASSERT_EQ(lines.GetTextLines(i), text.Lines[i]) << "line " << i << " after the copies grew";
    }
}

// Line breaks of every kind, a CR LF cut by any boundary of the loader's pieces and chunks, NUL and
// character 26 come back on save exactly as they were read, and the lines hold what the file holds.
TEST(LinesSlices, LoadedTextSavesBackUnchangedOverEveryBoundary)
{
    const TSlicesText text = MakeSlicesText(1'200'000, 31);
    std::mt19937 random(31);
    static const QString breaks[] = {u"\r\n"_qs, u"\n"_qs, u"\r"_qs};
    QString joined;
    QStringList expected; // the lines as the store holds them: NUL as 26, 26 as the substitute
    for (qsizetype i = 0; i < text.Lines.size(); ++i) {
        QString line = text.Lines[i];
        QString held = line;
        if (!line.isEmpty() && random() % 8 == 0) {
            const qsizetype at = qsizetype(random() % std::uint32_t(line.size()));
            line[at] = random() % 2 ? QChar(0) : QChar(26);
            held[at] = line[at] == QChar(0) ? QChar(26) : QChar(WrenpadMemorySubstitute);
        }
        joined += line;
        expected.append(held);
        // After a CR, an empty line ends with a CR: an LF would make one CR LF break of the two.
        if (i + 1 < text.Lines.size())
            joined +=
                line.isEmpty() && joined.endsWith(u'\r') ? breaks[2 * (random() % 2)] : breaks[random() % 3];
    }
    const QByteArray bytes = joined.toUtf8();
    for (const int bufferSize : {0, 4093, 1999, 65536}) {
        SCOPED_TRACE(bufferSize);
        TWrenpadLines lines;
        LoadSlicesText(lines, bytes, TEncoding::UTF8(), bufferSize);
        ASSERT_EQ(lines.Count(), expected.size());
        for (int i = 0; i < lines.Count(); ++i)
            ASSERT_EQ(lines.GetTextLines(i), expected[i]) << "line " << i;
        QBuffer saved;
        saved.open(QIODevice::WriteOnly);
        lines.SaveToStream(&saved);
        ASSERT_EQ(saved.data().size(), bytes.size());
        EXPECT_TRUE(saved.data() == bytes);
    }
}

// Copies of lines from all over a loaded text, grown and checked later.
std::vector<QString> CopiesOfLines(const TWrenpadLines &ALines, int AStep)
{
    std::vector<QString> copies;
    for (int i = 0; i < ALines.Count(); i += AStep)
        copies.push_back(ALines.GetTextLines(i));
    return copies;
}

void ExpectCopiesOf(std::vector<QString> &ACopies, const TSlicesText &AText, int AStep)
{
    for (std::size_t k = 0; k < ACopies.size(); ++k) {
        ACopies[k] += u'!';
        ASSERT_EQ(ACopies[k], AText.Lines[qsizetype(k) * AStep] + u'!') << "copy " << k;
    }
}

// A later release of any store: retries the text of stores already gone.
void ReleaseOnce()
{
    TWrenpadLines other;
    other.SetText(u"a\nb"_qs);
    other.Clear();
}

TEST(LinesSlices, LoadedTextGoesWithTheLastStoreOrCopyThatHoldsIt)
{
    const TSlicesText text = MakeSlicesText(3'000'000, 77);
    const QByteArray bytes = text.Text.toUtf8();
    const int before = TWrenpadLines::TextBlocksHeld();
    constexpr int step = 997;

    {
        SCOPED_TRACE("copies go before the store");
        auto lines = std::make_unique<TWrenpadLines>();
        LoadSlicesText(*lines, bytes, nullptr);
        EXPECT_GT(TWrenpadLines::TextBlocksHeld(), before);
        {
            std::vector<QString> copies = CopiesOfLines(*lines, step);
            ExpectCopiesOf(copies, text, step);
        }
        lines.reset();
        EXPECT_LE(TWrenpadLines::TextBlocksHeld(), before);
    }
    {
        SCOPED_TRACE("the store goes before the copies");
        auto lines = std::make_unique<TWrenpadLines>();
        LoadSlicesText(*lines, bytes, nullptr);
        std::vector<QString> copies = CopiesOfLines(*lines, step);
        lines.reset();
        EXPECT_GT(TWrenpadLines::TextBlocksHeld(), before);
        ExpectCopiesOf(copies, text, step);
        copies.clear();
        ReleaseOnce();
        EXPECT_LE(TWrenpadLines::TextBlocksHeld(), before);
    }
    {
        SCOPED_TRACE("unchanged copies outlive the store");
        auto lines = std::make_unique<TWrenpadLines>();
        LoadSlicesText(*lines, bytes, nullptr);
        const std::vector<QString> copies = CopiesOfLines(*lines, step);
        lines.reset();
        ReleaseOnce();
        for (std::size_t k = 0; k < copies.size(); ++k)
            ASSERT_EQ(copies[k], text.Lines[qsizetype(k) * step]) << "copy " << k;
    }
    ReleaseOnce();
    EXPECT_LE(TWrenpadLines::TextBlocksHeld(), before);

    {
        SCOPED_TRACE("clear, reload and deletion free the text no copy holds");
        TWrenpadLines lines;
        LoadSlicesText(lines, bytes, nullptr);
        std::vector<QString> copies = CopiesOfLines(lines, step);
        lines.Clear();
        EXPECT_GT(TWrenpadLines::TextBlocksHeld(), before);
        copies.clear();
        LoadSlicesText(lines, bytes, nullptr);
        const int loaded = TWrenpadLines::TextBlocksHeld();
        LoadSlicesText(lines, bytes, nullptr);
        EXPECT_EQ(TWrenpadLines::TextBlocksHeld(), loaded);
        lines.DeleteLines(0, lines.Count());
        EXPECT_EQ(lines.Count(), 0);
        EXPECT_LE(TWrenpadLines::TextBlocksHeld(), before);
    }
}

// Stores of other threads load, hand copies of their lines over and go; the copies go on the main
// thread.
TEST(LinesSlices, CopiesHandedOverFromStoresOfOtherThreads)
{
    const TSlicesText text = MakeSlicesText(600'000, 5);
    const QByteArray bytes = text.Text.toUtf8();
    const int before = TWrenpadLines::TextBlocksHeld();
    constexpr int step = 101;
    std::vector<std::vector<QString>> handed(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < handed.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                TWrenpadLines lines;
                LoadSlicesText(lines, bytes, TEncoding::UTF8(), 65536);
                const std::vector<QString> copies = CopiesOfLines(lines, step);
                handed[t].insert(handed[t].end(), copies.begin(), copies.end());
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    for (std::vector<QString> &copies : handed) {
        for (std::size_t k = 0; k < copies.size(); ++k) {
            const std::size_t line = (k % (copies.size() / 3)) * step;
            ASSERT_EQ(copies[k], text.Lines[qsizetype(line)]) << "copy " << k;
        }
        copies.clear();
    }
    ReleaseOnce();
    EXPECT_LE(TWrenpadLines::TextBlocksHeld(), before);
}

} // namespace
