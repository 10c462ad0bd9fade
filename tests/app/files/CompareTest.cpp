#include "app/files/Quillmate.Dialog.Compare.Options.h"
#include "app/files/Quillmate.Form.Compare.h"
#include "app/files/Wrenpad.Compare.ScrollBar.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Flag = TWrenpadStringFlag;

// A row as the tests spell it: "~" a filler, "*text" a changed line, else the text.
QStringList Rows(TWrenpad *AEditor)
{
    QStringList rows;
    TWrenpadLines *lines = AEditor->Lines();
    for (int i = 0; i < lines->Count(); ++i) {
        const TWrenpadStringFlags flags = lines->GetFlags(i);
        if (flags.Contains(Flag::sfEmptyLine))
            rows << QStringLiteral("~");
        else if (flags.Contains(Flag::sfModify))
            rows << QLatin1Char('*') + lines->GetStrings(i);
        else
            rows << lines->GetStrings(i);
    }
    return rows;
}

QByteArray ReadAll(const QString &AName)
{
    QFile file(AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class CompareTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        AppParams.UseIni = true;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        OptionsContainer()->NoIni();
        FPreviousHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                FMessages << AText;
                return FAnswer;
            });
        FForm = TCompareForm::Execute(nullptr, QString());
        FForm->resize(1000, 700);
    }
    void TearDown() override
    {
        TCompareOptionsDialog::OnShowModal = nullptr;
        FreeCompareForm();
        SetMessageBoxHook(FPreviousHook);
        OptionsContainer()->NoIni();
    }

    QString File(const QString &AName, const QByteArray &AContent)
    {
        const QString name = FDir.filePath(AName);
        QFile file(name);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(AContent);
        return name;
    }
    void Open(const QByteArray &ALeft, const QByteArray &ARight)
    {
        FLeftName = File(QStringLiteral("left.txt"), ALeft);
        FRightName = File(QStringLiteral("right.txt"), ARight);
        FForm->OpenLeft(FLeftName);
        FForm->OpenRight(FRightName);
    }
    TWrenpad *Left() const { return FForm->EditorLeft; }
    TWrenpad *Right() const { return FForm->EditorRight; }
    // The caret moved as the user moves it: in the focused editor.
    void Caret(TWrenpad *AEditor, int ARow)
    {
        QApplication::setActiveWindow(FForm);
        AEditor->setFocus();
        QApplication::processEvents();
        AEditor->SetTextPosition({1, ARow});
        QApplication::processEvents();
    }

    QTemporaryDir FDir;
    TCompareForm *FForm = nullptr;
    TMessageBoxHook FPreviousHook;
    QStringList FMessages;
    TModalResult FAnswer = mrNo;
    QString FLeftName, FRightName;
};

