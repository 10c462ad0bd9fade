// PDF form fields in the view, read back by poppler and by qpdf: the editors over the fields, what a
// click on a button does, the form clipboard calls, the editors following the zoom, nothing typed
// with editing off; and a protected PDF saved without its protection.

#include "app/documents/Vosspane.h"
#include "tests/app/documents/DocumentFixture.h"
#include "tests/app/documents/PdfFixtures.h"

#include <poppler/qt6/poppler-form.h>
#include <poppler/qt6/poppler-qt6.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace documents;

namespace {

// Runs a program, waits up to 60 seconds for it to end and returns its standard output. A program
// that does not start gives an empty result, so callers that depend on the files it writes check
// the exit code as well.
QByteArray PdfFormRun(const QString &AProgram, const QStringList &AArguments, int *AExitCode = nullptr)
{
    QProcess process;
    process.start(AProgram, AArguments);
    process.waitForFinished(60000);
    if (AExitCode)
        *AExitCode = process.exitCode();
    return process.readAllStandardOutput();
}

// A file that cannot be opened reads as empty, just like an empty file.
QByteArray PdfFormBytes(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The form's values as qpdf reads them: full field name to value ("u:" text, or "/Name" for buttons
// and states). A radio group's value is its chosen button's name.
std::map<QString, QString> PdfFormValues(const QString &AFilename, const QByteArray &APassword = QByteArray())
{
    QStringList arguments{QStringLiteral("--json"), QStringLiteral("--json-key=acroform")};
    if (!APassword.isEmpty())
        arguments << QStringLiteral("--password=") + QString::fromUtf8(APassword);
    arguments << AFilename;
    // Output that is not JSON, or a missing key, turns into an empty object at some step of this
    // chain, so a failed run ends as an empty map and not as an error.
    const QJsonObject form = QJsonDocument::fromJson(PdfFormRun(QStringLiteral("qpdf"), arguments))
                                 .object()
                                 .value(QStringLiteral("acroform"))
                                 .toObject();
    // Keyed by full name: entries sharing a name overwrite one another, and the last one read
    // stays.
    std::map<QString, QString> values;
    for (const QJsonValue &field : form.value(QStringLiteral("fields")).toArray())
        values[field.toObject().value(QStringLiteral("fullname")).toString()] =
            field.toObject().value(QStringLiteral("value")).toString();
    return values;
}

// Shows a view and writes the form into a temporary directory, but leaves loading to the tests,
// because they choose the editing setting and the password answer first.
class PdfForm : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        View = std::make_unique<TVosspane>();
        // At 96 pixels per inch a point is 96 / 72 pixels, so the expected editor sizes in the
        // zoom test depend on this value.
        View->SetPixelsPerInch(96);
        View->resize(900, 1100);
        View->show();
        // Qt gives keyboard focus only to widgets of the active window, and the tests check the
        // focus of the field editors.
        QApplication::setActiveWindow(View.get());
        QApplication::processEvents();
        Form = Dir.filePath(QStringLiteral("form.pdf"));
        WritePdfFormFixture(Form);
    }

    // The client point at the middle of a fixture rectangle (points from the page's top-left corner).
    QPoint At(const QRectF &APoints)
    {
        // The page rectangle read next depends on the layout, so that is brought up to date first.
        // The point is worked out afresh on each call and so stays right after zooming or
        // scrolling.
        View->UpdateLayout();
        return View->PageToDevice(0, View->PageInfo(0).Rect, APoints.center()).toPoint();
    }
    void Click(const QRectF &APoints)
    {
        QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::NoModifier, At(APoints));
        QApplication::processEvents();
    }
    // Null when no editor is open and also when the open editor is of another kind, such as the
    // combo box of a drop-down list.
    QLineEdit *Line() const { return qobject_cast<QLineEdit *>(View->FormFieldEditor()); }

    // Declared before the view and so destroyed after it: the directory outlives the view that
    // loaded files from it.
    QTemporaryDir Dir;
    QString Form;
    std::unique_ptr<TVosspane> View;
};

} // namespace

