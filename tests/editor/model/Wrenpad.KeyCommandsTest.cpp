/*
 * Pins down how commands get their names and keys, and how handlers are called. The name tests go
 * through the table and the conversions between number and text. The KeyCommandsTest fixture
 * starts from the default bindings and looks strokes up in them, at the end with strokes converted
 * from Qt key events. Hooks in TWrenpadHookedCommandHandlers run in the order they were
 * registered, while the chains of TWrenpadKeyboardHandler run newest first and may stop early. The
 * test handlers append their names to a shared string, which shows who ran and in what order.
 */
#include "editor/model/Wrenpad.KeyCommands.h"
#include "editor/model/Wrenpad.KeyboardHandler.h"
#include "editor/model/Wrenpad.Utils.h"

#include <QKeyEvent>
#include <QObject>
#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

TEST(KeyCommandNamesTest, TheTableHoldsEveryNumberAndNameOnce)
{
    const auto table = WrenpadCommandStrings();
    ASSERT_EQ(table.size(), 110u);
    // Sets drop duplicates, so a set as large as the table proves that no number or name occurs
    // twice.
    QSet<int> numbers;
    QSet<QString> names;
    for (const TWrenpadCommandString &entry : table) {
        numbers.insert(entry.Value);
        // Names are looked up without regard to ASCII case, so two names that differ in case alone
        // would be ambiguous and must count as duplicates.
        names.insert(QString::fromLatin1(entry.Name).toLower());
        EXPECT_TRUE(QString::fromLatin1(entry.Name).startsWith(QLatin1String("TKeyCommands."))) << entry.Name;
    }
    EXPECT_EQ(numbers.size(), 110);
    EXPECT_EQ(names.size(), 110);
    EXPECT_EQ(table.front().Value, TKeyCommands::None);
    EXPECT_EQ(table.back().Value, TKeyCommands::UserFirst);
    // The bookmark commands form two runs, 310 to 318 for going to a bookmark and 320 to 328 for
    // setting one. A shift in the numbering would break commands that were stored by number.
    EXPECT_EQ(TKeyCommands::GoToBookmark9, 318);
    EXPECT_EQ(TKeyCommands::SetBookmark1, 320);
    EXPECT_EQ(TKeyCommands::ImeStr, 550);
}

TEST(KeyCommandNamesTest, Conversions)
{
    int id = -1;
    EXPECT_TRUE(CommandIdentToId(QStringLiteral("tkeycommands.left"), id));
    EXPECT_EQ(id, 1);
    EXPECT_TRUE(CommandIdentToId(QStringLiteral("TKeyCommands.FoldingGoToPrevious"), id));
    EXPECT_EQ(id, 913);
    // Reset to a value that no lookup yields, so the check after the three failures shows that a
    // failed lookup leaves the number untouched.
    id = -1;
    // The full name is required: neither a missing prefix nor a trailing space is forgiven.
    EXPECT_FALSE(CommandIdentToId(QStringLiteral("Left"), id));
    EXPECT_FALSE(CommandIdentToId(QStringLiteral("TKeyCommands.Left "), id));
    // Only ASCII letters match without regard to case (U+017F folds to "s" in Unicode).
    EXPECT_FALSE(CommandIdentToId(QStringLiteral("TKeyCommand\u017F.Left"), id));
    EXPECT_EQ(id, -1);

    QString ident;
    EXPECT_TRUE(CommandIdToIdent(601, ident));
    EXPECT_EQ(ident, QStringLiteral("TKeyCommands.Undo"));
    EXPECT_FALSE(CommandIdToIdent(628, ident));

    // A number without a name becomes its decimal text, whereas CommandIdToIdent reports failure
    // for the same 628.
    EXPECT_EQ(CommandIdToText(628), QStringLiteral("628"));
    EXPECT_EQ(CommandIdToText(1500), QStringLiteral("1500"));
    EXPECT_EQ(CommandIdToText(0), QStringLiteral("TKeyCommands.None"));
    EXPECT_EQ(CommandIdToText(1001), QStringLiteral("TKeyCommands.UserFirst"));
}