TEST_F(CompareTest, AlignsBothSidesRowByRow)
{
    struct TCase
    {
        const char *Left, *Right;
        QStringList LeftRows, RightRows;
    };
    const TCase cases[] = {
        {"a\nb\nc", "a\nx\nc", {"a", "*b", "c"}, {"a", "*x", "c"}},
        {"a\nb", "a\nb\nc", {"a", "b", "~"}, {"a", "b", "c"}},
        {"X\na\nb\nc", "a\nb\nc\nY", {"X", "a", "b", "c", "~"}, {"~", "a", "b", "c", "Y"}},
        {"b\nc\nd", "x\ny", {"*b", "*c", "d"}, {"*x", "*y", "~"}},
        // Letter case and blanks are ignored by default.
        {"Foo  bar\nend", "foo bar\nend", {"Foo  bar", "end"}, {"foo bar", "end"}},
        {"same\ntext", "same\ntext", {"same", "text"}, {"same", "text"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Left);
        Open(c.Left, c.Right);
        EXPECT_EQ(Rows(Left()), c.LeftRows);
        EXPECT_EQ(Rows(Right()), c.RightRows);
    }
}

TEST_F(CompareTest, DifferentLinesNeverCompareEqual)
{
    // Two Cyrillic lines of equal length whose code units agree in their low bytes, and two lines
    // that differ only beyond what a 32-bit hash can tell apart are still different lines.
    OptionsContainer()->SetCompareIgnoreCase(false);
    OptionsContainer()->SetCompareIgnoreBlanks(false);
    const QString first = QString::fromUtf16(u"\u0400\u0401\u0402 \u0403");
    const QString second = QString::fromUtf16(u"\u0500\u0501\u0502 \u0503");
    Open(("x\n" + first + "\ny").toUtf8(), ("x\n" + second + "\ny").toUtf8());
    EXPECT_EQ(Rows(Left()), (QStringList{"x", QLatin1Char('*') + first, "y"}));
    EXPECT_EQ(Rows(Right()), (QStringList{"x", QLatin1Char('*') + second, "y"}));
}

TEST_F(CompareTest, OptionsDecideWhatIsEqualAndOkRunsThePassAgain)
{
    Open("Foo  bar\n", "foo bar\n");
    EXPECT_EQ(Rows(Left()), (QStringList{"Foo  bar", ""}));
    TCompareOptionsDialog::OnShowModal = [](TCompareOptionsDialog &ADialog) {
        EXPECT_TRUE(ADialog.CheckBoxIgnoreCase->isChecked());
        EXPECT_TRUE(ADialog.CheckBoxIgnoreBlanks->isChecked());
        ADialog.CheckBoxIgnoreCase->setChecked(false);
        ADialog.CheckBoxIgnoreBlanks->setChecked(false);
        return true;
    };
    FForm->ShowOptions();
    EXPECT_FALSE(OptionsContainer()->CompareIgnoreCase());
    EXPECT_EQ(Rows(Left()), (QStringList{"*Foo  bar", ""}));
    EXPECT_EQ(Rows(Right()), (QStringList{"*foo bar", ""}));
    // Only one of them ignored is not enough.
    TCompareOptionsDialog::OnShowModal = [](TCompareOptionsDialog &ADialog) {
        ADialog.CheckBoxIgnoreBlanks->setChecked(true);
        return true;
    };
    FForm->ShowOptions();
    EXPECT_EQ(Rows(Left()), (QStringList{"*Foo  bar", ""}));
    // Cancel changes nothing.
    TCompareOptionsDialog::OnShowModal = [](TCompareOptionsDialog &ADialog) {
        ADialog.CheckBoxIgnoreCase->setChecked(true);
        return false;
    };
    const int passes = FForm->ComparePassCount();
    FForm->ShowOptions();
    EXPECT_FALSE(OptionsContainer()->CompareIgnoreCase());
    EXPECT_EQ(FForm->ComparePassCount(), passes);
}

TEST_F(CompareTest, ChangedRowsAreRedOnLightRedOnBothSides)
{
    Open("a\nb\nc", "a\nx\nc");
    for (TWrenpad *editor : {Left(), Right()}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        const QImage image = editor->viewport()->grab().toImage();
        const int height = editor->LineHeight();
        const auto rowHas = [&](int ARow, const std::function<bool(QRgb)> &ATest) {
            for (int y = ARow * height; y < (ARow + 1) * height; ++y)
                for (int x = editor->LeftMarginWidth(); x < image.width(); ++x)
                    if (ATest(image.pixel(x, y)))
                        return true;
            return false;
        };
        const auto background = [](QRgb AColor) { return (AColor & 0xFFFFFF) == 0xFCE6E6; };
        const auto red = [](QRgb AColor) {
            return qRed(AColor) > 200 && qGreen(AColor) < 60 && qBlue(AColor) < 60;
        };
        EXPECT_TRUE(rowHas(1, background));
        EXPECT_TRUE(rowHas(1, red));
        EXPECT_FALSE(rowHas(0, background));
        EXPECT_FALSE(rowHas(2, red));
    }
}

TEST_F(CompareTest, CaretPanelsCountFileLinesAndSavesLeaveFillersOut)
{
    struct TCase
    {
        const char *Left, *Right;
        int Row;
        const char *LeftPanel, *RightPanel;
    };
    // With and without a final line break: saving the unchanged sides writes the files as they were.
    const TCase cases[] = {
        {"a\nb", "a\nb\nc", 2, "2: 1", "3: 1"},
        {"a\r\nb\r\n", "a\r\nb\r\nc\r\n", 2, "2: 1", "3: 1"},
        {"x\ny\nz\n", "y\n", 2, "3: 1", "1: 1"},
        // A filler above the right's first line: the panel shows line 1, never 0.
        {"x\ny\n", "y\n", 0, "1: 1", "1: 1"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Left);
        Open(c.Left, c.Right);
        Caret(Right(), c.Row);
        EXPECT_EQ(FForm->StatusPanelRightCaret->text(), QString::fromLatin1(c.RightPanel));
        EXPECT_EQ(FForm->StatusPanelLeftCaret->text(), QString::fromLatin1(c.LeftPanel));
        EXPECT_EQ(Left()->TextPosition().Line, c.Row);
        ASSERT_TRUE(FForm->SaveSide(Left(), FForm->ComboBoxLeftFilename));
        ASSERT_TRUE(FForm->SaveSide(Right(), FForm->ComboBoxRightFilename));
        EXPECT_EQ(ReadAll(FLeftName), QByteArray(c.Left));
        EXPECT_EQ(ReadAll(FRightName), QByteArray(c.Right));
    }
}

TEST_F(CompareTest, CopyAndSwapMoveLinesAndFillersWithUndo)
{
    // From the right onto a left filler: the row is no difference any more.
    Open("a\nb", "a\nb\nc");
    Caret(Right(), 2);
    FForm->CopyLines(Right(), Left());
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Rows(Right()), (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(FForm->HasNextDifference(Left(), Right()));
    Left()->DoUndo();
    FForm->RunCompare();
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "b", "~"}));

    // From a left filler onto the right: the right line becomes a filler that the pass deletes.
    Open("a\nb", "a\nb\nc");
    Caret(Left(), 2);
    FForm->CopyLines(Left(), Right());
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "b"}));
    EXPECT_EQ(Rows(Right()), (QStringList{"a", "b"}));
    Right()->DoUndo();
    FForm->RunCompare();
    EXPECT_EQ(Rows(Right()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "b", "~"}));

    // Swap exchanges both lines.
    Open("a\nb\nc", "a\nx\nc");
    Caret(Left(), 1);
    FForm->SwapLines(Left(), Right());
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "*x", "c"}));
    EXPECT_EQ(Rows(Right()), (QStringList{"a", "*b", "c"}));
    EXPECT_TRUE(Left()->Modified());
    EXPECT_TRUE(FForm->ActionLeftFileSave->isEnabled());
}