// Fills in the fields by mouse and keyboard, saves, and checks the result twice: through qpdf on
// the saved file and through poppler after loading that file again. The steps build on one
// another, so their order matters.
TEST_F(PdfForm, FieldsFilledInTheViewAreSaved)
{
    View->SetAllowFormFieldEdit(true);
    View->LoadFromFile(Form);
    // A text field opens an editor over its rectangle; what is typed goes into the field.
    Click(TPdfFormFixture::Name());
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(Line()->geometry(), View->FormFieldRect(0, View->FormFieldAt(At(TPdfFormFixture::Name()))));
    EXPECT_TRUE(View->FormFieldFocused());
    QTest::keyClicks(Line(), QStringLiteral("Ada Lovelace"));
    // A check box toggles, a radio button turns its group's other button off.
    Click(TPdfFormFixture::Agree());
    // The check box takes no editor, and the click on it must also have closed the one over the
    // name field.
    EXPECT_EQ(View->FormFieldEditor(), nullptr);
    EXPECT_FALSE(View->FormFieldFocused());
    // Red is chosen first so that Blue has something to turn off; the saved group value must then
    // be /Blue.
    Click(TPdfFormFixture::Red());
    Click(TPdfFormFixture::Blue());
    // A drop-down list offers the field's choices.
    Click(TPdfFormFixture::Size());
    auto *list = qobject_cast<QComboBox *>(View->FormFieldEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentText(), QStringLiteral("Small"));
    list->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the test emits it itself.
    Q_EMIT list->activated(2);
    // A read-only field takes no editor.
    Click(TPdfFormFixture::Fixed());
    EXPECT_EQ(View->FormFieldEditor(), nullptr);

    const QString saved = Dir.filePath(QStringLiteral("filled.pdf"));
    View->SaveToFile(saved, 3, -1);
    std::map<QString, QString> values = PdfFormValues(saved);
    EXPECT_EQ(values[QStringLiteral("name")], QStringLiteral("u:Ada Lovelace"));
    EXPECT_EQ(values[QStringLiteral("agree")], QStringLiteral("/Yes"));
    EXPECT_EQ(values[QStringLiteral("colour")], QStringLiteral("/Blue"));
    EXPECT_EQ(values[QStringLiteral("size")], QStringLiteral("u:Large"));
    EXPECT_EQ(values[QStringLiteral("fixed")], QStringLiteral("u:Locked"));
    // The view shows the saved file with the same values.
    View->LoadFromFile(saved);
    std::map<QString, bool> states;
    // Red and Blue share the full name "colour"; the id added to the key keeps them as two
    // entries. The cast is valid because the type is checked first.
    for (const auto &field : View->PageFormFields(0))
        if (field->type() == Poppler::FormField::FormButton)
            states[field->fullyQualifiedName() + QString::number(field->id())] =
                static_cast<Poppler::FormFieldButton *>(field.get())->state();
    int on = 0;
    // A bool adds 0 or 1: the check box gives 1, Red 0 and Blue 1, which makes 2.
    for (const auto &[name, state] : states)
        on += state;
    EXPECT_EQ(on, 2); // the check box and the blue button
    // The original stays as it was.
    EXPECT_EQ(PdfFormValues(Form)[QStringLiteral("name")], QStringLiteral("u:"));

    // A second click on a check box turns it off again.
    Click(TPdfFormFixture::Agree());
    // The view now holds the filled file, where the box is on, so this one click takes it from
    // /Yes to /Off.
    View->SaveToFile(Dir.filePath(QStringLiteral("again.pdf")), 3, -1);
    EXPECT_EQ(PdfFormValues(Dir.filePath(QStringLiteral("again.pdf")))[QStringLiteral("agree")],
              QStringLiteral("/Off"));
}

