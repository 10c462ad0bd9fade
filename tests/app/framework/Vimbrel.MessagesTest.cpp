/*
 * Checks the message box functions in three situations: before any boxes are installed, with a
 * hook answering in their place, and with real QMessageBox windows. For the real ones, WithBox
 * queues a poll that waits for the modal box, records what it shows and then presses or closes it
 * while the call under test is blocked. Installing the boxes lasts beyond the suite that does it,
 * so the tests for the uninstalled state ask first whether it has happened. Patched texts,
 * handlers and the layout direction are shared by the whole process and are put back after use.
 */
#include "app/framework/Vimbrel.Messages.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "platform/ResourceStrings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A copy of what the box showed, taken while it was open, so that a test can check it after the
// box has closed.
struct TSeenBox
{
    // Stays false if no box came up, which tells an unseen box from one with empty texts.
    bool Seen = false;
    QString Title;
    QString Text;
    QStringList Buttons; // captions in layout order of adding
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QRect Geometry;
};

// While AShow runs its modal box, AAct gets the box once it is up (and may press or close it).
template <typename F> auto WithBox(TSeenBox &ASeen, const std::function<void(QMessageBox *)> &AAct, F AShow)
{
    // Held through a shared pointer so that the function can name itself when it schedules another
    // try.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [&ASeen, AAct, poll] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer may fire before the box is active or visible, so it tries again 5 ms later
        // until the box is up.
        if (!box || !box->isVisible()) {
            QTimer::singleShot(5, *poll);
            return;
        }
        // Everything is recorded before AAct runs, because AAct may close the box.
        ASeen.Seen = true;
        ASeen.Title = box->windowTitle();
        ASeen.Text = box->text();
        ASeen.Icon = box->icon();
        ASeen.Geometry = box->geometry();
        for (QAbstractButton *b : box->buttons())
            ASeen.Buttons << b->text();
        AAct(box);
    };
    // Has to be queued before AShow, which does not return until the box is closed.
    QTimer::singleShot(0, *poll);
    return AShow();
}

// Gives an action that clicks the button with exactly this caption, the "&" of its shortcut
// included.
std::function<void(QMessageBox *)> Press(const QString &ACaption)
{
    return [ACaption](QMessageBox *ABox) {
        for (QAbstractButton *b : ABox->buttons())
            if (b->text() == ACaption) {
                b->click();
                // Stops at once, since the click may have closed the box whose buttons are being
                // walked.
                return;
            }
        ADD_FAILURE() << "no button " << ACaption.toStdString();
        // Without a matching button the box would stay open and block the test, so it is closed
        // after the failure is recorded.
        ABox->close();
    };
}

void CloseBox(QMessageBox *ABox)
{
    ABox->close();
}

class MessageBoxes : public ::testing::Test
{
protected:
    // Runs once, before the first test of this suite.
    static void SetUpTestSuite() { InstallMessageBoxes(); }
    // The caption test patches button texts and leaves them to this call; the other tests expect
    // the English ones.
    void TearDown() override { LanguageDataModule->FreeHookedConstants(); }
};

