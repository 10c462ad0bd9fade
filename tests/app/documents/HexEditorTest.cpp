/*
 * Exercises THexEditor in memory and on disk: the arithmetic between cells and byte positions, the
 * edit primitives below the undo layer, the change notices, and loading and saving. Tests put
 * bytes in through LoadBytes or a real file, act on the editor, then compare what Bytes or
 * ReadFile gives back with a hand-worked result. Disk contents are read with QFile rather than
 * through the editor, so a wrong save cannot be hidden by an equally wrong load. Several tests set
 * fields such as FBookmarks and FModified directly, to reach a state without the side effects of
 * the public calls. The file tests use different file names, so one does not depend on what
 * another left behind.
 */
#include "app/documents/HexEditor.Editor.UndoStorage.h"
#include "app/documents/HexEditor.Editor.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using testsupport::Hex;
using testsupport::MakeUnwritable;
using testsupport::MakeWritable;

namespace {

// The buffer and its bytes live only until this function returns, so the editor must have taken
// what it needs from the stream by then. No file is attached on this path, which is why tests
// loading this way see HasFile as false.
void LoadBytes(TCustomHexEditor &AEditor, QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    AEditor.LoadFromStream(buffer);
}

// Sized from DataSize first, so the result has exactly the editor's length and a size error shows
// up as a difference too. With no data this is a read of zero bytes.
QByteArray Bytes(const TCustomHexEditor &AEditor)
{
    QByteArray b(AEditor.DataSize(), '\0');
    AEditor.ReadBuffer(b.data(), 0, b.size());
    return b;
}

QString WriteFile(const QString &AName, const QByteArray &ABytes)
{
    const QString path = testsupport::TempDir() + QLatin1Char('/') + AName;
    QFile f(path);
    // Permissions come before the open, because a file left read-only at this path by an earlier
    // run would make the truncating open fail. If the file does not exist yet the call merely
    // fails, and its result is ignored.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(ABytes);
    return path;
}

QByteArray ReadFile(const QString &APath)
{
    QFile f(APath);
    // The marker keeps a file that cannot be opened apart from one that is empty; both would
    // otherwise compare equal to an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(HexEditorGrid, RowAndColumnCounts)
{
    THexEditor e;
    // Two rows stand above the data, so the count is 2 plus the data rows, and empty data still
    // has one.
    EXPECT_EQ(e.RowCount(), 3) << "one empty row";
    // Each byte takes two digit columns and one character column, 48 for 16 bytes. The other three
    // are two columns at the left and the separator between the fields.
    EXPECT_EQ(e.ColCount(), 3 * 16 + 3);
    EXPECT_EQ(e.Filename(), QStringLiteral("---"));
    EXPECT_TRUE(e.ReadOnlyFile());
    EXPECT_EQ(e.Colors().ChangedBackground, RGB(0xFF, 0xFF, 0xA8));
    EXPECT_EQ(e.Colors().Background, clWindow);
    e.show();
    EXPECT_EQ(e.Filename(), QStringLiteral("Untitled")) << "an unnamed control shown";

    LoadBytes(e, QByteArray(32, 'a'));
    // 32 bytes fill two rows of 16 exactly, giving 2 + 2. Insert mode needs a cell for position
    // 32, which starts a third data row.
    EXPECT_EQ(e.RowCount(), 4);
    e.SetInsertMode(true);
    EXPECT_EQ(e.RowCount(), 5) << "the row of the cell behind the last byte";
    e.SetInsertMode(false);
    EXPECT_EQ(e.RowCount(), 4);

    LoadBytes(e, QByteArray(33, 'a'));
    EXPECT_EQ(e.RowCount(), 5);
    e.SetInsertMode(true);
    // 33 bytes already need a third data row, and position 33 falls inside it, so insert mode adds
    // no row here.
    EXPECT_EQ(e.RowCount(), 5);

    LoadBytes(e, QByteArray(32, 'a'));
    EXPECT_THROW(e.SetUnicodeChars(true), EHexEditor) << "needs an even BytesPerColumn";
    // The column width has to be made even before unicode mode is switched on; the other order
    // throws, as just checked.
    e.SetBytesPerColumn(2);
    e.SetUnicodeChars(true);
    // Two bytes now share one character cell, so 16 bytes take 32 digit columns but only 8
    // character columns.
    EXPECT_EQ(e.ColCount(), 2 * 16 + 8 + 3);
    EXPECT_EQ(e.BytesPerUnit(), 2);
}

TEST(HexEditorGrid, CellsAndPositions)
{
    THexEditor e;
    LoadBytes(e, QByteArray(64, 'a'));
    // Digit columns run from 2 to d + 1, the separator is column d + 2, and characters start at d
    // + 3. With 16 bytes per row that is 2 to 33, 34, and 35 onwards.
    const int d = 2 * e.BytesPerRow();
    // The separator gets no special case in the position: (34 - 2) / 2 = 16, the first byte of the
    // following row.
    EXPECT_EQ(e.GetPosAtCursor(d + 2, 2), 16) << "the separator maps to the next row";
    // PosInCharField reports on the cell given to the latest GetPosAtCursor call, so it has to be
    // asked before the next conversion.
    EXPECT_FALSE(e.PosInCharField());
    EXPECT_EQ(e.GetPosAtCursor(d + 3 + 5, 3), 21);
    EXPECT_TRUE(e.PosInCharField());
    EXPECT_EQ(e.GetPosAtCursor(3, 2), 0) << "second nibble of byte 0";
    EXPECT_EQ(e.GetPosAtCursor(0, 0), 0) << "negative results give 0";

    // Byte 21 is index 5 of the second data row, because 21 = 16 + 5. Its first digit is in column
    // 12 and its character in column 40, both in grid row 3.
    EXPECT_EQ(e.GetCursorAtPos(21, false), (THexEditorCell{2 * 5 + 2, 3}));
    EXPECT_EQ(e.GetCursorAtPos(21, true), (THexEditorCell{d + 3 + 5, 3}));
    // A negative position falls back to the first digit cell, even though the character field was
    // asked for.
    EXPECT_EQ(e.GetCursorAtPos(-4, true), (THexEditorCell{2, 2}));
    EXPECT_EQ(e.GetOtherFieldCol(2 * 5 + 3), d + 3 + 5);
    // The way back from a character lands on the first digit of its byte, so going from column 13
    // to the other field and back ends in column 12.
    EXPECT_EQ(e.GetOtherFieldCol(d + 3 + 5), 2 * 5 + 2);

    // Positions beyond 4 GB keep their row and come back whole.
    for (std::int64_t p : {0x7FFF'FFFFll, 0x8000'0000ll, 0x1'0000'0000ll, 0x3'2100'0007ll}) {
        // The editor holds just 64 bytes here, so these conversions must be plain arithmetic that
        // does not clamp to the data. The values lie on both sides of the 31-bit and 32-bit
        // limits, where a narrower intermediate would lose the high part.
        for (bool chars : {false, true}) {
            const THexEditorCell c = e.GetCursorAtPos(p, chars);
            EXPECT_EQ(c.Row, p / 16 + 2);
            EXPECT_EQ(e.GetPositionAtCursor(c.Col, c.Row), p) << p;
        }
    }

    e.Seek(21, 0);
    EXPECT_FALSE(e.InCharField());
    // Switching the field moves the caret between the two views of the same byte, so the position
    // stays 21.
    e.SetInCharField(true);
    EXPECT_TRUE(e.InCharField());
    EXPECT_EQ(e.GetCursorPos(), 21);
    EXPECT_EQ(e.Seek(5, 1), 26);
    // Seeking from the end counts from the last byte, 63, and not from the size, so -1 gives 62.
    // Outside insert mode a target behind the data is held at 63.
    EXPECT_EQ(e.Seek(-1, 2), 62);
    EXPECT_EQ(e.Seek(1000, 0), 63);
}

TEST(HexEditorGrid, BytesPerRowKeepsTheCaretOnItsNibble)
{
    THexEditor e;
    LoadBytes(e, QByteArray(64, 'a'));
    const THexEditorCell c = e.GetCursorAtPos(21, false);
    e.DoMoveColRow(c.Col + 1, c.Row, true, true); // second digit of byte 21
    // With 8 bytes per row, byte 21 becomes index 5 of the third data row. The caret has to change
    // rows while staying on the second digit, not fall back to the first.
    e.SetBytesPerRow(8);
    EXPECT_EQ(e.GetCursorPos(), 21);
    EXPECT_EQ(e.Col(), e.GetCursorAtPos(21, false).Col + 1);
    EXPECT_THROW(e.SetBytesPerRow(0), EHexEditor);
    EXPECT_THROW(e.SetBytesPerUnit(3), EHexEditor);
    LoadBytes(e, QByteArray(3, 'a'));
    // An even column width comes first, so that the odd size of 3 bytes is the reason left for
    // refusing unicode mode. The message is compared to tell the two refusals apart.
    e.SetBytesPerColumn(2);
    try {
        e.SetUnicodeChars(true);
        FAIL() << "odd size accepted";
    } catch (const EHexEditor &ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Cannot use unicode mode with odd-sized files"));
    }
}

// Works through the digits 1 2 3 4 shifted at byte 0. Inserting a zero before the high digit gives
// 0 1 2 3 4, padded to 01 23 40; before the low digit it gives 10 23 40. Deleting the high digit
// leaves 2 3 4, padded to 23 40, and deleting the low one leaves 13 40. Insertion therefore grows
// the data by a byte.
TEST(HexEditorData, NibbleShifts)
{
    struct Case
    {
        bool Insert, High;
        const char *Result;
    } cases[] = {
        {true, true, "01 23 40"},
        {false, true, "23 40"},
        {true, false, "10 23 40"},
        {false, false, "13 40"},
    };
    for (const Case &c : cases) {
        THexEditor e;
        LoadBytes(e, Hex("12 34"));
        const bool done = c.Insert ? e.InternalInsertNibble(0, c.High) : e.InternalDeleteNibble(0, c.High);
        EXPECT_TRUE(done);
        // Deleting a nibble keeps the size (a zero nibble enters at the end).
        EXPECT_EQ(Bytes(e), Hex(c.Result)) << (c.Insert ? "insert" : "delete") << (c.High ? " high" : " low");
    }
    // With no data there is no digit to shift, and both calls report this by returning false
    // instead of throwing.
    THexEditor empty;
    EXPECT_FALSE(empty.InternalInsertNibble(0, true));
    EXPECT_FALSE(empty.InternalDeleteNibble(0, true));
}

TEST(HexEditorData, PrimitivesAndBounds)
{
    THexEditor e;
    LoadBytes(e, Hex("00 11 22 33 44"));
    // The count goes in and out: 5 bytes are asked for from position 3 of 5, so it is cut to the 2
    // available. A start at the size itself is out of bounds and throws, even for a single byte.
    std::int64_t n = 5;
    EXPECT_EQ(e.BufferFromFile(3, n), Hex("33 44"));
    EXPECT_EQ(n, 2);
    n = 1;
    EXPECT_THROW(e.BufferFromFile(5, n), EHexEditor);
    EXPECT_THROW(e.GetDataAt(5), EHexEditor);
    try {
        e.SetDataAt(-1, 0);
        FAIL();
    } catch (const EHexEditor &ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Data position/length out of data bounds"));
    }

    // The arguments are the bytes, their count, then the position; the byte formerly at position 1
    // moves behind the two new ones.
    e.InternalInsertBuffer(Hex("AA BB").constData(), 2, 1);
    EXPECT_EQ(Bytes(e), Hex("00 AA BB 11 22 33 44"));
    e.InternalAppendBuffer(Hex("CC").constData(), 1);
    EXPECT_EQ(Bytes(e), Hex("00 AA BB 11 22 33 44 CC"));
    const THexEditorCell last = e.GetCursorAtPos(7, false);
    // The end is exclusive, so positions 1 and 2 go. The cell passed in is the caret's, here on
    // byte 7; with 6 bytes left it is pulled back to byte 5.
    e.InternalDelete(1, 3, last.Col, last.Row);
    EXPECT_EQ(Bytes(e), Hex("00 11 22 33 44 CC"));
    EXPECT_EQ(e.GetCursorPos(), 5) << "a caret behind the end moves onto the last byte";
    // Deleting everything has to leave the caret on the first data row, which exists even without
    // data.
    e.InternalDelete(0, 6, 2, 2);
    EXPECT_EQ(e.DataSize(), 0);
    EXPECT_EQ(e.Row(), 2);
}

TEST(HexEditorData, BookmarksChangedMarksAndModified)
{
    THexEditor e;
    LoadBytes(e, QByteArray(10, 'a'));
    int notices = 0;
    e.OnBookmarkChanged = [&](QObject *) { ++notices; };
    e.FBookmarks[0].Position = 2;
    e.FBookmarks[1].Position = 8;
    // Moves bookmarks from position 5 on by 3. The one at 2 lies before that and stays; the one at
    // 8 would go to 11, outside the 10 bytes, and is cleared to -1. Both changes of a pass are
    // covered by one notice.
    e.AdjustBookmarks(5, 3);
    EXPECT_EQ(e.Bookmark(0).Position, 2);
    EXPECT_EQ(e.Bookmark(1).Position, -1) << "moved behind the data";
    EXPECT_EQ(notices, 1);
    e.AdjustBookmarks(9, 1);
    EXPECT_EQ(notices, 1) << "nothing moved, no notice";

    e.SetByteChanged(4, true);
    EXPECT_TRUE(e.GetByteChanged(4));
    EXPECT_FALSE(e.GetByteChanged(3));
    // Asking about a position behind the data gives false rather than an exception.
    EXPECT_FALSE(e.GetByteChanged(40));
    e.SetInsertMode(true);
    EXPECT_FALSE(e.GetByteChanged(4)) << "insert mode clears the marks";
    e.SetInsertMode(false);

    e.FModified = true;
    EXPECT_TRUE(e.Modified());
    // The raw flag is set, yet Modified answers false once the data are empty and no file exists,
    // since there is nothing to save.
    e.InternalDelete(0, 10, 2, 2);
    EXPECT_FALSE(e.Modified()) << "empty data of a file that does not exist";
    e.SetModified(false);
    EXPECT_FALSE(e.UndoStorage().CanUndo());
}

TEST(HexEditorData, SelectionChangesGiveOneNoticePerPass)
{
    THexEditor e;
    int notices = 0;
    e.OnSelectionChanged = [&](QObject *) { ++notices; };
    LoadBytes(e, QByteArray(10, 'a'));
    e.SetDataAt(1, 'b');
    e.SetDataAt(2, 'c');
    // The notice waits for the event loop: loading and two changes leave one pending, delivered by
    // processEvents. The later change shows that a new one can be queued after delivery.
    EXPECT_EQ(notices, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 1);
    e.SetDataAt(3, 'd');
    QCoreApplication::processEvents();
    EXPECT_EQ(notices, 2);
}

TEST(HexEditorFiles, EmptyStreamAndProgress)
{
    THexEditor e;
    std::vector<int> percents;
    e.OnProgress = [&](QObject *, THexEditorProgressKind, const QString &, std::uint8_t APercent, bool &) {
        percents.push_back(APercent);
    };
    LoadBytes(e, QByteArray());
    EXPECT_EQ(e.DataSize(), 0);
    EXPECT_FALSE(e.Modified());
    EXPECT_TRUE(percents.empty());

    LoadBytes(e, QByteArray(3 * 61440 + 100, 'x'));
    // Progress is rounded, not cut off. With 61440 bytes a step, 61440 of 184420 is 33.3, twice
    // that is 66.6 and gives 67, and three steps are 99.9 and give 100. The 100 is reported once
    // although 100 bytes follow the third step.
    EXPECT_EQ(percents, (std::vector<int>{0, 33, 67, 100}));

    // Cancelling starts above 0 percent, so part of the stream has been read when the load is
    // given up. The editor must then be empty, not hold that part.
    e.OnProgress = [&](QObject *, THexEditorProgressKind, const QString &, std::uint8_t APercent,
                       bool &ACancel) { ACancel = APercent > 0; };
    try {
        LoadBytes(e, QByteArray(3 * 61440, 'x'));
        FAIL() << "not cancelled";
    } catch (const EHexEditor &ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Operation cancelled"));
    }
    EXPECT_EQ(e.DataSize(), 0);
    EXPECT_FALSE(e.HasFile());
}

TEST(HexEditorFiles, MissingAndReadOnlyFiles)
{
    THexEditor e;
    const QString missing = testsupport::TempDir() + QStringLiteral("/no-such-file.bin");
    try {
        e.LoadFromFile(missing);
        FAIL();
    } catch (const EFOpenError &ex) {
        // Only the start of the text is compared, because what follows the bracket depends on the
        // system's error.
        EXPECT_TRUE(ex.Message().startsWith(QStringLiteral("Cannot open %1.\r\n(").arg(missing)))
            << ex.what();
    }

    const QString path = WriteFile(QStringLiteral("locked.bin"), Hex("01 02 03"));
    if (!MakeUnwritable(path))
        GTEST_SKIP() << "cannot make a file unwritable here";
    e.LoadFromFile(path);
    EXPECT_TRUE(e.ReadOnlyFile());
    EXPECT_TRUE(e.HasFile());
    EXPECT_EQ(Bytes(e), Hex("01 02 03"));
    try {
        // The data were read without trouble; it is the save to the same locked path that must be
        // refused.
        e.SaveToFile(path, true);
        FAIL();
    } catch (const EFOpenError &ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("Cannot save readonly file %1.").arg(path));
    }
    const QString other = testsupport::TempDir() + QStringLiteral("/unlocked.bin");
    // Saving elsewhere makes the new file the editor's own, so both the name and the read-only
    // state change with it.
    e.SaveToFile(other, true);
    EXPECT_FALSE(e.ReadOnlyFile());
    EXPECT_EQ(e.Filename(), other);
    EXPECT_EQ(ReadFile(other), Hex("01 02 03"));
    // Undoes MakeUnwritable, so that no later use of this path meets a locked file.
    MakeWritable(path);
}

TEST(HexEditorFiles, CancelledSaveLeavesTheOldFileWhole)
{
    const QString path = WriteFile(QStringLiteral("keep.bin"), QByteArray("old contents"));
    THexEditor e;
    LoadBytes(e, QByteArray(200000, 'n'));
    e.OnProgress = [](QObject *, THexEditorProgressKind, const QString &, std::uint8_t APercent,
                      bool &ACancel) { ACancel = APercent > 0; };
    // The cancel comes after some progress. A save that emptied or overwrote the target before all
    // new bytes were written would fail the next check.
    EXPECT_THROW(e.SaveToFile(path, true), EHexEditor);
    EXPECT_EQ(ReadFile(path), QByteArray("old contents"));
}

TEST(HexEditorFiles, SavingOverAFileKeepsItsPermissions)
{
    const QString path = WriteFile(QStringLiteral("perm.bin"), QByteArray("old"));
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(path, perms);
    THexEditor e;
    LoadBytes(e, QByteArray("new"));
    e.SaveToFile(path, true);
    EXPECT_EQ(ReadFile(path), QByteArray("new"));
    // QFile also reports separate bits for the current user. They were not in the requested set,
    // so the comparison is limited to the owner, group and other bits.
    const auto modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(path) & modeBits, perms);
    EXPECT_FALSE(e.Modified());
}

