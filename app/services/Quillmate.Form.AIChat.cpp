/*
 * Runs the AI chat window: a tree of conversations at the left and one chat frame per conversation
 * at the right, of which the selected one is shown. A GUID ties each top-level tree item, its
 * message items and its frame together, and frames report messages back through a callback that
 * looks the item up by that GUID. The tree model holds the full text of the messages, so saving
 * reads the model, while loading creates frames and replays the messages into them. Settings and
 * conversations are read on the first show only and written when the window closes, or in the
 * destructor if it was never closed. All frames are given the same client object, which is set up
 * again from the options before a request.
 */
#include "app/services/Quillmate.Form.AIChat.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Dialog.Popup.AIChatAPI.h"
#include "app/framework/Quillmate.Dialog.Popup.AIChatModel.h"
#include "app/framework/Quillmate.Dialog.Popup.AIChatOptions.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Popup.h"
#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/services/Quillmate.Frame.AIChat.Chat.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QToolButton>
#include <QTreeView>
#include <QUuid>
#include <QVBoxLayout>

#include <zip.h>

namespace {

// The one window that the accessor functions hand out, or null. The constructor sets it and the
// destructor clears it, so closing the window, which deletes it, leads to a fresh one on the next
// request.
TAIChatForm *AIChatFormGlobal = nullptr;

// Data kept on each tree item beside its shown text. The shown text may be cut short, so code that
// needs the whole message must read AIChatRoleMessage.
enum TAIChatNodeRole {
    AIChatRoleMessage = Qt::UserRole + 1,
    AIChatRoleChatGUID,
    // An index into AIChatListSvgs. The icon itself is set separately, so both have to be changed
    // together.
    AIChatRoleImageIndex,
    AIChatRoleIsUser,
    AIChatRoleMessagePos,
};

// A line of a message that would read as a marker (or that begins with this prefix) is written
// behind this prefix, which the reader takes off again.
const QString AIChatArchiveEscape = QStringLiteral("[@#/%&]");

// The list's images: 0 New chat, 1 a conversation without messages, 2 Clear all, 3 Close, 4 an
// answer, 5 the user's message, 6 Delete.
const char *const AIChatListSvgs[] = {
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#444" d="M11 4h2v7h7v2h-7v7h-2v-7H4v-2h7z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="#444" stroke-width="2" d="M4 3h16a1 1 0 0 1 1 1v11a1 1 0 0 1-1 1H10l-5 4v-4H4a1 1 0 0 1-1-1V4a1 1 0 0 1 1-1z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#444" d="M5 6h14v2H5zm2 3h10l-1 12H8zm3-6h4v2h-4z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="none" stroke="#444" stroke-width="2.5" d="M5 5l14 14M19 5L5 19"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="3" y="5" width="18" height="15" rx="4" fill="#444"/><circle cx="8.5" cy="12" r="2" fill="#fff"/><circle cx="15.5" cy="12" r="2" fill="#fff"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="7.5" r="4.5" fill="#444"/><path fill="#444" d="M3 22c0-5 4-8.5 9-8.5s9 3.5 9 8.5z"/></svg>)",
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="#444" d="M5 6h14v2H5zm2 3h10l-1 12H8z"/></svg>)",
};

// Draws one of the list's images on a transparent 32 by 32 picture. An index outside the array
// gives an empty icon.
QIcon AIChatListIcon(int AIndex)
{
    if (AIndex < 0 || AIndex >= int(std::size(AIChatListSvgs)))
        return QIcon();
    QSvgRenderer renderer{QByteArray(AIChatListSvgs[AIndex])};
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter must let go of the image before it is turned into a pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

// The braces and upper case are part of the key: GUIDs are compared as plain, case-sensitive
// strings, so they have to be used exactly as made here.
QString AIChatNewGUIDText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// Cuts a text for the tree: 50 characters stay as they are, while 51 become the first 50 plus
// three dots, 53 in all.
QString AIChatShortText(const QString &AText)
{
    return AText.size() > 50 ? AText.left(50) + QLatin1String("...") : AText;
}

} // namespace

// Returns the window and makes it when there is none. The caption is used only at creation; for a
// window that already exists it is ignored.
TAIChatForm *AIChatForm(const QString &ACaption)
{
    if (!AIChatFormGlobal) {
        AIChatFormGlobal = new TAIChatForm(nullptr);
        // Set after the constructor, whose translation passes have already run by then and so do
        // not touch this text.
        AIChatFormGlobal->TitleBarItemCaption()->setText(ACaption + QLatin1String(" -"));
    }
    return AIChatFormGlobal;
}

TAIChatForm *AIChatFormIfExists()
{
    return AIChatFormGlobal;
}

