// The bookmark list of a text tab: a panel beside the editor with one owner-drawn row per bookmark
// (its image, its line number and the line's text) and a filter bar under it that narrows the rows
// by bookmark kind and by a text. A click on a row moves the caret of the editor used last there.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.BookmarkListBox.h"
#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Marks.h"
#include "platform/Graphics.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The five bookmark kinds: their images in the bookmark image lists.
constexpr int BookmarkListFirstKind = 9;
// Kinds are image indexes, so with the first at 9 the five run from 9 to 13.
constexpr int BookmarkListKindCount = 5;
const char *const BookmarkListKindProperty = "bookmarkKind";

int BookmarkListScaled(int AValue, const QWidget *AControl)
{
    return TOptionsContainer::ScaleInt(AValue, AControl);
}

// Enter in the filter box keeps its text among the box's items; the key goes on as usual.
class TBookmarkListFilterEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            // The object watches the line edit but is owned by the combo box, so the box is found
            // through parent() and not through AWatched.
            auto *box = qobject_cast<QComboBox *>(parent());
            if (box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                const QString text = box->currentText();
                if (!text.isEmpty() && box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
                    // Adding the first item to an empty combo box makes Qt select it. The blocker
                    // keeps that, and the text set again below, from sending editTextChanged and
                    // restarting the filter timer.
                    const QSignalBlocker blocker(box);
                    box->addItem(text);
                    box->setEditText(text);
                }
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

// Runs AOnRelease when the mouse button goes up over a splitter's handle (the end of a drag).
class TBookmarkListHandleRelease : public QObject
{
public:
    TBookmarkListHandleRelease(QObject *AParent, std::function<void()> AOnRelease)
        : QObject(AParent), FOnRelease(std::move(AOnRelease))
    {}

protected:
    // Event filters run before the watched object, so the callback is called before the handle
    // treats the release. The event is then passed on, or the handle would not learn that the drag
    // has ended.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::MouseButtonRelease && FOnRelease)
            FOnRelease();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> FOnRelease;
};

// Image AIndex of AList, or a null image when the list lacks it.
QImage BookmarkListImage(const TCustomImageList *AList, int AIndex)
{
    // The range is checked here so that callers can pass any index and need only test for a null
    // image.
    return AList && AIndex >= 0 && AIndex < AList->Count() ? AList->Image(AIndex) : QImage();
}

// The rows' images: the list the editors use, the unscaled one until that is filled.
const TCustomImageList *BookmarkListSmallImages()
{
    if (!DataModuleImages)
        return nullptr;
    return DataModuleImages->ImageListBookmarks->Count() > 0 ? DataModuleImages->ImageListBookmarks
                                                             : DataModuleImages->ImageListBookmarks100;
}

// The filter buttons' images.
const TCustomImageList *BookmarkListLargeImages()
{
    return DataModuleImages ? DataModuleImages->ImageListBookmarks150 : nullptr;
}

// The text without the blanks and control characters at either end.
QString BookmarkListTrim(const QString &AText)
{
    // Everything up to code 32 is cut, tabs included; a no-break space (160) stays. For a tab, a
    // space, "a b" and a space, first stops at 2 and last at 5, so mid(2, 3) gives "a b". A text
    // of blanks only ends with first equal to last and gives an empty string.
    qsizetype first = 0, last = AText.size();
    while (first < last && AText.at(first).unicode() <= u' ')
        ++first;
    while (last > first && AText.at(last - 1).unicode() <= u' ')
        --last;
    return first == 0 && last == AText.size() ? AText : AText.mid(first, last - first);
}

// The kind buttons of the filter bar: one toggle per bookmark kind, each on an action of its own
// (owned by the bar) that checks itself when it runs; any number of them may be up or down.
void BookmarkListCreateKindButtons(QWidget *AFilterBar, QBoxLayout *ARow,
                                   const std::function<void(QAction *)> &AExecute)
{
    const TCustomImageList *images = BookmarkListLargeImages();
    for (int i = 0; i < BookmarkListKindCount; ++i) {
        // Object names count from 1 but kinds from 9: button 1 stands for kind 9 and button 5 for
        // kind 13.
        const int kind = BookmarkListFirstKind + i;
        auto *action = new QAction(AFilterBar);
        action->setObjectName(QStringLiteral("ActionBookmarkListFilter%1").arg(i + 1));
        action->setCheckable(true);
        // BookmarkListFilterButtonExecute gets only the action, so the kind travels on it as a
        // property.
        action->setProperty(BookmarkListKindProperty, kind);
        if (const QImage image = BookmarkListImage(images, kind); !image.isNull())
            action->setIcon(QIcon(QPixmap::fromImage(image)));
        // Qt sends triggered when the user activates the action but not when setChecked is called,
        // so setting the check from code would not change the filter. With the bar as context, the
        // connection ends when the bar is destroyed.
        QObject::connect(action, &QAction::triggered, AFilterBar, [action, AExecute] { AExecute(action); });
        auto *button = new QToolButton(AFilterBar);
        button->setObjectName(QStringLiteral("SpeedButtonBookmarkListFilter%1").arg(i + 1));
        button->setProperty("skinSection", QStringLiteral("ACCESS_BUTTON"));
        // The default action gives the button its icon and its check state, so neither is set on
        // the button itself.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setFixedWidth(BookmarkListScaled(23, AFilterBar));
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        // Adding the button to the row moves it from the bar to the widget that holds the row; the
        // action stays a child of the bar.
        ARow->addWidget(button);
    }
    ARow->addStretch(1);
}

} // namespace

