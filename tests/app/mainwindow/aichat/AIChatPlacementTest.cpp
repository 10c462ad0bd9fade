// Where the AI chat stands: a window of its own, or a tab of the first column before its new-tab
// sheet; the window moves between the two with its conversations when the setting changes, keeps
// its geometry only while it is a normal window of its own, and goes with the main window.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/services/Quillmate.Form.AIChat.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class AIChatPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        OptionsContainer()->NoIni();
        OptionsContainer()->SetAIChatAPIKeyOpenAI(
            TOptionsContainer::AIChatStoredAPIKey(QStringLiteral("sk-x")));
        AppParams = TAppParams();
        AppParams.UseIni = false;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        FForm = std::make_unique<TMainForm>(QStringList{});
        FForm->show();
        // A key enables the AI chat action.
        OptionsContainer()->SetAIChatAPIKeyOpenAI(
            TOptionsContainer::AIChatStoredAPIKey(QStringLiteral("sk-x")));
        FForm->UpdateActionStates();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (TAIChatForm *chat = AIChatFormIfExists(); chat && chat->isWindow())
            delete chat;
        FForm.reset();
        AppParams = TAppParams();
    }
    TMyPageControl *Column() const { return FForm->Editors().first()->PageControl(); }
    // The tabs of the first column that hold the AI chat.
    int ChatTabs() const
    {
        int count = 0;
        for (int i = 0; i < Column()->PageCount(); ++i)
            count += Column()->Pages(i)->findChild<TAIChatForm *>() ? 1 : 0;
        return count;
    }
    void OpenChat() { FForm->Action(QStringLiteral("ActionToolsAIChat"))->trigger(); }
    void Place(bool AInTab)
    {
        OptionsContainer()->SetAIChatShowInTab(AInTab);
        FForm->SetAIChatPlacement();
        QApplication::processEvents();
    }

    QTemporaryDir FDir;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(AIChatPlacementTest, InATabBeforeThePlusSheetAndBackWithItsConversations)
{
    OptionsContainer()->SetAIChatShowInTab(true);
    ASSERT_TRUE(FForm->Action(QStringLiteral("ActionToolsAIChat"))->isEnabled());
    OpenChat();
    QPointer<TAIChatForm> chat = AIChatFormIfExists();
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->InTab());
    EXPECT_FALSE(chat->ActionClose()->isVisible());
    EXPECT_TRUE(chat->findChild<QPushButton *>(QStringLiteral("BitBtnClose"))->isHidden());
    TMyTabSheet *plus = FForm->Editors().first()->TabSheetNew();
    TMyTabSheet *tab = Column()->ActivePage();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->Caption(), QStringLiteral("AI Chat"));
    EXPECT_TRUE(tab->findChild<TAIChatForm *>() == chat);
    EXPECT_EQ(tab->PageIndex() + 1, plus->PageIndex());
    chat->ActionNewChatExecute();
    ASSERT_EQ(chat->ChatsModel()->rowCount(), 2);

    // Again: the tab is only made active.
    Column()->SetActivePageIndex(0);
    OpenChat();
    EXPECT_EQ(ChatTabs(), 1);
    EXPECT_EQ(Column()->ActivePage(), tab);

    const int pages = Column()->PageCount();
    Place(false);
    ASSERT_TRUE(chat);
    EXPECT_FALSE(chat->InTab());
    EXPECT_TRUE(chat->isVisible());
    EXPECT_TRUE(chat->ActionClose()->isVisible());
    EXPECT_EQ(chat->ChatsModel()->rowCount(), 2);
    EXPECT_EQ(ChatTabs(), 0);
    EXPECT_EQ(Column()->PageCount(), pages - 1);

    Place(true);
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->InTab());
    EXPECT_EQ(chat->ChatsModel()->rowCount(), 2);
    EXPECT_EQ(ChatTabs(), 1);

    // Closing the tab ends the chat.
    Column()->Pages(Column()->ActivePageIndex());
    for (int i = 0; i < FForm->Editors().first()->DocumentTabCount(); ++i)
        if (FForm->Editors().first()->DocumentTab(i)->findChild<TAIChatForm *>())
            FForm->Editors().first()->Close(i);
    EXPECT_FALSE(chat);
    EXPECT_EQ(AIChatFormIfExists(), nullptr);
}

TEST_F(AIChatPlacementTest, OffItIsAWindowOfItsOwnThatGoesWithTheMainWindow)
{
    OpenChat();
    QPointer<TAIChatForm> chat = AIChatFormIfExists();
    ASSERT_TRUE(chat);
    EXPECT_TRUE(chat->isWindow());
    EXPECT_TRUE(chat->isVisible());
    EXPECT_EQ(chat->TitleBarItemCaption()->text(), QStringLiteral("AI Chat -"));
    EXPECT_EQ(ChatTabs(), 0);
    FForm->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(chat);
}

TEST_F(AIChatPlacementTest, GeometryIsWrittenOnlyForANormalWindowOfItsOwn)
{
    AppParams.UseIni = true;
    const QString settings = GetSettingsFileName(2);
    struct Case
    {
        bool InTab;
        bool Maximized;
        bool Written;
    };
    for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
        QFile::remove(settings);
        OptionsContainer()->SetAIChatShowInTab(c.InTab);
        OpenChat();
        QPointer<TAIChatForm> chat = AIChatFormIfExists();
        ASSERT_TRUE(chat);
        if (c.Maximized)
            chat->showMaximized();
        QApplication::processEvents();
        chat->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(chat);
        TIniFile ini(settings);
        EXPECT_EQ(ini.SectionExists(QStringLiteral("AIChatPosition")), c.Written) << c.InTab << c.Maximized;
        EXPECT_EQ(ini.SectionExists(QStringLiteral("AIChatSize")), c.Written) << c.InTab << c.Maximized;
        // A tab left without its chat is closed with it.
        for (int i = FForm->Editors().first()->DocumentTabCount() - 1; i >= 0; --i)
            if (FForm->Editors().first()->DocumentTab(i)->Caption() == QStringLiteral("AI Chat"))
                FForm->Editors().first()->Close(i);
    }
}

} // namespace

namespace {

// With a key in the settings, Shift+Ctrl+Alt+C opens the chat from the moment the window shows:
// the action is enabled by the window's own building and showing, before any event asks for a
// refresh of the actions.
TEST(AIChatActionAtStart, IsEnabledBeforeAnyRefreshOfTheActions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppParams = TAppParams();
    AppParams.UseIni = true;
    AppParams.IniPath = dir.path() + QLatin1Char('/');
    {
        QFile ini(GetSettingsFileName(2));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Options]\r\nAIChatAPI=OpenAI\r\nAIChatAPIKeyOpenAI=" + QByteArray("sk-start").toBase64() +
                  "\r\nAIChatOpenAIModel=gpt-4o\r\n");
    }
    {
        TMainForm form(QStringList{});
        QAction *action = form.Action(QStringLiteral("ActionToolsAIChat"));
        ASSERT_TRUE(action);
        EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+Alt+C")));
        form.show();
        EXPECT_TRUE(action->isEnabled());
    }
    AppParams = TAppParams();
    OptionsContainer()->NoIni();
}

} // namespace