// Builds the whole window in code, with an object name on most parts, but loads no conversation
// yet: that waits for the first showEvent.
TAIChatForm::TAIChatForm(QWidget *AParent) : TMyForm(AParent, Qt::Window)
{
    setObjectName(QStringLiteral("AIChatForm"));
    // Closing deletes the form, so a pointer to it must not be used after close;
    // AIChatFormIfExists tells whether it still lives.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("AI Chat"));
    setMinimumSize(640, 480);
    resize(900, 620);
    // The global names the window while it lives, whoever made it.
    if (!AIChatFormGlobal)
        AIChatFormGlobal = this;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The header strip: options, caption, service and model.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("TitleBar"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(6, 2, 6, 2);
    FTitleBarItemMenu = new QToolButton(header);
    FTitleBarItemMenu->setObjectName(QStringLiteral("TitleBarItemMenu"));
    FTitleBarItemMenu->setText(QStringLiteral("\u2630"));
    FTitleBarItemMenu->setToolTip(QStringLiteral("Options"));
    FTitleBarItemMenu->setAutoRaise(true);
    connect(FTitleBarItemMenu, &QToolButton::clicked, this, [this] { TitleBarItems1Click(); });
    FTitleBarItemCaption = new QLabel(QStringLiteral("AI Chat  -"), header);
    FTitleBarItemCaption->setObjectName(QStringLiteral("TitleBarItemCaption"));
    FTitleBarItemAPI = new QToolButton(header);
    FTitleBarItemAPI->setObjectName(QStringLiteral("TitleBarItemAPI"));
    FTitleBarItemModel = new QToolButton(header);
    FTitleBarItemModel->setObjectName(QStringLiteral("TitleBarItemModel"));
    headerLayout->addWidget(FTitleBarItemMenu);
    headerLayout->addSpacing(6);
    headerLayout->addWidget(FTitleBarItemCaption);
    headerLayout->addWidget(FTitleBarItemAPI);
    headerLayout->addWidget(FTitleBarItemModel);
    headerLayout->addStretch(1);
    layout->addWidget(header);

    // The actions.
    auto makeAction = [this](const char *AName, const QString &ACaption, int AImage) {
        auto *action = new QAction(ACaption, this);
        action->setObjectName(QString::fromLatin1(AName));
        if (AImage >= 0)
            action->setIcon(AIChatListIcon(AImage));
        // A shortcut works only for an action that belongs to a widget. Copy and Select all are in
        // no menu, so without this their keys would do nothing.
        addAction(action);
        return action;
    };
    FActionNewChat = makeAction("ActionNewChat", QStringLiteral("New chat"), 0);
    FActionDeleteSelectedConversation =
        makeAction("ActionDeleteSelectedConversation", QStringLiteral("Delete selected conversation"), 6);
    FActionClearAllConversations = makeAction("ActionClearAllConversations", QStringLiteral("Clear all conversations"), 2);
    FActionClose = makeAction("ActionClose", QStringLiteral("Close"), 3);
    // The window's own close key, also where no window manager gives one.
    FActionClose->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    FActionCopy = makeAction("ActionCopy", QString(), -1);
    FActionCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    // Limits the key to focus inside this form. When the form sits in a tab, the rest of the
    // surrounding window keeps its own Ctrl+C; the same goes for Ctrl+A below.
    FActionCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FActionSelectAll = makeAction("ActionSelectAll", QString(), -1);
    FActionSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    FActionSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(FActionNewChat, &QAction::triggered, this, [this] { ActionNewChatExecute(); });
    connect(FActionDeleteSelectedConversation, &QAction::triggered, this,
            [this] { ActionDeleteSelectedConversationExecute(); });
    connect(FActionClearAllConversations, &QAction::triggered, this, [this] { ActionClearAllConversationsExecute(); });
    connect(FActionClose, &QAction::triggered, this, [this] { ActionCloseExecute(); });
    connect(FActionCopy, &QAction::triggered, this, [this] { ActionCopyExecute(); });
    connect(FActionSelectAll, &QAction::triggered, this, [this] { ActionSelectAllExecute(); });

    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    FPopupMenu->addAction(FActionNewChat);
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FActionDeleteSelectedConversation);
    FPopupMenu->addAction(FActionClearAllConversations);
    FPopupMenu->addSeparator();
    FPopupMenu->addAction(FActionClose);

    // The list at the left, the conversations at the right.
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    // At least one pixel, so that a splitter size of 0 in the options still leaves a handle to
    // drag.
    FSplitter->setHandleWidth(qMax(1, OptionsContainer()->SplitterSize()));
    FPanelLeftMenu = new QWidget(FSplitter);
    FPanelLeftMenu->setObjectName(QStringLiteral("PanelLeftMenu"));
    auto *leftLayout = new QVBoxLayout(FPanelLeftMenu);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    FBitBtnNewChat = new QPushButton(FActionNewChat->icon(), FActionNewChat->text(), FPanelLeftMenu);
    FBitBtnNewChat->setObjectName(QStringLiteral("BitBtnNewChat"));
    // The button goes through the action, so button, menu and shortcut share one handler.
    connect(FBitBtnNewChat, &QPushButton::clicked, FActionNewChat, &QAction::trigger);
    FVirtualDrawTreeChats = new QTreeView(FPanelLeftMenu);
    FVirtualDrawTreeChats->setObjectName(QStringLiteral("VirtualDrawTreeChats"));
    FModel = new QStandardItemModel(this);
    FVirtualDrawTreeChats->setModel(FModel);
    FVirtualDrawTreeChats->setHeaderHidden(true);
    FVirtualDrawTreeChats->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FVirtualDrawTreeChats->setSelectionMode(QAbstractItemView::SingleSelection);
    FVirtualDrawTreeChats->setSelectionBehavior(QAbstractItemView::SelectRows);
    FVirtualDrawTreeChats->setExpandsOnDoubleClick(false);
    FVirtualDrawTreeChats->setMouseTracking(true);
    FVirtualDrawTreeChats->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FVirtualDrawTreeChats, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &APos) { FPopupMenu->popup(FVirtualDrawTreeChats->viewport()->mapToGlobal(APos)); });
    // A click on a node toggles it and shows its conversation (a click on the expand button only
    // toggles: the view sends no click for it).
    connect(FVirtualDrawTreeChats, &QTreeView::clicked, this, [this](const QModelIndex &AIndex) {
        if (FModel->hasChildren(AIndex))
            FVirtualDrawTreeChats->setExpanded(AIndex, !FVirtualDrawTreeChats->isExpanded(AIndex));
        ShowSelectedChat();
    });
    // The filter lets the form see the list's key releases, which is how moving through the list
    // by keyboard changes the shown conversation.
    FVirtualDrawTreeChats->installEventFilter(this);
    FBitBtnClose = new QPushButton(FActionClose->icon(), FActionClose->text(), FPanelLeftMenu);
    FBitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    connect(FBitBtnClose, &QPushButton::clicked, FActionClose, &QAction::trigger);
    leftLayout->addWidget(FBitBtnNewChat);
    leftLayout->addWidget(FVirtualDrawTreeChats, 1);
    leftLayout->addWidget(FBitBtnClose);
    FPanelContent = new QWidget(FSplitter);
    FPanelContent->setObjectName(QStringLiteral("PanelContent"));
    auto *contentLayout = new QVBoxLayout(FPanelContent);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    FSplitter->addWidget(FPanelLeftMenu);
    FSplitter->addWidget(FPanelContent);
    // The conversation side takes the extra width when the window grows; the list keeps its own.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setSizes({260, 640});
    layout->addWidget(FSplitter, 1);

    // Creation: the client and pickers, the texts, an empty list.
    const qreal alpha = OptionsContainer()->AlphaBlendValue();
    // 255 means opaque, for which the opacity is left alone. Other values are scaled to 0..1, for
    // example 204 / 255 = 0.8.
    if (alpha != 255)
        setWindowOpacity(alpha / 255.0);
    // Has to come after the title-bar items are made, since the pickers are attached to them.
    CreateAIChatComponents();
    ConfigureOpenAI();
    UpdateTitleBarItems();
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), true);
    TranslateActions(this, QStringLiteral(".override"), QString(), true);
    // Leaves the window without a conversation. The first show either loads the saved ones or
    // makes a new one.
    ClearChats();
}

