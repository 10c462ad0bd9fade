#include "editor/model/Wrenpad.Marks.h"
#include "editor/model/Wrenpad.Types.h"

#include <QObject>

#include <gtest/gtest.h>

namespace {

// A control stand-in that offers the placement events.
class TMarkOwner : public QObject, public IWrenpadMarkPlacement
{
public:
    // The handler gets the owning pointer by reference, so it can empty it or put another mark in
    // its place before the list takes the mark over.
    void DoBeforeMarkPlaced(std::unique_ptr<TWrenpadMark> &AMark) override
    {
        ++Before;
        if (OnBefore)
            OnBefore(AMark);
    }
    void DoAfterMarkPlaced() override { ++After; }

    std::function<void(std::unique_ptr<TWrenpadMark> &)> OnBefore;
    int Before = 0;
    int After = 0;
};

class MarkListTest : public ::testing::Test
{
protected:
    MarkListTest()
    {
        // Counts the notifications and checks that each one names this list as its sender.
        FList.OnChange = [this](TWrenpadMarkList *ASender) {
            EXPECT_EQ(ASender, &FList);
            ++FChanges;
        };
    }

    // The mark belongs to the caller until it is moved into a list; making one raises no event and
    // leaves FChanges alone.
    std::unique_ptr<TWrenpadMark> NewMark(int AIndex, int ALine)
    {
        auto mark = std::make_unique<TWrenpadMark>(&FOwner);
        mark->SetIndex(AIndex);
        mark->SetLine(ALine);
        return mark;
    }

    // Declared before FList, which keeps a pointer to it: members are destroyed in reverse order,
    // so the list goes before its owner.
    TMarkOwner FOwner;
    TWrenpadMarkList FList{&FOwner};
    int FChanges = 0;
};

} // namespace

TEST_F(MarkListTest, NewMarkHasItsDefaults)
{
    const TWrenpadMark mark(&FOwner);
    EXPECT_EQ(mark.Background(), clNone);
    EXPECT_EQ(mark.Index(), -1);
    EXPECT_FALSE(mark.Visible());
    EXPECT_EQ(mark.Editor(), &FOwner);
    EXPECT_EQ(mark.Data(), nullptr);
}

TEST_F(MarkListTest, FindGivesTheMarkPlacedLast)
{
    FList.Place(NewMark(3, 1));
    FList.Place(NewMark(4, 2));
    FList.Place(NewMark(3, 7));
    ASSERT_NE(FList.Find(3), nullptr);
    EXPECT_EQ(FList.Find(3)->Line(), 7);
    EXPECT_EQ(FList.Find(9), nullptr);
    // Placing keeps the order of placement.
    EXPECT_EQ(FList.First()->Line(), 1);
    EXPECT_EQ(FList.Last()->Line(), 7);
    EXPECT_EQ(FChanges, 3);
    EXPECT_EQ(FOwner.Before, 3);
    EXPECT_EQ(FOwner.After, 3);
}

TEST_F(MarkListTest, FirstAndLastOfAnEmptyListAreIndexErrors)
{
    EXPECT_THROW(FList.First(), EListError);
    EXPECT_THROW(FList.Last(), EListError);
}

TEST_F(MarkListTest, ABeforeHandlerMayDropOrReplaceTheMark)
{
    // Emptying the pointer cancels the placing: nothing is stored and no change is announced, but
    // the after event still comes.
    FOwner.OnBefore = [](std::unique_ptr<TWrenpadMark> &AMark) { AMark.reset(); };
    FList.Place(NewMark(1, 0));
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_EQ(FChanges, 0);
    EXPECT_EQ(FOwner.After, 1);

    // The mark that is stored is the handler's, with index 8, and not the one passed to Place.
    FOwner.OnBefore = [this](std::unique_ptr<TWrenpadMark> &AMark) { AMark = NewMark(8, 5); };
    FList.Place(NewMark(1, 0));
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.First()->Index(), 8);
    EXPECT_EQ(FOwner.After, 2);
}

TEST_F(MarkListTest, AListOfAnotherOwnerPlacesWithoutEvents)
{
    // A plain QObject does not implement the placement interface, and the second list has no owner
    // at all. Both must still store the mark.
    QObject other;
    TWrenpadMarkList list(&other);
    list.Place(std::make_unique<TWrenpadMark>(&other));
    EXPECT_EQ(list.Count(), 1);
    TWrenpadMarkList orphan(nullptr);
    orphan.Place(std::make_unique<TWrenpadMark>(nullptr));
    EXPECT_EQ(orphan.Count(), 1);
}

