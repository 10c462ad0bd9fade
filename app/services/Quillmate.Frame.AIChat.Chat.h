#pragma once
// One AI conversation: the page that shows its messages, the query memo with its send icon, and the
// requests that send the conversation to a chat-completion service. Requests run on the frame's own
// thread pool; their answers come back to the user-interface thread in order (the answer or the
// error, then the end step). Freeing the frame stops a running transfer and drops what it would
// still have delivered.

#include "platform/OpenAIClient.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QAction;
class QKeyEvent;
class QPlainTextEdit;
class QTextBrowser;
class QThreadPool;
class QToolButton;
class TAIChatHtmlView;

enum class TMessageKind { mkUser, mkAssistant, mkSystem, mkError };

// AMessage trimmed, its kind and its position in the conversation (from 0).
using TAIChatAddMessage = std::function<void(const QString &AMessage, TMessageKind AKind, int AMessagePos)>;

class TAIChatChatFrame : public QWidget
{
    Q_OBJECT

public:
    explicit TAIChatChatFrame(QWidget *AOwner = nullptr);
    ~TAIChatChatFrame() override;

    void NewMessage(const QString &AText, TMessageKind AKind, bool AUpdateHtmlViewer);
    void UpdateHtmlViewer(bool AWelcome);
    void ActionSendExecute();
    void CopyToClipboard();
    // The view's selection as plain text: CR LF line ends, no position markers, trimmed.
    QString SelectionText() const;
    // Selects the first match of AText (matching case) on the page and scrolls to it.
    bool Find(const QString &AText);
    void SelectAll();

    const TAIChatAddMessage &AddMessage() const { return FAddMessage; }
    void SetAddMessage(TAIChatAddMessage AValue) { FAddMessage = std::move(AValue); }
    const QString &ChatGUID() const { return FChatGUID; }
    void SetChatGUID(const QString &AValue) { FChatGUID = AValue; }
    TOpenAIComponent *OpenAI() const { return FOpenAI; }
    void SetOpenAI(TOpenAIComponent *AValue) { FOpenAI = AValue; }
    // Raised on the user-interface thread just before a request takes the client's settings, so that
    // the owner can bring the client up to the settings in force.
    std::function<void()> OnBeforeRequest;

    QPlainTextEdit *MemoQuery() const { return FMemoQuery; }
    QAction *ActionSend() const { return FActionSend; }
    QWidget *PanelSend() const { return FPanelSend; }
    QToolButton *SVGIconImageSend() const { return FSVGIconImageSend; }
    QTextBrowser *HtmlViewer() const;
    bool IsTyping() const { return FIsTyping; }
    int MessageCount() const { return FMessageCount; }
    const TChatHistory &Buffer() const { return FBuffer; }
    // The HTML lines of the message rows, the page head and the last page built.
    const QStringList &Content() const { return FContent; }
    const QStringList &ContentHeader() const { return FContentHeader; }
    QString PageText() const;
    // The four page images by name ("SVG0", "SVG2", "SVG3", "SVG4"), made on first request; empty
    // for any other name.
    QByteArray HtmlViewerImageRequest(const QString &ASource);

    // A message text made into the HTML of its row: escaped, then the code fences, inline code, bold,
    // rules and headings, and the line breaks.
    static QString ConvertMessageText(const QString &AText);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TAIChatAddMessage FAddMessage;
    TChatHistory FBuffer;
    QString FChatGUID;
    QStringList FContent;
    QStringList FContentHeader;
    TAIChatHtmlView *FHTMLViewer = nullptr;
    QByteArray FImageAIChatStream;
    QByteArray FImageErrorStream;
    QByteArray FImageLogoStream;
    QByteArray FImageSystemStream;
    bool FIsTyping = false;
    bool FMemoFocusBack = false;
    int FMessageCount = 0;
    TOpenAIComponent *FOpenAI = nullptr;
    std::unique_ptr<QThreadPool> FPool;
    QString FTextHint;

    QWidget *FPanelSend = nullptr;
    QWidget *FPanelMemo = nullptr;
    QPlainTextEdit *FMemoQuery = nullptr;
    QToolButton *FSVGIconImageSend = nullptr;
    QAction *FActionSend = nullptr;
    QColor FIconColor;
    // Set when the frame goes: a running transfer stops.
    std::shared_ptr<std::atomic<bool>> FAbort;

    // What the view shows: the rows of the view in its own form, and how many are in the document.
    QStringList FViewRows;
    int FViewRowsShown = -1; // -1: the welcome page or nothing is shown
    QString FPageText;

    void SetIsTyping(bool AValue);
    void ShowError(const QString &AText);
    void ShowAnswer(const TChat &AChat);
    void ClearContent();
    void SetIconColors();
    void BuildContentHeader();
    void AddContent(const QString &AText, TMessageKind AKind, int APos);
    QByteArray CreateIconBitmap(int AIcon, int AHeight, int AWidth, bool AInset) const;
    QString ViewStyleSheet() const;

    void MemoQueryEnter();
    void MemoQueryExit();
    bool MemoQueryKeyDown(QKeyEvent *AEvent);
    void MemoQueryKeyUp(QKeyEvent *AEvent);
};