// Covers a form that is destroyed without a closeEvent, for instance together with its parent. The
// child widgets and the model are still alive here, because Qt deletes children only in the base
// destructor, so they can still be saved.
TAIChatForm::~TAIChatForm()
{
    if (!FWritten)
        WriteIniFile();
    // The global may name another window, which must stay registered.
    if (AIChatFormGlobal == this)
        AIChatFormGlobal = nullptr;
}

// Moves the form into a tab, or back out to a window of its own when AParent is null. Qt hides a
// widget whose parent changes, so the caller has to show it again; FShown keeps that second show
// from loading the conversations twice.
void TAIChatForm::SetInTab(QWidget *AParent)
{
    const bool inTab = AParent != nullptr;
    if (inTab) {
        setParent(AParent, Qt::Widget);
        if (AParent->layout())
            AParent->layout()->addWidget(this);
    } else if (!isWindow()) {
        if (parentWidget() && parentWidget()->layout())
            parentWidget()->layout()->removeWidget(this);
        // Taken out of the old layout first, then made a top-level window, which needs a sensible
        // size again because the tab's layout may have made it smaller than the minimum.
        setParent(nullptr, Qt::Window);
        resize(qMax(width(), minimumWidth()), qMax(height(), minimumHeight()));
        PositionForm(this, 0, 0);
    }
    // A tab has no use for the window's close command. Hiding the action also switches off its
    // Alt+F4 key, so the key is left to the surrounding window.
    FActionClose->setVisible(!inTab);
    FBitBtnClose->setVisible(!inTab);
    if (QLayout *left = FPanelLeftMenu->layout()) {
        QMargins margins = left->contentsMargins();
        // With the close button hidden the list reaches the lower edge; the 4 is the margin set in
        // the constructor.
        margins.setBottom(inTab ? 0 : 4);
        left->setContentsMargins(margins);
    }
}

void TAIChatForm::CreateAIChatComponents()
{
    // The pickers drop down below their title-bar items; a click that closed one does not reopen it.
    FPopupAPI = new TPopupAIChatAPIDialog(this, this);
    FPopupAPI->OnGetSelectedAIChatAPI = [this](QString &AName) { AName = FTitleBarItemAPI->text(); };
    FPopupAPI->OnSelectAIChatAPI = [this](const QString &AName) { SelectAIChatAPI(AName); };
    FPopupModel = new TPopupAIChatModelDialog(this, this);
    FPopupModel->OnGetSelectedAIChatModel = [this](QString &AName) { AName = FTitleBarItemModel->text(); };
    FPopupModel->OnSelectAIChatModel = [this](const QString &AName) { SelectAIChatModel(AName); };
    const std::pair<QToolButton *, TPopupListDialog *> pickers[] = {{FTitleBarItemAPI, FPopupAPI},
                                                                     {FTitleBarItemModel, FPopupModel}};
    for (const auto &[item, picker] : pickers) {
        // Runs when a picker closes. If the mouse is over the picker's own title-bar item, the
        // click that closed it is about to reach that item too, so the item is marked to ignore
        // it. The pointers are copied by name because structured bindings could not be captured
        // directly before C++20.
        picker->OnPopupClose = [item = item](bool ASkipMenuShowing) {
            const QRect rect(item->mapToGlobal(QPoint(0, 0)), item->size());
            item->setProperty("SkipMenuShowing", !ASkipMenuShowing && rect.contains(QCursor::pos()));
        };
        connect(item, &QToolButton::clicked, this, [item = item, picker = picker] {
            // The mark is used up by one click: this one is ignored, and the next opens the picker
            // again.
            if (item->property("SkipMenuShowing").toBool()) {
                item->setProperty("SkipMenuShowing", false);
                return;
            }
            const QPoint point = item->mapToGlobal(QPoint(0, item->height()));
            TFormPopupMenu menu;
            menu.SetForm(picker);
            menu.Popup(point.x(), point.y());
        });
    }
}