TEST_F(CompareTest, NavigationFindsDifferencesAndDisablesItselfAtTheEnds)
{
    Open("a\nb\nc\nd\ne", "a\nB2\nc\nD2\ne");
    Caret(Left(), 0);
    EXPECT_FALSE(FForm->ActionLeftPrevious->isEnabled());
    EXPECT_TRUE(FForm->ActionLeftNext->isEnabled());
    EXPECT_TRUE(FForm->NextDifference(true));
    EXPECT_EQ(Left()->TextPosition().Line, 1);
    EXPECT_EQ(Right()->TextPosition().Line, 1);
    EXPECT_TRUE(FForm->NextDifference(true));
    EXPECT_EQ(Left()->TextPosition().Line, 3);
    // On the last difference: nothing after it, the action disables itself.
    EXPECT_FALSE(FForm->NextDifference(true));
    EXPECT_FALSE(FForm->ActionLeftNext->isEnabled());
    EXPECT_EQ(Left()->TextPosition().Line, 3);
    EXPECT_TRUE(FForm->PreviousDifference(false));
    EXPECT_EQ(Right()->TextPosition().Line, 1);
    EXPECT_FALSE(FForm->PreviousDifference(false));

    // Next scrolls both editors so that the difference sits in the middle of the view.
    QByteArray left, right;
    for (int i = 0; i < 1000; ++i) {
        left += "line " + QByteArray::number(i) + '\n';
        right += (i == 600 ? QByteArray("other") : "line " + QByteArray::number(i)) + '\n';
    }
    Open(left, right);
    FForm->show();
    QApplication::processEvents();
    Caret(Left(), 0);
    ASSERT_TRUE(FForm->NextDifference(true));
    const int expected = 600 - Left()->VisibleLineCount() / 2;
    EXPECT_GT(Left()->VisibleLineCount(), 2);
    EXPECT_EQ(FForm->CompareScrollBar->TopLine(), expected);
    EXPECT_EQ(Left()->TopLine(), expected);
    EXPECT_EQ(Right()->TopLine(), expected);
}

