#include "app/services/Quillmate.Frame.AIChat.Chat.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QThreadPool>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <climits>
#include <utility>

// The page view: a read-only rich-text view that shows only the frame's four images, follows no
// link, has no context menu, and leaves copying to the frame (which removes the position markers).
class TAIChatHtmlView : public QTextBrowser
{
public:
    TAIChatHtmlView(TAIChatChatFrame *AFrame) : QTextBrowser(AFrame), FFrame(AFrame)
    {
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        setContextMenuPolicy(Qt::NoContextMenu);
        document()->setDocumentMargin(4);
    }

    QVariant loadResource(int AType, const QUrl &AName) override
    {
        if (AType != QTextDocument::ImageResource)
            return QVariant();
        const QByteArray image = FFrame->HtmlViewerImageRequest(AName.toString());
        if (image.isEmpty())
            return QVariant();
        return QVariant(image);
    }

protected:
    void keyPressEvent(QKeyEvent *AEvent) override
    {
        if (AEvent == QKeySequence::Copy)
        {
            FFrame->CopyToClipboard();
            AEvent->accept();
            return;
        }
        QTextBrowser::keyPressEvent(AEvent);
    }

    QMimeData *createMimeDataFromSelection() const override
    {
        // Dragging the selection out carries the text without the markers as well.
        auto *data = new QMimeData;
        data->setText(FFrame->SelectionText());
        return data;
    }

private:
    TAIChatChatFrame *FFrame;
};

namespace {

constexpr const char *AIChatMarkerPrefix = "AIChatDocPos=";
constexpr const char *AIChatMarkerEnd = "#!;";

// The frame's icons, drawn in the icon colour ("%1"); the error icon keeps its red.
const char *const AIChatIconSvgs[] = {
    // 0 Logo
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="M4 2h16a2 2 0 0 1 2 2v11a2 2 0 0 1-2 2H10l-5 4.5V17H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2z"/><circle cx="7.5" cy="9.5" r="1.5" fill="#fff"/><circle cx="12" cy="9.5" r="1.5" fill="#fff"/><circle cx="16.5" cy="9.5" r="1.5" fill="#fff"/></svg>)",
    // 1 User
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="7.5" r="4.5" fill="%1"/><path fill="%1" d="M3 22c0-5 4-8.5 9-8.5s9 3.5 9 8.5z"/></svg>)",
    // 2 AIChat
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="11" y="1" width="2" height="4" fill="%1"/><rect x="3" y="5" width="18" height="15" rx="4" fill="%1"/><circle cx="8.5" cy="12" r="2" fill="#fff"/><circle cx="15.5" cy="12" r="2" fill="#fff"/><rect x="8" y="16" width="8" height="1.5" fill="#fff"/></svg>)",
    // 3 Error
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="#ff0000"/><rect x="10.75" y="5.5" width="2.5" height="8.5" fill="#fff"/><rect x="10.75" y="16" width="2.5" height="2.5" fill="#fff"/></svg>)",
    // 4 system
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><circle cx="12" cy="12" r="10" fill="%1"/><circle cx="12" cy="6.8" r="1.6" fill="#fff"/><rect x="10.7" y="9.8" width="2.6" height="8.5" fill="#fff"/></svg>)",
};

// The send icon beside the memo.
const char *const AIChatSendSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><path fill="%1" d="M2 21l21-9L2 3v7l15 2-15 2z"/></svg>)";

