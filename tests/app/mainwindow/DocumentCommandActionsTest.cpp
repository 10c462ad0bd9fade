// The insert, convert and format actions of the real window: each has its target (a renamed member
// would leave its action disabled), and a target that fails is shown without ending the program.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a real main window on private settings in a temporary folder and drives its document
// commands through their QAction objects. The fixture replaces the message dialog factory and the
// message box hook, so what would be shown lands in Shown and is answered at once instead of
// holding up the test. The tests put text into the active editor and call UpdateActionStates
// before they look at an action or trigger it. TearDown destroys the window first and then puts
// the old factory and hook back.
class DocumentCommandActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // Both replacements capture this and append to Shown, so they must not stay installed
        // after the fixture is gone. The previous ones are kept for TearDown.
        OldFactory = SetMessageDialogFactory([this](const QString &AMessage, TMsgDlgType, TMsgDlgButtons,
                                                    TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> {
            Shown << AMessage;
            return std::make_unique<TAnswer>();
        });
        OldHook = SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            Shown << AText;
            return mrOk;
        });
        // The window comes after the settings and the replacements, so its construction already
        // runs with both in place.
        Form = std::make_unique<TMainForm>(QStringList{});
        Form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes while the replacements still stand: a message raised during its
        // destruction is then recorded rather than opened.
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        SetMessageBoxHook(OldHook);
        AppParams = TAppParams();
    }

    TWrenpad *Text() const { return Form->ActiveEditor()->GetActiveEditor(); }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    TMessageBoxHook OldHook;
    QStringList Shown;
};

TEST_F(DocumentCommandActions, EveryActionHasItsTargetAndIsEnabledInAWritableDocument)
{
    // The option, the text and the highlighter are all set before UpdateActionStates, which has to
    // see the three of them.
    OptionsContainer()->SetShowNullCharacters(true);
    Text()->SetText(QStringLiteral("text"));
    // An SQL document: Format SQL shows only for one (or when the formatter is always visible).
    SetHighlighter(Text(), QStringLiteral("SQL - Standard"), false);
    Form->UpdateActionStates();
    for (const char *name :
         {"ActionEditInsertDateTime", "ActionEditInsertGUID", "ActionEditInsertHexColor", "ActionEditInsertTag",
          "ActionEditInsertNull", "ActionEditInsertControlCharacterNEL", "ActionEditConvertXMLToJSON",
          "ActionEditConvertBSONToJSON", "ActionEditFormatJSONMinify", "ActionEditFormatJSONIndent2",
          "ActionEditFormatJSONIndent3", "ActionEditFormatJSONIndent4", "ActionEditFormatSQL",
          "ActionEditFormatXMLFormat", "ActionEditFormatXMLMinify"}) {
        SCOPED_TRACE(name);
        QAction *action = Form->Action(QString::fromLatin1(name));
        // The two ASSERT checks guard the pointers used below them, while the EXPECT checks let
        // the loop go on and report further names.
        ASSERT_NE(action, nullptr);
        ASSERT_NE(Form->ActionInfo(action), nullptr);
        EXPECT_TRUE(Form->ActionInfo(action)->Built) << "the command has no target";
        EXPECT_TRUE(action->isEnabled());
    }
}

TEST_F(DocumentCommandActions, AFailingTargetIsShownAndTheWindowLivesOn)
{
    // The inner b is still open when a closes, so this is not well-formed XML and the conversion
    // fails. The failure must give exactly one message and leave the text as it was.
    Text()->SetText(QStringLiteral("<a><b></a>"));
    Form->UpdateActionStates();
    QAction *action = Form->Action(QStringLiteral("ActionEditConvertXMLToJSON"));
    ASSERT_NE(action, nullptr);
    EXPECT_NO_THROW(action->trigger());
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_FALSE(Shown.first().isEmpty());
    EXPECT_EQ(Text()->Text(), QStringLiteral("<a><b></a>"));

    // The window still works: the next command runs.
    Text()->SetText(QStringLiteral("{ \"a\" : [ 1 , 2 ] }"));
    // The states are computed again because the document changed from XML to JSON. Minifying takes
    // the eight blanks out, 19 characters becoming 11.
    Form->UpdateActionStates();
    Form->Action(QStringLiteral("ActionEditFormatJSONMinify"))->trigger();
    EXPECT_EQ(Text()->Text(), QStringLiteral("{\"a\":[1,2]}"));
}

} // namespace
