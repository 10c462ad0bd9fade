// The shortcut list and the ASCII art window.

#include "app/services/Quillmate.Form.ASCIIArtTool.h"
#include "app/services/Quillmate.Form.Shortcuts.h"

#include "app/framework/Vimbrel.FileUtils.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture fills FActions with six actions, which the tests pass to ClassShow before reading
// the form's rows back through Column. FOwned owns the actions and FActions holds plain pointers
// to them, so the pointers are good only until TearDown clears FOwned.
class ShortcutsList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        AppParams.UseIni = true;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        Add("ActionFileSave", "&Save", "Save the file (Ctrl+S)", "Ctrl+S");
        Add("ActionFileOpen", "&Open", "Open a file", "Ctrl+O");
        Add("ActionHelp", "Shortcuts", "Show keyboard shortcuts", "Ctrl+F1");
        // An empty key text makes an empty key sequence, so this action must stay out of the list
        // even though its caption contains "save".
        Add("ActionNone", "Save all", "Save every file", "");
        Add("ActionZoom", "Zoom in", "Bigger text", "Alt+Z");
        QAction *zoom = FActions.back();
        // setShortcuts replaces the Alt+Z set by Add. The list is expected to show the first
        // sequence followed by the SecondaryShortCuts property, "Alt+Z, Ctrl+Num +", and not
        // Ctrl++.
        zoom->setShortcuts({QKeySequence(QStringLiteral("Alt+Z")), QKeySequence(QStringLiteral("Ctrl++"))});
        zoom->setProperty("SecondaryShortCuts", QStringList{QStringLiteral("Ctrl+Num +")});
        Add("ActionUmlaut", "\xC3\x84nderung", "\xC3\x84NDERN", "Shift+F2");
    }
    void TearDown() override
    {
        // The form goes before the actions it was given, and the next test's ClassShow then has to
        // build a new form with its own fill count.
        if (TShortcutsForm *form = TShortcutsForm::Instance())
            delete form;
        FOwned.clear();
    }
    void Add(const char *AName, const char *ACaption, const char *AHint, const char *AKeys)
    {
        auto action = std::make_unique<QAction>(QString::fromUtf8(ACaption));
        action->setObjectName(QLatin1String(AName));
        action->setStatusTip(QString::fromUtf8(AHint));
        action->setShortcut(QKeySequence(QLatin1String(AKeys)));
        FActions << action.get();
        FOwned.push_back(std::move(action));
    }
    // Instance() is dereferenced unchecked, so a form must have been shown first.
    QStringList Column(int AColumn) const
    {
        QStringList texts;
        for (const TShortcutsForm::TTreeDataRec &row : TShortcutsForm::Instance()->Rows())
            texts << row.Value[AColumn];
        return texts;
    }
    QTemporaryDir FDir;
    std::vector<std::unique_ptr<QAction>> FOwned;
    QList<QAction *> FActions;
};

TEST_F(ShortcutsList, ListsTheActionsWithAShortcutOrderedByItsText)
{
    TShortcutsForm::ClassShow(FActions);
    EXPECT_EQ(Column(0), (QStringList{"Alt+Z, Ctrl+Num +", "Ctrl+F1", "Ctrl+O", "Ctrl+S", "Shift+F2"}));
    EXPECT_EQ(Column(1), (QStringList{"Zoom in", "Shortcuts", "Open", "Save", "\xC3\x84nderung"}));
    // Row 3 is Save. The "(Ctrl+S)" part of its hint is dropped, but the space before it stays.
    EXPECT_EQ(Column(2).at(3), QStringLiteral("Save the file "));
}

TEST_F(ShortcutsList, FiltersByCaptionHintOrShortcutOnceAfterTheLastKey)
{
    TShortcutsForm *form = TShortcutsForm::ClassShow(FActions);
    const int fills = form->FillCount();
    for (const char *text : {"s", "sa", "sav", "save", "SAVE"})
        form->EditSearch->setText(QLatin1String(text));
    // Typing alone must not refill the list; the fill comes later from the search timer.
    EXPECT_EQ(form->FillCount(), fills);
    QElapsedTimer timer;
    timer.start();
    while (form->FillCount() == fills && timer.elapsed() < 5000)
        QTest::qWait(20);
    // The extra wait gives a second, unwanted fill time to show up in the count.
    QTest::qWait(400);
    EXPECT_EQ(form->FillCount(), fills + 1);
    // "Save all" has no shortcut.
    EXPECT_EQ(Column(1), (QStringList{"Save"}));

    // Stopping the timer before filling by hand keeps a pending fill from running later.
    const auto search = [form](const char *AText) {
        form->EditSearch->setText(QString::fromUtf8(AText));
        form->TimerSearch->stop();
        form->FillList();
    };
    // The zoom row is not expected, although its displayed text contains "Ctrl+Num +".
    search("ctrl");
    EXPECT_EQ(Column(0), (QStringList{"Ctrl+F1", "Ctrl+O", "Ctrl+S"}));
    search("keyboard");
    EXPECT_EQ(Column(1), (QStringList{"Shortcuts"}));
    // Only A to Z are lower-cased: "Ä" matches only itself.
    search("\xC3\xA4");
    EXPECT_TRUE(Column(1).isEmpty());
    search("\xC3\x84nd");
    EXPECT_EQ(Column(1), (QStringList{"\xC3\x84nderung"}));
}

TEST_F(ShortcutsList, ASecondShowDoesNotRefillAndTheWindowIsTopLevel)
{
    TShortcutsForm *form = TShortcutsForm::ClassShow(FActions);
    const int fills = form->FillCount();
    EXPECT_EQ(TShortcutsForm::ClassShow(FActions), form);
    EXPECT_EQ(form->FillCount(), fills);
    EXPECT_EQ(form->parentWidget(), nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Shortcuts"));
}

TEST(ASCIIArtWindow, IsMadeOnceAndClosingHidesIt)
{
    TASCIIArtToolForm *form = ASCIIArtToolForm();
    form->show();
    EXPECT_EQ(form->GroupBoxOptions->title(), QStringLiteral(" Options "));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("ASCII Art Tool"));
    form->close();
    // Runs any deletion that close() may have scheduled, so that the next line would notice a
    // replaced window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(ASCIIArtToolForm(), form);
    EXPECT_FALSE(form->isVisible());
}

} // namespace