void TEditor::CreateBookmarkList(TsTabSheet *ATabSheet, bool ARedraw)
{
    // An existing panel means the list is already there, so a second call changes nothing.
    if (!ATabSheet || !ATabSheet->FEditor || ATabSheet->FBookmarkListPanel)
        return;
    // Each way out below this point has to call EndRedraw under the same condition.
    if (ARedraw)
        BeginRedraw(ATabSheet);
    const TOptionsContainer &settings = *OptionsContainer();
    // The new kind buttons start unchecked, so the set of kinds must start empty, or the two would
    // disagree from the first click on.
    ATabSheet->FBookmarkListBoxFilter.clear();

    auto *panel = new TMyPanel(ATabSheet->FPanelContent);
    panel->setObjectName(QStringLiteral("BookmarkListPanel"));
    panel->setMinimumSize(30, 30);
    // Kept hidden until the pane has been placed and sized, so the half-built panel isn't seen.
    panel->setVisible(false);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *list = new TBookmarkListBox(panel);
    list->setObjectName(QStringLiteral("BookmarkListBox"));
    // Rows are at least as high as the images, or the image would be cut; with no image list there
    // is no minimum.
    list->SetItemHeightMinimum(BookmarkListSmallImages() ? BookmarkListSmallImages()->Height() : 0);
    list->OnDrawItem = [this, ATabSheet](TBookmarkListBox *ASender, int AIndex, const QRect &ARect,
                                         bool ASelected, QPainter &ACanvas) {
        BookmarkListDrawItem(ATabSheet, ASender, AIndex, ARect, ASelected, ACanvas);
    };
    list->OnClick = [this](TBookmarkListBox *) { BookmarkListClick(); };
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, list, [this, list](const QPoint &APos) {
        // The menu is looked up at each request, so one assigned after the list was made is still
        // used; without one nothing opens.
        if (QMenu *menu = FPopupMenuBookmarkList)
            menu->popup(list->viewport()->mapToGlobal(APos));
    });
    column->addWidget(list, 1);

    auto *filterPanel = new QWidget(panel);
    filterPanel->setObjectName(QStringLiteral("BookmarkListFilterPanel"));
    // This gap is part of the bar's fixed height: unscaled, a filter box that wants 25 pixels
    // gives max(21, 25) + 3 = 28.
    filterPanel->setContentsMargins(0, BookmarkListScaled(3, panel), 0, 0);
    filterPanel->setVisible(false);
    auto *bar = new QHBoxLayout(filterPanel);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    // The filter box and the kind buttons share a splitter, so the box can be widened.
    auto *filterSplitter = new QSplitter(Qt::Horizontal, filterPanel);
    filterSplitter->setObjectName(QStringLiteral("SplitterBookmarkListFilter"));
    filterSplitter->setProperty("skinSection", QStringLiteral("HLSPLITTER"));
    // Neither the box nor the buttons can be dragged down to nothing.
    filterSplitter->setChildrenCollapsible(false);
    // A splitter size of 0 in the settings still leaves a handle one pixel wide.
    filterSplitter->setHandleWidth(qMax(1, settings.SplitterSize()));
    bar->addWidget(filterSplitter);

    auto *filter = new TMyComboBox(filterSplitter);
    filter->setObjectName(QStringLiteral("ComboBoxBookmarkListFilter"));
    filter->setEditable(true);
    // TBookmarkListFilterEnter adds the items itself. Qt's own insertion on Enter would add to the
    // list a second time by its own rules.
    filter->setInsertPolicy(QComboBox::NoInsert);
    filter->SetUseMouseWheel(false);
    filter->setMinimumWidth(BookmarkListScaled(100, panel));
    // Key presses arrive at the inner line edit, so it is the one watched. The combo box is passed
    // as parent because the filter looks for it there, and it also deletes the filter.
    if (filter->lineEdit())
        filter->lineEdit()->installEventFilter(new TBookmarkListFilterEnter(filter));
    filterSplitter->addWidget(filter);
    // 21 pixels high, or what the filter box needs, under a gap of 3.
    filterPanel->setFixedHeight(qMax(BookmarkListScaled(21, panel), filter->sizeHint().height()) +
                                BookmarkListScaled(3, panel));

    auto *buttons = new QWidget(filterSplitter);
    buttons->setObjectName(QStringLiteral("BookmarkListFilterButtons"));
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BookmarkListCreateKindButtons(filterPanel, row,
                                  [this](QAction *AAction) { BookmarkListFilterButtonExecute(AAction); });
    filterSplitter->addWidget(buttons);
    // Extra width goes to the buttons' side, so the filter box keeps its width until its handle is
    // dragged.
    filterSplitter->setStretchFactor(0, 0);
    filterSplitter->setStretchFactor(1, 1);
    // The start widths are 150 for the box and 5 * 23 = 115 for the buttons, before scaling.
    filterSplitter->setSizes({BookmarkListScaled(150, panel), BookmarkListScaled(5 * 23, panel)});
    column->addWidget(filterPanel);

    QSplitter *splitter = documents_detail::SidePaneWrap(ATabSheet, panel, settings.BookmarkListAlign() == 0,
                                                         QStringLiteral("SplitterBookmarkListBox"));
    // On failure the panel goes with all its children. No field of the tab has been set yet, so
    // the tab still counts as having no list and creation can be tried again.
    if (!splitter) {
        delete panel;
        if (ARedraw)
            EndRedraw(ATabSheet);
        return;
    }
    // Handles go with their widgets when the list changes sides: both get the watcher (the first
    // one never shows).
    for (int i = 0; i < splitter->count(); ++i)
        if (QSplitterHandle *handle = splitter->handle(i))
            handle->installEventFilter(
                new TBookmarkListHandleRelease(handle, [this] { BookmarkListSplitterMouseUp(); }));

    // The fields are set together, once nothing can fail any more. FBookmarkListPanel is the one
    // that ToggleBookmarkList and FreeBookmarkList test to learn whether the list exists.
    ATabSheet->FBookmarkListPanel = panel;
    ATabSheet->FBookmarkListBox = list;
    ATabSheet->FBookmarkListFilterPanel = filterPanel;
    ATabSheet->FComboBoxBookmarkListFilter = filter;
    ATabSheet->FSplitterBookmarkListBox = splitter;

    ConnectSearchTimers();
    // The connection keeps this plain pointer and uses it without a null test, so the timer must
    // exist by now and live as long as the filter box.
    QTimer *timer = FFilterOnTypingTimer.get();
    // Each change restarts the wait: three letters typed 100 ms apart lead to a single timeout,
    // 300 ms after the last one.
    QObject::connect(filter, &QComboBox::editTextChanged, filter, [timer] {
        timer->stop();
        timer->start(300);
    });

    // The side, the width, the skins and the filter bar. The margins beside the document belong to
    // the content panel and the panes, not to the editor, so the editor has none to give up.
    StyleBookmarkList(ATabSheet);
    documents_detail::SidePanePlace(panel, settings.BookmarkListAlign() == 0);
    SizePreviewPane(ATabSheet, panel, splitter, false, 1,
                    BookmarkListScaled(settings.BookmarkListWidth(), panel));
    panel->show();
    // Fills the rows, which may only happen after the fields are set: the update finds its list
    // box through the tab.
    UpdateBookmarkList(ATabSheet);
    if (ARedraw)
        EndRedraw(ATabSheet);
}