TEST_F(MarkListTest, ClearLineDeletesOnlyThatLine)
{
    FList.Place(NewMark(1, 2));
    FList.Place(NewMark(2, 3));
    FList.Place(NewMark(3, 2));
    // Forgets the three placings, so the count below belongs to ClearLine alone.
    FChanges = 0;
    // A line without marks is not a change, so no notification may come.
    FList.ClearLine(9);
    EXPECT_EQ(FChanges, 0);
    EXPECT_EQ(FList.Count(), 3);

    QList<TWrenpadMark *> marks;
    FList.GetMarksForLine(2, marks);
    ASSERT_EQ(marks.size(), 2);
    EXPECT_EQ(marks[0]->Index(), 1);
    EXPECT_EQ(marks[1]->Index(), 3);

    FList.ClearLine(2);
    // One notification for each deleted mark, not one for the call.
    EXPECT_EQ(FChanges, 2);
    ASSERT_EQ(FList.Count(), 1);
    EXPECT_EQ(FList.First()->Index(), 2);
    // The list still holds the two pointers from before, whose marks are now deleted.
    // GetMarksForLine has to empty it first, or they would remain in the result.
    FList.GetMarksForLine(2, marks);
    EXPECT_TRUE(marks.isEmpty());
}

TEST_F(MarkListTest, ExtractHandsTheMarkBack)
{
    FList.Place(NewMark(1, 0));
    TWrenpadMark *placed = FList.First();
    FChanges = 0;
    std::unique_ptr<TWrenpadMark> extracted = FList.Extract(placed);
    EXPECT_EQ(extracted.get(), placed);
    EXPECT_EQ(extracted->Index(), 1); // still alive
    EXPECT_EQ(FList.Count(), 0);
    EXPECT_EQ(FChanges, 1);
    // The mark is no longer in the list, so the second call returns null and announces nothing.
    // The pointer itself is still valid, as extracted keeps the mark alive.
    EXPECT_EQ(FList.Extract(placed), nullptr);
    EXPECT_EQ(FChanges, 1);
}

TEST_F(MarkListTest, SortIsStableAndSilent)
{
    FList.Add(NewMark(1, 5));
    FList.Add(NewMark(2, 1));
    FList.Add(NewMark(3, 5));
    FChanges = 0;
    FList.Sort([](const TWrenpadMark &A, const TWrenpadMark &B) { return A.Line() < B.Line(); });
    EXPECT_EQ(FList[0]->Index(), 2);
    EXPECT_EQ(FList[1]->Index(), 1);
    EXPECT_EQ(FList[2]->Index(), 3);
    EXPECT_EQ(FChanges, 0);
}

TEST(CompletionProposalItemTest, DuplicatesIgnoreSurroundingBlanksButNotCase)
{
    // The second keyword is stored with a leading tab, so blanks have to be ignored on the stored
    // side too and not just in the item looked for.
    const QList<TWrenpadCompletionProposalItem> items{{QStringLiteral("abc"), QStringLiteral("first"), -1},
                                                      {QStringLiteral("\tdef"), QString(), 2}};
    struct Case
    {
        const char *Keyword;
        const char *Description;
        int SnippetIndex;
        bool Exists;
    };
    // Keyword and description must both match, while the snippet index plays no part: " abc" with
    // index 4 is found although the stored item has -1. A blank inside the keyword still counts,
    // as "ab c" shows.
    const Case cases[] = {
        {"abc", "first", -1, true},  {"abc ", "first", -1, true},  {" abc", " first\t", 4, true},
        {"ABC", "first", -1, false}, {"abc", "second", -1, false}, {"abc", "", -1, false},
        {"def", "", -1, true},       {"def ", " ", 0, true},       {"ab c", "first", -1, false},
    };
    for (const Case &c : cases) {
        const TWrenpadCompletionProposalItem item{QString::fromUtf8(c.Keyword),
                                                  QString::fromUtf8(c.Description), c.SnippetIndex};
        EXPECT_EQ(CompletionProposalItemExists(items, item), c.Exists) << c.Keyword << "/" << c.Description;
    }
    EXPECT_FALSE(CompletionProposalItemExists({}, {QStringLiteral("abc"), QString(), -1}));
}

