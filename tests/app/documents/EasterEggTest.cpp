/*
 * Checks the drawn text frames first as plain data from the static Frame, then in a live tab,
 * where a timer, two angles and the keyboard focus decide what happens. The tab test reads fields
 * directly and steps the animation by hand instead of waiting for ticks. It closes the tab last,
 * since the pointers taken from it end there.
 */
#include "tests/app/documents/DocumentFixture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRegularExpression>

using namespace documents;

namespace {

class EasterEggTab : public TDocumentFixture
{
};

TEST(EasterEggFrame, FillsTheGridWithShadesOnly)
{
    // Anchored at both ends, so one character outside the set fails the whole row; the hyphen is
    // escaped to stand for itself, not for a range.
    const QRegularExpression shades(QStringLiteral("^[ .,\\-~:;=!*#$]*$"));
    const struct
    {
        int Width, Height;
    } grids[] = {{80, 24}, {10, 5}, {1, 1}, {200, 3}};
    for (const auto &g : grids) {
        const QStringList rows = TEasterEgg::Frame(1.07, 1.03, g.Width, g.Height);
        ASSERT_EQ(rows.size(), g.Height) << g.Width << "x" << g.Height;
        for (const QString &row : rows) {
            EXPECT_EQ(row.size(), g.Width);
            EXPECT_TRUE(shades.match(row).hasMatch()) << row.toStdString();
        }
    }
    // The ring shows around the middle of a full grid, and it turns.
    const QStringList first = TEasterEgg::Frame(1.07, 1.03, 80, 24);
    EXPECT_NE(first.join(QString()).trimmed(), QString());
    // Both angles are one step on, by 0.07 and 0.03.
    EXPECT_NE(TEasterEgg::Frame(1.14, 1.06, 80, 24), first);
    EXPECT_TRUE(TEasterEgg::Frame(1, 1, 0, 10).isEmpty());
}

TEST_F(EasterEggTab, DrawsWhileFocusedNeverAsksAndStopsWithItsTab)
{
    TsTabSheet *tab = Editor->EasterEgg();
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->FEditor, nullptr);
    EXPECT_EQ(TEditor::GetTabCaption(tab->Caption()), QStringLiteral("Easter.egg"));
    TWrenpad *editor = tab->FEditor;
    EXPECT_FALSE(editor->LeftMargin().Visible());
    EXPECT_FALSE(editor->Caret().Visible());
    EXPECT_EQ(editor->Fonts().Text().Name(), QStringLiteral("Terminal"));
    auto *egg = static_cast<TEasterEgg *>(tab->FEasterEgg);
    ASSERT_NE(egg, nullptr);
    EXPECT_TRUE(egg->FTimer->isActive());
    EXPECT_EQ(egg->FTimer->interval(), 50);

    // Without the focus a tick changes nothing.
    editor->clearFocus();
    const double angle = egg->FA;
    egg->EasterEggTimer();
    EXPECT_EQ(egg->FA, angle);

    editor->resize(400, 300);
    // Called directly, DrawFrame goes round the focus check of EasterEggTimer and moves on one
    // step.
    egg->DrawFrame();
    EXPECT_DOUBLE_EQ(egg->FA, angle + 0.07);
    EXPECT_DOUBLE_EQ(egg->FB, 1.03);
    const int rows = editor->VisibleLineCount();
    ASSERT_GE(rows, 2);
    EXPECT_EQ(editor->Lines()->Count(), rows);
    EXPECT_TRUE(editor->Lines()->GetStrings(0).contains(QStringLiteral("torus")));
    EXPECT_FALSE(editor->Modified());

    // Closed without a question; the animation goes with the tab.
    QPointer<QObject> alive(tab->FEasterEgg);
    EXPECT_EQ(Editor->Close(-1), 0);
    // Outside an event loop processEvents leaves deferred deletions waiting, so they are delivered
    // by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(Log.Messages.isEmpty());
}

} // namespace
