/*
 * Runs the translation functions on real Qt widgets and checks the resulting texts, hints,
 * shortcuts and widths. The tests write small ini-style files under a language name of their own,
 * build a window whose object names match the keys in them, and then call TranslateComponent or
 * TranslateActions, or let a dialog translate itself. The dialogs take the language from the
 * container that OptionsContainer() returns, so it has to be set there before they are built. That
 * container is shared by the tests, which is why the fixture resets it after each one.
 */
#include "app/framework/Quillmate.Language.Utils.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Base.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "app/framework/Vimbrix.Panel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Language files lie in the program's own "Languages" folder; each test writes files of its own
// language name there and removes them afterwards.
class TranslateTest : public ::testing::Test
{
protected:
    // The language name joins the process id and the test name, so test processes running side by
    // side do not overwrite or delete each other's files. Process 4711 running
    // ActionHintsAndShortcuts, for example, uses "utils4711-ActionHintsAndShortcuts".
    void SetUp() override
    {
        FFolder = GetApplicationPath() + QStringLiteral("Languages/");
        // Succeeds as well when the folder already exists. The result is not looked at here; a
        // folder that could not be made shows up when Write fails to open its file.
        QDir().mkpath(FFolder);
        FLanguage = QStringLiteral("utils%1-%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        for (const QString &file : FWritten)
            QFile::remove(file);
        // The container outlives the test, so an Esc setting or language left in it would reach
        // the dialogs and actions of later tests.
        OptionsContainer()->SetAllowExitWithEsc(false);
        OptionsContainer()->SetLanguage(QString());
    }
    // A language file in UTF-16 LE with byte-order mark.
    void Write(const QString &AExtension, const QString &AText)
    {
        const QString name = FFolder + FLanguage + AExtension;
        QFile file(name);
        // A failed ASSERT leaves only this helper, not the calling test, and the file is then not
        // listed for removal.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The size is in UTF-16 units of two bytes each, so "ü" takes two bytes just as "u" does.
        // The units are copied in the byte order of the machine, which has to be little-endian to
        // agree with the mark.
        file.write(QByteArray("\xff\xfe", 2) +
                   QByteArray(reinterpret_cast<const char *>(AText.utf16()), AText.size() * 2));
        // The file is flushed and closed when the QFile goes out of scope at the end of this
        // function, so a translating call after Write sees the whole text.
        FWritten << name;
    }

    QString FFolder;
    QString FLanguage;
    QStringList FWritten;
};

// A window of each kind the language files translate.
struct TFixtureWindow
{
    // The object names set here are the keys the language files use, and the designed texts differ
    // from the translated ones, so that a control left alone can be told from a translated one.
    TFixtureWindow()
    {
        Form.setObjectName(QStringLiteral("FixtureForm"));
        Form.setWindowTitle(QStringLiteral("Designed"));
        Label = Make<QLabel>(QStringLiteral("Label"), QStringLiteral("label"));
        Check = Make<QCheckBox>(QStringLiteral("Check"), QStringLiteral("check"));
        CheckLeft = Make<QCheckBox>(QStringLiteral("CheckLeft"), QStringLiteral("check"));
        // Puts the box to the right of its text, which moves the padding space to the end of the
        // caption: "Links " here against " Prüfen" for Check.
        CheckLeft->setLayoutDirection(Qt::RightToLeft);
        Radio = Make<QRadioButton>(QStringLiteral("Radio"), QStringLiteral("radio"));
        Panel = new TMyPanel(&Form);
        Panel->setObjectName(QStringLiteral("Panel"));
        Combo = new TMyComboBox(&Form);
        Combo->setObjectName(QStringLiteral("Combo"));
        // A combo box has a line edit only while it is editable, and the placeholder of the key
        // "Combo:th" is read from that line edit.
        Combo->setEditable(true);
        Tree = new QTreeWidget(&Form);
        Tree->setObjectName(QStringLiteral("Tree"));
        Tree->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b")});
        Button = Make<QPushButton>(QStringLiteral("ButtonOK"), QStringLiteral("OK"));
        // A fixed size sets minimum and maximum together, so the button can grow for a long
        // caption only if the translation changes that size.
        Button->setFixedSize(75, 25);
        Fixed = Make<QPushButton>(QStringLiteral("ButtonFixed"), QStringLiteral("Fixed"));
        Fixed->setFixedSize(75, 25);
        // This button gets the same long caption as ButtonOK, yet with this Tag its width must
        // stay 75.
        Fixed->setProperty("Tag", 666);
        Wide = Make<QPushButton>(QStringLiteral("ButtonWide"), QStringLiteral("Wide"));
        Wide->setFixedSize(300, 25);
        Menu = new QMenu(&Form);
        // The action belongs to the menu and not directly to the form. Its key is in the language
        // file, but the tests expect its text to stay "entry".
        MenuEntry = Menu->addAction(QStringLiteral("entry"));
        MenuEntry->setObjectName(QStringLiteral("MenuEntry"));
        Frame = new TFrame(&Form);
        Frame->setObjectName(QStringLiteral("Frame"));
        FrameLabel = new QLabel(QStringLiteral("frame label"), Frame);
        // Deliberately the same name as the form's own label: only the section, [Frame] or
        // [FixtureForm], tells the two apart.
        FrameLabel->setObjectName(QStringLiteral("Label"));
        // Each action starts with F9 and the tip "designed", so a value that was cleared, replaced
        // or kept can be recognised afterwards.
        for (const char *name : {"ActionSave", "ActionHint", "ActionKeep", "ActionFileExit", "ActionBlank"}) {
            auto *action = new QAction(QStringLiteral("caption"), &Form);
            action->setObjectName(QString::fromLatin1(name));
            action->setStatusTip(QStringLiteral("designed"));
            action->setShortcut(QKeySequence(Qt::Key_F9));
        }
    }
    template <typename T> T *Make(const QString &AName, const QString &AText)
    {
        auto *widget = new T(AText, &Form);
        widget->setObjectName(AName);
        return widget;
    }
    // The name must be one of those given in the constructor, as findChild returns null for an
    // unknown one and the callers use the result unchecked.
    QAction *Action(const char *AName) { return Form.findChild<QAction *>(QString::fromLatin1(AName)); }

