/*
 * Drives the text insert form through the column's InsertText and checks what reaches the
 * document, the settings file and the form itself. RunForm installs a static hook, calls
 * InsertText with an empty text and lets the test's lambda fill in and close the form from inside
 * the hook. Control then returns to the test, which looks at the document or at the stored values.
 * The hook and the settings switch are shared state, so each test sets what it needs, and the hook
 * is cleared at the end.
 */
#include "tests/app/documents/DocumentFixture.h"

#include "app/documents/Quillmate.Form.Text.Insert.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/control/Wrenpad.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>

using namespace documents;

namespace {

// Sends press and release straight to the widget. sendEvent returns only after the event is
// handled, so the events can live on the stack and the effect is there on return.
void SendKey(QWidget *AWidget, int AKey, const QString &AText = QString())
{
    QKeyEvent press(QEvent::KeyPress, AKey, Qt::NoModifier, AText);
    QCoreApplication::sendEvent(AWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, AKey, Qt::NoModifier, AText);
    QCoreApplication::sendEvent(AWidget, &release);
}

// Works for the letters A to Z only, because the key code is counted from Key_A: "c" becomes "C",
// two places on, which is Key_C. The text keeps the case it was given.
void TypeKeys(QWidget *AWidget, const QString &AText)
{
    for (QChar c : AText)
        SendKey(AWidget, Qt::Key_A + (c.toUpper().unicode() - u'A'), QString(c));
}

// Fixture for tests that answer the form from a lambda and count how often it was shown.
class TextInsert : public TDocumentFixture
{
protected:
    void TearDown() override
    {
        // The stored lambda points to this fixture, so it must go before the fixture does. Forms
        // still waiting to be deleted are freed before the base takes down its part.
        TTextInsertForm::OnShown = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TDocumentFixture::TearDown();
    }

    // The form of the active document, answered by AAnswer once it is shown.
    void RunForm(const std::function<void(TTextInsertForm &)> &AAnswer)
    {
        // Counted anew for each run, so a test that runs the form twice expects 1 both times.
        Shown = 0;
        TTextInsertForm::OnShown = [this, AAnswer](TTextInsertForm &AForm) {
            ++Shown;
            AAnswer(AForm);
        };
        Editor->InsertText(QString());
        // The form frees itself once it is closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void UseSettingsFile() { AppParams.UseIni = true; }

    int Shown = 0;
};

TEST_F(TextInsert, MultiLineTextGoesInAtTheCaretAsOneUndoStep)
{
    TsTabSheet *tab = OpenText(Write(QStringLiteral("doc.txt"), "ab\ncd\n"));
    TWrenpad *document = tab->FEditor;
    document->SetTextPosition(TWrenpadTextPosition{2, 0});
    RunForm([](TTextInsertForm &AForm) {
        AForm.Wrenpad->SetText(QStringLiteral("x\ny\nz"));
        AForm.ButtonOK->click();
    });
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(document->Text(), QStringLiteral("ax\ny\nzb\ncd\n"));
    // A single undo has to take back all three inserted lines.
    document->CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
    EXPECT_EQ(document->Text(), QStringLiteral("ab\ncd\n"));

    // A text handed over goes in without the form.
    Editor->InsertText(QStringLiteral("++"));
    EXPECT_EQ(Shown, 1);
    EXPECT_TRUE(document->Text().contains(QStringLiteral("++")));
}

TEST_F(TextInsert, CancelInsertsNothingButStoresTheForm)
{
    UseSettingsFile();
    TsTabSheet *tab = OpenText(Write(QStringLiteral("doc.txt"), "keep"));
    RunForm([](TTextInsertForm &AForm) {
        AForm.Wrenpad->SetText(QStringLiteral("dropped"));
        AForm.resize(700, 420);
        AForm.SpinEditMaxLength->setValue(7);
        AForm.CheckBoxAutoLineBreak->setChecked(true);
        AForm.Wrenpad->RightMargin().SetPosition(60);
        AForm.ButtonCancel->click();
    });
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("keep"));
    {
        // The block frees this reader before the second form opens the same file. The default 0
        // differs from each expected number, so a missing key fails the check.
        TIniFile ini(GetSettingsFileName(2));
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("TextInsertSize"), QStringLiteral("Width"), 0), 700);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("TextInsertSize"), QStringLiteral("Height"), 0), 420);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("TextInsert"), QStringLiteral("MaxLength"), 0), 7);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("TextInsert"), QStringLiteral("Position"), 0), 60);
        EXPECT_TRUE(ini.ReadBoolean(QStringLiteral("TextInsert"), QStringLiteral("AutoLineBreak"), false));
    }

    // The next form comes back as it was left, its options in force; Esc closes it too.
    RunForm([](TTextInsertForm &AForm) {
        EXPECT_EQ(AForm.size(), QSize(700, 420));
        EXPECT_EQ(AForm.SpinEditMaxLength->value(), 7);
        EXPECT_EQ(AForm.Wrenpad->MaxLength(), 7);
        EXPECT_EQ(AForm.Wrenpad->RightMargin().Position(), 60);
        EXPECT_TRUE(
            AForm.Wrenpad->RightMargin().Options().Contains(TWrenpadRightMarginOption::rmoAutoLineBreak));
        SendKey(&AForm, Qt::Key_Escape);
    });
    EXPECT_EQ(Shown, 1);
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("keep"));
}