void TEditor::FreeBookmarkList(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FBookmarkListPanel)
        return;
    BeginRedraw(ATabSheet);
    // The pointer is kept aside because the fields are cleared before the pane is taken apart, so
    // code that runs meanwhile finds no list instead of one half removed.
    QWidget *panel = ATabSheet->FBookmarkListPanel;
    ATabSheet->FBookmarkListPanel = nullptr;
    ATabSheet->FBookmarkListBox = nullptr;
    ATabSheet->FBookmarkListFilterPanel = nullptr;
    ATabSheet->FComboBoxBookmarkListFilter = nullptr;
    ATabSheet->FSplitterBookmarkListBox = nullptr;
    // The kind buttons go with the panel, so the kinds they had switched on must go too. The
    // stored rows stay and are cleared by the next update.
    ATabSheet->FBookmarkListBoxFilter.clear();
    documents_detail::SidePaneUnwrap(panel);
    // Qt hides a widget when its parent changes, so the editor is shown again in case it was
    // moved.
    if (TWrenpad *editor = ATabSheet->FEditor)
        editor->show();
    EndRedraw(ATabSheet);
}

bool TEditor::ToggleBookmarkList()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return false;
    if (tab->FBookmarkListPanel)
        FreeBookmarkList(tab);
    else
        CreateBookmarkList(tab);
    // Read from the tab and not assumed, because CreateBookmarkList can return without having made
    // a list.
    return tab->FBookmarkListPanel != nullptr;
}