    // Held by value, while the pointers below lead to its direct or indirect children, which its
    // destructor deletes.
    QDialog Form;
    QLabel *Label, *FrameLabel;
    QCheckBox *Check, *CheckLeft;
    QRadioButton *Radio;
    TMyPanel *Panel;
    TMyComboBox *Combo;
    QTreeWidget *Tree;
    QPushButton *Button, *Fixed, *Wide;
    QMenu *Menu;
    QAction *MenuEntry;
    TFrame *Frame;
};

TEST_F(TranslateTest, ControlsTakeTheirTextsAndTheOverrideWins)
{
    // A plain key sets the text, ":h" the tool tip, ":th" the placeholder and a number the header
    // column. "Tree:2" has no column and "Absent" no control; both must be passed over without
    // harm to the rest.
    Write(QStringLiteral(".lng"),
          QStringLiteral("[FixtureForm]\r\nCaption=Fenster\r\nLabel=Etikett\r\n"
                         "Check=Prüfen\r\nCheck:h=Hinweis\r\nCheckLeft=Links\r\n"
                         "Radio=Knopf\r\nPanel=  Tafel  \r\nCombo=Liste\r\n"
                         "Combo:h=Tipp\r\nCombo:th=leer\r\nTree:0=Name\r\nTree:1=Größe\r\n"
                         "Tree:2=none\r\nMenuEntry=Eintrag\r\nAbsent=x\r\n"
                         "[Frame]\r\nLabel=Rahmen\r\n"
                         "[Buttons]\r\nButtonOK=Ein sehr langer Knopftext\r\n"
                         "ButtonFixed=Ein sehr langer Knopftext\r\nButtonWide=Kurz\r\n"));
    Write(QStringLiteral(".override"), QStringLiteral("[FixtureForm]\r\nLabel=Mein Etikett\r\nRadio=\r\n"));
    TFixtureWindow w;
    TranslateComponent(&w.Form, FLanguage, QStringLiteral(".lng"));
    // Has to come second: each call writes the texts it finds, so the .lng file applied last would
    // turn "Mein Etikett" back into "Etikett".
    TranslateComponent(&w.Form, FLanguage, QStringLiteral(".override"));

    EXPECT_EQ(w.Form.windowTitle(), "Fenster");
    EXPECT_EQ(w.Label->text(), "Mein Etikett");
    EXPECT_EQ(w.Radio->text(), " Knopf"); // the override's empty value keeps the .lng text
    EXPECT_EQ(w.Check->text(), QString::fromUtf8(" Prüfen"));
    EXPECT_EQ(w.Check->toolTip(), "Hinweis");
    EXPECT_EQ(w.CheckLeft->text(), "Links ");
    // The blanks around "  Tafel  " in the file are dropped.
    EXPECT_EQ(w.Panel->Caption(), "Tafel");
    EXPECT_EQ(w.Combo->BoundLabel()->text(), "Liste");
    EXPECT_EQ(w.Combo->toolTip(), "Tipp");
    EXPECT_EQ(w.Combo->lineEdit()->placeholderText(), "leer");
    EXPECT_EQ(w.Tree->headerItem()->text(0), "Name");
    EXPECT_EQ(w.Tree->headerItem()->text(1), QString::fromUtf8("Größe"));
    EXPECT_EQ(w.MenuEntry->text(), "entry");
    EXPECT_EQ(w.FrameLabel->text(), "Rahmen"); // from the frame's own section

    EXPECT_EQ(w.Button->text(), "Ein sehr langer Knopftext");
    EXPECT_GT(w.Button->width(), 75);
    // The lower bound is measured in the button's own font, so the check does not depend on the
    // fonts of the machine.
    EXPECT_GE(w.Button->width(),
              QFontMetrics(w.Button->font()).horizontalAdvance(QStringLiteral("Ein_sehr langer Knopftext")));
    EXPECT_EQ(w.Fixed->width(), 75);
    EXPECT_EQ(w.Wide->text(), "Kurz");
    // Widths grow but do not shrink: "Kurz" needs far less than 300.
    EXPECT_EQ(w.Wide->width(), 300);
}

TEST_F(TranslateTest, MissingFileOrLanguageLeavesTheWindow)
{
    TFixtureWindow w;
    TranslateComponent(&w.Form, FLanguage, QStringLiteral(".lng")); // no such file
    // Hints are requested here, yet without a file the tip must stay "designed" with no shortcut
    // text added and F9 must remain. This differs from a key that is present but empty, which
    // clears its value.
    TranslateActions(&w.Form, QStringLiteral(".lng"), FLanguage, true);
    TranslateComponent(&w.Form, QString(), QStringLiteral(".lng")); // the setting is empty
    EXPECT_EQ(w.Form.windowTitle(), "Designed");
    EXPECT_EQ(w.Label->text(), "label");
    EXPECT_EQ(w.Action("ActionSave")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(w.Action("ActionSave")->statusTip(), "designed");
}

TEST_F(TranslateTest, ActionHintsAndShortcuts)
{
    Write(QStringLiteral(".lng"),
          QStringLiteral(
              "[FixtureForm]\r\nActionSave:h=&Save\r\nActionSave:s=Ctrl+S\r\nActionSave:s2=F2\r\n"
              "ActionHint:h=\r\nActionHint:s=\r\nActionKeep:s=Ctrl+Nonsense\r\n"
              "ActionFileExit:s=ESC\r\nActionFileExit:s2=F3\r\nActionBlank:h= \r\nActionBlank:s2=F4\r\n"));
    // The two flags run opposite to each other, so two rounds show both values of each, though not
    // all four combinations.
    struct Case
    {
        bool AllowExit;
        bool Hints;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.AllowExit);
        OptionsContainer()->SetAllowExitWithEsc(c.AllowExit);
        // A new window for each round, since the first round has already changed the tips and
        // shortcuts.
        TFixtureWindow w;
        TranslateActions(&w.Form, QStringLiteral(".lng"), FLanguage, c.Hints);

        QAction *save = w.Action("ActionSave");
        // The "&" of "&Save" is dropped, and with hints on both shortcut texts follow in brackets,
        // the primary one first.
        EXPECT_EQ(save->statusTip(), c.Hints ? "Save (Ctrl+S, F2)" : "Save");
        EXPECT_EQ(save->shortcuts(),
                  (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::Key_F2)}));
        QAction *hint = w.Action("ActionHint");
        EXPECT_EQ(hint->statusTip(), ""); // present and empty: cleared
        EXPECT_TRUE(hint->shortcut().isEmpty());
        EXPECT_TRUE(w.Action("ActionKeep")->shortcut().isEmpty()); // unreadable shortcut: none
        // The tip quotes the shortcut text as it stands in the file, even though no key could be
        // read from it. With no ":h" key the designed tip is the base.
        EXPECT_EQ(w.Action("ActionKeep")->statusTip(), c.Hints ? "designed (Ctrl+Nonsense)" : "designed");
        // With Esc not allowed the list ends up empty: neither F3 nor the designed F9 is left.
        QAction *exit = w.Action("ActionFileExit");
        // The secondary key of Exit is not read once its key is ESC.
        EXPECT_EQ(exit->shortcuts(),
                  c.AllowExit ? QList<QKeySequence>{QKeySequence(Qt::Key_Escape)} : QList<QKeySequence>{});
        QAction *blank = w.Action("ActionBlank");
        EXPECT_EQ(blank->statusTip(), " "); // a blank hint takes no shortcut text
        EXPECT_TRUE(blank->shortcuts().contains(QKeySequence(Qt::Key_F4)));
        EXPECT_EQ(w.MenuEntry->shortcut(), QKeySequence());
    }
}