TEST(KeyCommandNamesTest, RegisteredForStoredCommands)
{
    // The converters are found by the name of the type. Nothing in this test registers them, so
    // they have to be in place already.
    const auto converters = FindIntegerConsts(QStringLiteral("TWrenpadCommand"));
    ASSERT_TRUE(converters.has_value());
    int id = 0;
    EXPECT_TRUE(converters->IdentToInt(QStringLiteral("TKeyCommands.Paste"), id));
    EXPECT_EQ(id, 605);
    QString ident;
    EXPECT_TRUE(converters->IntToIdent(605, ident));
    EXPECT_EQ(ident, QStringLiteral("TKeyCommands.Paste"));
    EXPECT_FALSE(FindIntegerConsts(QStringLiteral("TSomethingElse")).has_value());
}

namespace {

class KeyCommandsTest : public ::testing::Test
{
protected:
    // A new fixture object is built for each test, so bindings added or changed in one test do not
    // reach the next.
    KeyCommandsTest() { FCommands.ResetDefaults(); }

    // Turns a single stroke into its command. A negative index means that no binding was found and
    // gives TKeyCommands::None, which lets the case tables list unbound strokes too.
    TWrenpadCommand CommandOf(std::uint16_t AKey, TShiftState AShift) const
    {
        const int index = FCommands.FindKeyCode(AKey, AShift);
        return index < 0 ? TKeyCommands::None : FCommands.GetItem(index)->Command();
    }

    // Declared before FCommands, which is given its address, and therefore destroyed after it.
    QObject FOwner;
    TWrenpadKeyCommands FCommands{&FOwner};
};

} // namespace

TEST_F(KeyCommandsTest, DefaultsAreNinetyTwoDistinctOneStrokeBindings)
{
    ASSERT_EQ(FCommands.Count(), 92);
    EXPECT_EQ(FCommands.Owner(), &FOwner);
    QSet<TShortCut> shortcuts;
    for (int i = 0; i < FCommands.Count(); ++i) {
        const TWrenpadKeyCommand *item = FCommands[i];
        // With no second stroke anywhere, the first shortcut alone must tell the bindings apart,
        // which the size of the set confirms.
        EXPECT_EQ(item->SecondaryKey(), 0);
        EXPECT_EQ(item->Index(), i);
        shortcuts.insert(item->ShortCut());
    }
    EXPECT_EQ(shortcuts.size(), 92);
    // The first and last entries fix the order, since other tests rely on indexes into the
    // defaults.
    EXPECT_EQ(FCommands[0]->Command(), TKeyCommands::Down);
    EXPECT_EQ(FCommands[91]->Command(), TKeyCommands::FoldingGoToPrevious);

    struct Case
    {
        std::uint16_t Key;
        TShiftState Shift;
        TWrenpadCommand Command;
    };
    const Case cases[] = {
        {'1', ssCtrlOnly, 310},
        {'9', ssCtrlOnly, 318},
        {'1', ssCtrlShift, 320},
        {'9', ssCtrlShift, 328},
        {'Z', ssCtrlOnly, TKeyCommands::Undo},
        {'Z', ssCtrlShift, TKeyCommands::Redo},
        {VK_DOWN, ssAltOnly, TKeyCommands::SelectionDown},
        {VK_UP, ssCtrlShiftAlt, TKeyCommands::MoveLinesUp},
        {VK_LEFT, ssCtrlAlt, TKeyCommands::FoldingCollapseLine},
        {VK_OEM_2, ssCtrlShift, TKeyCommands::BlockComment},
        {VK_BACK, ssShiftOnly, TKeyCommands::Backspace},
        {VK_INSERT, ssCtrlOnly, TKeyCommands::Copy},
        {'A', ssCtrlShift, TKeyCommands::None}, // modifiers are exact sets
        {'1', ssNone, TKeyCommands::None},
    };
    // The key is printed in hexadecimal on failure because most of the virtual key codes used here
    // are not readable characters.
    for (const Case &c : cases)
        EXPECT_EQ(CommandOf(c.Key, c.Shift), c.Command) << std::hex << c.Key;
}