TEST(HexEditorFiles, LargeRandomFileLoadsAndSavesByteIdentical)
{
    QByteArray data(200 * 1024 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator(14).fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    const QString source = WriteFile(QStringLiteral("big.bin"), data);
    // Frees the 200 MiB array before the editor loads the file; the comparison is left to cmp,
    // which reads both files itself and returns 0 only when they are identical.
    data = QByteArray();
    const QString target = testsupport::TempDir() + QStringLiteral("/big-saved.bin");

    THexEditor e;
    e.LoadFromFile(source);
    EXPECT_EQ(e.DataSize(), 200 * 1024 * 1024);
    EXPECT_FALSE(e.ReadOnlyFile());
    EXPECT_FALSE(e.Modified());
    e.SaveToFile(target, true);
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), source, target}), 0);
    QFile::remove(source);
    QFile::remove(target);
}

// A loaded file is mapped, not copied: changes stay in the program until saved, data grown far
// beyond the file keep its bytes, and a file that another program cuts short while it is shown
// leaves its lost pages reading zero instead of ending the program.
TEST(HexEditorFiles, MappedFileChangesStayInTheProgram)
{
    // Three whole pages and 100 bytes, so the last page is only partly covered by the file. The
    // changes below touch the first page and that partial one.
    QByteArray data(3 * 4096 + 100, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + 1);
    const QString path = WriteFile(QStringLiteral("mapped.bin"), data);
    THexEditor e;
    e.LoadFromFile(path);
    ASSERT_EQ(Bytes(e), data);
    e.SetDataAt(0, 0xAB);
    e.SetDataAt(data.size() - 1, 0xCD);
    EXPECT_EQ(ReadFile(path), data) << "the file is not written by a change";

    // Grown past the room reserved beside the file: the data move, the bytes with them.
    const QByteArray tail(300 * 1024, 'z');
    e.AppendBuffer(tail.constData(), tail.size());
    QByteArray expected = data;
    expected[0] = char(0xAB);
    expected[data.size() - 1] = char(0xCD);
    expected += tail;
    EXPECT_EQ(Bytes(e), expected);
    const QString saved = testsupport::TempDir() + QStringLiteral("/mapped-saved.bin");
    e.SaveToFile(saved, true);
    EXPECT_EQ(ReadFile(saved), expected);
    // Saved over its own file, which the data still map.
    e.LoadFromFile(path);
    e.SetDataAt(1, 0x11);
    e.SaveToFile(path, true);
    // The reload brought back the bytes on disk, since the earlier result went to another file.
    // The expected data therefore start from the original again, without the first changes and the
    // tail.
    expected = data;
    expected[1] = char(0x11);
    EXPECT_EQ(ReadFile(path), expected);
    // Replacing the file must not disturb the data still shown from the old mapping.
    EXPECT_EQ(Bytes(e), expected);
    QFile::remove(saved);

    // Cut short by another program after one page was changed.
    e.LoadFromFile(path);
    e.SetDataAt(5, 0x55);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(4096));
    }
    // The file keeps one page, so the remaining 8292 bytes read as zero. The change at position 5
    // survives because it lives in the program's memory, not in the file.
    QByteArray cut = expected.left(4096) + QByteArray(data.size() - 4096, '\0');
    cut[5] = char(0x55);
    EXPECT_EQ(Bytes(e), cut);
    QFile::remove(path);
}