TEST(MessageBoxButtonRules, FirstRuleThatApplies)
{
    using B = TMsgDlgBtn;
    struct Case
    {
        TMsgDlgButtons Set;
        std::vector<B> Shown;
    };
    // The rows show the precedence. OK wins over Yes and keeps only Cancel beside it. Next, Abort
    // or Ignore brings the full Abort, Retry, Ignore group, even when Yes is also asked for. Then
    // No brings Yes and No, and Retry brings Retry and Cancel. Cancel alone and the empty set both
    // end as OK, and Help is kept as an addition.
    const Case cases[] = {
        {{B::mbOK, B::mbYes}, {B::mbOK}},
        {{B::mbOK, B::mbYes, B::mbCancel}, {B::mbOK, B::mbCancel}},
        {{B::mbIgnore}, {B::mbAbort, B::mbRetry, B::mbIgnore}},
        {{B::mbAbort, B::mbYes}, {B::mbAbort, B::mbRetry, B::mbIgnore}},
        {{B::mbNo}, {B::mbYes, B::mbNo}},
        {{B::mbYes, B::mbNo, B::mbCancel}, {B::mbYes, B::mbNo, B::mbCancel}},
        {{B::mbRetry}, {B::mbRetry, B::mbCancel}},
        {{B::mbCancel}, {B::mbOK}},
        {{}, {B::mbOK}},
        {{B::mbYes, B::mbNo, B::mbHelp}, {B::mbYes, B::mbNo, B::mbHelp}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MessageBoxButtons(c.Set), c.Shown) << c.Set.ToBits();
}

TEST(MessageBoxesHeadless, AnswerWithTheFirstButtonWithoutAWindow)
{
    // Once the boxes are installed, the calls below would open real windows and wait for an
    // answer.
    if (MessageBoxesInstalled())
        GTEST_SKIP() << "boxes were installed by an earlier test of this process";
    EXPECT_EQ(AskSaveChanges(true), mrYes);
    EXPECT_TRUE(ConfirmYesNo(QStringLiteral("x")));
    ShowError(QStringLiteral("no window"));
    // The dialog form answers with the first button of the set it was given, so No and Cancel give
    // mrNo.
    EXPECT_EQ(CreateMessageDialogForm(QString(), QStringLiteral("x"), TMsgDlgType::mtWarning,
                                      {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel})
                  ->ShowModal(),
              mrNo);
}

TEST_F(MessageBoxes, ACloseRequestAnswersCancel)
{
    TSeenBox seen;
    // The box has no Cancel button, yet closing it must not count as a Yes.
    EXPECT_FALSE(WithBox(seen, CloseBox, [] { return ConfirmYesNo(QStringLiteral("Sure?")); }));
    EXPECT_TRUE(seen.Seen);
    EXPECT_EQ(seen.Buttons, QStringList({"&Yes", "&No"}));
    EXPECT_EQ(seen.Title, QStringLiteral("Confirmation"));
    EXPECT_EQ(seen.Icon, QMessageBox::Question);
    TSeenBox again;
    // Callers have to expect mrCancel even when they did not offer a Cancel button.
    EXPECT_EQ(WithBox(again, CloseBox, [] { return AskSaveChanges(false); }), mrCancel);
}

TEST_F(MessageBoxes, ButtonsAndResults)
{
    using B = TMsgDlgBtn;
    struct Case
    {
        TMsgDlgButtons Set;
        QStringList Captions;
        const char *Pressed;
        TModalResult Result;
    };
    // The sets pass through the same rules as above: asking for Abort alone shows three buttons,
    // so the test can press Retry, which was not in the set.
    const Case cases[] = {
        {{B::mbYes, B::mbNo, B::mbCancel}, {"&Yes", "&No", "Cancel"}, "&No", mrNo},
        {{B::mbOK, B::mbCancel}, {"OK", "Cancel"}, "Cancel", mrCancel},
        {{B::mbOK, B::mbYes}, {"OK"}, "OK", mrOk},
        {{B::mbAbort}, {"&Abort", "&Retry", "&Ignore"}, "&Retry", mrRetry},
        {{B::mbRetry}, {"&Retry", "Cancel"}, "&Retry", mrRetry},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Pressed);
        TSeenBox seen;
        const TModalResult result = WithBox(seen, Press(QString::fromUtf8(c.Pressed)), [&] {
            return ShowMessageBox(QStringLiteral("T"), QStringLiteral("x"), TMsgDlgType::mtWarning, c.Set, 0,
                                  -1, -1);
        });
        EXPECT_EQ(result, c.Result);
        // Sorted on both sides because the order of buttons in a box can follow the platform's
        // layout; only the captions are compared.
        QStringList sorted = seen.Buttons, expected = c.Captions;
        sorted.sort();
        expected.sort();
        EXPECT_EQ(sorted, expected);
        EXPECT_EQ(seen.Icon, QMessageBox::Warning);
    }
}