TEST_F(KeyCommandsTest, FindingBindings)
{
    // A two-stroke binding whose first stroke is Ctrl+K.
    FCommands.Add(TKeyCommands::ToggleBookmark, ssCtrlOnly, 'K', ssNone, 'B');
    // FindKeyCode looks for one-stroke bindings, so the first half of a two-stroke binding is not
    // reported.
    EXPECT_EQ(FCommands.FindKeyCode('K', ssCtrlOnly), -1);
    // The defaults fill indexes 0 to 91, so the added binding is number 92. Both strokes must fit
    // with their modifiers: Shift+B in place of B finds nothing.
    EXPECT_EQ(FCommands.FindKeyCodes('K', ssCtrlOnly, 'B', ssNone), 92);
    EXPECT_EQ(FCommands.FindKeyCodes('K', ssCtrlOnly, 'B', ssShiftOnly), -1);
    // 0x404B is Ctrl (0x4000) plus "K" (0x4B). Unlike FindKeyCode, this lookup compares the first
    // stroke alone and so finds the start of a two-stroke binding.
    EXPECT_EQ(FCommands.FindShortcut(0x404B), 92);
    EXPECT_EQ(FCommands.FindShortcuts(0x404B, 'B'), 92);
    // A second stroke of 0 means "none" and does not match a binding that has one.
    EXPECT_EQ(FCommands.FindShortcuts(0x404B, 0), -1);
    // The command now has two bindings, and the lookup returns the earlier one from the defaults
    // instead of the new one at 92.
    EXPECT_EQ(FCommands.FindCommand(TKeyCommands::ToggleBookmark), 64);
    EXPECT_EQ(FCommands.FindCommand(TKeyCommands::Text), -1);
}

TEST_F(KeyCommandsTest, ATakenShortcutIsRefusedAndTheOldKeysStay)
{
    TWrenpadKeyCommand *item = FCommands.Add(TKeyCommands::Text, ssNone, VK_F9);
    // Caught by hand because the message is checked as well as the type.
    try {
        item->SetShortCut(ShortCut('Z', ssCtrlOnly));
        FAIL() << "no exception";
    } catch (const EWrenpadKeyCommandException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Shortcut already exists"));
    }
    // The refused shortcut must not be stored even in part, so key and modifiers are both
    // compared.
    EXPECT_EQ(item->Key(), VK_F9);
    EXPECT_EQ(item->ShiftState(), ssNone);

    // Its own shortcut again, a free one, and 0 are accepted.
    item->SetShortCut(VK_F9);
    item->SetShortCut(ShortCut('Q', ssCtrlAlt));
    EXPECT_EQ(item->Key(), 'Q');
    EXPECT_EQ(item->ShiftState(), ssCtrlAlt);

    // The pair counts: with a second stroke Ctrl+Z is free again, until another binding has the same pair.
    item->SetSecondaryShortCut('U');
    // This works because the second stroke was set first. Ctrl+Z alone belongs to Undo and was
    // refused above, while Ctrl+Z followed by U belongs to no other binding.
    item->SetShortCut(ShortCut('Z', ssCtrlOnly));
    TWrenpadKeyCommand *other = FCommands.Add(TKeyCommands::Char, ssCtrlOnly, 'Z', ssNone, 'X');
    // The change from X to U would give both bindings the pair Ctrl+Z, U. After the refusal the
    // second stroke is still X.
    EXPECT_THROW(other->SetSecondaryShortCut('U'), EWrenpadKeyCommandException);
    EXPECT_EQ(other->SecondaryKey(), 'X');
    // 0 removes the first stroke.
    item->SetShortCut(0);
    EXPECT_EQ(item->Key(), 0);
}

TEST_F(KeyCommandsTest, DisplayNames)
{
    const TWrenpadKeyCommand *undo = FCommands[FCommands.FindCommand(TKeyCommands::Undo)];
    EXPECT_EQ(undo->GetDisplayName(), QStringLiteral("TKeyCommands.Undo - Ctrl+Z"));
    // 628 has no name, so the number stands in its place, and the two strokes are separated by a
    // space.
    TWrenpadKeyCommand *chord = FCommands.Add(628, ssCtrlOnly, 'K', ssShiftOnly, 'U');
    EXPECT_EQ(chord->GetDisplayName(), QStringLiteral("628 - Ctrl+K Shift+U"));
}

