/*
 * Searches the texts of the options pages and offers the matches as buttons in a frameless popup.
 * BuildIndex turns the language file into a flat list, FilterSearchList copies the matching
 * entries out of it and measures them, and CreateResultItems builds the rows from that copy and
 * those widths. Execute runs the last two for the search box's present text. The actions must be
 * set before the index is built, since captions and images are read from them then, and the search
 * box before Execute, which otherwise just hides the popup.
 */
#include "app/options/Quillmate.Form.Options.Search.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/options/Quillmate.Form.Options.h"
#include "platform/Encoding.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int OptionsSearchImageWidth = 16;

// Used for the popup and for measuring the texts in FilterSearchList alike. If the two differed,
// the computed popup width would not fit what is drawn.
QFont OptionsSearchFont(const QFont &ABase)
{
    QFont font = ABase;
    font.setPixelSize(12);
    return font;
}

} // namespace

TOptionsSearchForm::TOptionsSearchForm(QWidget *AOwner)
    : QWidget(AOwner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), FOwner(AOwner)
{
    setObjectName(QStringLiteral("OptionsSearchForm"));
    // Showing the popup must not take the activation from the options window, where the user is
    // still typing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(OptionsSearchFont(font()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    FScrollBox = new QScrollArea(panel);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    FScrollBox->setWidgetResizable(true);
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->verticalScrollBar()->setTracking(true);
    PanelItems = new QWidget;
    PanelItems->setObjectName(QStringLiteral("PanelItems"));
    auto *items = new QVBoxLayout(PanelItems);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    // The scroll area takes ownership of PanelItems, which was created without a parent.
    FScrollBox->setWidget(PanelItems);
    panelLayout->addWidget(FScrollBox);
    layout->addWidget(panel);
    hide();
}

TOptionsSearchForm::~TOptionsSearchForm() = default;

// With no language set, or with its folder or file absent, it returns before BuildIndex, so an
// index built earlier stays in use.
void TOptionsSearchForm::GetData()
{
    const QString language = OptionsContainer()->Language();
    if (language.isEmpty())
        return;
    const QString folder = GetApplicationPath() + QStringLiteral("Languages/");
    const QString fileName = folder + language + QStringLiteral(".lng");
    if (!QFileInfo(folder).isDir() || !QFileInfo(fileName).isFile())
        return;
    BuildIndex(fileName);
}

void TOptionsSearchForm::BuildIndex(const QString &ALanguageFile)
{
    FSearchList.clear();
    QString error;
    // TIniFile reports through a shared static handler, so it is swapped for the time of reading,
    // and only the first message is kept. The replacement refers to the local error string and has
    // to be taken out again before this method ends.
    auto previous = std::exchange(TIniFile::OnError, [&error](const QString &AMessage) {
        if (error.isEmpty())
            error = AMessage;
    });
    QList<TSearchItem> index;
    try {
        TIniFile ini(ALanguageFile, TEncoding::Unicode());
        // The path of each page: the captions of its ancestors in the tree, each followed by " > ".
        QStringList prefixes(OptionsPageCount);
        QStringList chain;
        for (const TOptionsPage &page : OptionsPagesInTreeOrder()) {
            // Cuts the chain back to the ancestors of this page. For levels 0 "Editor", 1 "Left
            // margin" and 2 "Bookmarks", the last one finds the first two in the chain and gets
            // "Editor > Left margin > "; a following page of level 1 keeps only "Editor". This
            // needs parents to come before their children.
            chain.resize(page.Level);
            QString prefix;
            for (const QString &ancestor : std::as_const(chain))
                prefix += ancestor + QStringLiteral(" > ");
            prefixes[page.Tag] = prefix;
            const QAction *action = page.Tag < FActionListLink.size() ? FActionListLink[page.Tag] : nullptr;
            chain << (action ? action->text() : QString::fromLatin1(page.Caption));
        }
        // Runs by Tag, so the entries of one page stand next to each other in the index.
        // CreateResultItems depends on that to form its groups.
        for (int tag = 0; tag < OptionsPageCount; ++tag) {
            const QString &prefix = prefixes[tag];
            const QAction *action = tag < FActionListLink.size() ? FActionListLink[tag] : nullptr;
            const QString caption = prefix + (action ? action->text() : QString());
            const QString foldedCaption = caption.toCaseFolded();
            const int image = action ? action->property("ImageIndex").toInt() : -1;
            QStringList lines;
            ini.ReadSectionValues(OptionsFrameName(tag), lines);
            for (const QString &line : std::as_const(lines)) {
                if (line.contains(QLatin1String(":t=")) || line.contains(QLatin1String(":h=")))
                    continue;
                // Only the first equals sign separates: "Name=a=b" gives the control "Name" and
                // the text "a=b". A line without one becomes a name with empty text, which the
                // filter passes over.
                const qsizetype equals = line.indexOf(QLatin1Char('='));
                TSearchItem item;
                item.Caption = caption;
                item.ImageIndex = image;
                item.Index = tag;
                item.ControlName = equals < 0 ? line : line.left(equals);
                item.Text = equals < 0 ? QString() : line.mid(equals + 1);
                item.FoldedCaption = foldedCaption;
                item.FoldedText = item.Text.toCaseFolded();
                index << std::move(item);
            }
        }
    } catch (const Exception &E) {
        if (error.isEmpty())
            error = E.Message();
    }
    TIniFile::OnError = std::move(previous);
    // A file that cannot be read whole gives no index rather than a part of one.
    if (error.isEmpty())
        FSearchList = std::move(index);
}

