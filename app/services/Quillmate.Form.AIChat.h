#pragma once
// The AI chat window: the conversations in a list at the left, the selected one at the right, and in
// the header the sampling options, the service and the model. It owns the chat client all its
// conversations use, and keeps the conversations in the ".aichat" archive of the settings folder
// when the user wants them kept.

#include "app/framework/Vimbrel.Types.h"
#include "platform/OpenAIClient.h"

#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class TPopupAIChatAPIDialog;
class TPopupAIChatModelDialog;
class QModelIndex;
class QPushButton;
class QSplitter;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class TAIChatChatFrame;
enum class TMessageKind;

class TAIChatForm : public TMyForm
{
    Q_OBJECT

public:
    // One node of the conversation list: a conversation (holding its first message once there is one)
    // or a later message of it.
    struct TTreeDataRec
    {
        QString Message;
        QString ChatGUID;
        QString DisplayMessage;
        int ImageIndex = 0;
        bool IsUser = false;
        int MessagePos = 0;
    };

    explicit TAIChatForm(QWidget *AParent = nullptr);
    ~TAIChatForm() override;

    void ActionNewChatExecute();
    void ActionDeleteSelectedConversationExecute();
    void ActionClearAllConversationsExecute();
    void ActionCloseExecute();
    void ActionCopyExecute();
    void ActionSelectAllExecute();

    void SelectAIChatAPI(const QString &AName);
    void SelectAIChatModel(const QString &AName);
    void ConfigureOpenAI();
    void UpdateTitleBarItems();
    void ShowSelectedChat();

    TAIChatChatFrame *GetSelectedChatFrame() const;
    TAIChatChatFrame *FindChatFrame(const QString &AChatGUID) const;
    QList<TAIChatChatFrame *> ChatFrames() const;
    TTreeDataRec Record(const QModelIndex &AIndex) const;

    // The archive: read when the window is shown, written when it goes (both only with the
    // AIChatSaveConversations setting).
    void LoadConversations();
    void SaveConversations();
    // The archive's entry text of the list, as it is written.
    QString ConversationsText() const;

    // Moves the window into AParent (a tab's content: borderless, filling it, its Close action
    // hidden) or, with AParent null, out to a window of its own; the conversations go with it. The
    // window is hidden afterwards: the caller shows it.
    void SetInTab(QWidget *AParent);
    bool InTab() const { return !isWindow(); }

    TOpenAIComponent &OpenAI() { return FOpenAI; }
    QTreeView *VirtualDrawTreeChats() const { return FVirtualDrawTreeChats; }
    QStandardItemModel *ChatsModel() const { return FModel; }
    QWidget *PanelContent() const { return FPanelContent; }
    QToolButton *TitleBarItemMenu() const { return FTitleBarItemMenu; }
    QLabel *TitleBarItemCaption() const { return FTitleBarItemCaption; }
    QToolButton *TitleBarItemAPI() const { return FTitleBarItemAPI; }
    QToolButton *TitleBarItemModel() const { return FTitleBarItemModel; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    // The service and model pickers of the title bar.
    TPopupAIChatAPIDialog *PopupAPI() const { return FPopupAPI; }
    TPopupAIChatModelDialog *PopupModel() const { return FPopupModel; }
    QAction *ActionClose() const { return FActionClose; }

    static constexpr const char *MarkerNewChat = "[@#/%&New chat]";
    static constexpr const char *MarkerUser = "[@#/%&User]";
    static constexpr const char *MarkerBot = "[@#/%&Bot]";

protected:
    void PlaceBeforeShow() override;
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;

private:
    TOpenAIComponent FOpenAI;
    QToolButton *FTitleBarItemMenu = nullptr;
    QLabel *FTitleBarItemCaption = nullptr;
    QToolButton *FTitleBarItemAPI = nullptr;
    QToolButton *FTitleBarItemModel = nullptr;
    QSplitter *FSplitter = nullptr;
    QWidget *FPanelLeftMenu = nullptr;
    QPushButton *FBitBtnNewChat = nullptr;
    QPushButton *FBitBtnClose = nullptr;
    QTreeView *FVirtualDrawTreeChats = nullptr;
    QStandardItemModel *FModel = nullptr;
    QWidget *FPanelContent = nullptr;
    QMenu *FPopupMenu = nullptr;
    TPopupAIChatAPIDialog *FPopupAPI = nullptr;
    TPopupAIChatModelDialog *FPopupModel = nullptr;
    QAction *FActionNewChat = nullptr;
    QAction *FActionDeleteSelectedConversation = nullptr;
    QAction *FActionClearAllConversations = nullptr;
    QAction *FActionClose = nullptr;
    QAction *FActionCopy = nullptr;
    QAction *FActionSelectAll = nullptr;
    bool FShown = false;
    // The archive could not be read: it is kept as it is and never written over.
    bool FArchiveUnreadable = false;
    bool FWritten = false;

    void CreateAIChatComponents();
    QStandardItem *AddChatNode(const QString &ACaption, const QString &AChatGUID, bool AInsertFirst);
    void DoAddMessage(const QString &AChatGUID, const QString &AMessage, TMessageKind AKind, int AMessagePos);
    TAIChatChatFrame *CreateChatFrame(bool AInsertFirst);
    void ClearChats();
    void ReadIniFile();
    void WriteIniFile();
    void TitleBarItems1Click();
    void SelectNode(QStandardItem *AItem);
    QStandardItem *SelectedItem() const;
    QStandardItem *ConversationItem(const QString &AChatGUID) const;
    bool HasVisibleNode() const;
    void ReadArchive(const QString &AFileName);
};

// The one AI chat window, made on first use (its header caption then ACaption + " -"); it frees
// itself when closed.
TAIChatForm *AIChatForm(const QString &ACaption);
// The window while it exists, else nothing.
TAIChatForm *AIChatFormIfExists();