TEST_F(TranslateTest, BaseDialogTranslatesAndClosesOnEsc)
{
    Write(QStringLiteral(".lng"), QStringLiteral("[BaseDialog]\r\nCaption=Übersetzt\r\n"));
    // Must precede the dialog, which is given no language and looks it up in the container.
    OptionsContainer()->SetLanguage(FLanguage);
    TBaseDialog dialog;
    auto *edit = new QLineEdit(&dialog);
    auto *combo = new QComboBox(&dialog);
    combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
    dialog.Loaded();
    // The remembered caption is the translated one, so the translation has to happen before Loaded
    // stores it.
    EXPECT_EQ(dialog.FOrigCaption, QString::fromUtf8("Übersetzt"));
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Übersetzt"));
    EXPECT_EQ(dialog.FOrigWidth, 533);
    EXPECT_EQ(dialog.FOrigHeight, 440);

    // Starts as true so that the final check fails if the inner timer never gets to its
    // assignment.
    bool closedWithOpenList = true;
    // ShowModal blocks until the dialog closes, so the key presses are queued beforehand and run
    // inside its event loop. The second delay gives the list time to open.
    QTimer::singleShot(50, &dialog, [&] {
        // Esc on an open list closes the list only.
        combo->setFocus();
        combo->showPopup();
        QTimer::singleShot(50, &dialog, [&] {
            QWidget *popup = QApplication::activePopupWidget();
            // Leaves only this lambda. The second Esc is then never sent, and the failsafe below
            // ends the dialog.
            ASSERT_NE(popup, nullptr);
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(popup, &esc);
            closedWithOpenList = !dialog.isVisible();
            edit->setFocus();
            QKeyEvent esc2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(edit, &esc2);
        });
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    // If Esc does not close the dialog, it ends after 5 seconds with 99 instead of mrCancel, so
    // the test fails rather than hangs.
    QObject::connect(&failsafe, &QTimer::timeout, &dialog, [&] { dialog.done(99); });
    failsafe.start(5000);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_FALSE(closedWithOpenList);
}

TEST_F(TranslateTest, ProgressDialogTakesTheLanguageFileButNotTheOverride)
{
    Write(QStringLiteral(".lng"),
          QStringLiteral("[ProgressDialog]\r\nActionCancel=Abbrechen\r\nActionOK=Gut\r\n"));
    Write(QStringLiteral(".override"), QStringLiteral("[ProgressDialog]\r\nActionCancel=Nein\r\n"));
    OptionsContainer()->SetLanguage(FLanguage);
    // The constructor translates by itself, so both files and the language have to be in place by
    // now. "Nein" from the override must not appear.
    TProgressDialog dialog(nullptr, 0, 10, QStringLiteral("x"), false, true);
    EXPECT_EQ(dialog.ButtonCancel->text(), "Abbrechen");
    // The click turns the same button from its ActionCancel text to its ActionOK text.
    dialog.ButtonCancel->click();
    EXPECT_EQ(dialog.ButtonCancel->text(), "Gut");
}

// The kinds with a label of their own, group boxes and the pages of tab controls.
TEST_F(TranslateTest, LabelledControlsGroupBoxesAndPages)
{
    Write(QStringLiteral(".lng"),
          QStringLiteral("[KindsForm]\r\nGroup=  Gruppe \r\nGroup:h=Gruppenhinweis\r\n"
                         "Colors=Farbe\r\nFonts=Schrift\r\nEdit=Eingabe\r\n"
                         "Sheet=Blatt\r\nPage=Seite\r\nTree:h=Baumhinweis\r\n"
                         "Tagged=Markiert\r\n"));
    QDialog form;
    form.setObjectName(QStringLiteral("KindsForm"));
    // Returns the plain QObject, so each caller casts back to the type it has just created.
    const auto named = [](QObject *AObject, const char *AName) {
        AObject->setObjectName(QString::fromLatin1(AName));
        return AObject;
    };
    auto *group = static_cast<QGroupBox *>(named(new QGroupBox(QStringLiteral("group"), &form), "Group"));
    auto *colors = static_cast<TMyColorComboBox *>(named(new TMyColorComboBox(&form), "Colors"));
    auto *fonts = static_cast<TMyFontComboBox *>(named(new TMyFontComboBox(&form), "Fonts"));
    auto *edit = static_cast<TMyEdit *>(named(new TMyEdit(&form), "Edit"));
    auto *pages = new TMyPageControl(&form);
    auto *sheet = static_cast<TMyTabSheet *>(named(new TMyTabSheet(&form), "Sheet"));
    sheet->SetPageControl(pages);
    auto *tabs = new QTabWidget(&form);
    auto *page = new QWidget;
    // The key is the name of the page widget, but the text is shown by the tab that holds it.
    // addTab takes over the page, which has no parent until then.
    page->setObjectName(QStringLiteral("Page"));
    tabs->addTab(page, QStringLiteral("page"));
    auto *tree = static_cast<QTreeWidget *>(named(new QTreeWidget(&form), "Tree"));
    auto *tagged = static_cast<QLabel *>(named(new QLabel(QStringLiteral("tagged"), &form), "Tagged"));
    tagged->setProperty("Tag", 666); // a Tag matters only to buttons

    TranslateComponent(&form, FLanguage, QStringLiteral(".lng"));
    // The blanks of "  Gruppe " are trimmed first and one is then put on each side.
    EXPECT_EQ(group->title(), " Gruppe ");
    EXPECT_EQ(group->toolTip(), "Gruppenhinweis");
    EXPECT_EQ(colors->BoundLabel()->text(), "Farbe");
    EXPECT_EQ(fonts->BoundLabel()->text(), "Schrift");
    EXPECT_EQ(edit->BoundLabel()->text(), "Eingabe");
    EXPECT_EQ(sheet->Caption(), "Blatt");
    EXPECT_EQ(tabs->tabText(0), "Seite");
    EXPECT_EQ(tree->toolTip(), "Baumhinweis");
    EXPECT_EQ(tagged->text(), "Markiert");
}

} // namespace