// Editing is not switched on before the first part, so it also checks that a new view starts with
// editing off.
TEST_F(PdfForm, WithEditingOffNothingChanges)
{
    View->LoadFromFile(Form);
    for (const QRectF &field : {TPdfFormFixture::Name(), TPdfFormFixture::Agree(), TPdfFormFixture::Blue()}) {
        Click(field);
        EXPECT_EQ(View->FormFieldEditor(), nullptr);
        EXPECT_FALSE(View->FormFieldFocused());
    }
    // There is no editor to type into, so the keys go to the view itself and must not reach a
    // field.
    QTest::keyClicks(View.get(), QStringLiteral("typed"));
    const QString saved = Dir.filePath(QStringLiteral("untouched.pdf"));
    View->SaveToFile(saved, 3, -1);
    // The whole maps are compared, so a change in a field that was not clicked would show as well.
    EXPECT_EQ(PdfFormValues(saved), PdfFormValues(Form));
    // Switching editing off closes an open editor.
    View->SetAllowFormFieldEdit(true);
    Click(TPdfFormFixture::Name());
    ASSERT_NE(Line(), nullptr);
    View->SetAllowFormFieldEdit(false);
    // Pending events are handled before the check, so an editor whose removal is posted to the
    // event loop is gone by then.
    QApplication::processEvents();
    EXPECT_EQ(View->FormFieldEditor(), nullptr);
    EXPECT_FALSE(View->FormFieldFocused());
}

TEST_F(PdfForm, ClipboardCallsActOnTheFocusedField)
{
    View->SetAllowFormFieldEdit(true);
    View->LoadFromFile(Form);
    // The clipboard is shared by the whole application, so the test puts known text on it before
    // each step that must leave it alone or replace it.
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Without a field being edited the calls do nothing.
    clipboard->setText(QStringLiteral("before"));
    View->SelectAllFormText();
    View->CopyFormTextToClipboard();
    View->CutFormTextToClipboard();
    View->PasteFormTextFromClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    Click(TPdfFormFixture::Name());
    ASSERT_NE(Line(), nullptr);
    QTest::keyClicks(Line(), QStringLiteral("Ada Lovelace"));
    // Reads the text from the poppler field and not from the line edit, which shows that paste and
    // cut reach the document. The cast holds because "name" is a text field.
    auto fieldText = [&] {
        return static_cast<Poppler::FormFieldText *>(View->FormFieldAt(At(TPdfFormFixture::Name())))->text();
    };
    // Copy with nothing selected leaves the clipboard alone.
    View->CopyFormTextToClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    View->SelectAllFormText();
    View->CopyFormTextToClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("Ada Lovelace"));
    clipboard->setText(QStringLiteral("Grace Hopper"));
    // The selection made above still stands, so the pasted text replaces "Ada Lovelace" and is not
    // added to it.
    View->PasteFormTextFromClipboard();
    EXPECT_EQ(fieldText(), QStringLiteral("Grace Hopper"));
    // Selects the five characters "Grace"; cutting them leaves " Hopper" with its leading space.
    Line()->setSelection(0, 5);
    View->CutFormTextToClipboard();
    EXPECT_EQ(clipboard->text(), QStringLiteral("Grace"));
    EXPECT_EQ(fieldText(), QStringLiteral(" Hopper"));
    // Ctrl+A in the view selects the field's text too.
    View->SelectAllFormText();
    EXPECT_EQ(Line()->selectedText(), QStringLiteral(" Hopper"));
}