TEST_F(CompareTest, OpeningASideComparesOnce)
{
    Open("a\nb\nc", "a\nx\nc");
    // The compare timer that the loads started is due while the pass pumps messages.
    FForm->TimerCompare->start(0);
    const int before = FForm->ComparePassCount();
    FForm->OpenRight(FRightName);
    EXPECT_EQ(FForm->ComparePassCount(), before + 1);
    QApplication::processEvents();
    EXPECT_EQ(FForm->ComparePassCount(), before + 1) << "the timer asked for a pass the open already ran";
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "*b", "c"}));
}

TEST_F(CompareTest, RequestsDuringAPassRunItOnceMoreAtItsEnd)
{
    // Texts with no common lines in a long stretch make the diff let the event loop run.
    QRandomGenerator random(53);
    QByteArray left, right;
    for (int i = 0; i < 6000; ++i) {
        left += QByteArray::number(random.bounded(40)) + '\n';
        right += QByteArray::number(random.bounded(40)) + '\n';
    }
    Open(left, right);
    int turns = 0;
    FForm->OnDiffProcessMessages = [&] {
        if (++turns != 1)
            return;
        // The compare timer, a copy and an option change, all while the pass runs.
        FForm->TimerCompare->start(0);
        Caret(Left(), 0);
        Caret(Right(), 0);
        FForm->CopyLines(Left(), Right());
        OptionsContainer()->SetCompareIgnoreBlanks(false);
        FForm->RunCompare();
        QApplication::processEvents();
    };
    const int before = FForm->ComparePassCount();
    FForm->RunCompare();
    FForm->OnDiffProcessMessages = nullptr;
    EXPECT_GE(turns, 1);
    EXPECT_GE(FForm->ComparePassCount(), before + 2);
    EXPECT_FALSE(FForm->CompareRunning());
    // The result stands for the texts as they are now: a fresh pass changes nothing.
    const QStringList leftRows = Rows(Left()), rightRows = Rows(Right());
    ASSERT_EQ(leftRows.size(), rightRows.size());
    EXPECT_EQ(Right()->Lines()->GetStrings(0), Left()->Lines()->GetStrings(0));
    FForm->RunCompare();
    EXPECT_EQ(Rows(Left()), leftRows);
    EXPECT_EQ(Rows(Right()), rightRows);
}

TEST_F(CompareTest, ChangedRowsAgreeWithTheMinimalDiffOfThePeer)
{
    // Generated pairs of 5,000 lines with 3 % random edits; the rows each side marks as changed or
    // only its own are the lines the peer's minimal script takes from it.
    OptionsContainer()->SetCompareIgnoreCase(false);
    OptionsContainer()->SetCompareIgnoreBlanks(false);
    for (quint32 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        QList<QByteArray> first;
        for (int i = 0; i < 5000; ++i)
            first << "item " + QByteArray::number(random.bounded(400)) + (i % 7 == 0 ? "" : " text");
        QList<QByteArray> second = first;
        for (int e = 0; e < 150; ++e) {
            const int at = int(random.bounded(second.size()));
            const QByteArray fresh = "new " + QByteArray::number(random.bounded(1000000));
            switch (random.bounded(3)) {
            case 0:
                second.removeAt(at);
                break;
            case 1:
                second.insert(at, fresh);
                break;
            default:
                second[at] = fresh;
            }
        }
        const QByteArray left = first.join('\n') + '\n', right = second.join('\n') + '\n';
        Open(left, right);
        QByteArray script;
        ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("diff"),
                                         {QStringLiteral("--minimal"), FLeftName, FRightName}, QByteArray(),
                                         "diffutils", script, 1));
        int removed = 0, added = 0;
        for (const QByteArray &line : script.split('\n')) {
            removed += line.startsWith("< ") ? 1 : 0;
            added += line.startsWith("> ") ? 1 : 0;
        }
        int ownLeft = 0, ownRight = 0;
        const int rows = Left()->Lines()->Count();
        ASSERT_EQ(Right()->Lines()->Count(), rows);
        for (int i = 0; i < rows; ++i) {
            const TWrenpadStringFlags l = Left()->Lines()->GetFlags(i), r = Right()->Lines()->GetFlags(i);
            ownLeft += !l.Contains(Flag::sfEmptyLine) &&
                       (l.Contains(Flag::sfModify) || r.Contains(Flag::sfEmptyLine));
            ownRight += !r.Contains(Flag::sfEmptyLine) &&
                        (r.Contains(Flag::sfModify) || l.Contains(Flag::sfEmptyLine));
            // A changed row is changed on both sides, and no row is a filler on both.
            EXPECT_EQ(l.Contains(Flag::sfModify), r.Contains(Flag::sfModify));
            EXPECT_FALSE(l.Contains(Flag::sfEmptyLine) && r.Contains(Flag::sfEmptyLine));
        }
        EXPECT_EQ(ownLeft, removed);
        EXPECT_EQ(ownRight, added);
        ASSERT_TRUE(FForm->SaveSide(Left(), FForm->ComboBoxLeftFilename));
        ASSERT_TRUE(FForm->SaveSide(Right(), FForm->ComboBoxRightFilename));
        EXPECT_EQ(ReadAll(FLeftName), left);
        EXPECT_EQ(ReadAll(FRightName), right);
    }
}

