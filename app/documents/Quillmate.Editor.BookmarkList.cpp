// The bookmark list of a text tab: a panel beside the editor with a filter row and one row per
// bookmark (number, line, the line's text); a double click moves the caret to the bookmark.

#include "app/documents/Quillmate.Editor.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Marks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int BookmarkListLineRole = Qt::UserRole + 1;
constexpr int BookmarkListCharRole = Qt::UserRole + 2;

// Enter in the filter box keeps its text among the box's items; the key goes on as usual.
class TBookmarkFilterEnter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            auto *box = qobject_cast<QComboBox *>(parent());
            if (box && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
                const QString text = box->currentText();
                if (!text.isEmpty() && box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
                    const QSignalBlocker blocker(box);
                    box->addItem(text);
                    box->setEditText(text);
                }
            }
        }
        return QObject::eventFilter(AWatched, AEvent);
    }
};

} // namespace

void TEditor::CreateBookmarkList(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor || ATabSheet->FBookmarkListPanel)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    TWrenpad *editor = ATabSheet->FEditor;
    // The editor and the list share a splitter in the editor's place.
    auto *splitter = new QSplitter(Qt::Horizontal, ATabSheet->FPanelContent);
    splitter->setObjectName(QStringLiteral("SplitterBookmarkListBox"));
    splitter->setChildrenCollapsible(false);
    PutInPlaceOf(editor, splitter);
    ATabSheet->FSplitterBookmarkListBox = splitter;

    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("BookmarkListPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *filterPanel = new QWidget(panel);
    filterPanel->setObjectName(QStringLiteral("BookmarkListFilterPanel"));
    auto *row = new QHBoxLayout(filterPanel);
    row->setContentsMargins(2, 2, 2, 0);
    auto *filter = new QComboBox(filterPanel);
    filter->setObjectName(QStringLiteral("ComboBoxBookmarkListFilter"));
    filter->setEditable(true);
    filter->setInsertPolicy(QComboBox::NoInsert);
    if (filter->lineEdit()) {
        filter->lineEdit()->setPlaceholderText(QStringLiteral("Filter"));
        filter->lineEdit()->installEventFilter(new TBookmarkFilterEnter(filter));
    }
    row->addWidget(filter);
    filterPanel->setVisible(settings.BookmarkListShowFilters());
    column->addWidget(filterPanel);

    auto *list = new QTreeWidget(panel);
    list->setObjectName(QStringLiteral("BookmarkListBox"));
    list->setRootIsDecorated(false);
    list->setColumnCount(3);
    list->setHeaderLabels({QStringLiteral("Bookmark"), QStringLiteral("Line"), QStringLiteral("Text")});
    list->setColumnHidden(1, !settings.BookmarkListShowLineNumbers());
    list->header()->setStretchLastSection(true);
    if (QMenu *menu = FPopupMenuBookmarkList) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, list, [list, menu](const QPoint &APos) {
            menu->popup(list->viewport()->mapToGlobal(APos));
        });
    }
    column->addWidget(list, 1);

    const bool left = settings.BookmarkListAlign() == 0;
    if (left) {
        splitter->addWidget(panel);
        splitter->addWidget(editor);
    } else {
        splitter->addWidget(editor);
        splitter->addWidget(panel);
    }
    splitter->setStretchFactor(left ? 1 : 0, 1);
    const int width = qMax(settings.BookmarkListWidth(), 50);
    const int total = qMax(splitter->width(), width * 3);
    splitter->setSizes(left ? QList<int>{width, total - width} : QList<int>{total - width, width});

    ATabSheet->FBookmarkListPanel = panel;
    ATabSheet->FBookmarkListFilterPanel = filterPanel;
    ATabSheet->FComboBoxBookmarkListFilter = filter;
    ATabSheet->FBookmarkListBox = list;

    ConnectSearchTimers();
    QTimer *timer = FFilterOnTypingTimer.get();
    QObject::connect(filter, &QComboBox::editTextChanged, filter, [timer] {
        timer->stop();
        timer->start(300);
    });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, list, [editor](QTreeWidgetItem *AItem) {
        if (!AItem)
            return;
        editor->SetTextPosition(TWrenpadTextPosition{AItem->data(0, BookmarkListCharRole).toInt(),
                                                     AItem->data(0, BookmarkListLineRole).toInt()});
        editor->setFocus();
    });
    UpdateBookmarkList(ATabSheet);
}