TEST_F(PdfForm, EditorFollowsZoomAndScrolling)
{
    View->SetAllowFormFieldEdit(true);
    View->LoadFromFile(Form);
    Click(TPdfFormFixture::Name());
    ASSERT_NE(Line(), nullptr);
    // The size and font before zooming are the measure for the checks after it.
    const QRect at100 = Line()->geometry();
    const int font100 = Line()->font().pixelSize();
    // 228 x 24 points at 96 pixels per inch.
    EXPECT_NEAR(at100.width(), 304, 2);
    // 24 * 96 / 72 = 32; the two pixels of tolerance allow for rounding at the edges.
    EXPECT_NEAR(at100.height(), 32, 2);
    View->Zoom(200);
    // repaint paints at once, while update would only schedule it, so the geometry is read after a
    // finished paint.
    View->viewport()->repaint();
    // The first width is already rounded to whole pixels and doubling it doubles that error, hence
    // the wider tolerance.
    EXPECT_NEAR(Line()->geometry().width(), 2 * at100.width(), 3);
    EXPECT_NEAR(Line()->geometry().height(), 2 * at100.height(), 3);
    EXPECT_EQ(Line()->geometry(), View->FormFieldRect(0, View->FormFieldAt(At(TPdfFormFixture::Name()))));
    EXPECT_EQ(Line()->font().pixelSize(), 2 * font100);
    // Scrolled, it moves with its page.
    const QRect before = Line()->geometry();
    View->SetVerticalPosition(100);
    View->viewport()->repaint();
    // Scrolling down by 100 moves the page up by 100: only the top changes, not the left edge or
    // the size.
    EXPECT_EQ(Line()->geometry(), before.translated(0, -100));
}

// Saves a protected file once without and once with its protection, then checks the encryption,
// the text and the files left in the directory.
TEST_F(PdfForm, RemoveSecurityWritesAnUnprotectedCopy)
{
    const QString plain = Dir.filePath(QStringLiteral("plain.pdf"));
    WritePdfFixture(plain, {{QSizeF(612, 792), Qt::white, {QStringLiteral("secret words here")}},
                            {QSizeF(612, 792), Qt::white, {QStringLiteral("second page")}}});
    const QString locked = Dir.filePath(QStringLiteral("locked.pdf"));
    int code = -1;
    // After --encrypt come the user password, the owner password and the key length; "--" ends
    // these options before the input and output names.
    PdfFormRun(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                QStringLiteral("256"), QStringLiteral("--"), plain, locked},
               &code);
    ASSERT_EQ(code, 0);
    // Kept to show at the end that saving copies did not alter the source file.
    const QByteArray original = PdfFormBytes(locked);
    const QByteArray text = PdfFormRun(QStringLiteral("pdftotext"), {plain, QStringLiteral("-")});
    // Without this check the text comparisons below could pass on two empty outputs.
    ASSERT_TRUE(text.contains("secret words here"));
    // Answers the request for a password with the user password given to qpdf above.
    View->OnLoadProtected = [](QObject *, QByteArray &APassword) { APassword = "user"; };
    View->LoadFromFile(locked);
    ASSERT_EQ(View->PageCount(), 2);
    // Option 3 writes the copy without encryption, option 2 keeps it.
    const struct
    {
        int Option;
        bool Encrypted;
    } cases[] = {{3, false}, {2, true}};
    for (const auto &c : cases) {
        const QString copy = Dir.filePath(QStringLiteral("copy%1.pdf").arg(c.Option));
        View->SaveToFile(copy, c.Option, -1);
        const QByteArray encryption =
            PdfFormRun(QStringLiteral("qpdf"),
                       {QStringLiteral("--show-encryption"), QStringLiteral("--password=user"), copy});
        // Both sides are booleans: for option 3 the message must be there, for option 2 it must be
        // missing.
        EXPECT_EQ(encryption.contains("File is not encrypted"), !c.Encrypted)
            << c.Option << encryption.constData();
        QStringList arguments;
        // Only the encrypted copy is read with a password; the other must open without one.
        if (c.Encrypted)
            arguments << QStringLiteral("-upw") << QStringLiteral("user");
        EXPECT_EQ(PdfFormRun(QStringLiteral("pdftotext"), arguments << copy << QStringLiteral("-")), text)
            << c.Option;
        // Neither of these side files may remain next to the copy after a successful save.
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".quillmate-protected")));
        EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral(".quillmate-part")));
    }
    EXPECT_EQ(PdfFormBytes(locked), original);
    // A copy that cannot be written is reported, and nothing is left behind.
    const QString nowhere = Dir.filePath(QStringLiteral("missing/copy.pdf"));
    EXPECT_THROW(View->SaveToFile(nowhere, 3, -1), EPdfError);
    // The pattern covers both side file endings checked above.
    EXPECT_TRUE(QDir(Dir.path()).entryList({QStringLiteral("*.quillmate-*")}, QDir::Files).isEmpty());
}