TEST_F(MessageBoxes, SaveChangesAndErrorTexts)
{
    TSeenBox ask;
    // The empty text makes the function use its standard question, checked below.
    EXPECT_EQ(WithBox(ask, Press(QStringLiteral("&Yes")), [] { return AskSaveChanges(false, QString()); }),
              mrYes);
    EXPECT_EQ(ask.Text, QStringLiteral("Save changes?"));
    EXPECT_EQ(ask.Buttons.size(), 2);

    TSeenBox error;
    WithBox(error, Press(QStringLiteral("OK")), [] {
        // ShowError must show percent sequences literally; only ShowErrorFormat, further down,
        // replaces them.
        ShowError(QStringLiteral("100% done %s %d"));
        return 0;
    });
    EXPECT_EQ(error.Text, QStringLiteral("100% done %s %d"));
    EXPECT_EQ(error.Title, QStringLiteral("Error"));
    EXPECT_EQ(error.Icon, QMessageBox::Critical);

    TSeenBox formatted;
    WithBox(formatted, Press(QStringLiteral("OK")), [] {
        ShowErrorFormat(QStringLiteral("File '%s' not found (%d)."), {QStringLiteral("a.txt"), 3});
        return 0;
    });
    EXPECT_EQ(formatted.Text, QStringLiteral("File 'a.txt' not found (3)."));
}

TEST(MessageBoxHook, AnswersInPlaceOfTheBoxUntilRemoved)
{
    QStringList seen;
    const TMessageBoxHook old = SetMessageBoxHook(
        [&](const QString &ATitle, const QString &AText, TMsgDlgType, TMsgDlgButtons AButtons) {
            seen << ATitle + QLatin1Char('|') + AText;
            // The answer depends on the offered buttons: AskSaveChanges(true) includes Cancel and
            // gets mrCancel, while ConfirmYesNo does not and gets mrNo, which it turns into false.
            return AButtons.Contains(TMsgDlgBtn::mbCancel) ? mrCancel : mrNo;
        });
    EXPECT_EQ(AskSaveChanges(true), mrCancel);
    EXPECT_FALSE(ConfirmYesNo(QStringLiteral("Sure?")));
    ShowError(QStringLiteral("50% off"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Confirmation|Save changes?"),
                                 QStringLiteral("Confirmation|Sure?"), QStringLiteral("Error|50% off")}));
    // The hook writes to a local list, so it must not stay set after this test.
    SetMessageBoxHook(old);
    // Without the hook and without windows the box answers with its first button again.
    if (!MessageBoxesInstalled()) {
        EXPECT_TRUE(ConfirmYesNo(QStringLiteral("Sure?")));
    }
}

