#include "app/framework/Vimbrel.Dialog.InputQuery.h"

#include "app/framework/Vimbrix.Edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs AAnswer on the query once it is shown modally; the answer ends it.
void AnswerInputQuery(std::function<void(TInputQueryDialog *)> AAnswer)
{
    QTimer::singleShot(0, [AAnswer] {
        auto *dialog = qobject_cast<TInputQueryDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        AAnswer(dialog);
    });
}

struct TAdminShown
{
    QString Shown;
    bool Ticked = false;
    bool Visible = false;
};

// Shows AValue, records what the edit and box show, ticks the box as told (or leaves it), and
// presses OK; AValue is what the query returned.
TAdminShown AskWithAdmin(QString &AValue, bool AShowAdmin, int ATick = -1)
{
    TAdminShown shown;
    AnswerInputQuery([&shown, ATick](TInputQueryDialog *ADialog) {
        shown.Shown = ADialog->EditValue->text();
        shown.Ticked = ADialog->CheckBoxAdmin->isChecked();
        shown.Visible = ADialog->CheckBoxAdmin->isVisible();
        if (ATick >= 0)
            ADialog->CheckBoxAdmin->setChecked(ATick == 1);
        ADialog->ButtonOK->click();
    });
    EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Insert"), AValue, 300, AShowAdmin),
              mrOk);
    return shown;
}

TEST(InputQueryDialog, AdminMarkerIsShownAsTheBoxAndPutBackOnOK)
{
    QString value = QStringLiteral("assoc (admin)");
    TAdminShown shown = AskWithAdmin(value, true);
    EXPECT_TRUE(shown.Visible);
    EXPECT_TRUE(shown.Ticked);
    EXPECT_EQ(shown.Shown, "assoc");
    EXPECT_EQ(value, "assoc (admin)");

    value = QStringLiteral("assoc (admin)");
    AskWithAdmin(value, true, 0);
    EXPECT_EQ(value, "assoc");

    value = QStringLiteral("dir");
    shown = AskWithAdmin(value, true, 1);
    EXPECT_FALSE(shown.Ticked);
    EXPECT_EQ(value, "dir (admin)");

    // Without the box the marker is plain text: shown, kept and never added.
    value = QStringLiteral("assoc (admin)");
    shown = AskWithAdmin(value, false);
    EXPECT_FALSE(shown.Visible);
    EXPECT_EQ(shown.Shown, "assoc (admin)");
    EXPECT_EQ(value, "assoc (admin)");
}

// Generated texts with and without the marker anywhere, blanks before it, either tick: the edit
// shows the text without the first marker and its blanks, and OK returns the shown text with
// " (admin)" exactly when the box ends ticked. A text made of t + " (admin)" comes back as it was.
TEST(InputQueryDialog, AdminMarkerRulesHoldForGeneratedTexts)
{
    QRandomGenerator random(72);
    const QStringList pieces = {"a", "cmd", " ", "  ", "(admin)", "(adm", "in)", "/c", "é"};
    for (int round = 0; round < 60; ++round) {
        QString text;
        const int count = random.bounded(6);
        for (int i = 0; i < count; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        const bool hasMarker = text.contains(QStringLiteral("(admin)"));
        QString expectedShown = text;
        if (hasMarker) {
            const qsizetype at = text.indexOf(QStringLiteral("(admin)"));
            qsizetype from = at;
            while (from > 0 && text.at(from - 1) == u' ')
                --from;
            expectedShown = text.left(from) + text.mid(at + 7);
        }
        const int tick = random.bounded(3) - 1; // leave, untick, tick
        QString value = text;
        const TAdminShown shown = AskWithAdmin(value, true, tick);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(shown.Ticked, hasMarker);
        EXPECT_EQ(shown.Shown, expectedShown);
        const bool endsTicked = tick < 0 ? hasMarker : tick == 1;
        EXPECT_EQ(value, expectedShown + (endsTicked ? QStringLiteral(" (admin)") : QString()));

        // t without marker or trailing blanks, plus the marker: unchanged on OK.
        QString plain = text;
        while (plain.contains(QStringLiteral("(admin)"))) // "(adm" + "(admin)" + "in)" leaves one
            plain.remove(QStringLiteral("(admin)"));
        while (plain.endsWith(u' '))
            plain.chop(1);
        QString marked = plain + QStringLiteral(" (admin)");
        const QString before = marked;
        AskWithAdmin(marked, true);
        EXPECT_EQ(marked, before);
    }
}

TEST(InputQueryDialog, CancelLeavesEitherValue)
{
    QString text = QStringLiteral("x (admin)");
    AnswerInputQuery([](TInputQueryDialog *ADialog) {
        ADialog->EditValue->setText(QStringLiteral("changed"));
        ADialog->ButtonCancel->click();
    });
    EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("c"), text, 186, true), mrCancel);
    EXPECT_EQ(text, "x (admin)");

    int number = 5;
    AnswerInputQuery([](TInputQueryDialog *ADialog) {
        ADialog->SpinEdit->setValue(7);
        ADialog->close(); // the title-bar button
    });
    EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("c"), number, 1, 9), mrCancel);
    EXPECT_EQ(number, 5);
}

TEST(InputQueryDialog, NumberFormShowsARangeOnlyWithTwoBoundsAndAppliesNonZeroOnes)
{
    struct TCase
    {
        int Min, Max, Typed;
        const char *Caption;
        int Result;
    } cases[] = {
        {0, 100, 250, "Width", 100},                                  // only the maximum applies
        {0, 100, 0, "Width", 0},                                      // and nothing below 0
        {1, 9, 12, "Width 1-9", 9},                                   // both bounds: shown and applied
        {1, 9, 0, "Width 1-9", 1},   {0, 0, 123456, "Width", 123456}, // no bounds
        {5, 0, 2, "Width", 5},                                        // only the minimum applies
    };
    for (const TCase &c : cases) {
        QString caption;
        bool digitsOnly = false;
        AnswerInputQuery([&caption, &digitsOnly, c](TInputQueryDialog *ADialog) {
            caption = ADialog->windowTitle();
            digitsOnly = ADialog->SpinEdit->isVisible() && !ADialog->EditValue->isVisible();
            ADialog->SpinEdit->setValue(c.Typed);
            ADialog->ButtonOK->click();
        });
        int value = 3;
        EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Width"), value, c.Min, c.Max),
                  mrOk);
        EXPECT_EQ(caption, c.Caption);
        EXPECT_TRUE(digitsOnly);
        EXPECT_EQ(value, c.Result) << c.Min << ".." << c.Max << " typed " << c.Typed;
    }
}

TEST(InputQueryDialog, TextFormIsSizeableAtTheGivenWidthAndMasksWhenAsked)
{
    int width = 0;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    AnswerInputQuery([&](TInputQueryDialog *ADialog) {
        width = ADialog->width();
        echo = ADialog->EditValue->echoMode();
        ADialog->EditValue->setText(QStringLiteral("secret"));
        ADialog->ButtonOK->click();
    });
    QString value;
    EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Password"), value, 186, false, true),
              mrOk);
    EXPECT_EQ(width, 186);
    EXPECT_EQ(echo, QLineEdit::Password);
    EXPECT_EQ(value, "secret");
}

} // namespace