void TEditor::UpdateBookmarkList(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    auto *list = dynamic_cast<TBookmarkListBox *>(ATabSheet->FBookmarkListBox);
    if (!list)
        return;
    TWrenpad *editor = ATabSheet->FEditor;
    // The list box must not paint while its row count and the stored rows differ; painting is
    // allowed again after SetCount.
    list->setUpdatesEnabled(false);
    list->Clear();
    // Made on first use and then reused; BookmarkListDrawItem and BookmarkListClick both index
    // into it by row number.
    if (!ATabSheet->FBookmarkListItems)
        ATabSheet->FBookmarkListItems = std::make_unique<QList<TBookmarkListItem>>();
    QList<TBookmarkListItem> &rows = *ATabSheet->FBookmarkListItems;
    rows.clear();

    // The filter holds whether or not its bar is shown.
    const auto *filterBox = qobject_cast<const QComboBox *>(ATabSheet->FComboBoxBookmarkListFilter);
    const QString filter = filterBox ? filterBox->currentText().toUpper() : QString();
    // An empty list lets all kinds through; {9, 11} keeps only bookmarks of those two.
    const QList<int> &kinds = ATabSheet->FBookmarkListBoxFilter;
    const TWrenpadMarkList &bookmarks = editor->Bookmarks();
    TWrenpadLines *lines = editor->Lines();
    const int lineCount = lines->Count();
    rows.reserve(bookmarks.Count());
    int maxLine = 0;
    for (int i = 0; i < bookmarks.Count(); ++i) {
        const TWrenpadMark *mark = bookmarks.Items(i);
        if (!mark || (!kinds.isEmpty() && !kinds.contains(mark->ImageIndex())))
            continue;
        // A bookmark outside the document's lines gets an empty text. It is still listed without a
        // text filter, but any filter text drops it.
        const QString text =
            mark->Line() >= 0 && mark->Line() < lineCount ? lines->GetStrings(mark->Line()) : QString();
        if (!filter.isEmpty() && !text.toUpper().contains(filter))
            continue;
        rows.append(TBookmarkListItem{mark->Line(), mark->Char(), mark->ImageIndex(), text});
        // Only rows that passed the filters count, so the number column is no wider than the
        // listed rows need.
        maxLine = std::max(maxLine, mark->Line());
    }
    ATabSheet->FBookmarkListMaxLineNumber = maxLine;

    // The sorts are stable, so rows that compare equal keep the order of the editor's bookmark
    // list.
    switch (OptionsContainer()->BookmarkListSortBy()) {
    case 0:
        std::stable_sort(
            rows.begin(), rows.end(), [](const TBookmarkListItem &A, const TBookmarkListItem &B) {
                return A.ImageIndex != B.ImageIndex ? A.ImageIndex < B.ImageIndex : A.Line < B.Line;
            });
        break;
    case 1:
        std::stable_sort(
            rows.begin(), rows.end(),
            [](const TBookmarkListItem &A, const TBookmarkListItem &B) { return A.Line < B.Line; });
        break;
    // Any setting but 0 and 1 sorts by text. The comparison goes by character code, so "Z" comes
    // before "a", and leading blanks count because the stored text is not trimmed.
    default:
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TBookmarkListItem &A, const TBookmarkListItem &B) {
                             return QString::compare(A.Text, B.Text, Qt::CaseSensitive) < 0;
                         });
        break;
    }
    // Set after sorting, since row n of the list box is drawn from entry n of the sorted rows.
    list->SetCount(int(rows.size()));
    list->setUpdatesEnabled(true);
}