TEST_F(MessageBoxes, CaptionsFollowTheLoadedTextsButFallbackTitlesStayEnglish)
{
    TLanguageDataModule &m = *LanguageDataModule;
    PatchResourceString(SMsgDlgYes, u"&Ja");
    PatchResourceString(SMsgDlgNo, u"&Nein");
    auto *confirmation = m.MultiStringHolderConstant->GetItemByName(QStringLiteral("Confirmation"));
    // The title comes from this string holder and not from a patched resource string, so the test
    // saves it and puts it back itself at the end.
    const QStringList saved = confirmation->Strings();
    confirmation->Strings() = QStringList{QStringLiteral("Bestätigung")};

    TSeenBox seen;
    EXPECT_TRUE(
        WithBox(seen, Press(QStringLiteral("&Ja")), [] { return ConfirmYesNo(QStringLiteral("?")); }));
    EXPECT_EQ(seen.Buttons, QStringList({"&Ja", "&Nein"}));
    EXPECT_EQ(seen.Title, QStringLiteral("Bestätigung"));

    // The same patch is checked from two sides: the default caption box keeps "Error", while the
    // dialog form shows "Fehler".
    PatchResourceString(SMsgDlgError, u"Fehler");
    TSeenBox fallback;
    WithBox(fallback, Press(QStringLiteral("OK")), [] {
        return ShowMessageBoxDefaultCaption(QStringLiteral("x"), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0);
    });
    EXPECT_EQ(fallback.Title, QStringLiteral("Error"));

    // The lower layers' dialog form shows the translated caption of its type.
    TSeenBox form;
    WithBox(form, Press(QStringLiteral("&Nein")), [] {
        auto dialog = CreateMessageDialogForm(QString(), QStringLiteral("x"), TMsgDlgType::mtError,
                                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
        EXPECT_EQ(dialog->ShowModal(), mrNo);
        return 0;
    });
    EXPECT_EQ(form.Title, QStringLiteral("Fehler"));
    confirmation->Strings() = saved;
}

TEST_F(MessageBoxes, RightToLeftApplicationsGetRightToLeftBoxes)
{
    QGuiApplication::setLayoutDirection(Qt::RightToLeft);
    // Starts at the opposite value, so the check fails if the box is never seen.
    Qt::LayoutDirection direction = Qt::LeftToRight;
    TSeenBox seen;
    WithBox(
        seen,
        [&](QMessageBox *ABox) {
            direction = ABox->layoutDirection();
            ABox->close();
        },
        [] {
            ShowInformation(QStringLiteral("x"));
            return 0;
        });
    // The direction applies to the whole application, so it is reset before the check.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(direction, Qt::RightToLeft);
}

TEST_F(MessageBoxes, CentredOnTheScreenOrTheMainWindow)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    TSeenBox alone;
    WithBox(alone, CloseBox, [] {
        ShowInformation(QStringLiteral("centred"));
        return 0;
    });
    ASSERT_TRUE(alone.Seen);
    // Allows for window frames and rounding: a box 400 pixels wide may be off by 400 / 4 + 8 = 108
    // pixels, horizontal and vertical distance added together.
    EXPECT_LE((alone.Geometry.center() - screen.center()).manhattanLength(), alone.Geometry.width() / 4 + 8);

    QMainWindow main;
    // Small and near the top left corner, so that a box centred on the screen instead would
    // normally lie outside the tolerance.
    main.setGeometry(screen.left() + 10, screen.top() + 10, 300, 200);
    main.show();
    TSeenBox anchored;
    WithBox(anchored, CloseBox, [] { return ConfirmYesNo(QStringLiteral("on the main window"), true); });
    EXPECT_LE((anchored.Geometry.center() - main.frameGeometry().center()).manhattanLength(),
              anchored.Geometry.width() / 4 + 8);
}

TEST_F(MessageBoxes, HelpDoesNotEndTheBox)
{
    int asked = 0;
    OnMessageBoxHelp = [&](int AContext) { asked = AContext; };
    TSeenBox seen;
    const TModalResult result = WithBox(
        seen,
        [](QMessageBox *ABox) {
            // Presses Help first and then checks that the box is still open before OK ends it.
            for (QAbstractButton *b : ABox->buttons())
                if (b->text() == QStringLiteral("&Help"))
                    b->click();
            EXPECT_TRUE(ABox->isVisible());
            Press(QStringLiteral("OK"))(ABox);
        },
        [] {
            return ShowMessageBox(QStringLiteral("T"), QStringLiteral("x"), TMsgDlgType::mtInformation,
                                  {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp}, 77, -1, -1);
        });
    // The handler refers to a local variable, so it is removed before the test ends.
    OnMessageBoxHelp = nullptr;
    EXPECT_EQ(result, mrOk);
    // The 77 passed to ShowMessageBox has to arrive unchanged as the help context.
    EXPECT_EQ(asked, 77);
}

} // namespace