// Joins the two subjects: values typed into a protected form must be in the unprotected copy. The
// file uses a 128-bit AES key, where the test above uses 256 bits.
TEST_F(PdfForm, FormValuesSurviveRemovingTheProtection)
{
    const QString locked = Dir.filePath(QStringLiteral("locked-form.pdf"));
    int code = -1;
    PdfFormRun(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                QStringLiteral("128"), QStringLiteral("--use-aes=y"), QStringLiteral("--"), Form, locked},
               &code);
    ASSERT_EQ(code, 0);
    View->OnLoadProtected = [](QObject *, QByteArray &APassword) { APassword = "user"; };
    View->SetAllowFormFieldEdit(true);
    View->LoadFromFile(locked);
    Click(TPdfFormFixture::Name());
    ASSERT_NE(Line(), nullptr);
    QTest::keyClicks(Line(), QStringLiteral("Ada"));
    // Clicking another field leaves the name editor without an explicit commit; the typed text
    // must be saved all the same.
    Click(TPdfFormFixture::Agree());
    const QString copy = Dir.filePath(QStringLiteral("open-form.pdf"));
    View->SaveToFile(copy, 3, -1);
    EXPECT_TRUE(PdfFormRun(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), copy})
                    .contains("File is not encrypted"));
    // qpdf gets no password here, so the values can be read only if the copy is open.
    std::map<QString, QString> values = PdfFormValues(copy);
    EXPECT_EQ(values[QStringLiteral("name")], QStringLiteral("u:Ada"));
    EXPECT_EQ(values[QStringLiteral("agree")], QStringLiteral("/Yes"));
}

namespace {

// Runs the same form through the editor and its tabs instead of a bare view.
class PdfFormTab : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        Editor->SetPDFiumDLLFound(true);
    }
    void TearDown() override
    {
        // PasswordQuery is static and would outlast the test, leaving its answer in place for
        // later ones.
        TEditor::PasswordQuery = nullptr;
        TDocumentFixture::TearDown();
    }
};

} // namespace

TEST_F(PdfFormTab, SettingReachesOpenViewsAndSaveAsRemovesSecurity)
{
    const QString form = Path(QStringLiteral("form.pdf"));
    WritePdfFormFixture(form);
    const QString locked = Path(QStringLiteral("locked.pdf"));
    int code = -1;
    PdfFormRun(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"),
                QStringLiteral("256"), QStringLiteral("--"), form, locked},
               &code);
    ASSERT_EQ(code, 0);
    // Takes the place of asking the user: it fills in the password and returns true.
    TEditor::PasswordQuery = [](QWidget *, const QString &, QString &AValue) {
        AValue = QStringLiteral("user");
        return true;
    };
    // Set before opening, so that the view starts with editing off and the later change can be
    // seen.
    OptionsContainer()->SetPDFViewAllowFormFieldEdit(false);
    Editor->Open(locked);
    QApplication::processEvents();
    TsTabSheet *tab = Editor->GetActivePage();
    auto *view = qobject_cast<TVosspane *>(tab->FVosspane);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->PageCount(), 1);
    EXPECT_FALSE(view->AllowFormFieldEdit());
    // Turned on in the options, the open view takes it.
    OptionsContainer()->SetPDFViewAllowFormFieldEdit(true);
    Editor->ApplyTabOptions(tab, false);
    EXPECT_TRUE(view->AllowFormFieldEdit());

    const QString copy = Path(QStringLiteral("open.pdf"));
    SaveDialog.Answers = {{copy}};
    EXPECT_TRUE(Editor->SaveAs().isEmpty());
    // After saving, the view belongs to the copy and no longer to the protected file.
    EXPECT_EQ(view->Filename(), copy);
    EXPECT_TRUE(PdfFormRun(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), copy})
                    .contains("File is not encrypted"));
    // The copy is read without a password and the source with one; both must give the same text.
    EXPECT_EQ(PdfFormRun(QStringLiteral("pdftotext"), {copy, QStringLiteral("-")}),
              PdfFormRun(QStringLiteral("pdftotext"),
                         {QStringLiteral("-upw"), QStringLiteral("user"), locked, QStringLiteral("-")}));
    EXPECT_TRUE(Log.Messages.empty());
}