// With a limit of 10, a text of 10 is not yet longer than the limit, so the eleventh letter goes
// in and the twelfth is refused. Of 17 letters 11 remain, and two backspaces leave 9.
TEST_F(TextInsert, MaximumLengthStopsTypingButNotBackspace)
{
    OpenText(Write(QStringLiteral("doc.txt"), ""));
    qsizetype typed = -1;
    qsizetype afterBackspace = -1;
    RunForm([&](TTextInsertForm &AForm) {
        AForm.SpinEditMaxLength->setValue(10);
        AForm.activateWindow();
        AForm.Wrenpad->setFocus();
        TypeKeys(AForm.Wrenpad, QStringLiteral("abcdefghijklmnopq"));
        typed = AForm.Wrenpad->Text().size();
        SendKey(AForm.Wrenpad, Qt::Key_Backspace);
        SendKey(AForm.Wrenpad, Qt::Key_Backspace);
        afterBackspace = AForm.Wrenpad->Text().size();
        AForm.ButtonCancel->click();
    });
    // Refused once the text is longer than the limit.
    EXPECT_EQ(typed, 11);
    EXPECT_EQ(afterBackspace, 9);
}

TEST_F(TextInsert, WithoutTheSettingsFileTheFormIsCentredWithItsDesignedSize)
{
    QWidget main;
    main.setGeometry(100, 100, 900, 700);
    main.show();
    SetMainForm(&main);
    // A stored placement is not read without the settings file.
    {
        // The switch is on only while the values are written. The width 300 and the length 5 are
        // then on disk, so a form that read them would fail the checks below.
        AppParams.UseIni = true;
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteInteger(QStringLiteral("TextInsertSize"), QStringLiteral("Width"), 300);
        ini.WriteInteger(QStringLiteral("TextInsert"), QStringLiteral("MaxLength"), 5);
        ini.UpdateFile();
        AppParams.UseIni = false;
    }
    OpenText(Write(QStringLiteral("doc.txt"), ""));
    RunForm([&](TTextInsertForm &AForm) {
        EXPECT_EQ(AForm.size(), QSize(TTextInsertForm::DesignedWidth, TTextInsertForm::DesignedHeight));
        EXPECT_EQ(AForm.SpinEditMaxLength->value(), 0);
        EXPECT_EQ(AForm.Wrenpad->MaxLength(), 0);
        // Centred on the frame, title bar included, with whole-number division: a main form at
        // left 100 and 900 wide puts a form 500 wide at 300.
        const QRect m = main.frameGeometry();
        EXPECT_EQ(AForm.pos(), QPoint(m.left() + (m.width() - AForm.width()) / 2,
                                      m.top() + (m.height() - AForm.height()) / 2));
        AForm.ButtonOK->click();
    });
    // The main form is a local of this test, so the global pointer to it is cleared before it is
    // destroyed.
    SetMainForm(nullptr);
    EXPECT_EQ(Shown, 1);
}

TEST_F(TextInsert, TheFormHighlightsLikeItsDocument)
{
    const struct
    {
        const char *File;
        const char *Content;
    } cases[] = {{"data.json", "{\"a\": 1}"}, {"query.sql", "select 1"}};
    for (const auto &c : cases) {
        TsTabSheet *tab = OpenText(Write(QString::fromLatin1(c.File), c.Content));
        Editor->SetActivePage(tab);
        // Taken from the document itself, so the test depends on no highlighter name.
        const QString expected = tab->FEditor->HighlighterDefinition().Name();
        ASSERT_FALSE(expected.isEmpty());
        QString shown;
        RunForm([&](TTextInsertForm &AForm) {
            shown = AForm.Wrenpad->HighlighterDefinition().Name();
            AForm.ButtonCancel->click();
        });
        EXPECT_EQ(shown, expected) << c.File;
    }
}

} // namespace