// Copies the connection settings from the options into the shared client. It runs at creation, on
// each show, after a choice in a picker and before a request, so it must stay cheap and free of
// side effects beyond FOpenAI.
void TAIChatForm::ConfigureOpenAI()
{
    const TOptionsContainer *options = OptionsContainer();
    // The key as the secret store resolved it when the settings were read: the settings keep it
    // Base64-encoded; a key kept as typed (it has characters Base64 does not use) is taken as it is.
    // A kept text that is no key is not sent at all.
    QString key;
    if (!TOptionsContainer::AIChatAPIKeyOfStored(options->AIChatAPIKey().trimmed(), key))
        key.clear();
    FOpenAI.Token = key.trimmed();
    FOpenAI.BaseUrl = options->AIChatBaseUrl();
    FOpenAI.ConnectionTimeout = options->AIChatConnectionTimeout();
    FOpenAI.ResponseTimeout = options->AIChatResponseTimeout();
    FOpenAI.SendTimeout = options->AIChatSendTimeout();
}

// Shows the service and model in force. The pickers read these texts back as their current
// selection, so the texts must follow the options exactly and carry nothing added.
void TAIChatForm::UpdateTitleBarItems()
{
    FTitleBarItemAPI->setText(OptionsContainer()->AIChatAPI());
    FTitleBarItemModel->setText(OptionsContainer()->AIChatModel());
}

void TAIChatForm::SelectAIChatAPI(const QString &AName)
{
    // The options are changed first, because both calls after it read the values from there.
    OptionsContainer()->SetAIChatAPI(AName);
    UpdateTitleBarItems();
    ConfigureOpenAI();
}

void TAIChatForm::SelectAIChatModel(const QString &AName)
{
    OptionsContainer()->SetAIChatModel(AName);
    UpdateTitleBarItems();
    ConfigureOpenAI();
}

void TAIChatForm::TitleBarItems1Click()
{
    // Made anew for each showing and freed after it.
    auto dialog = std::make_unique<TPopupAIChatOptionsDialog>(this);
    dialog->ShowModal();
}

// Adds a top-level item for a conversation that has no message yet and selects it. Position 0 and
// the speech-bubble image are the starting state; DoAddMessage fills in the first message later.
QStandardItem *TAIChatForm::AddChatNode(const QString &ACaption, const QString &AChatGUID, bool AInsertFirst)
{
    auto *item = new QStandardItem(ACaption);
    item->setEditable(false);
    item->setData(QString(), AIChatRoleMessage);
    item->setData(AChatGUID, AIChatRoleChatGUID);
    item->setData(1, AIChatRoleImageIndex);
    item->setData(false, AIChatRoleIsUser);
    item->setData(0, AIChatRoleMessagePos);
    item->setIcon(AIChatListIcon(1));
    if (AInsertFirst)
        FModel->insertRow(0, item);
    else
        FModel->appendRow(item);
    // Selecting the new item is part of the contract: ActionNewChatExecute relies on it when it
    // calls ShowSelectedChat.
    SelectNode(item);
    // Marked as expanded while it is still without children, so that messages added later are
    // visible at once.
    FVirtualDrawTreeChats->setExpanded(item->index(), true);
    return item;
}

// Makes a frame and its tree item under a new GUID. The frame stays hidden until ShowSelectedChat
// picks it. New chats go to the top, while loaded ones are appended, which keeps the order in
// which they were saved.
TAIChatChatFrame *TAIChatForm::CreateChatFrame(bool AInsertFirst)
{
    const QString guid = AIChatNewGUIDText();
    // The frame must be a direct child of FPanelContent, because ChatFrames looks only there.
    auto *frame = new TAIChatChatFrame(FPanelContent);
    FPanelContent->layout()->addWidget(frame);
    frame->SetOpenAI(&FOpenAI);
    // The key, address and service of the options as they are now, also when they were changed
    // while the window was open.
    frame->OnBeforeRequest = [this] {
        ConfigureOpenAI();
        UpdateTitleBarItems();
    };
    frame->SetChatGUID(guid);
    // Each frame reports under its own conversation, whichever one is selected when it answers.
    frame->SetAddMessage([this, guid](const QString &AMessage, TMessageKind AKind, int AMessagePos) {
        DoAddMessage(guid, AMessage, AKind, AMessagePos);
    });
    frame->setVisible(false);
    // The item takes its caption from the button, so it has the same, possibly translated, text
    // until the first message replaces it.
    AddChatNode(FBitBtnNewChat->text(), guid, AInsertFirst);
    return frame;
}

void TAIChatForm::ActionNewChatExecute()
{
    CreateChatFrame(true);
    ShowSelectedChat();
}