void TEditor::RemoveBookmarkList(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FBookmarkListPanel)
        return;
    auto *splitter = qobject_cast<QSplitter *>(ATabSheet->FSplitterBookmarkListBox);
    if (splitter && ATabSheet->FEditor) {
        // The editor goes back to the place the splitter held.
        PutInPlaceOf(splitter, ATabSheet->FEditor);
        ATabSheet->FEditor->show();
    }
    if (FFilterOnTypingTimer)
        FFilterOnTypingTimer->stop();
    ATabSheet->FBookmarkListPanel = nullptr;
    ATabSheet->FBookmarkListFilterPanel = nullptr;
    ATabSheet->FComboBoxBookmarkListFilter = nullptr;
    ATabSheet->FBookmarkListBox = nullptr;
    ATabSheet->FSplitterBookmarkListBox = nullptr;
    delete splitter;
}

bool TEditor::ToggleBookmarkList()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FEditor)
        return false;
    if (tab->FBookmarkListPanel) {
        RemoveBookmarkList(tab);
        return false;
    }
    CreateBookmarkList(tab);
    return tab->FBookmarkListPanel && !tab->FBookmarkListPanel->isHidden();
}

void TEditor::UpdateBookmarkList(TsTabSheet *ATabSheet)
{
    if (!ATabSheet || !ATabSheet->FEditor)
        return;
    auto *list = qobject_cast<QTreeWidget *>(ATabSheet->FBookmarkListBox);
    if (!list)
        return;
    const TOptionsContainer &settings = *OptionsContainer();
    TWrenpad *editor = ATabSheet->FEditor;
    const auto *filterBox = qobject_cast<QComboBox *>(ATabSheet->FComboBoxBookmarkListFilter);
    const QString filter =
        filterBox && ATabSheet->FBookmarkListFilterPanel && !ATabSheet->FBookmarkListFilterPanel->isHidden()
            ? filterBox->currentText()
            : QString();
    std::vector<const TWrenpadMark *> marks;
    const TWrenpadMarkList &bookmarks = editor->Bookmarks();
    for (int i = 0; i < bookmarks.Count(); ++i)
        if (const TWrenpadMark *mark = bookmarks.Items(i))
            marks.push_back(mark);
    // By line (the default), else by bookmark number.
    std::stable_sort(marks.begin(), marks.end(), [&settings](const TWrenpadMark *A, const TWrenpadMark *B) {
        return settings.BookmarkListSortBy() == 0 ? A->Index() < B->Index() : A->Line() < B->Line();
    });
    list->setUpdatesEnabled(false);
    list->clear();
    ATabSheet->FBookmarkListMaxLineNumber = 0;
    TWrenpadLines *lines = editor->Lines();
    for (const TWrenpadMark *mark : marks) {
        QString text =
            mark->Line() >= 0 && mark->Line() < lines->Count() ? lines->GetStrings(mark->Line()) : QString();
        if (settings.BookmarkListTrimText())
            text = text.trimmed();
        if (!filter.isEmpty() && !text.contains(filter, Qt::CaseInsensitive))
            continue;
        auto *item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(mark->Index() + 1));
        item->setText(1, QString::number(mark->Line() + 1));
        item->setText(2, text);
        item->setData(0, BookmarkListLineRole, mark->Line());
        item->setData(0, BookmarkListCharRole, qMax(mark->Char(), 1));
        ATabSheet->FBookmarkListMaxLineNumber = qMax(ATabSheet->FBookmarkListMaxLineNumber, mark->Line() + 1);
    }
    list->setUpdatesEnabled(true);
}