TEST_F(KeyCommandsTest, AssignCopiesEveryBindingInOrder)
{
    FCommands.Add(TKeyCommands::Text, ssCtrlOnly, 'K', ssShiftOnly, 'U');
    TWrenpadKeyCommands copy(nullptr);
    // This binding has to disappear: 92 defaults plus the one added above make 93, and appending
    // would give 94.
    copy.Add(TKeyCommands::Char, ssNone, 'A');
    copy.Assign(FCommands);
    ASSERT_EQ(copy.Count(), 93);
    for (int i = 0; i < copy.Count(); ++i) {
        EXPECT_EQ(copy[i]->Command(), FCommands[i]->Command());
        EXPECT_EQ(copy[i]->ShortCut(), FCommands[i]->ShortCut());
        EXPECT_EQ(copy[i]->SecondaryShortCut(), FCommands[i]->SecondaryShortCut());
        // The copies are items of the target collection, with only their contents taken from the
        // source.
        EXPECT_EQ(copy[i]->Collection(), &copy);
    }
    EXPECT_THROW(copy.GetItem(93), EListError);
    EXPECT_THROW(copy.GetItem(-1), EListError);
}

// Real key events through the conversion to virtual keys into the default bindings.
TEST_F(KeyCommandsTest, QtKeyEventsFindTheirBindings)
{
    struct Case
    {
        int QtKey;
        Qt::KeyboardModifiers Modifiers;
        TWrenpadCommand Command;
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Qt reports the character that Shift produces, such as Key_Exclam for Shift+1, so the
    // conversion has to lead back to the "1" key. Likewise Key_ParenLeft must end at "9",
    // Key_Question at VK_OEM_2 and Key_Backtab at Tab with Shift. The keypad modifier must not
    // stop Enter from finding its binding.
    const Case cases[] = {
        {Qt::Key_Z, Qt::ControlModifier, TKeyCommands::Undo},
        {Qt::Key_Z, ctrlShift, TKeyCommands::Redo},
        {Qt::Key_A, Qt::ControlModifier, TKeyCommands::SelectAll},
        {Qt::Key_1, Qt::ControlModifier, TKeyCommands::GoToBookmark1},
        {Qt::Key_Exclam, ctrlShift, TKeyCommands::SetBookmark1},
        {Qt::Key_ParenLeft, ctrlShift, TKeyCommands::SetBookmark9},
        {Qt::Key_F2, Qt::NoModifier, TKeyCommands::GoToNextBookmark},
        {Qt::Key_F2, Qt::ControlModifier, TKeyCommands::ToggleBookmark},
        {Qt::Key_F3, Qt::ShiftModifier, TKeyCommands::SearchPrevious},
        {Qt::Key_Home, ctrlShift, TKeyCommands::SelectionEditorTop},
        {Qt::Key_PageDown, Qt::ControlModifier, TKeyCommands::PageBottom},
        {Qt::Key_Right, Qt::AltModifier, TKeyCommands::SelectionRight},
        {Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, TKeyCommands::FoldingGoToNext},
        {Qt::Key_Up, ctrlShift | Qt::AltModifier, TKeyCommands::MoveLinesUp},
        {Qt::Key_Backtab, Qt::ShiftModifier, TKeyCommands::ShiftTab},
        {Qt::Key_Enter, Qt::KeypadModifier, TKeyCommands::LineBreak},
        {Qt::Key_Question, ctrlShift, TKeyCommands::BlockComment},
        {Qt::Key_Delete, ctrlShift, TKeyCommands::DeleteWhitespaceForward},
        {Qt::Key_Insert, Qt::ShiftModifier, TKeyCommands::Paste},
        {Qt::Key_Q, Qt::ControlModifier, TKeyCommands::None},
    };
    for (const Case &c : cases) {
        // Events built this way carry no native key codes, so the conversion has only the Qt key
        // and the modifiers to work with.
        const QKeyEvent event(QEvent::KeyPress, c.QtKey, c.Modifiers);
        const TVirtualKeyStroke stroke = KeyEventToVirtualKey(event);
        EXPECT_EQ(CommandOf(stroke.Key, stroke.Shift), c.Command) << std::hex << c.QtKey;
    }
}

namespace {

// A hook owner that records its calls.
struct THook
{
    // The log may be left out when a hook is created, but Handle writes through the pointer, so a
    // hook that gets called needs one.
    explicit THook(QString AName = QString(), QString *ALog = nullptr) : Name(std::move(AName)), Log(ALog) {}
    void Handle(QObject *ASender, bool AAfterProcessing, bool &AHandled, TWrenpadCommand &ACommand,
                QChar &AChar, void *AData)
    {
        *Log += Name;
        Sender = ASender;
        After = AAfterProcessing;
        // Recorded before the command is replaced below, so it shows what the hook received from
        // the ones before it.
        SeenCommand = ACommand;
        SeenData = AData;
        // The flag is set but not cleared, which leaves the answer of an earlier hook standing.
        if (SetHandled)
            AHandled = true;
        // 0 means that the command is left alone; in the same way a null NewChar leaves the
        // character alone.
        if (NewCommand)
            ACommand = NewCommand;
        if (NewChar != QChar())
            AChar = NewChar;
    }

    QString Name;
    QString *Log;
    bool SetHandled = false;
    TWrenpadCommand NewCommand = 0;
    QChar NewChar;
    QObject *Sender = nullptr;
    bool After = false;
    TWrenpadCommand SeenCommand = 0;
    void *SeenData = nullptr;
};

} // namespace

TEST(HookedCommandHandlersTest, AllRunAndAHandledCommandBecomesZero)
{
    QString log;
    THook a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log), c(QStringLiteral("c"), &log);
    a.SetHandled = true;
    TWrenpadHookedCommandHandlers handlers;
    int registrationData = 0;
    handlers.Register({&a, &THook::Handle}, &registrationData);
    handlers.Register({&b, &THook::Handle}, nullptr);
    handlers.Register({&c, &THook::Handle}, nullptr);
    // Object and method together identify a hook, so the same pair is not entered again. The count
    // stays at 3 and "b" is logged once.
    handlers.Register({&b, &THook::Handle}, nullptr); // already there
    handlers.Register({}, nullptr);                   // unassigned
    ASSERT_EQ(handlers.Count(), 3);
    EXPECT_EQ(handlers.Items(0).Data(), &registrationData);

    QObject sender;
    int commandData = 0;
    TWrenpadCommand command = TKeyCommands::Undo;
    QChar ch(u'x');
    handlers.Notify(&sender, true, command, ch, &commandData);
    EXPECT_EQ(log, QStringLiteral("abc"));
    // The command is zeroed only after the last hook: "a" marks it as handled first, yet "c" still
    // sees Undo.
    EXPECT_EQ(command, 0);
    EXPECT_EQ(c.Sender, &sender);
    EXPECT_TRUE(c.After);
    EXPECT_EQ(c.SeenCommand, TKeyCommands::Undo);
    EXPECT_EQ(c.SeenData, &commandData); // the command's data, not the registration's
}