// A save of a mapped file copies the pages no change touched from the file and writes the others
// from memory: every change must reach the saved file wherever it lies (either side of a page's
// edge, past the first 4 MiB, bytes moved by an insertion or a deletion, the size changed), and so
// must the zeros of pages that another program cut from the file after it was loaded. A range saved
// into a file that already holds bytes goes at the file's position, and what is written after it
// follows it.
TEST(HexEditorFiles, SavedMappedFileHoldsEveryChangeWhereverItLies)
{
    const qsizetype size = 9 * 1024 * 1024 + 100; // more than two pieces of a save, a part page at the end
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator(31).fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    const QString source = WriteFile(QStringLiteral("mapped-save.bin"), data);
    const QString target = testsupport::TempDir() + QStringLiteral("/mapped-save-copy.bin");
    struct TCase
    {
        const char *Name;
        std::function<void(THexEditor &)> Change;
    };
    const std::int64_t page = 4096, piece = std::int64_t(4) << 20;
    const TCase cases[] = {
        {"unchanged", [](THexEditor &) {}},
        {"first and last byte",
         [&](THexEditor &e) {
             e.SetDataAt(0, 0x01);
             e.SetDataAt(size - 1, 0x02);
         }},
        {"either side of page edges",
         [&](THexEditor &e) {
             // Flipping all bits guarantees that the byte differs from the random one in the file.
             // The positions are the last byte of a page, the first of the next, and the same
             // around the 4 MiB piece.
             for (std::int64_t at : {page - 1, page, 7 * page - 1, piece - 1, piece, 2 * piece + 5 * page})
                 e.SetDataAt(at, std::uint8_t(e.GetDataAt(at) ^ 0xFF));
         }},
        {"inserted in the middle", [&](THexEditor &e) { e.InsertBuffer("abc", 3, 3 * page + 10); }},
        {"grown", [&](THexEditor &e) { e.AppendBuffer("tail", 4); }},
        {"shrunk into a page", [&](THexEditor &e) { e.SetDataSize(size - 3000); }},
    };
    for (const TCase &test : cases) {
        SCOPED_TRACE(test.Name);
        THexEditor e;
        e.LoadFromFile(source);
        test.Change(e);
        // The source is loaded afresh for each case, so changes do not add up, and the check below
        // would notice a save that reached back into it.
        e.SaveToFile(target, false);
        EXPECT_TRUE(ReadFile(target) == Bytes(e)) << "the saved file differs from the data";
        EXPECT_TRUE(ReadFile(source) == data) << "the loaded file was written";
    }

    // A range at the file's position, and bytes written after it.
    {
        THexEditor e;
        e.LoadFromFile(source);
        e.SetDataAt(piece + 1, 0x77);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("head", 4);
        // The range starts and ends in the middle of a page and includes the changed byte behind
        // the 4 MiB mark. The four bytes written before may still be in QFile's own buffer, so a
        // copy that bypasses it has to take them into account or it lands at the wrong offset.
        e.SaveRangeToStream(file, page / 2, piece + page);
        file.write("end", 3);
        file.close();
        EXPECT_TRUE(ReadFile(target) == "head" + Bytes(e).mid(page / 2, piece + page) + "end");
    }

    // Cut short by another program: the pages it lost are saved as the zeros they read as.
    {
        const QString cutFile = WriteFile(QStringLiteral("mapped-cut.bin"), data);
        THexEditor e;
        e.LoadFromFile(cutFile);
        e.SetDataAt(10, 0x10);
        {
            QFile file(cutFile);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.resize(5 * page + 7));
        }
        e.SaveToFile(target, false);
        // The cut leaves five whole pages and 7 bytes of the sixth. Those 7 bytes must still be
        // saved, followed by zeros up to the full loaded size, so the target is longer than the
        // cut file.
        QByteArray expected = data.left(5 * page + 7) + QByteArray(size - 5 * page - 7, '\0');
        expected[10] = char(0x10);
        EXPECT_TRUE(ReadFile(target) == expected);
        EXPECT_TRUE(Bytes(e) == expected);
        QFile::remove(cutFile);
    }
    QFile::remove(source);
    QFile::remove(target);
}

TEST(HexEditorFiles, CreateEmptyFile)
{
    THexEditor e;
    LoadBytes(e, QByteArray(5, 'a'));
    e.SetSelection(1, 1, 2);
    // The selection on bytes 1 to 2 has to go along with the data, as it would point at positions
    // that no longer exist. Without a file behind it the editor counts as read-only and
    // unmodified.
    e.CreateEmptyFile(QString());
    EXPECT_EQ(e.Filename(), QStringLiteral("Untitled"));
    EXPECT_EQ(e.DataSize(), 0);
    EXPECT_FALSE(e.HasSelection());
    EXPECT_TRUE(e.ReadOnlyFile());
    EXPECT_FALSE(e.HasFile());
    EXPECT_FALSE(e.Modified());
}