// Values typed into a PDF's form are changes of the document: the tab is marked, closing asks, and
// saving it as a file clears the mark.
TEST_F(PdfFormTab, TypedValuesMarkTheTabAndClosingAsks)
{
    const QString form = Path(QStringLiteral("form.pdf"));
    WritePdfFormFixture(form);
    OptionsContainer()->SetPDFViewAllowFormFieldEdit(true);
    Editor->Open(form);
    QApplication::processEvents();
    TsTabSheet *tab = Editor->GetActivePage();
    auto *view = qobject_cast<TVosspane *>(tab->FVosspane);
    ASSERT_NE(view, nullptr);
    // Into the name field, opened afresh.
    const auto type = [view](const QString &AText) {
        // An editor left open from an earlier call is closed first, so the click opens a new one
        // and the check below cannot pass on the old one.
        view->CloseFormFieldEditor();
        QApplication::processEvents();
        view->UpdateLayout();
        const QPoint at =
            view->PageToDevice(0, view->PageInfo(0).Rect, TPdfFormFixture::Name().center()).toPoint();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        auto *line = qobject_cast<QLineEdit *>(view->FormFieldEditor());
        // A failure here leaves only the lambda, and the test itself goes on.
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, AText);
    };
    // The mark is a "~" at the end of the tab's caption, read anew at each call.
    const auto marked = [tab] { return tab->Caption().endsWith(QLatin1Char('~')); };
    ASSERT_FALSE(marked());
    ASSERT_FALSE(Editor->ModifiedEditors());

    type(QStringLiteral("Ada"));
    EXPECT_TRUE(marked());
    EXPECT_TRUE(Editor->ModifiedEditors());
    // Cancelled, the question keeps the tab and its values.
    Log.Answers = {mrCancel};
    Editor->Close(-1);
    EXPECT_EQ(Log.Messages.size(), 1);
    // Stops the test if the tab is gone, because the steps below go on using the tab and its view.
    ASSERT_EQ(Editor->DocumentTabCount(), 1);

    const QString copy = Path(QStringLiteral("filled.pdf"));
    SaveDialog.Answers = {{copy}};
    Editor->SaveAs();
    EXPECT_FALSE(marked());
    EXPECT_FALSE(Editor->ModifiedEditors());
    EXPECT_EQ(PdfFormValues(copy)[QStringLiteral("name")], QStringLiteral("u:Ada"));

    // Changed again and closed with all the others: the list names it; Yes saves it through its name.
    type(QStringLiteral(" L"));
    EXPECT_TRUE(marked());
    // Cleared so that the count below covers only what CloseAll asks.
    Log.Messages.clear();
    const QString second = Path(QStringLiteral("second.pdf"));
    // Both answers are set before CloseAll: Yes to saving, then the name for the file.
    SaveDialog.Answers = {{second}};
    Log.Answers = {mrYes};
    Editor->CloseAll();
    EXPECT_EQ(Log.Messages.size(), 1);
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
    EXPECT_EQ(PdfFormValues(second)[QStringLiteral("name")], QStringLiteral("u:Ada L"));
}