TEST(HookedCommandHandlersTest, HandlersChangeTheCommandForTheOnesAfterThem)
{
    QString log;
    THook a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log);
    a.NewCommand = TKeyCommands::Char;
    a.NewChar = QChar(u'y');
    TWrenpadHookedCommandHandlers handlers;
    handlers.Register({&a, &THook::Handle}, nullptr);
    handlers.Register({&b, &THook::Handle}, nullptr);
    TWrenpadCommand command = TKeyCommands::Text;
    QChar ch;
    handlers.Notify(nullptr, false, command, ch, nullptr);
    EXPECT_EQ(b.SeenCommand, TKeyCommands::Char);
    // No hook reports the command as handled, so the caller gets the replacement back and not
    // zero.
    EXPECT_EQ(command, TKeyCommands::Char);
    EXPECT_EQ(ch, QChar(u'y'));

    handlers.Unregister({&a, &THook::Handle});
    QString strangerLog;
    THook stranger(QString(), &strangerLog);
    // The method is the same but the object is another one, so the remaining hook must stay.
    handlers.Unregister({&stranger, &THook::Handle}); // never registered
    ASSERT_EQ(handlers.Count(), 1);
    EXPECT_TRUE(handlers.Items(0).Equals({&b, &THook::Handle}));
}