// Searches the top level only. Message items carry the same GUID as their conversation, so a
// search through the whole tree could return a message instead.
QStandardItem *TAIChatForm::ConversationItem(const QString &AChatGUID) const
{
    for (int row = 0; row < FModel->rowCount(); ++row)
        if (FModel->item(row)->data(AIChatRoleChatGUID).toString() == AChatGUID)
            return FModel->item(row);
    return nullptr;
}

// Puts a message into the tree. Position 0 is the conversation's opening message and goes into the
// top-level item itself, replacing its caption; any other position adds a child item below it. So
// an opening question and its answer give one top-level item with one child.
void TAIChatForm::DoAddMessage(const QString &AChatGUID, const QString &AMessage, TMessageKind AKind, int AMessagePos)
{
    QStandardItem *conversation = ConversationItem(AChatGUID);
    // The conversation may be gone by the time a message arrives; the message is then dropped.
    if (!conversation)
        return;
    QStandardItem *target = conversation;
    int image = 5;
    if (AMessagePos != 0) {
        target = new QStandardItem();
        target->setEditable(false);
        target->setData(AChatGUID, AIChatRoleChatGUID);
        // Kinds other than the user's, errors included, get the answer image and count as not from
        // the user. They are therefore saved behind MarkerBot, and the kind of an error has to be
        // worked out again on loading.
        image = AKind == TMessageKind::mkUser ? 5 : 4;
        conversation->appendRow(target);
    }
    target->setData(image, AIChatRoleImageIndex);
    target->setIcon(AIChatListIcon(image));
    target->setData(AMessage, AIChatRoleMessage);
    target->setText(AIChatShortText(AMessage));
    target->setData(AMessagePos, AIChatRoleMessagePos);
    target->setData(AKind == TMessageKind::mkUser, AIChatRoleIsUser);
}

// Copies an item's data into a plain record, which stays usable when the item is removed. An
// invalid index gives a default record.
TAIChatForm::TTreeDataRec TAIChatForm::Record(const QModelIndex &AIndex) const
{
    TTreeDataRec record;
    if (!AIndex.isValid())
        return record;
    record.Message = AIndex.data(AIChatRoleMessage).toString();
    record.ChatGUID = AIndex.data(AIChatRoleChatGUID).toString();
    record.DisplayMessage = AIndex.data(Qt::DisplayRole).toString();
    record.ImageIndex = AIndex.data(AIChatRoleImageIndex).toInt();
    record.IsUser = AIndex.data(AIChatRoleIsUser).toBool();
    record.MessagePos = AIndex.data(AIChatRoleMessagePos).toInt();
    return record;
}

// The selected item, which may be a conversation or one of its messages, or null when nothing is
// selected.
QStandardItem *TAIChatForm::SelectedItem() const
{
    const QModelIndexList selected = FVirtualDrawTreeChats->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : FModel->itemFromIndex(selected.first());
}

void TAIChatForm::SelectNode(QStandardItem *AItem)
{
    if (!AItem)
        return;
    // Sets the current index and the selection in one step, so that the arrow keys continue from
    // the selected item.
    FVirtualDrawTreeChats->selectionModel()->setCurrentIndex(AItem->index(), QItemSelectionModel::ClearAndSelect |
                                                                                  QItemSelectionModel::Rows);
}

bool TAIChatForm::HasVisibleNode() const
{
    return FModel->rowCount() > 0;
}

QList<TAIChatChatFrame *> TAIChatForm::ChatFrames() const
{
    return FPanelContent->findChildren<TAIChatChatFrame *>(QString(), Qt::FindDirectChildrenOnly);
}

// Finds the frame for a GUID, but returns null whenever nothing is selected in the tree, even if
// such a frame exists. Code that runs without a selection must go through ChatFrames instead.
TAIChatChatFrame *TAIChatForm::FindChatFrame(const QString &AChatGUID) const
{
    if (!SelectedItem())
        return nullptr;
    for (TAIChatChatFrame *frame : ChatFrames())
        if (frame->ChatGUID() == AChatGUID)
            return frame;
    return nullptr;
}

TAIChatChatFrame *TAIChatForm::GetSelectedChatFrame() const
{
    QStandardItem *item = SelectedItem();
    return item ? FindChatFrame(item->data(AIChatRoleChatGUID).toString()) : nullptr;
}

// Shows the frame of the selected conversation, hides the others and looks up the selected message
// in it. A message item has the GUID of its conversation, so clicking either one leads to the same
// frame. Without a selection everything stays as it is.
void TAIChatForm::ShowSelectedChat()
{
    QStandardItem *item = SelectedItem();
    if (!item)
        return;
    const TTreeDataRec record = Record(item->index());
    // Painting is held back while frames are switched, so the change appears in one step. The
    // early return stands before this, so updates cannot stay switched off.
    FPanelContent->setUpdatesEnabled(false);
    TAIChatChatFrame *shown = nullptr;
    for (TAIChatChatFrame *frame : ChatFrames()) {
        const bool visible = frame->ChatGUID() == record.ChatGUID;
        frame->setVisible(visible);
        if (visible)
            shown = frame;
    }
    if (shown) {
        shown->UpdateHtmlViewer(false);
        // Looks for the mark of the selected message: position 3 gives "AIChatDocPos=3#!;", and a
        // conversation item gives position 0, its opening message.
        shown->Find(QStringLiteral("AIChatDocPos=%1#!;").arg(record.MessagePos));
        // The input gets the focus only while it can be typed in and the form is on screen.
        if (shown->MemoQuery()->isEnabled() && isVisible())
            shown->MemoQuery()->setFocus();
    }
    FPanelContent->setUpdatesEnabled(true);
}