bool TOptionsSearchForm::FilterSearchList(const QString &AText)
{
    FFilterList.clear();
    FTextWidth = 0;
    FCaptionWidth = 0;
    // Both sides are folded alike, so that any letter (not only A to Z) matches its other case.
    const QString search = AText.trimmed().toCaseFolded();
    if (search.isEmpty())
        return false;
    const QFontMetrics metrics(OptionsSearchFont(font()));
    for (const TSearchItem &item : std::as_const(FSearchList)) {
        if (item.Text.isEmpty() || item.Text.startsWith(QLatin1Char('<')))
            continue;
        // A match in the caption is enough, so searching for a page's name, or that of a page
        // above it, lists all the usable texts of that page.
        if (!item.FoldedText.contains(search) && !item.FoldedCaption.contains(search))
            continue;
        // The widest text and caption among the matches set the column widths in
        // CreateResultItems.
        FTextWidth = qMax(FTextWidth, metrics.horizontalAdvance(item.Text));
        FCaptionWidth = qMax(FCaptionWidth, metrics.horizontalAdvance(item.Caption));
        FFilterList << item;
    }
    return !FFilterList.isEmpty();
}

QList<QWidget *> TOptionsSearchForm::ResultButtons() const
{
    QList<QWidget *> buttons;
    for (QToolButton *button : PanelItems->findChildren<QToolButton *>())
        buttons << button;
    return buttons;
}

// Rebuilds the rows from scratch, one per page, with the caption on the left and a column of
// buttons on the right. Repainting is off meanwhile, so the half-built state is not drawn.
void TOptionsSearchForm::CreateResultItems()
{
    setUpdatesEnabled(false);
    const int image = OptionsSearchImageWidth;
    // With a widest text of 100 and a widest caption of 150 pixels this gives 100 + 150 + 64 + 24
    // = 338. The caption label takes 182 of them, which leaves room around the button text.
    const int popupWidth = FTextWidth + FCaptionWidth + 4 * image + 24;
    auto *items = static_cast<QVBoxLayout *>(PanelItems->layout());
    // Deleting a row's widget also deletes its label and buttons. The stretch at the end is an
    // item without a widget.
    while (QLayoutItem *item = items->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
    int total = 0;
    // The inner loop advances i, and does so at least once because the entry at i has the tag just
    // read. Index values 3, 3, 5 give two rows, with two buttons and one.
    for (qsizetype i = 0; i < FFilterList.size();) {
        const int tag = FFilterList[i].Index;
        auto *row = new QWidget(PanelItems);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(0);
        auto *label = new QLabel(row);
        label->setEnabled(false);
        label->setFixedWidth(2 * image + FCaptionWidth);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(FFilterList[i].Caption);
        rowLayout->addWidget(label, 0, Qt::AlignTop);
        auto *buttons = new QWidget(row);
        auto *buttonLayout = new QVBoxLayout(buttons);
        buttonLayout->setContentsMargins(0, 0, 0, 0);
        buttonLayout->setSpacing(0);
        int rowHeight = 0;
        for (; i < FFilterList.size() && FFilterList[i].Index == tag; ++i) {
            const TSearchItem &entry = FFilterList[i];
            auto *button = new QToolButton(buttons);
            button->setAutoRaise(true);
            button->setText(QLatin1Char(' ') + entry.Text);
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // The click handler receives nothing but the button, so the page's Tag and the
            // control's name travel with it as properties.
            button->setProperty("OptionsSearchResult", true);
            button->setProperty("Tag", entry.Index);
            button->setProperty("ControlName", entry.ControlName);
            connect(button, &QToolButton::clicked, this, [this, button] {
                if (FOnClickResult)
                    FOnClickResult(button);
                hide();
            });
            buttonLayout->addWidget(button);
            rowHeight += button->sizeHint().height();
        }
        rowLayout->addWidget(buttons, 1);
        items->addWidget(row);
        total += rowHeight;
    }
    items->addStretch(1);
    // The popup is at most half as high as its owner; the scroll area takes the rest. Rows of 300
    // pixels under an owner of 500 give min(308, 250) = 250.
    const int half = FOwner ? FOwner->height() / 2 : total + 8;
    resize(popupWidth, qMax(1, qMin(total + 8, half)));
    // Has to follow resize(), because PopupTop counts from the new height. The left edge stays
    // where it was.
    move(pos().x(), PopupTop());
    setUpdatesEnabled(true);
    update();
}

// Places the popup above the search box with a gap of 3 pixels: a box at y 600 and a height of 250
// give 347. As the height changes between searches, the bottom edge stays put and the top moves.
int TOptionsSearchForm::PopupTop() const
{
    if (!FEdit)
        return 0;
    return FEdit->mapToGlobal(QPoint(0, 0)).y() - height() - 3;
}

void TOptionsSearchForm::PositionPopup()
{
    if (FEdit)
        move(FEdit->mapToGlobal(QPoint(0, 0)).x(), PopupTop());
    show();
    raise();
}

void TOptionsSearchForm::Execute(QWidget *AOwner)
{
    // Stored first, since CreateResultItems limits the height by this owner.
    FOwner = AOwner;
    if (FEdit && FilterSearchList(FEdit->text())) {
        CreateResultItems();
        // Only a hidden popup is placed and shown, and the focus then goes back to the search box
        // so that typing can continue. A visible one has already been resized and moved by
        // CreateResultItems.
        if (!isVisible()) {
            PositionPopup();
            if (FEdit->isEnabled() && FEdit->isVisible())
                FEdit->setFocus(Qt::OtherFocusReason);
        }
    } else {
        hide();
    }
}

void TOptionsSearchForm::ActionHideExecute()
{
    hide();
    if (FEdit)
        FEdit->clear();
}

// Escape is used up here and closes the search; other keys go on to the base class.
void TOptionsSearchForm::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        ActionHideExecute();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}