// The page's style sheet; "/*Width*/" and "/*Color*/" are filled in when the head is built.
const char *const AIChatPageHeader[] = {
    "<html>",
    "<style>",
    "body {",
    "  font-family: 'Segoe UI', Segoe UI, Helvetica, sans-serif;",
    "}",
    ".div-table {",
    "  display: table;",
    "  width: 100%;",
    "  border: 0px;",
    "  border-spacing: 5px;",
    "}",
    ".div-table-welcome {",
    "  display: table;",
    "  width: 100%;",
    "  height: 100%;",
    "  border: 0px;",
    "  border-spacing: 5px;",
    "}",
    ".div-table-welcome {",
    "  float: middle;",
    "  text-align: center;",
    "  display: table-column;",
    "}",
    ".chat-icon {",
    "  margin-top: 4px;",
    "}",
    "pre {",
    "  font-family: Consolas, Courier, Courier New, Lucida Console;",
    "  color: #fff;",
    "  background-color: #000;",
    "  padding-left: 8px;",
    "  padding-right: 8px;",
    "  padding-top: 4px;",
    "  padding-bottom: 4px;",
    "  margin-top: 5px;",
    "  margin-bottom: 5px;",
    "}",
    "span {",
    "  font-family: Consolas, Courier, Courier New, Lucida Console;",
    "}",
    ".div-table-row {",
    "  display: table-row;",
    "  width: auto;",
    "  clear: both;",
    "}",
    ".div-table-col1 {",
    "  float: left;",
    "  vertical-align: top;",
    "  display: table-column;",
    "  width: /*Width*/px;",
    "}",
    ".div-table-col2 {",
    "  float: left;",
    "  display: table-column;",
    "  width: auto;",
    "}",
    ".div-table-col2-user {",
    "  float: right;",
    "  display: table-column;",
    "  width: auto;",
    "  max-width: 70%;",
    "  background-color: /*Color*/;",
    "  padding-left: 16px;",
    "  padding-right: 16px;",
    "  padding-top: 8px;",
    "  padding-bottom: 8px;",
    "}",
    "</style>",
};

constexpr const char *AIChatUserBoxColor = "#EEEEEE";

QString AIChatMarker(int APos)
{
    return QLatin1String(AIChatMarkerPrefix) + QString::number(APos) + QLatin1String(AIChatMarkerEnd);
}