TEST_F(CompareTest, ASideOpenedAgainWhileItIsReadTakesTheLaterFile)
{
    Open("a\nb\nc", "a\nx\nc");
    const QString later = File(QStringLiteral("later.txt"), "a\nb\nc\nd");
    bool opened = false;
    // The window answers timers and other programs while a side is read: the main window may hand
    // it another file for the same side then.
    FForm->OnDiffProcessMessages = [&] {
        if (opened || !FForm->ReadRunning())
            return;
        opened = true;
        FForm->OpenLeft(later);
    };
    FForm->OpenLeft(File(QStringLiteral("earlier.txt"), "q\nb\nc"));
    FForm->OnDiffProcessMessages = nullptr;
    ASSERT_TRUE(opened);
    EXPECT_EQ(Left()->FullFilename(), QFileInfo(later).absoluteFilePath());
    EXPECT_EQ(FForm->ComboBoxLeftFilename->currentText(), QFileInfo(later).absoluteFilePath());
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "*b", "c", "d"}));
    EXPECT_EQ(Rows(Right()), (QStringList{"a", "*x", "c", "~"}));
    EXPECT_FALSE(FForm->CompareRunning());
}

TEST_F(CompareTest, AReloadWhileAPassRunsComparesTheReloadedText)
{
    // Texts with no common lines in a long stretch make the diff let the event loop run.
    QRandomGenerator random(71);
    QByteArray left, right;
    for (int i = 0; i < 6000; ++i) {
        left += QByteArray::number(random.bounded(40)) + '\n';
        right += QByteArray::number(random.bounded(40)) + '\n';
    }
    Open(left, right);
    // The left file becomes the right one on disk; the reload comes while a pass runs.
    File(QStringLiteral("left.txt"), right);
    bool reloaded = false;
    FForm->OnDiffProcessMessages = [&] {
        if (reloaded || !FForm->CompareRunning())
            return;
        reloaded = true;
        FForm->ReloadSide(true);
    };
    FForm->RunCompare();
    FForm->OnDiffProcessMessages = nullptr;
    ASSERT_TRUE(reloaded);
    EXPECT_FALSE(FForm->CompareRunning());
    EXPECT_EQ(Left()->Lines()->Count(), Right()->Lines()->Count());
    EXPECT_EQ(Rows(Left()), Rows(Right()));
    Caret(Left(), 0);
    EXPECT_FALSE(FForm->HasNextDifference(Left(), Right()));
}