void TAIChatForm::ActionCopyExecute()
{
    if (TAIChatChatFrame *frame = GetSelectedChatFrame())
        frame->CopyToClipboard();
}

void TAIChatForm::ActionSelectAllExecute()
{
    if (TAIChatChatFrame *frame = GetSelectedChatFrame())
        frame->SelectAll();
}

void TAIChatForm::ActionDeleteSelectedConversationExecute()
{
    QStandardItem *item = SelectedItem();
    if (!item)
        return;
    // The whole conversation goes, also when one of its messages is selected.
    QStandardItem *conversation = item->parent() ? item->parent() : item;
    // The GUID is copied first, since removing the row deletes the item it comes from.
    const QString guid = conversation->data(AIChatRoleChatGUID).toString();
    FPanelContent->setUpdatesEnabled(false);
    // ChatFrames returns a list of its own, so deleting a frame does not disturb the loop.
    for (TAIChatChatFrame *frame : ChatFrames())
        if (frame->ChatGUID() == guid)
            delete frame;
    FModel->removeRow(conversation->row());
    FPanelContent->setUpdatesEnabled(true);
    if (HasVisibleNode()) {
        // The view may already have moved the selection to a neighbouring row; only if it did not,
        // the first conversation is taken.
        if (!SelectedItem())
            SelectNode(FModel->item(0));
        ShowSelectedChat();
    } else
        ActionNewChatExecute();
}

// Removes all conversations without asking and adds no new one. Callers that need a usable window
// must see to that themselves, as ActionClearAllConversationsExecute does here and showEvent does
// after a failed load.
void TAIChatForm::ClearChats()
{
    FModel->clear();
    FPanelContent->setUpdatesEnabled(false);
    // The list is taken before the first deletion, because each deleted frame drops out of the
    // panel's children.
    const QList<TAIChatChatFrame *> frames = ChatFrames();
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        delete *it;
    FPanelContent->setUpdatesEnabled(true);
}

void TAIChatForm::ActionClearAllConversationsExecute()
{
    if (!ConfirmYesNo(LanguageDataModule->GetYesOrNoMessage(QStringLiteral("ClearAllConversations"))))
        return;
    ClearChats();
    ActionNewChatExecute();
}

void TAIChatForm::ActionCloseExecute()
{
    close();
}

// Restores size and place from the settings. It works only before the first show, as FShown is set
// there; a call after that does nothing.
void TAIChatForm::PlaceBeforeShow()
{
    // Inside a tab the tab decides the geometry.
    if (FShown || !isWindow())
        return;
    if (!AppParams.UseIni) {
        PositionForm(this, 0, 0);
        return;
    }
    TIniFile ini(GetSettingsFileName(2));
    // Without stored values the size set in the constructor stays. Qt also keeps to the minimum
    // size, so a stored width of 300 still gives 640.
    resize(ini.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("Width"), width()),
           ini.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("Height"), height()));
    PositionForm(this, ini.ReadInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Left"), 0),
                 ini.ReadInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Top"), 0));
}

void TAIChatForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    // Shown again after the options were changed: the header names the service and model in force.
    ConfigureOpenAI();
    UpdateTitleBarItems();
    if (FShown)
        return;
    // Set before the reading starts, so that a further show event during it, for example around an
    // error message, cannot load the conversations a second time.
    FShown = true;
    ReadIniFile();
    if (!HasVisibleNode())
        ActionNewChatExecute();
}

void TAIChatForm::closeEvent(QCloseEvent *AEvent)
{
    // Written while the window still has its place on the screen.
    WriteIniFile();
    // Tells the destructor, which follows a close, that nothing is left to write.
    FWritten = true;
    TMyForm::closeEvent(AEvent);
}

void TAIChatForm::ReadIniFile()
{
    // Inside a tab the tab decides the geometry; a window was placed before it showed.
    if (isWindow() && AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        const int treeWidth =
            ini.ReadInteger(QStringLiteral("AIChatSize"), QStringLiteral("TreeWidth"), FPanelLeftMenu->width());
        // With a window 900 wide and a stored tree width of 260 this gives 260 and 640. A stored
        // width beyond the window leaves 1 for the right side, and the splitter then scales both
        // to the space it has.
        FSplitter->setSizes({treeWidth, qMax(1, this->width() - treeWidth)});
    }
    if (OptionsContainer()->AIChatSaveConversations())
        LoadConversations();
}

void TAIChatForm::WriteIniFile()
{
    // Place and size are stored only for a normal window of its own: a maximized, minimized or
    // full-screen state, or a tab, would overwrite the user's usual geometry with numbers that do
    // not fit it. The conversations below are saved in all these cases.
    if (AppParams.UseIni && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) &&
        isWindow()) {
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Left"), x());
        ini.WriteInteger(QStringLiteral("AIChatPosition"), QStringLiteral("Top"), y());
        ini.WriteInteger(QStringLiteral("AIChatSize"), QStringLiteral("Height"), height());
        ini.WriteInteger(QStringLiteral("AIChatSize"), QStringLiteral("TreeWidth"), FPanelLeftMenu->width());
        ini.WriteInteger(QStringLiteral("AIChatSize"), QStringLiteral("Width"), width());
        ini.UpdateFile();
    }
    if (OptionsContainer()->AIChatSaveConversations())
        SaveConversations();
}