void TEditor::BookmarkListDrawItem(TsTabSheet *ATabSheet, TBookmarkListBox *AListBox, int AIndex,
                                   const QRect &ARect, bool ASelected, QPainter &ACanvas)
{
    // The list box and the stored rows are separate, so an index without a matching entry is
    // ignored. An empty rectangle is refused as well, as it would give a pixmap that can't be
    // painted on.
    if (!ATabSheet || !AListBox || !ATabSheet->FBookmarkListItems || AIndex < 0 ||
        AIndex >= ATabSheet->FBookmarkListItems->size() || ARect.isEmpty())
        return;
    const TBookmarkListItem &row = ATabSheet->FBookmarkListItems->at(AIndex);
    const TOptionsContainer &settings = *OptionsContainer();
    const QPalette palette = AListBox->palette();

    // The row is drawn off screen first, then copied in one piece.
    const qreal ratio = AListBox->devicePixelRatioF();
    // The pixmap is sized in device pixels: a row of 200 by 20 at a ratio of 1.5 needs 300 by 30.
    // Setting the ratio on it lets the code below go on in logical units.
    QPixmap bitmap(ARect.size() * ratio);
    bitmap.setDevicePixelRatio(ratio);
    bitmap.fill(palette.color(ASelected ? QPalette::Highlight : QPalette::Base));
    {
        // This painter lives in a block of its own so that it has finished with the pixmap before
        // the pixmap is copied to the row.
        QPainter canvas(&bitmap);
        canvas.setFont(AListBox->font());
        const QFontMetrics metrics(AListBox->font());
        const int height = ARect.height();
        int x = 0;
        const QImage image = BookmarkListImage(BookmarkListSmallImages(), row.ImageIndex);
        if (!image.isNull()) {
            canvas.drawImage(QPoint(1, 0), image);
            // An image 16 wide puts the next column at 21. A missing image reserves the list's
            // usual width in the branch below, so the texts of the rows still line up.
            x += image.width() + 5;
        } else if (const TCustomImageList *images = BookmarkListSmallImages())
            x += images->Width() + 5;
        if (settings.BookmarkListShowLineNumbers()) {
            // Lines are stored from 0 and shown from 1: a highest line of 99 is shown as 100, so
            // every row reserves the width of "100" and shorter numbers are aligned to the right.
            const int width =
                metrics.horizontalAdvance(QString::number(ATabSheet->FBookmarkListMaxLineNumber + 1));
            // Stays invalid without an editor, and the palette's text colour is used instead.
            QColor color;
            if (ATabSheet->FEditor)
                color = ColorToQColor(ColorToRGB(ATabSheet->FEditor->Colors().LeftMarginLineNumbers()));
            canvas.setPen(color.isValid() ? color : palette.color(QPalette::Text));
            canvas.drawText(QRect(x, 0, width, height), Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip,
                            QString::number(row.Line + 1));
            x += width + 5;
        }
        // Trimming affects only what is drawn; filtering and sorting work on the full text.
        const QString text = settings.BookmarkListTrimText() ? BookmarkListTrim(row.Text) : row.Text;
        canvas.setPen(palette.color(ASelected ? QPalette::HighlightedText : QPalette::Text));
        canvas.drawText(QRect(x, 0, qMax(0, ARect.width() - x), height),
                        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs |
                            Qt::TextDontClip,
                        text);
    }
    ACanvas.drawPixmap(ARect.topLeft(), bitmap);
}