TEST_F(CompareTest, BadInputGivesAResultOrNothing)
{
    // A missing file is not loaded and reported by no box; Copy stays off.
    FForm->OpenLeft(FDir.filePath(QStringLiteral("missing.txt")));
    EXPECT_TRUE(FMessages.isEmpty());
    EXPECT_FALSE(FForm->ActionLeftCopy->isEnabled());

    // A file against itself, a binary file against itself: no difference.
    const QString text = File(QStringLiteral("same.txt"), "one\ntwo\nthree\n");
    FForm->OpenLeft(text);
    FForm->OpenRight(text);
    EXPECT_EQ(Rows(Left()), Rows(Right()));
    EXPECT_FALSE(FForm->HasNextDifference(Left(), Right()));
    EXPECT_TRUE(FForm->ActionLeftCopy->isEnabled());
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes += char(i * 7 % 256);
    const QString binary = File(QStringLiteral("data.bin"), bytes);
    FForm->OpenLeft(binary);
    FForm->OpenRight(binary);
    EXPECT_FALSE(FForm->HasNextDifference(Left(), Right()));
    EXPECT_EQ(Left()->Lines()->Count(), Right()->Lines()->Count());

    // A large text against an empty one: every row a filler on the empty side.
    QByteArray large;
    for (int i = 0; i < 100000; ++i)
        large += "a line of the large file " + QByteArray::number(i) + '\n';
    Open(large, "");
    const int rows = Left()->Lines()->Count();
    ASSERT_EQ(Right()->Lines()->Count(), rows);
    int fillers = 0;
    for (int i = 0; i < rows; ++i)
        fillers += Right()->Lines()->GetFlags(i).Contains(Flag::sfEmptyLine) ? 1 : 0;
    EXPECT_GE(fillers, 100000);
    ASSERT_TRUE(FForm->SaveSide(Right(), FForm->ComboBoxRightFilename));
    EXPECT_EQ(ReadAll(FRightName), QByteArray());
    EXPECT_TRUE(FMessages.isEmpty()) << FMessages.join(QLatin1Char('\n')).toStdString();

    // A file type whose highlighter has no definition: the sides load plain and are compared.
    OptionsContainer()->SetDefaultHighlighter(QStringLiteral("No such highlighter"));
    FForm->OpenLeft(File(QStringLiteral("left.unknown-type"), "a\nb\nc"));
    FForm->OpenRight(File(QStringLiteral("right.unknown-type"), "a\nx\nc"));
    OptionsContainer()->NoIni();
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "*b", "c"}));
}

TEST_F(CompareTest, ExecuteFillsTheBoxesAndPicksTheSide)
{
    const QString one = File(QStringLiteral("one.txt"), "1\n");
    const QString two = File(QStringLiteral("two.txt"), "2\n");
    TCompareForm::Execute(std::make_unique<QStringList>(QStringList{one, two}), QString());
    TCompareForm::Execute(std::make_unique<QStringList>(QStringList{two, one}), QString());
    EXPECT_EQ(FForm->ComboBoxLeftFilename->count(), 2);
    EXPECT_EQ(FForm->ComboBoxRightFilename->count(), 2);
    // The first file goes left, the second right while only the left box has text.
    EXPECT_EQ(TCompareForm::Execute(nullptr, one), FForm);
    EXPECT_EQ(Left()->FullFilename(), QFileInfo(one).absoluteFilePath());
    TCompareForm::Execute(nullptr, two);
    EXPECT_EQ(Right()->FullFilename(), QFileInfo(two).absoluteFilePath());
    EXPECT_EQ(Rows(Left()), (QStringList{"*1", ""}));
    // Both boxes have text: the left side again.
    TCompareForm::Execute(nullptr, two);
    EXPECT_EQ(Left()->FullFilename(), QFileInfo(two).absoluteFilePath());
}

TEST_F(CompareTest, ReloadOfAModifiedSideAsksFirst)
{
    Open("a\nb", "a\nc");
    Caret(Left(), 0);
    Left()->ReplaceLine(1, QStringLiteral("edited"));
    FAnswer = mrCancel;
    FForm->ReloadSide(true);
    EXPECT_EQ(FMessages.size(), 1);
    EXPECT_EQ(Left()->Lines()->GetStrings(0), QStringLiteral("edited"));
    EXPECT_TRUE(Left()->Modified());
    FAnswer = mrNo;
    FForm->ReloadSide(true);
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "*b"}));
    EXPECT_EQ(ReadAll(FLeftName), QByteArray("a\nb"));
}

// Opening a side reloads the other from the file its box names; that file is read while the opened
// one is, unless the other side has unsaved changes: the answer to them may save them first.
TEST_F(CompareTest, OpeningASideReloadsTheOtherAsTheAnswerToItsChangesLeftIt)
{
    Open("a\nb", "a\nc");
    Caret(Left(), 0);
    Left()->ReplaceLine(1, QStringLiteral("edited"));
    FAnswer = mrYes;
    FForm->OpenRight(File(QStringLiteral("other.txt"), "edited\nb"));
    EXPECT_EQ(FMessages.size(), 1);
    EXPECT_FALSE(Left()->Modified());
    // A text read before the save would be the file's former one, changed against the right side.
    EXPECT_EQ(Rows(Left()).value(0), QStringLiteral("edited"));
    EXPECT_EQ(Rows(Right()).value(0), QStringLiteral("edited"));
    EXPECT_FALSE(FForm->ReadRunning());
}