// The lines of a text as a string list takes them: CR, LF and CR LF end a line; a line end at the
// very end starts no further line.
QStringList AIChatSplitLines(const QString &AText)
{
    QStringList lines;
    const qsizetype n = AText.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i)
    {
        const QChar c = AText.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
        {
            lines.append(AText.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && AText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(AText.mid(start));
    return lines;
}

// The lines joined again, CR LF after every line, the last one included.
QString AIChatJoinLines(const QStringList &ALines)
{
    QString text;
    for (const QString &line : ALines)
        text += line + QLatin1String("\r\n");
    return text;
}

QString AIChatEscape(const QString &AText)
{
    QString text;
    text.reserve(AText.size() + AText.size() / 8);
    for (const QChar c : AText)
    {
        if (c == QLatin1Char('&'))
            text += QLatin1String("&amp;");
        else if (c == QLatin1Char('<'))
            text += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            text += QLatin1String("&gt;");
        else
            text += c;
    }
    return text;
}

// Replaces the first occurrence of AFrom from APos on; the position after the replacement, or -1
// when there is none.
qsizetype AIChatReplaceFirst(QString &AText, const QString &AFrom, const QString &ATo, qsizetype APos = 0)
{
    const qsizetype i = AText.indexOf(AFrom, APos);
    if (i < 0)
        return -1;
    AText.replace(i, AFrom.size(), ATo);
    return i + ATo.size();
}

QString AIChatCodeFences(const QString &AText)
{
    QStringList lines = AIChatSplitLines(AText);
    bool inBlock = false;
    for (QString &line : lines)
        if (line.contains(QLatin1String("```")))
        {
            line = inBlock ? QStringLiteral("</pre>") : QStringLiteral("<pre>");
            inBlock = !inBlock;
        }
    return AIChatJoinLines(lines);
}

// Pairs of AMarks become AOpen and AClose, from the first on; an odd last one opens only.
QString AIChatPairs(QString AText, const QString &AMark, const QString &AOpen, const QString &AClose)
{
    // Each replacement continues where the last one ended: the inserted tags hold no marks, so the
    // text before them holds none either, and the pass stays linear.
    qsizetype pos = 0;
    while (pos >= 0)
    {
        pos = AIChatReplaceFirst(AText, AMark, AOpen, pos);
        if (pos < 0)
            break;
        pos = AIChatReplaceFirst(AText, AMark, AClose, pos);
    }
    return AText;
}

QString AIChatLineStarts(const QString &AText)
{
    QStringList lines = AIChatSplitLines(AText);
    for (QString &line : lines)
    {
        if (line.startsWith(QLatin1String("---")))
            line = QStringLiteral("<hr>");
        else if (line.startsWith(QLatin1String("###")))
            line = QLatin1String("<b>") + line.mid(3) + QLatin1String("</b>");
        else if (line.startsWith(QLatin1String("##")))
            line = QLatin1String("<b>") + line.mid(2) + QLatin1String("</b>");
    }
    return AIChatJoinLines(lines);
}

QString AIChatLineBreaks(const QString &AText)
{
    QStringList lines = AIChatSplitLines(AText);
    bool inBlock = false;
    for (qsizetype i = 0; i < lines.size(); ++i)
    {
        if (inBlock)
        {
            if (lines[i].contains(QLatin1String("</pre>")))
                inBlock = false;
            continue;
        }
        if (lines[i].contains(QLatin1String("<pre>")))
        {
            inBlock = !lines[i].contains(QLatin1String("</pre>"));
            continue;
        }
        const bool beforeBlock = i + 1 < lines.size() && lines[i + 1].contains(QLatin1String("<pre>"));
        const bool afterBlock = i > 0 && lines[i - 1].contains(QLatin1String("</pre>"));
        if (!beforeBlock && !afterBlock)
            lines[i] += QLatin1String("<br>");
    }
    return AIChatJoinLines(lines);
}

// The application-wide busy cursor of the conversations: one, whichever conversation set it.
bool AIChatBusyCursorShown = false;

void AIChatSetBusyCursor()
{
    if (AIChatBusyCursorShown)
        return;
    AIChatBusyCursorShown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void AIChatResetCursor()
{
    if (!AIChatBusyCursorShown)
        return;
    AIChatBusyCursorShown = false;
    QApplication::restoreOverrideCursor();
}

QString AIChatNewGuid()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

float AIChatTenths(int AValue)
{
    return float(double(AValue) / 10.0);
}

QIcon AIChatSvgIcon(const char *ASvg, const QColor &AColor, int ASize)
{
    QSvgRenderer renderer(QString::fromLatin1(ASvg).arg(AColor.name()).toUtf8());
    QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

TAIChatChatFrame::TAIChatChatFrame(QWidget *AOwner) : QWidget(AOwner), FAbort(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("AIChatChatFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FActionSend = new QAction(this);
    FActionSend->setObjectName(QStringLiteral("ActionSend"));
    connect(FActionSend, &QAction::triggered, this, [this] { ActionSendExecute(); });

    FHTMLViewer = new TAIChatHtmlView(this);
    FHTMLViewer->setObjectName(QStringLiteral("HTMLViewer"));
    layout->addWidget(FHTMLViewer, 1);

    FPanelSend = new QWidget(this);
    FPanelSend->setObjectName(QStringLiteral("PanelSend"));
    FPanelSend->setFixedHeight(64);
    auto *sendLayout = new QVBoxLayout(FPanelSend);
    sendLayout->setContentsMargins(6, 6, 6, 6);
    FPanelMemo = new QWidget(FPanelSend);
    FPanelMemo->setObjectName(QStringLiteral("PanelMemo"));
    sendLayout->addWidget(FPanelMemo);
    auto *memoLayout = new QHBoxLayout(FPanelMemo);
    memoLayout->setContentsMargins(0, 0, 0, 0);
    FMemoQuery = new QPlainTextEdit(FPanelMemo);
    FMemoQuery->setObjectName(QStringLiteral("MemoQuery"));
    FMemoQuery->setContextMenuPolicy(Qt::NoContextMenu);
    FMemoQuery->setTabChangesFocus(true);
    FMemoQuery->installEventFilter(this);
    memoLayout->addWidget(FMemoQuery, 1);
    FSVGIconImageSend = new QToolButton(FPanelMemo);
    FSVGIconImageSend->setObjectName(QStringLiteral("SVGIconImageSend"));
    FSVGIconImageSend->setAutoRaise(true);
    FSVGIconImageSend->setIconSize(QSize(24, 24));
    FSVGIconImageSend->setDefaultAction(FActionSend);
    memoLayout->addWidget(FSVGIconImageSend);
    layout->addWidget(FPanelSend);
    // The memo follows the send action: disabled while a request runs.
    connect(FActionSend, &QAction::enabledChanged, FMemoQuery, &QWidget::setEnabled);

    // 1. The texts of the language file, then of the user's override file.
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), false);
    TranslateActions(this, QStringLiteral(".override"), QString(), false);

    // 4. The placeholder text in grey.
    FTextHint = LanguageDataModule->GetConstant(QStringLiteral("AIChatMessage"));
    FMemoQuery->setPlainText(FTextHint);
    QPalette palette = FMemoQuery->palette();
    palette.setColor(QPalette::Text, ColorToQColor(clGray));
    FMemoQuery->setPalette(palette);

    // 5. The history.
    TOptionsContainer *options = OptionsContainer();
    FBuffer.MaxTokensForQuery = options->AIChatMaxTokensForQuery();
    FBuffer.MaxTokensOfModel = options->AIChatMaxTokensOfModel();
    FBuffer.AutoTrim = true;

    // 6. The page head.
    SetIconColors();
    FActionSend->setIcon(AIChatSvgIcon(AIChatSendSvg, FIconColor, 48));
    FActionSend->setToolTip(FTextHint);
    BuildContentHeader();

    // 7. The conversation's own pool; the frame's name is left empty so that frames never clash.
    FPool = std::make_unique<QThreadPool>();
    FPool->setMaxThreadCount(1);
    setObjectName(QString());

    // 8.
    SetIsTyping(false);
    ClearContent();
}

TAIChatChatFrame::~TAIChatChatFrame()
{
    // A running transfer stops; what its task would still deliver is dropped with the frame's
    // queued events.
    FAbort->store(true);
    FPool->waitForDone();
    FPool.reset();
    if (FIsTyping)
        AIChatResetCursor();
}

QTextBrowser *TAIChatChatFrame::HtmlViewer() const
{
    return FHTMLViewer;
}

void TAIChatChatFrame::SetIsTyping(bool AValue)
{
    // The memo loses the focus while it is disabled; it takes it back with the answer, so that the
    // next question can be typed at once.
    const bool memoFocused = AValue && FMemoQuery->hasFocus();
    FIsTyping = AValue;
    FActionSend->setEnabled(!AValue);
    if (AValue)
        FMemoFocusBack = memoFocused;
    else if (std::exchange(FMemoFocusBack, false) && isVisible())
        FMemoQuery->setFocus();
}

void TAIChatChatFrame::ClearContent()
{
    FMessageCount = 0;
    FContent.clear();
    FViewRows.clear();
    UpdateHtmlViewer(true);
}

void TAIChatChatFrame::SetIconColors()
{
    // Without a skin the page is light: black icons (the error icon keeps its red).
    FIconColor = QColor(Qt::black);
}

void TAIChatChatFrame::BuildContentHeader()
{
    QString header;
    for (const char *line : AIChatPageHeader)
        header += QLatin1String(line) + QLatin1String("\r\n");
    header.replace(header.indexOf(QLatin1String("/*Width*/")), 9, QString::number(32));
    header.replace(header.indexOf(QLatin1String("/*Color*/")), 9, ColorToHex(ColorValue(0xEEEEEE)));
    FContentHeader = AIChatSplitLines(header);
    FContentHeader.append(QStringLiteral("<body style=\"color: #000; background-color: #fff\">"));
    // The view draws every row in the page's colours, also the rows appended to the document after
    // it was loaded, which take no colour of the page's body: text without a colour of its own is
    // drawn in the view's text colour, which otherwise follows the skin or the colour theme and can
    // be as light as the page's ground.
    QPalette palette = FHTMLViewer->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Text, QColor(Qt::black));
        palette.setColor(group, QPalette::Base, QColor(Qt::white));
    }
    FHTMLViewer->setPalette(palette);
}

QString TAIChatChatFrame::ConvertMessageText(const QString &AText)
{
    // Markup in an answer is shown as text: a "<vector>" stays, and no message can forge a row or a
    // position marker.
    QString text = AIChatCodeFences(AIChatEscape(AText));
    text = AIChatPairs(text, QStringLiteral("`"), QStringLiteral("<span>"), QStringLiteral("</span>"));
    text.remove(QLatin1String("<span></span>"));
    text = AIChatPairs(text, QStringLiteral("**"), QStringLiteral("<b>"), QStringLiteral("</b>"));
    text = AIChatLineStarts(text);
    return AIChatLineBreaks(text);
}

void TAIChatChatFrame::AddContent(const QString &AText, TMessageKind AKind, int APos)
{
    const QString text = ConvertMessageText(AText);
    const bool user = AKind == TMessageKind::mkUser;
    const char *image = AKind == TMessageKind::mkAssistant ? "SVG2" : AKind == TMessageKind::mkSystem ? "SVG4" : "SVG3";
    FContent.append(QStringLiteral("   <tr class=\"div-table-row\">"));
    FContent.append(QStringLiteral("      <td class=\"div-table-col1\">"));
    if (!user)
        FContent.append(QStringLiteral("        <img src=\"%1\" class=\"chat-icon\">").arg(QLatin1String(image)));
    FContent.append(QStringLiteral("      </td>"));
    FContent.append(QStringLiteral("      <td class=\"div-table-col2\"><span style=\"font-size: 0;user-select: none;\">") +
                    AIChatMarker(APos) + QLatin1String("</span>") +
                    (user ? QLatin1String("<div class=\"div-table-col2-user\">") + text + QLatin1String("</div>")
                          : text) +
                    QLatin1String("</td>"));
    FContent.append(QStringLiteral("   </tr>"));

    // The view's own form of the row, for the rich-text subset it renders: the user's box at the
    // right within 70 % of the width, the others at the left beside their icon, the marker
    // invisible but there to be found.
    QString viewText = text;
    viewText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QString marker = QLatin1String("<span style=\"font-size: 1px; color: transparent\">") + AIChatMarker(APos) +
                           QLatin1String("</span>");
    QString row;
    if (user)
        row = QLatin1String("<table width=\"100%\" cellspacing=\"5\" cellpadding=\"0\"><tr><td width=\"30%\"></td>"
                            "<td align=\"right\"><table align=\"right\" cellspacing=\"0\" cellpadding=\"0\" bgcolor=\"") +
              QLatin1String(AIChatUserBoxColor) +
              QLatin1String("\"><tr><td style=\"padding-left: 16px; padding-right: 16px; padding-top: 8px; "
                            "padding-bottom: 8px\">") +
              marker + viewText + QLatin1String("</td></tr></table></td></tr></table>");
    else
    {
        const int size = AKind == TMessageKind::mkAssistant ? 32 : 24;
        row = QStringLiteral("<table width=\"100%\" cellspacing=\"5\" cellpadding=\"0\"><tr><td width=\"32\" "
                             "valign=\"top\"><img src=\"%1\" width=\"%2\" height=\"%2\"></td><td valign=\"top\" "
                             "style=\"padding-left: 6px\">")
                  .arg(QLatin1String(image))
                  .arg(size) +
              marker + viewText + QLatin1String("</td></tr></table>");
    }
    FViewRows.append(row);
}

QString TAIChatChatFrame::ViewStyleSheet() const
{
    return QStringLiteral("body { font-family: 'Segoe UI', Helvetica, sans-serif; color: #000; background-color: #fff }\n"
                          "pre { font-family: Consolas, Courier, 'Courier New', monospace; color: #fff; "
                          "background-color: #000; margin-top: 5px; margin-bottom: 5px }\n"
                          "span { font-family: Consolas, Courier, 'Courier New', monospace }\n");
}

QString TAIChatChatFrame::PageText() const
{
    return FPageText;
}

void TAIChatChatFrame::UpdateHtmlViewer(bool AWelcome)
{
    QStringList page = FContentHeader;
    const bool welcome = AWelcome || FContent.join(QString()).trimmed().isEmpty();
    if (welcome)
    {
        page << QStringLiteral("<table class=\"div-table-welcome\">") << QStringLiteral("  <tr class=\"div-table-row\">")
             << QStringLiteral("    <td class=\"div-table-welcome\">") << QStringLiteral("      <img src=\"SVG0\"><br><br>")
             << LanguageDataModule->GetMessage(QStringLiteral("AIChatWelcome")) << QStringLiteral("    </td>")
             << QStringLiteral("  </tr>");
    }
    else
    {
        page << QStringLiteral("<table class=\"div-table\">");
        page += FContent;
    }
    page << QStringLiteral("</table>") << QStringLiteral("</body>") << QStringLiteral("</html>");
    FPageText = page.join(QLatin1String("\r\n"));

    QTextDocument *document = FHTMLViewer->document();
    if (welcome)
    {
        document->setDefaultStyleSheet(ViewStyleSheet());
        FHTMLViewer->setHtml(QLatin1String("<body><table width=\"100%\" cellspacing=\"5\"><tr><td align=\"center\" "
                                           "style=\"padding-top: 40px\"><img src=\"SVG0\" width=\"48\" height=\"48\">"
                                           "<br><br>") +
                             AIChatEscape(LanguageDataModule->GetMessage(QStringLiteral("AIChatWelcome"))) +
                             QLatin1String("</td></tr></table></body>"));
        FViewRowsShown = -1;
        return;
    }
    // The document already shows the rows before the new ones: only these are appended, so that a
    // long conversation costs no more per message than a short one.
    if (FViewRowsShown < 0 || FViewRowsShown > FViewRows.size())
    {
        document->setDefaultStyleSheet(ViewStyleSheet());
        FHTMLViewer->setHtml(QLatin1String("<body>") + FViewRows.join(QString()) + QLatin1String("</body>"));
        FViewRowsShown = int(FViewRows.size());
        return;
    }
    if (FViewRowsShown == FViewRows.size())
        return;
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    for (qsizetype i = FViewRowsShown; i < FViewRows.size(); ++i)
        cursor.insertHtml(FViewRows[i]);
    FViewRowsShown = int(FViewRows.size());
}

QByteArray TAIChatChatFrame::CreateIconBitmap(int AIcon, int AHeight, int AWidth, bool AInset) const
{
    QImage bitmap(AWidth, AHeight, QImage::Format_RGB32);
    bitmap.fill(QColor(Qt::white));
    QString svg = QString::fromLatin1(AIChatIconSvgs[AIcon]);
    svg.replace(QLatin1String("%1"), FIconColor.name());
    QSvgRenderer renderer(svg.toUtf8());
    renderer.setAspectRatioMode(Qt::IgnoreAspectRatio);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = AInset ? QRectF(6, 3, AWidth - 6, AHeight - 6) : QRectF(0, 0, AWidth, AHeight);
    renderer.render(&painter, rect);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    bitmap.save(&buffer, "PNG");
    return bytes;
}

QByteArray TAIChatChatFrame::HtmlViewerImageRequest(const QString &ASource)
{
    if (ASource == QLatin1String("SVG0"))
    {
        if (FImageLogoStream.isEmpty())
            FImageLogoStream = CreateIconBitmap(0, 48, 48, false);
        return FImageLogoStream;
    }
    if (ASource == QLatin1String("SVG2"))
    {
        if (FImageAIChatStream.isEmpty())
            FImageAIChatStream = CreateIconBitmap(2, 32, 32, false);
        return FImageAIChatStream;
    }
    if (ASource == QLatin1String("SVG3"))
    {
        if (FImageErrorStream.isEmpty())
            FImageErrorStream = CreateIconBitmap(3, 24, 24, true);
        return FImageErrorStream;
    }
    if (ASource == QLatin1String("SVG4"))
    {
        if (FImageSystemStream.isEmpty())
            FImageSystemStream = CreateIconBitmap(4, 24, 24, true);
        return FImageSystemStream;
    }
    return QByteArray();
}

void TAIChatChatFrame::NewMessage(const QString &AText, TMessageKind AKind, bool AUpdateHtmlViewer)
{
    const QString tag = AIChatNewGuid();
    // Error texts are shown and reported, but they are this program's words, not the model's: they
    // stay out of the requests.
    if (!AText.isEmpty() && AKind != TMessageKind::mkError)
        FBuffer.New(AKind == TMessageKind::mkUser ? TMessageRole::User : TMessageRole::Assistant, AText, tag);
    AddContent(AText, AKind, FMessageCount);
    if (AUpdateHtmlViewer)
    {
        UpdateHtmlViewer(false);
        FHTMLViewer->verticalScrollBar()->setValue(INT_MAX);
    }
    if (FAddMessage)
        FAddMessage(AText.trimmed(), AKind, FMessageCount);
    ++FMessageCount;
}

void TAIChatChatFrame::ShowError(const QString &AText)
{
    NewMessage(AText, TMessageKind::mkError, true);
    AIChatResetCursor();
}

void TAIChatChatFrame::ShowAnswer(const TChat &AChat)
{
    struct TResetAtEnd
    {
        ~TResetAtEnd() { AIChatResetCursor(); }
    } reset;
    for (const QString &choice : AChat.Choices)
        NewMessage(choice, TMessageKind::mkAssistant, true);
}

void TAIChatChatFrame::ActionSendExecute()
{
    if (FIsTyping || !FActionSend->isEnabled())
        return;
    QString text = FMemoQuery->toPlainText();
    if (text.isEmpty() || text.trimmed() == FTextHint.trimmed())
        return;
    // The memo's lines end as the archive and the service expect them.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    FMemoQuery->clear();
    FPanelSend->setFixedHeight(64);
    AIChatSetBusyCursor();
    NewMessage(text, TMessageKind::mkUser, true);
    SetIsTyping(true);

    // Everything the request needs is taken now, on this thread: a change of key, address, model or
    // parameters later reaches the next request, never this one.
    if (OnBeforeRequest)
        OnBeforeRequest();
    TOptionsContainer *options = OptionsContainer();
    TChatParams params;
    params.Model = options->AIChatModel();
    params.PresencePenalty = AIChatTenths(options->AIChatPresencePenalty());
    params.FrequencyPenalty = AIChatTenths(options->AIChatFrequencyPenalty());
    params.Messages = FBuffer.Items();
    params.MaxCompletionTokens = FBuffer.MaxTokensForQuery;
    params.Temperature = params.Model.startsWith(QLatin1Char('o')) || params.Model.startsWith(QLatin1String("gpt-5"))
                             ? 1.0f
                             : AIChatTenths(options->AIChatTemperature());
    params.TopP = AIChatTenths(options->AIChatTopP());
    params.User = FChatGUID;
    TOpenAIComponent client = FOpenAI ? *FOpenAI : TOpenAIComponent();
    std::shared_ptr<std::atomic<bool>> abort = FAbort;
    QPointer<TAIChatChatFrame> guard(this);

    FPool->start([this, guard, client = std::move(client), params = std::move(params), abort] {
        // The frame waits for this task when it goes, so it is there to receive the queued steps;
        // the guard drops them should they run after all the same.
        auto queue = [this](std::function<void(TAIChatChatFrame *)> AStep, QPointer<TAIChatChatFrame> AGuard) {
            QMetaObject::invokeMethod(
                this,
                [AStep = std::move(AStep), AGuard] {
                    if (AGuard)
                        AStep(AGuard.data());
                },
                Qt::QueuedConnection);
        };
        try
        {
            TChat chat = client.CreateChat(params, abort.get());
            queue([chat = std::move(chat)](TAIChatChatFrame *AFrame) { AFrame->ShowAnswer(chat); }, guard);
        }
        catch (const OpenAIException &e)
        {
            const QString text = e.Message();
            queue([text](TAIChatChatFrame *AFrame) { AFrame->ShowError(text); }, guard);
        }
        catch (const Exception &e)
        {
            const QString text = QLatin1String("Error: ") + e.Message();
            queue([text](TAIChatChatFrame *AFrame) { AFrame->ShowError(text); }, guard);
        }
        catch (const std::exception &e)
        {
            const QString text = QLatin1String("Error: ") + client.MaskToken(QString::fromUtf8(e.what()));
            queue([text](TAIChatChatFrame *AFrame) { AFrame->ShowError(text); }, guard);
        }
        queue([](TAIChatChatFrame *AFrame) { AFrame->SetIsTyping(false); }, guard);
    });
}

void TAIChatChatFrame::CopyToClipboard()
{
    if (!FHTMLViewer->textCursor().hasSelection())
        return;
    QApplication::clipboard()->setText(SelectionText());
}

QString TAIChatChatFrame::SelectionText() const
{
    const QTextCursor cursor = FHTMLViewer->textCursor();
    static const QRegularExpression lineEnds(QStringLiteral("\r\n|\r|\n|\u2028|\u2029"));
    // The images and the table cells of the view are no text of the messages: the image characters
    // go, and the empty lines between cells become one.
    QStringList lines = cursor.selection().toPlainText().remove(QChar(QChar::ObjectReplacementCharacter)).split(lineEnds);
    QStringList kept;
    for (const QString &line : std::as_const(lines))
        if (!(line.isEmpty() && !kept.isEmpty() && kept.last().isEmpty()))
            kept.append(line);
    QString text = kept.join(QLatin1String("\r\n"));
    for (int i = 0; i <= FMessageCount; ++i)
    {
        const QString marker = AIChatMarker(i);
        const qsizetype at = text.indexOf(marker);
        if (at >= 0)
            text.remove(at, marker.size());
    }
    return text.trimmed();
}

bool TAIChatChatFrame::Find(const QString &AText)
{
    FHTMLViewer->moveCursor(QTextCursor::Start);
    const bool found = FHTMLViewer->find(AText, QTextDocument::FindCaseSensitively);
    if (found)
        FHTMLViewer->ensureCursorVisible();
    return found;
}

void TAIChatChatFrame::SelectAll()
{
    // The memo's text while it is being written, else the whole page, ready to be copied.
    if (FMemoQuery->hasFocus())
        FMemoQuery->selectAll();
    else
        FHTMLViewer->selectAll();
}

void TAIChatChatFrame::MemoQueryEnter()
{
    if (FMemoQuery->toPlainText().trimmed() == FTextHint.trimmed())
    {
        FMemoQuery->clear();
        QPalette palette = FMemoQuery->palette();
        palette.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
        FMemoQuery->setPalette(palette);
    }
}

void TAIChatChatFrame::MemoQueryExit()
{
    if (FMemoQuery->toPlainText().isEmpty())
    {
        FMemoQuery->setPlainText(FTextHint);
        QPalette palette = FMemoQuery->palette();
        palette.setColor(QPalette::Text, ColorToQColor(clGray));
        FMemoQuery->setPalette(palette);
    }
}

bool TAIChatChatFrame::MemoQueryKeyDown(QKeyEvent *AEvent)
{
    if (AEvent->key() != Qt::Key_Return && AEvent->key() != Qt::Key_Enter)
        return false;
    if (AEvent->modifiers() & Qt::ControlModifier)
    {
        FMemoQuery->insertPlainText(QStringLiteral("\n"));
        return true;
    }
    FActionSend->trigger();
    return true;
}

void TAIChatChatFrame::MemoQueryKeyUp(QKeyEvent *AEvent)
{
    Q_UNUSED(AEvent);
    int count = 1;
    const QString text = FMemoQuery->toPlainText();
    if (text.trimmed().isEmpty())
        FMemoQuery->clear();
    else
        count = 1 + int(text.count(QLatin1Char('\n')));
    const int lines = qMax(FMemoQuery->blockCount(), count);
    FPanelSend->setFixedHeight(qMin(44 + 20 * lines, qMax(64, height() / 2)));
}

bool TAIChatChatFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FMemoQuery)
    {
        switch (AEvent->type())
        {
        case QEvent::FocusIn:
            MemoQueryEnter();
            break;
        case QEvent::FocusOut:
            MemoQueryExit();
            break;
        case QEvent::KeyPress:
            if (MemoQueryKeyDown(static_cast<QKeyEvent *>(AEvent)))
                return true;
            break;
        case QEvent::KeyRelease:
            MemoQueryKeyUp(static_cast<QKeyEvent *>(AEvent));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(AWatched, AEvent);
}
