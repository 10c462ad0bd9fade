/*
 * Checks a progress bar that turns counted steps into whole percentages and reports through
 * callbacks, which Wire() records in a TGaugeEvents. A test hides the bar, opens an operation with
 * Show(), advances it with StepIt() and may close it with Hide(); nested calls pair up.
 */
#include "app/framework/Vimbrix.ProgressBar.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TGaugeEvents
{
    int Shows = 0;
    int Hides = 0;
    std::vector<int> Steps;
};

void Wire(TMyProgressBar &ABar, TGaugeEvents &AEvents)
{
    ABar.OnShow = [&](QObject *ASender) {
        EXPECT_EQ(ASender, nullptr);
        ++AEvents.Shows;
    };
    ABar.OnHide = [&](QObject *) { ++AEvents.Hides; };
    // Progress is read during the callback, so Steps keeps the value of every step.
    ABar.OnStepChange = [&](QObject *) { AEvents.Steps.push_back(ABar.Progress()); };
}

TEST(ProgressBar, StepsShowTheShareDoneBeforeEachStep)
{
    struct TCase
    {
        std::int64_t Count;
        std::vector<int> Shown;
    };
    const TCase cases[] = {
        {4, {0, 25, 50, 75}},
        {0, {0}},  // no steps counts as one
        {-3, {0}}, // nor do negative counts
        {3, {0, 33, 66}},
        {100, {0, 1, 2}}, // integer shares, never rounded up
    };
    for (const TCase &c : cases)
    {
        TMyProgressBar bar;
        bar.hide();
        TGaugeEvents events;
        Wire(bar, events);
        bar.Show(c.Count);
        for (size_t i = 0; i < c.Shown.size(); ++i)
            bar.StepIt();
        // With count 3 the second step shows 1 * 100 / 3 = 33, the share finished before it.
        EXPECT_EQ(events.Steps, c.Shown) << "count " << c.Count;
        EXPECT_EQ(bar.MaxValue(), 100);
    }
}

TEST(ProgressBar, HugeCountsDoNotOverflow)
{
    TMyProgressBar bar;
    bar.hide();
    // This count times 100 would exceed the 64-bit limit of about 9.2e18.
    bar.Show(INT64_C(4000000000000000000));
    for (int i = 0; i < 3; ++i)
        bar.StepIt();
    EXPECT_EQ(bar.Progress(), 0);
    EXPECT_EQ(bar.Position(), 3);
}

TEST(ProgressBar, NestedOperationsShareOneShowAndOnePosition)
{
    TMyProgressBar bar;
    bar.hide();
    TGaugeEvents events;
    Wire(bar, events);
    bar.Show(4);
    bar.StepIt();
    bar.Show(1000); // inner operation: count and position stay
    EXPECT_EQ(bar.Count(), 4);
    bar.StepIt();
    EXPECT_EQ(bar.Progress(), 25);
    bar.Hide();
    EXPECT_FALSE(bar.isHidden());
    // The first Hide() ended only the inner operation; this one ends the outer.
    bar.Hide();
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(events.Shows, 1);
    EXPECT_EQ(events.Hides, 1);

    // A new outermost operation starts from zero again.
    bar.Show(2);
    bar.StepIt();
    EXPECT_EQ(events.Steps.back(), 0);
    EXPECT_EQ(events.Shows, 2);
}

} // namespace