// Turns the tree into the text that ReadArchive takes apart again. A conversation is
// MarkerNewChat, its opening message, and then a MarkerUser or MarkerBot line with the text for
// each child. Both functions must change together, or files already saved become unreadable.
QString TAIChatForm::ConversationsText() const
{
    QString text;
    const QString lineEnd = QStringLiteral("\r\n");
    // CR LF stands first in the pattern so that it counts as one line end, not as two with an
    // empty line between them.
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n"));
    auto writeMessage = [&text, &lineEnd](const QString &AMessage) {
        const QStringList lines = AMessage.split(lineEnds);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            // Only whole lines equal to a marker are escaped, as the reader compares whole lines.
            // A line that already starts with the prefix gets a second one; the reader takes off
            // exactly one, so the original line comes back.
            if (line == QLatin1String(MarkerNewChat) || line == QLatin1String(MarkerUser) ||
                line == QLatin1String(MarkerBot) || line.startsWith(AIChatArchiveEscape))
                line.prepend(AIChatArchiveEscape);
            text += line;
            if (i + 1 < lines.size())
                text += lineEnd;
        }
        // The closing line end puts the next marker on a line of its own. A conversation without
        // messages thus becomes its marker and one empty line.
        text += lineEnd;
    };
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const QStandardItem *conversation = FModel->item(row);
        text += QLatin1String(MarkerNewChat) + lineEnd;
        writeMessage(conversation->data(AIChatRoleMessage).toString());
        for (int child = 0; child < conversation->rowCount(); ++child) {
            const QStandardItem *message = conversation->child(child);
            text += QLatin1String(message->data(AIChatRoleIsUser).toBool() ? MarkerUser : MarkerBot) + lineEnd;
            writeMessage(message->data(AIChatRoleMessage).toString());
        }
    }
    return text;
}

// Packs the text as a single entry into a zip archive built in memory and only then touches the
// file. Failures end up in a message to the user, not in an exception, so closing the window goes
// on.
void TAIChatForm::SaveConversations()
{
    const QString fileName = GetSettingsFileName(0);
    // An archive that could not be read is kept for the user, never written over.
    if (FArchiveUnreadable)
        return;
    const QByteArray text = ConversationsText().toUtf8();
    QString error;
    QByteArray archive;
    zip_error_t zipError;
    zip_error_init(&zipError);
    // An empty buffer that libzip fills; ZIP_TRUNCATE makes it start as a new archive.
    zip_source_t *source = zip_source_buffer_create(nullptr, 0, 0, &zipError);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_TRUNCATE, &zipError) : nullptr;
    if (!zip) {
        // The text is fetched before zip_error_fini below releases the error.
        error = QString::fromUtf8(zip_error_strerror(&zipError));
        if (source)
            zip_source_free(source);
    } else {
        // The open archive owns the source and frees it when closed or discarded. This extra
        // reference keeps the buffer alive so the finished bytes can be read; the zip_source_free
        // further down gives it back.
        zip_source_keep(source);
        // libzip does not copy the text here and reads it only in zip_close, so the byte array
        // must live and stay unchanged until then.
        zip_source_t *entry = zip_source_buffer(zip, text.constData(), zip_uint64_t(text.size()), 0);
        const zip_int64_t index = entry ? zip_file_add(zip, "Conversations", entry, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            // The entry belongs to the archive only once it was added; when adding fails it has to
            // be freed here.
            if (entry)
                zip_source_free(entry);
            error = QString::fromUtf8(zip_strerror(zip));
            zip_discard(zip);
        } else {
            zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
            // The archive is actually written at this point. If that fails, it stays open and must
            // be discarded, after its error text has been read.
            if (zip_close(zip) != 0) {
                error = QString::fromUtf8(zip_strerror(zip));
                zip_discard(zip);
            } else if (zip_source_open(source) == 0) {
                zip_stat_t stat;
                zip_stat_init(&stat);
                if (zip_source_stat(source, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)) {
                    archive.resize(qsizetype(stat.size));
                    if (zip_source_read(source, archive.data(), stat.size) != zip_int64_t(stat.size))
                        error = QStringLiteral("The archive could not be made.");
                }
                zip_source_close(source);
            } else
                error = QStringLiteral("The archive could not be made.");
        }
        zip_source_free(source);
    }
    zip_error_fini(&zipError);
    if (error.isEmpty()) {
        // The old archive stays until the new one is complete.
        QSaveFile file(fileName);
        // The conditions run in order, so commit is reached only after a complete write. Otherwise
        // QSaveFile throws its temporary file away and the old archive remains.
        if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size() || !file.commit())
            error = file.errorString();
    }
    if (!error.isEmpty())
        ShowError(QStringLiteral("The conversations could not be saved to %1: %2").arg(fileName, error));
}

// A missing file is the normal case of nothing saved yet and is passed over silently.
void TAIChatForm::LoadConversations()
{
    const QString fileName = GetSettingsFileName(0);
    if (!QFileInfo::exists(fileName))
        return;
    try {
        ReadArchive(fileName);
    } catch (const Exception &e) {
        // The file stays as it is, and this window will not write over it.
        FArchiveUnreadable = true;
        // Takes away conversations that were already built when the error came, so that no
        // half-loaded state is shown. showEvent then adds a new chat.
        ClearChats();
        ShowError(QStringLiteral("The saved conversations could not be read from %1: %2\r\n"
                                 "The file is left as it is; conversations of this window are not saved.")
                      .arg(fileName, e.Message()));
    }
    if (HasVisibleNode()) {
        // Each conversation selected itself when it was added, which leaves the last one selected;
        // this goes back to the first.
        SelectNode(FModel->item(0));
        ShowSelectedChat();
    }
}