namespace {

// A chain member that logs its name and may zero the key or throw.
struct TChainHandler
{
    TChainHandler(QString AName, QString *ALog) : Name(std::move(AName)), Log(ALog) {}
    void KeyDown(QObject *, std::uint16_t &AKey, TShiftState)
    {
        *Log += Name;
        // Runs after the name is logged and before the key is zeroed, so whatever it logs appears
        // between this handler and the next.
        if (Nested)
            Nested();
        if (ZeroKey)
            AKey = 0;
    }
    void KeyPress(QObject *, QChar &AKey)
    {
        *Log += Name;
        if (ZeroKey)
            AKey = QChar();
    }
    void MouseDown(QObject *, TMouseButton, TShiftState, int, int)
    {
        *Log += Name;
        // The name is already in the log when the exception leaves, which shows that the handler
        // was reached.
        if (Throw)
            throw std::runtime_error("handler failed");
    }
    void MouseCursor(QObject *, const TWrenpadTextPosition &, TCursor &ACursor)
    {
        *Log += Name;
        // Each call lowers the cursor by one, so the final value tells how many handlers worked on
        // the same variable.
        ACursor = static_cast<TCursor>(ACursor - 1);
    }

    QString Name;
    QString *Log;
    bool ZeroKey = false;
    bool Throw = false;
    // Empty by default, in which case KeyDown skips it.
    std::function<void()> Nested;
};

class HandlerChainTest : public ::testing::Test
{
protected:
    template <typename TEvent, typename TMethod> static TEvent Of(TChainHandler &AHandler, TMethod AMethod)
    {
        return TEvent(&AHandler, AMethod);
    }

    // All handlers write to this one string, so it holds the order across the chains as well as
    // within one.
    QString FLog;
    TChainHandler FA{QStringLiteral("A"), &FLog};
    TChainHandler FB{QStringLiteral("B"), &FLog};
    TChainHandler FC{QStringLiteral("C"), &FLog};
    TWrenpadKeyboardHandler FHandler;
};

} // namespace

TEST_F(HandlerChainTest, KeyHandlersRunNewestFirstUntilOneTakesTheKey)
{
    for (TChainHandler *h : {&FA, &FB, &FC})
        FHandler.AddKeyDownHandler({h, &TChainHandler::KeyDown});
    // The key must still be nonzero after the first run, because the second run below starts with
    // the same variable.
    std::uint16_t key = 'A';
    FHandler.ExecuteKeyDown(nullptr, key, ssNone);
    EXPECT_EQ(FLog, QStringLiteral("CBA"));

    FLog.clear();
    FB.ZeroKey = true;
    FHandler.ExecuteKeyDown(nullptr, key, ssNone);
    // FC runs first, FB then zeroes the key, and FA is no longer reached.
    EXPECT_EQ(FLog, QStringLiteral("CB"));
    EXPECT_EQ(key, 0);

    // Key press stops the same way on the null character.
    FLog.clear();
    FHandler.AddKeyPressHandler({&FA, &TChainHandler::KeyPress});
    // FB still has ZeroKey set from the run above. As the newest handler it goes first, so FA is
    // not called.
    FHandler.AddKeyPressHandler({&FB, &TChainHandler::KeyPress});
    QChar ch(u'x');
    FHandler.ExecuteKeyPress(nullptr, ch);
    FB.ZeroKey = false;
    EXPECT_EQ(FLog, QStringLiteral("B"));
    EXPECT_TRUE(ch.isNull());
}

TEST_F(HandlerChainTest, ANestedRunCallsNothing)
{
    std::uint16_t nestedKey = 'N';
    // The brackets mark where the nested run starts and ends, so a handler called by it would be
    // logged between them. If nested runs did call handlers, FB would start another one each time
    // without end.
    FB.Nested = [&] {
        FLog += QLatin1Char('[');
        FHandler.ExecuteKeyDown(nullptr, nestedKey, ssNone);
        FLog += QLatin1Char(']');
    };
    FHandler.AddKeyDownHandler({&FA, &TChainHandler::KeyDown});
    FHandler.AddKeyDownHandler({&FB, &TChainHandler::KeyDown});
    std::uint16_t key = 'A';
    FHandler.ExecuteKeyDown(nullptr, key, ssNone);
    EXPECT_EQ(FLog, QStringLiteral("B[]A"));
    // Other chains are not blocked by a running key-down chain.
    FLog.clear();
    // FC's KeyDown method has the signature that the key-up chain needs as well. The log becomes
    // B, then C from the nested key-up run, then A.
    FHandler.AddKeyUpHandler({&FC, &TChainHandler::KeyDown});
    FB.Nested = [&] { FHandler.ExecuteKeyUp(nullptr, nestedKey, ssNone); };
    FHandler.ExecuteKeyDown(nullptr, key, ssNone);
    EXPECT_EQ(FLog, QStringLiteral("BCA"));
}