TEST(TextPositionTest, OrderedByLineThenChar)
{
    EXPECT_LT((TWrenpadTextPosition{9, 0}), (TWrenpadTextPosition{1, 1}));
    EXPECT_LT((TWrenpadTextPosition{1, 1}), (TWrenpadTextPosition{2, 1}));
    EXPECT_EQ((TWrenpadTextPosition{2, 1}), (TWrenpadTextPosition{2, 1}));
    EXPECT_LT((TWrenpadViewPosition{9, 1}), (TWrenpadViewPosition{1, 2}));
    EXPECT_NE((TWrenpadViewPosition{1, 2}), (TWrenpadViewPosition{2, 1}));
}

namespace {
// The two methods add different amounts, so the sum tells which of them ran.
struct TReceiver
{
    void A(int &AValue) { AValue += 1; }
    void B(int &AValue) { AValue += 10; }
};
} // namespace

TEST(WrenpadMethodTest, EqualByObjectAndMethod)
{
    using TEvent = TWrenpadMethod<void(int &)>;
    TReceiver r1;
    TReceiver r2;
    const TEvent a1(&r1, &TReceiver::A);
    EXPECT_EQ(a1, TEvent(&r1, &TReceiver::A));
    EXPECT_FALSE(a1 == TEvent(&r1, &TReceiver::B));
    EXPECT_FALSE(a1 == TEvent(&r2, &TReceiver::A));
    EXPECT_FALSE(TEvent().Assigned());
    int value = 0;
    // The first call adds 1 and the second 10, which gives the 11 expected below.
    a1(value);
    TEvent(&r2, &TReceiver::B)(value);
    EXPECT_EQ(value, 11);

    // A lambda cannot be compared, so the address of this variable serves as its identity next to
    // the object.
    static const int code = 0;
    const TEvent lambda(&r1, &code, [](int &AValue) { AValue = 7; });
    // Equality looks at the object and the identity only: a reference with an empty callable still
    // equals the one holding the lambda.
    EXPECT_EQ(lambda, TEvent(&r1, &code, {}));
    EXPECT_FALSE(lambda == a1);
}

TEST(WrenpadTimerTest, RestartStartsTheIntervalAndZeroNeverFires)
{
    TWrenpadTimer timer;
    timer.SetInterval(500);
    EXPECT_FALSE(timer.Enabled());
    timer.Restart();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.Interval(), 500);

    // Being enabled and running are separate states. An interval of 0 stops the timer but leaves
    // it enabled, so the later change to 100 starts it without another Restart.
    timer.SetInterval(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.isActive());
    timer.Restart();
    EXPECT_FALSE(timer.isActive());
    timer.SetInterval(100);
    EXPECT_TRUE(timer.isActive());
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.isActive());
}

TEST(CodeFoldingHintIndicatorPaddingTest, DefaultsAndNonNegativeSides)
{
    TWrenpadCodeFoldingHintIndicatorPadding padding;
    EXPECT_EQ(padding.Left(), 0);
    EXPECT_EQ(padding.Top(), 1);
    EXPECT_EQ(padding.Right(), 0);
    EXPECT_EQ(padding.Bottom(), 1);
    int changes = 0;
    padding.OnChange = [&](TWrenpadCodeFoldingHintIndicatorPadding *) { ++changes; };
    // A negative side becomes 0, which is the value it already had, so no change is announced.
    padding.SetLeft(-3);
    EXPECT_EQ(padding.Left(), 0);
    EXPECT_EQ(changes, 0);
    padding.SetRight(2);
    EXPECT_EQ(changes, 1);
}

TEST(SearchEngineNameTest, StoredNamesAndBack)
{
    const TWrenpadSearchEngine engines[] = {TWrenpadSearchEngine::seNormal, TWrenpadSearchEngine::seExtended,
                                            TWrenpadSearchEngine::seRegularExpression,
                                            TWrenpadSearchEngine::seWildcard};
    // Runs parallel to engines: the same index must hold the name of the same engine.
    const char *names[] = {"Normal", "Extended", "RegularExpression", "Wildcard"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SearchEngineToString(engines[i]), QLatin1String(names[i]));
        EXPECT_EQ(StringToSearchEngine(QLatin1String(names[i])), engines[i]);
    }
    // Names are matched with regard to case, and an unknown or empty one gives the normal engine
    // instead of an error.
    EXPECT_EQ(StringToSearchEngine(QStringLiteral("wildcard")), TWrenpadSearchEngine::seNormal);
    EXPECT_EQ(StringToSearchEngine(QString()), TWrenpadSearchEngine::seNormal);
}
