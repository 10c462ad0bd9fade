/*
 * Checks the undo history of THexEditor at two levels: the raw bytes of its records, and what Undo
 * and Redo bring back. The fixture loads 16 known bytes before each test, and its helpers record a
 * change and then carry it out on the editor. The record has to come first, because it saves the
 * old bytes, caret, selection and modified state from the editor as they are at that moment.
 * Layout tests read the storage memory at fixed offsets, so a change to the record format shows up
 * there even when undoing still works.
 */
#include "app/documents/HexEditor.Editor.UndoStorage.h"
#include "app/documents/HexEditor.Editor.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

using testsupport::Hex;
using F = THexEditorUndoFlag;

namespace {

// The editor with some data and helpers that record and make a change in the order the edit
// operations use: the record first, then the modified flag, then the data.
class HexUndo : public ::testing::Test
{
public:
    // The byte at position p is p times 0x11, so 0x55 sits at position 5 and a byte that moved or
    // was lost is easy to spot in a failure.
    void SetUp() override { Load(Hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF")); }

    void Load(const QByteArray &ABytes)
    {
        QByteArray copy = ABytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        Editor.LoadFromStream(buffer);
    }
    QByteArray Bytes()
    {
        QByteArray b(Editor.DataSize(), '\0');
        Editor.ReadBuffer(b.data(), 0, b.size());
        return b;
    }
    THexEditorUndoStorage &Storage() { return Editor.UndoStorage(); }
    // Takes a copy of the records, so a test can compare it with the storage after further
    // changes.
    QByteArray StorageBytes()
    {
        return QByteArray(reinterpret_cast<const char *>(Storage().Memory()), Storage().Size());
    }
    // Fields after the one-byte part at offset 24 are not aligned to four bytes, so the value is
    // read through qFromLittleEndian and not by casting the pointer.
    std::int32_t Int32At(const QByteArray &ABytes, int AOffset)
    {
        return qFromLittleEndian<std::int32_t>(ABytes.constData() + AOffset);
    }

    // CreateUndo reads the old byte from the editor, so writing first would record the new value
    // and undoing would change nothing.
    void ChangeByte(std::int64_t APos, std::uint8_t AValue, const QString &ADescription = QString())
    {
        Storage().CreateUndo(F::ufKindBytesChanged, APos, 1, 0, ADescription);
        Editor.FModified = true;
        Editor.WriteBuffer(&AValue, APos, 1);
        Editor.SetByteChanged(APos, true);
    }
    // The record takes the new length as its count and the old length as its replace count. The
    // data are then changed in two steps at the same position: the old bytes out, the new ones in.
    void Replace(std::int64_t APos, std::int64_t AOldCount, const QByteArray &ANew)
    {
        Storage().CreateUndo(F::ufKindReplace, APos, ANew.size(), AOldCount);
        Editor.FModified = true;
        Editor.InternalDelete(APos, APos + AOldCount, Editor.Col(), Editor.Row());
        Editor.InternalInsertBuffer(ANew.constData(), ANew.size(), APos);
    }
    void Insert(std::int64_t APos, const QByteArray &ANew)
    {
        Storage().CreateUndo(F::ufKindInsertBuffer, APos, ANew.size(), 0);
        Editor.FModified = true;
        Editor.InternalInsertBuffer(ANew.constData(), ANew.size(), APos);
    }
    // The removed bytes exist only in the record once InternalDelete has run.
    void Remove(std::int64_t APos, std::int64_t ACount)
    {
        Storage().CreateUndo(F::ufKindByteRemoved, APos, ACount, 0);
        Editor.FModified = true;
        Editor.InternalDelete(APos, APos + ACount, Editor.Col(), Editor.Row());
    }

    THexEditor Editor;
};

} // namespace

TEST_F(HexUndo, OneByteChangeRecordLayout)
{
    Editor.Seek(5, 0);
    ChangeByte(5, 0xA5);
    const QByteArray r = StorageBytes();
    // 29 bytes of fixed fields, one old byte and four bytes of closing length make 34.
    ASSERT_EQ(r.size(), 34);
    EXPECT_EQ(Int32At(r, 0), 34);                                              // DataLength
    EXPECT_EQ(std::uint32_t(Int32At(r, 4)), 1u << int(F::ufKindBytesChanged)); // kind only
    EXPECT_EQ(Int32At(r, 8), 5);                                               // CurrentPosition
    EXPECT_EQ(Int32At(r, 12), 5);                                              // Position
    EXPECT_EQ(Int32At(r, 16), 1);                                              // Count
    EXPECT_EQ(Int32At(r, 20), 0);                                              // ReplaceCount
    EXPECT_EQ(r.at(24), char(0));                                              // tkAsIs
    EXPECT_EQ(Int32At(r, 25), 1);                                              // bytes per unit
    EXPECT_EQ(std::uint8_t(r.at(29)), 0x55);                                   // the old byte
    // The length stands at both ends of a record, so the start of the last one can be found from
    // the end of the storage.
    EXPECT_EQ(Int32At(r, 30), 34);                                             // trailing length
}

TEST_F(HexUndo, DescriptionAndSelectionParts)
{
    ChangeByte(0, 0x01, QStringLiteral("Typed"));
    QByteArray r = StorageBytes();
    // The plain 34 bytes grow by 10 for five UTF-16 characters and 4 for their count. The count
    // follows the text, so it is found going backwards from the closing length.
    ASSERT_EQ(r.size(), 48);
    EXPECT_EQ(Int32At(r, 0), 48);
    EXPECT_TRUE(
        THexEditorUndoFlags::FromBits(std::uint32_t(Int32At(r, 4))).Contains(F::ufFlagHasDescription));
    EXPECT_EQ(r.mid(30, 10), QByteArray("T\0y\0p\0e\0d\0", 10)); // UTF-16LE text
    EXPECT_EQ(Int32At(r, 40), 5);                                // its length in characters
    EXPECT_EQ(Int32At(r, 44), 48);

    // Empties the history, so the next record starts at offset 0 again and the fixed offsets hold.
    Storage().Reset(true);
    Editor.SetSelection(3, 2, 4);
    ChangeByte(2, 0x01, QStringLiteral("Typed"));
    r = StorageBytes();
    // The selection adds three 32-bit values between the description and the closing length: 48 +
    // 12 = 60.
    ASSERT_EQ(r.size(), 60);
    const auto flags = THexEditorUndoFlags::FromBits(std::uint32_t(Int32At(r, 4)));
    EXPECT_TRUE(flags.Contains(F::ufFlagHasSelection));
    EXPECT_EQ(Int32At(r, 44), 2); // start
    EXPECT_EQ(Int32At(r, 48), 4); // end
    EXPECT_EQ(Int32At(r, 52), 3); // anchor
    EXPECT_EQ(Int32At(r, 56), 60);

    // A selection attached afterwards grows the record by the same 12 bytes.
    Storage().Reset(true);
    // A selection still present would be written into the record by CreateUndo, and AddSelection
    // would then not be what adds it.
    Editor.ResetSelection(false);
    ChangeByte(2, 0x02);
    // Takes a start and a count: 3 bytes from 7 give the inclusive end 7 + 3 - 1 = 9. The recorded
    // caret position at offset 8 also moves, from the caret's place to 7.
    Storage().AddSelection(7, 3);
    r = StorageBytes();
    ASSERT_EQ(r.size(), 46);
    EXPECT_EQ(Int32At(r, 0), 46);
    EXPECT_EQ(Int32At(r, 8), 7);
    EXPECT_EQ(Int32At(r, 30), 7);
    EXPECT_EQ(Int32At(r, 34), 9);
    EXPECT_EQ(Int32At(r, 38), 7);
    EXPECT_EQ(Int32At(r, 42), 46);
}

TEST_F(HexUndo, NothingToUndoAndNoRedo)
{
    const QByteArray before = Bytes();
    EXPECT_FALSE(Storage().CanUndo());
    // Undo on an empty history is a quiet no-op, so callers need not ask CanUndo first.
    Storage().Undo();
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Storage().Size(), 0);
    EXPECT_FALSE(Storage().Redo());
}

TEST_F(HexUndo, ChangesInsideAnUpdateAreNotRecorded)
{
    ChangeByte(0, 0x10);
    const QByteArray history = StorageBytes();
    EXPECT_EQ(Editor.UndoBeginUpdate(), 1);
    // The history still holds a record, but while an update is open it cannot be undone.
    EXPECT_FALSE(Storage().CanUndo());
    ChangeByte(1, 0x20);
    EXPECT_EQ(StorageBytes(), history);
    EXPECT_EQ(Editor.UndoEndUpdate(), 0);
    // A surplus end call is tolerated; a negative counter would leave the next begin call without
    // effect.
    EXPECT_EQ(Editor.UndoEndUpdate(), 0); // never below zero
    EXPECT_EQ(Storage().Count(), 1);
}

TEST_F(HexUndo, MaxUndoCutsOldestRecordsFirst)
{
    Editor.SetMaxUndo(100);
    ChangeByte(0, 0xA0);
    ChangeByte(1, 0xA1);
    ChangeByte(2, 0xA2); // 102 bytes: over the limit only once the next change comes
    EXPECT_EQ(Storage().Size(), 102);
    // The limit is checked against what is stored before a record is added. At 102 bytes the
    // oldest 34 are dropped, leaving 68, and the new record brings the size back to 102.
    ChangeByte(3, 0xA3);
    EXPECT_EQ(Storage().Count(), 3);
    EXPECT_EQ(Storage().Size(), 102);
    for (int i = 0; i < 3; ++i)
        Storage().Undo();
    // Three undos bring back bytes 1 to 3. Byte 0 keeps 0xA0 because its record is gone.
    EXPECT_EQ(Bytes().left(4), Hex("A0 11 22 33")) << "the oldest change was the one dropped";
    EXPECT_FALSE(Storage().CanUndo());

    // One change larger than the limit is still kept; the next one cuts it away.
    Load(QByteArray(400, 'x'));
    Editor.SetMaxUndo(100);
    Replace(0, 200, QByteArray(10, 'y'));
    // The record carries the 200 replaced bytes, so by itself it exceeds the limit of 100.
    EXPECT_GT(Storage().Size(), 200);
    ChangeByte(0, 0x01);
    EXPECT_EQ(Storage().Count(), 1);
    EXPECT_EQ(Storage().Size(), 34);
}

TEST_F(HexUndo, CombinedRecordUndoesItsChangesInReverse)
{
    ChangeByte(0, 0xF0);
    Storage().CreateUndo(F::ufKindBytesChanged, 1, 1, 0);
    Editor.SetDataAt(1, 0xF1);
    Insert(2, Hex("E0 E1"));
    ChangeByte(3, 0xD0); // inside the inserted bytes: only right when undone before the insertion
    // The count is a number of records here, not bytes: the last three become one step, and the
    // first change stays outside it.
    Storage().CreateUndo(F::ufKindCombined, 0, 3, 0, QStringLiteral("Paste"));
    EXPECT_EQ(Storage().Description(), QStringLiteral("Paste"));
    // Going backwards, byte 3 gets 0xE1 again, then the two inserted bytes leave, then byte 1 gets
    // 0x11. With the insertion undone first, 0xE1 would overwrite the 0x33 that moved to position
    // 3.
    Storage().Undo();
    EXPECT_EQ(Bytes(), Hex("F0 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"));
    // A combined step cannot be redone, unlike the single changes tested below.
    EXPECT_FALSE(Storage().CanRedo());
    EXPECT_EQ(Storage().Count(), 1);
    // The remaining record was made without a description, so a text for its kind is given
    // instead.
    EXPECT_EQ(Storage().Description(), QStringLiteral("Change byte(s)"));
}

TEST_F(HexUndo, ReplaceUndoThenRedoRestoresState)
{
    Editor.FBookmarks[1].Position = 12;
    Editor.Seek(2, 0);
    Editor.SetSelection(2, 2, 4);
    Replace(2, 3, Hex("A1 A2 A3 A4 A5"));
    const QByteArray after = Bytes();
    ASSERT_EQ(after, Hex("00 11 A1 A2 A3 A4 A5 55 66 77 88 99 AA BB CC DD EE FF"));
    EXPECT_EQ(Editor.Bookmark(1).Position, 14) << "the bookmark follows its byte";

    // State at the moment of the undo.
    Editor.Seek(6, 0);
    Editor.SetSelection(4, 4, 6);
    Editor.FBookmarks[3].Position = 16;
    const auto bookmarksBefore = Editor.Bookmarks();

    Storage().Undo();
    EXPECT_EQ(Bytes(), Hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"));
    EXPECT_EQ(Editor.GetCursorPos(), 2);
    EXPECT_EQ(Editor.SelectionStart(), 2);
    EXPECT_EQ(Editor.SelectionEnd(), 4);
    EXPECT_EQ(Editor.Bookmark(1).Position, 12);
    // The record was made before the helper set the flag, so it remembers unmodified data.
    EXPECT_FALSE(Editor.FModified);
    ASSERT_TRUE(Storage().CanRedo());

    EXPECT_TRUE(Storage().Redo());
    EXPECT_EQ(Bytes(), after);
    EXPECT_EQ(Editor.GetCursorPos(), 6);
    EXPECT_EQ(Editor.SelectionStart(), 4);
    EXPECT_EQ(Editor.SelectionEnd(), 6);
    EXPECT_EQ(Editor.SelectionPosition(), 4);
    EXPECT_TRUE(Editor.Bookmarks() == bookmarksBefore);
    EXPECT_TRUE(Editor.FModified);
    EXPECT_FALSE(Storage().CanRedo());

    // Redo puts the change back into the history, so it can be undone a second time with the same
    // result.
    ASSERT_TRUE(Storage().CanUndo());
    Storage().Undo();
    EXPECT_EQ(Bytes(), Hex("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"));
}

TEST_F(HexUndo, InsertRemoveAndNibbleRoundTrips)
{
    const QByteArray original = Bytes();
    // The steps include the edge cases of an insertion at the size itself, position 16, and a
    // removal that leaves no data. The nibble kinds are recorded with a count of 0, as their
    // extent follows from the position.
    struct Step
    {
        const char *Name;
        std::function<void(HexUndo &)> Do;
    } steps[] = {
        {"insert", [](HexUndo &t) { t.Insert(4, Hex("01 02 03")); }},
        {"insert at end", [](HexUndo &t) { t.Insert(16, Hex("01")); }},
        {"remove", [](HexUndo &t) { t.Remove(3, 5); }},
        {"remove all", [](HexUndo &t) { t.Remove(0, 16); }},
        {"replace shorter", [](HexUndo &t) { t.Replace(1, 6, Hex("09")); }},
        {"nibble insert",
         [](HexUndo &t) {
             t.Storage().CreateUndo(F::ufKindNibbleInsert, 5, 0, 0);
             // Inserting a zero digit turns 55 66 into 05 56 and so on, and the data grow to 17
             // bytes. Undoing has to shift the digits back and drop the added byte.
             t.Editor.InternalInsertNibble(5, true);
         }},
        {"nibble delete",
         [](HexUndo &t) {
             t.Storage().CreateUndo(F::ufKindNibbleDelete, 5, 0, 0);
             // Removing a digit keeps 16 bytes and turns the last one from FF into F0. Undoing
             // must bring back the removed digit and the end of the data.
             t.Editor.InternalDeleteNibble(5, false);
         }},
    };
    for (const Step &s : steps) {
        Load(original);
        s.Do(*this);
        const QByteArray changed = Bytes();
        EXPECT_NE(changed, original) << s.Name;
        Storage().Undo();
        EXPECT_EQ(Bytes(), original) << s.Name;
        EXPECT_TRUE(Storage().Redo()) << s.Name;
        EXPECT_EQ(Bytes(), changed) << s.Name;
    }
}

TEST_F(HexUndo, DescriptionsComeBackWhole)
{
    // 300 characters need a length above 255, and this character lies outside Latin-1, so a
    // one-byte length or 8-bit text would not bring it back whole.
    const QString longText(300, QChar(u'\u0142'));
    ChangeByte(0, 0x01, longText);
    ChangeByte(1, 0x02);
    ChangeByte(2, 0x03, QStringLiteral("third"));
    EXPECT_EQ(Storage().Description(), QStringLiteral("third"));
    Storage().Undo();
    EXPECT_EQ(Storage().Description(), QStringLiteral("Change byte(s)"));
    Storage().Undo();
    EXPECT_EQ(Storage().Description(), longText);
    Storage().Undo();
    EXPECT_FALSE(Storage().CanUndo());
}

TEST_F(HexUndo, WideRecordsKeepPositionsBeyondFourGigabytes)
{
    // The record of an insertion needs no data, so a huge count can be recorded without the bytes.
    Storage().CreateUndo(F::ufKindInsertBuffer, 16, 0x1'2345'6789ll, 0);
    const QByteArray r = StorageBytes();
    // A count that does not fit in 32 bits adds 28 bytes to the plain 34 for the high halves of
    // the values.
    ASSERT_EQ(r.size(), 34 + 28);
    // LastRecord joins the low and high halves, so callers see whole 64-bit values.
    const THexEditorUndoRecord rec = Storage().LastRecord();
    EXPECT_TRUE(rec.Flags.Contains(F::ufFlagHasHighParts));
    EXPECT_EQ(rec.Count, 0x1'2345'6789ll);
    EXPECT_EQ(rec.Position, 16);
    EXPECT_EQ(Int32At(r, 16), 0x23456789); // the low half stays in the header

    Storage().AddSelection(0x1'0000'0005ll, 2);
    const THexEditorUndoRecord withSel = Storage().LastRecord();
    // The selection still adds 12 bytes, room for the low halves alone. The high halves go into
    // the part already there, and the high half of the count must survive that.
    EXPECT_EQ(withSel.DataLength, 34 + 28 + 12);
    EXPECT_EQ(withSel.SelectionStart, 0x1'0000'0005ll);
    EXPECT_EQ(withSel.SelectionEnd, 0x1'0000'0006ll);
    EXPECT_EQ(withSel.CurrentPosition, 0x1'0000'0005ll);
    EXPECT_EQ(withSel.Count, 0x1'2345'6789ll);
}