TEST_F(HandlerChainTest, AnExceptionLeavesTheChainRunnable)
{
    FHandler.AddMouseDownHandler({&FA, &TChainHandler::MouseDown});
    FHandler.AddMouseDownHandler({&FB, &TChainHandler::MouseDown});
    FB.Throw = true;
    // FB is the newest and throws first, so FA is not called and the exception reaches the caller.
    EXPECT_THROW(FHandler.ExecuteMouseDown(nullptr, TMouseButton::mbLeft, ssNone, 1, 2), std::runtime_error);
    EXPECT_EQ(FLog, QStringLiteral("B"));
    FB.Throw = false;
    FLog.clear();
    // The chain ignores a run that starts during another one. If the exception left the first run
    // marked as active, this call would log nothing.
    FHandler.ExecuteMouseDown(nullptr, TMouseButton::mbLeft, ssNone, 1, 2);
    EXPECT_EQ(FLog, QStringLiteral("BA"));
}

TEST_F(HandlerChainTest, MouseCursorHandlersAllRunOnTheSameCursor)
{
    for (TChainHandler *h : {&FA, &FB, &FC})
        FHandler.AddMouseCursorHandler({h, &TChainHandler::MouseCursor});
    TCursor cursor = crIBeam;
    // The cursor has no value that ends the chain, so all three handlers run and lower it by 3.
    FHandler.ExecuteMouseCursor(nullptr, {1, 0}, cursor);
    EXPECT_EQ(FLog, QStringLiteral("CBA"));
    EXPECT_EQ(cursor, crIBeam - 3);
}

TEST_F(HandlerChainTest, RemovingAHandlerAddedTwiceRemovesTheLaterCopy)
{
    FHandler.AddKeyDownHandler({&FA, &TChainHandler::KeyDown});
    FHandler.AddKeyDownHandler({&FB, &TChainHandler::KeyDown});
    FHandler.AddKeyDownHandler({&FA, &TChainHandler::KeyDown});
    // The chain is A, B, A at this point. Without the later copy, A, B remains and runs as "BA";
    // losing the earlier copy would give "AB".
    FHandler.RemoveKeyDownHandler({&FA, &TChainHandler::KeyDown});
    FHandler.RemoveKeyDownHandler({&FC, &TChainHandler::KeyDown}); // not there
    // Each chain keeps its own list, so the key-down entry for the same method stays.
    FHandler.RemoveKeyUpHandler({&FA, &TChainHandler::KeyDown});   // another chain
    std::uint16_t key = 'A';
    FHandler.ExecuteKeyDown(nullptr, key, ssNone);
    EXPECT_EQ(FLog, QStringLiteral("BA"));
    EXPECT_EQ(FHandler.KeyDownChain().Count(), 2);
}

TEST_F(HandlerChainTest, AHandlerMayRemoveItselfWhileTheChainRuns)
{
    FHandler.AddKeyDownHandler({&FA, &TChainHandler::KeyDown});
    FHandler.AddKeyDownHandler({&FB, &TChainHandler::KeyDown});
    FHandler.AddKeyDownHandler({&FC, &TChainHandler::KeyDown});
    // FC runs first and shrinks the chain from three handlers to one while it is being walked.
    FC.Nested = [&] {
        FHandler.RemoveKeyDownHandler({&FC, &TChainHandler::KeyDown});
        FHandler.RemoveKeyDownHandler({&FB, &TChainHandler::KeyDown});
    };
    std::uint16_t key = 'A';
    FHandler.ExecuteKeyDown(nullptr, key, ssNone);
    // FB was removed before its turn and must not be called, so the run has to follow the current
    // list and not a copy made at the start. FA is still there and gets its turn.
    EXPECT_EQ(FLog, QStringLiteral("CA"));
}