TEST_F(CompareTest, AnOtherSideThatCannotBeReadIsReportedOnceAndTheOpenedSideCompares)
{
    Open("a\nb", "a\nc");
    {
        const QSignalBlocker blocker(FForm->ComboBoxLeftFilename);
        FForm->ComboBoxLeftFilename->setEditText(FDir.filePath(QStringLiteral("missing.txt")));
    }
    FForm->OpenRight(File(QStringLiteral("other.txt"), "a\nd"));
    EXPECT_EQ(FMessages.size(), 1);
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "*b"}));
    EXPECT_EQ(Rows(Right()), (QStringList{"a", "*d"}));
    EXPECT_FALSE(FForm->ReadRunning());
    EXPECT_FALSE(FForm->CompareRunning());
}

// The line numbers of both editors and of their line editors skip the fillers, so that every line
// shows its number in its file: after the first pass, after edits that move the fillers and the
// pass they bring, and after a reload.
TEST_F(CompareTest, LineNumbersSkipTheFillersAfterEditsAndAnotherPass)
{
    const auto expectNumbers = [this](const char *AStep) {
        for (const auto &[editor, line] :
             {std::pair{Left(), FForm->EditorLeftLine}, std::pair{Right(), FForm->EditorRightLine}}) {
            TWrenpadLines *lines = editor->Lines();
            ASSERT_EQ(line->Lines(), lines) << AStep;
            int fileLine = 0, fillers = 0;
            for (int row = 1; row <= lines->Count(); ++row) {
                const bool filler = lines->GetFlags(row - 1).Contains(Flag::sfEmptyLine);
                fileLine += !filler;
                fillers += filler;
                for (TWrenpad *shown : {editor, line}) {
                    ASSERT_EQ(shown->GetCompareLineNumberOffsetCache(row), fillers)
                        << AStep << ", row " << row;
                    if (!filler)
                        EXPECT_EQ(row - shown->GetCompareLineNumberOffsetCache(row), fileLine)
                            << AStep << ", row " << row;
                }
            }
            // Past the last line and before the first, nothing.
            EXPECT_EQ(editor->GetCompareLineNumberOffsetCache(lines->Count() + 1), 0) << AStep;
            EXPECT_EQ(editor->GetCompareLineNumberOffsetCache(0), 0) << AStep;
        }
    };
    Open("a\nb\nc\nd\ne\nf", "x\na\nc\ny\nz\ne\nf\ng");
    ASSERT_EQ(Rows(Left()), (QStringList{"~", "a", "b", "c", "*d", "~", "e", "f", "~"}));
    expectNumbers("open");
    // A line gone on the left and one come on the right: the fillers move to other rows.
    Left()->DeleteLines(3, 1);
    Right()->InsertLine(1, QStringLiteral("w"));
    FForm->RunCompare();
    ASSERT_EQ(Rows(Left()), (QStringList{"~", "~", "a", "c", "*d", "~", "e", "f", "~"}));
    ASSERT_EQ(Rows(Right()), (QStringList{"w", "x", "a", "c", "*y", "z", "e", "f", "g"}));
    expectNumbers("edits");
    // The right side from its file again, its edit given up.
    FAnswer = mrNo;
    FForm->ReloadSide(false);
    ASSERT_EQ(Rows(Left()), (QStringList{"~", "a", "c", "*d", "~", "e", "f", "~"}));
    expectNumbers("reload");
}

TEST_F(CompareTest, EditsRecompareAfterTheTimer)
{
    Open("a\nb", "a\nb");
    EXPECT_FALSE(FForm->HasNextDifference(Left(), Right()));
    Caret(Left(), 1);
    Left()->ReplaceLine(2, QStringLiteral("x"));
    EXPECT_TRUE(FForm->TimerCompare->isActive());
    EXPECT_TRUE(FForm->TimerCompare->isSingleShot());
    QElapsedTimer clock;
    clock.start();
    while (FForm->TimerCompare->isActive() && clock.elapsed() < 5000)
        testsupport::TurnEventLoop(20);
    EXPECT_EQ(Rows(Left()), (QStringList{"a", "*x"}));
}

} // namespace