void TEditor::BookmarkListClick()
{
    // The list passes no tab, so the active one is taken: a click can only land in a list that is
    // showing.
    TsTabSheet *tab = GetActivePage();
    auto *list = tab ? dynamic_cast<TBookmarkListBox *>(tab->FBookmarkListBox) : nullptr;
    if (!list || !tab->FFocusedEditor || !tab->FBookmarkListItems)
        return;
    const int index = list->ItemIndex();
    // Covers a click that leaves no row selected, where the index is negative.
    if (index < 0 || index >= tab->FBookmarkListItems->size())
        return;
    const TBookmarkListItem &row = tab->FBookmarkListItems->at(index);
    TWrenpad *editor = tab->FFocusedEditor;
    // The target is the position copied when the rows were filled, not the bookmark itself, so
    // UpdateBookmarkList has to run after bookmarks move for the click to land right.
    editor->GoToLineAndSetPosition(row.Line, row.Char, TWrenpadResultPosition::rpMiddle);
    editor->setFocus();
}

void TEditor::BookmarkListFilterButtonExecute(QAction *ASender)
{
    TsTabSheet *tab = GetActivePage();
    if (!ASender || !tab)
        return;
    const int kind = ASender->property(BookmarkListKindProperty).toInt();
    // removeOne returns false when the kind wasn't in the list, which turns this into a toggle:
    // from {9}, kind 11 gives {9, 11}, and kind 9 then gives {11}. The action's check state isn't
    // read; the two agree because both start out empty.
    if (!tab->FBookmarkListBoxFilter.removeOne(kind))
        tab->FBookmarkListBoxFilter.append(kind);
    UpdateBookmarkList(tab);
}

void TEditor::BookmarkListSplitterMouseUp()
{
    TOptionsContainer &settings = *OptionsContainer();
    // This option governs the whole method: with it off, the width isn't stored and other lists
    // aren't updated either.
    if (!settings.BookmarkListUpdateWidthWhenResized())
        return;
    if (TsTabSheet *tab = GetActivePage(); tab && tab->FBookmarkListPanel)
        settings.SetBookmarkListWidth(tab->FBookmarkListPanel->width());
    // The new width is stored before the callback runs, so lists updated by it can read it from
    // the settings. The callback is optional and is skipped when none is assigned.
    if (settings.BookmarkListUpdateForAllBookmarkLists() && BookmarkListUpdateForAllBookmarkLists)
        BookmarkListUpdateForAllBookmarkLists();
}