// Reads the saved text and rebuilds the conversations from it, throwing an Exception with the
// reason on failure. The archive and its encoding are checked completely before the first frame is
// made.
void TAIChatForm::ReadArchive(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(file.errorString());
    const QByteArray bytes = file.readAll();
    file.close();
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The archive reads straight from these bytes without a copy, so they must outlive it.
    zip_source_t *source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &zipError);
    zip_t *zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError) : nullptr;
    if (!zip) {
        const QString reason = QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        // The source passes to the archive only when opening succeeds; on failure it still has to
        // be freed here.
        if (source)
            zip_source_free(source);
        throw Exception(reason);
    }
    zip_error_fini(&zipError);
    QByteArray data;
    QString error;
    const zip_int64_t index = zip_name_locate(zip, "Conversations", 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index < 0)
        error = QStringLiteral("The archive holds no entry \"Conversations\".");
    else if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
             stat.size > zip_uint64_t(256) * 1024 * 1024)
        error = QStringLiteral("The entry \"Conversations\" cannot be read.");
    else if (zip_file_t *entry = zip_fopen_index(zip, zip_uint64_t(index), 0)) {
        // The size was limited to 256 MiB above, before this memory is requested; exactly
        // 268435456 bytes still pass.
        data.resize(qsizetype(stat.size));
        const zip_int64_t read = zip_fread(entry, data.data(), stat.size);
        if (read != zip_int64_t(stat.size))
            error = QString::fromUtf8(zip_file_strerror(entry));
        zip_fclose(entry);
    } else
        error = QString::fromUtf8(zip_strerror(zip));
    // The error texts are already copied into a QString, as they are not valid once the archive is
    // closed.
    zip_close(zip);
    if (!error.isEmpty())
        throw Exception(error);

    // A UTF-8 byte order mark would otherwise risk sticking to the first line, which then would
    // not match its marker.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Stateless makes a character cut off at the end of the data an error too, instead of being
    // held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens in the conversion to QString, so hasError has a meaning only after this
    // line.
    const QString text = decoder.decode(data);
    if (decoder.hasError())
        throw Exception(QStringLiteral("The conversations are not valid UTF-8 text."));

    // The block whose lines are being collected. None applies before the first marker.
    enum class TBlock { None, Conversation, User, Bot };
    TBlock kind = TBlock::None;
    QString accumulated;
    TAIChatChatFrame *current = nullptr;
    // Ends the block collected so far and hands it on as a message. It uses the kind of the old
    // block and resets it, so the caller must set the new kind afterwards.
    auto flush = [&] {
        // Text before the first marker belongs to no message: it is dropped, not put in front of
        // the first conversation's text.
        if (kind == TBlock::None) {
            accumulated.clear();
            return;
        }
        if (kind == TBlock::Conversation)
            current = CreateChatFrame(false);
        TMessageKind messageKind = kind == TBlock::Bot ? TMessageKind::mkAssistant : TMessageKind::mkUser;
        // The file has no marker for errors, since they are written as answers. These opening
        // words tell them apart.
        if (accumulated.startsWith(QLatin1String("Error:")) || accumulated.startsWith(QLatin1String("Unsupported value:")) ||
            accumulated.startsWith(QLatin1String("Unknown error.")))
            messageKind = TMessageKind::mkError;
        // A blank conversation block still gets its frame, just no message. A message block before
        // the first conversation has no frame to go to and is skipped.
        if (current && !accumulated.trimmed().isEmpty())
            current->NewMessage(accumulated, messageKind, false);
        kind = TBlock::None;
        accumulated.clear();
    };
    // CR, LF and CR LF end a line; a line end at the very end starts no further line.
    QStringList lines;
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                lines.append(text.mid(start, i - start));
                // Skips the LF of a CR LF pair. So "a", CR LF, "b" gives two lines, and the same
                // text ending in CR LF after "b" gives two as well.
                if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                start = i + 1;
            }
        }
        if (start < text.size())
            lines.append(text.mid(start));
    }
    for (QString &line : lines) {
        if (line == QLatin1String(MarkerNewChat)) {
            flush();
            kind = TBlock::Conversation;
        } else if (line == QLatin1String(MarkerUser)) {
            flush();
            kind = TBlock::User;
        } else if (line == QLatin1String(MarkerBot)) {
            flush();
            kind = TBlock::Bot;
        } else {
            // Checked after the markers: an escaped marker line is not equal to a marker, so it
            // arrives here and becomes ordinary text again.
            if (line.startsWith(AIChatArchiveEscape))
                line.remove(0, AIChatArchiveEscape.size());
            accumulated += line + QLatin1String("\r\n");
        }
    }
    // The last block has no marker after it and would be lost without this call.
    flush();
}

// Gets only the keys that the focused child did not handle itself.
void TAIChatForm::keyPressEvent(QKeyEvent *AEvent)
{
    // Esc in the memo or the list does not close the window.
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        return;
    }
    TMyForm::keyPressEvent(AEvent);
}

bool TAIChatForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // On release the view has already moved its selection during the key press, so the new item is
    // the one shown. The event is only watched and goes on to the list as usual.
    if (AWatched == FVirtualDrawTreeChats && AEvent->type() == QEvent::KeyRelease)
        ShowSelectedChat();
    return TMyForm::eventFilter(AWatched, AEvent);
}
