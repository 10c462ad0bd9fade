/*
 * Shows the files below a folder in a flat, filterable list and opens the one that is
 * double-clicked. Open walks the folder twice, first to count files for the progress bar, then
 * through ListFolder, which splits each path into a node and hands it to the model. The model
 * keeps the nodes in FNodes and the rows that pass the filter as indexes in FVisible; the delegate
 * paints them through data roles. Events run during a listing, so FListing and FFormClosing
 * together decide whether closeEvent or the end of Open frees the window. SearchForFilesForm hands
 * out one shared form.
 */
#include "app/files/Quillmate.Form.SearchForFiles.h"

#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "app/framework/Vimbrix.Utils.h"
#include "platform/Format.h"
#include "platform/TaskbarProgress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <numeric>

namespace {

// A QPointer turns null when the form is deleted, so the next SearchForFilesForm call after a
// close builds a new one.
QPointer<TSearchForFilesForm> SearchForFilesFormGlobal;

// The small icon of a file's type, looked up once per extension: the listing never opens a file.
int SearchForFilesIconIndex(const QString &AFilename, QHash<QString, int> &ACache)
{
    const qsizetype dot = AFilename.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not start an extension: ".profile" and "README" both use the empty
    // key, while "a.tar.GZ" gives ".gz". Lower case lets ".TXT" and ".txt" share one cache entry.
    const QString extension = dot > 0 ? AFilename.mid(dot).toLower() : QString();
    const auto found = ACache.constFind(extension);
    if (found != ACache.constEnd())
        return *found;
    // The name passed is made up, such as "file.txt"; with SHGFI_USEFILEATTRIBUTES the icon
    // follows from the name and the attributes, so no such file has to exist.
    const int index = GetIconIndex(extension.isEmpty() ? QStringLiteral("file") : QStringLiteral("file") + extension,
                                   FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES);
    ACache.insert(extension, index);
    return index;
}

// A node: its icon, the file name, and right after it " (folder)" in a colour between the text and
// the background.
class TSearchForFilesDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int TextMargin = 4;

    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        QStyleOptionViewItem option = AOption;
        initStyleOption(&option, AIndex);
        const bool selected = option.state & QStyle::State_Selected;
        APainter->save();
        if (selected)
            APainter->fillRect(option.rect, option.palette.highlight());
        else if (option.state & QStyle::State_MouseOver)
            APainter->fillRect(option.rect, option.palette.alternateBase());
        QRect content = option.rect;
        const int imageIndex = AIndex.data(TSearchForFilesModel::ImageIndexRole).toInt();
        // Without an image list, or with an index outside it, the icon is left out and the text
        // moves to the left edge of the row.
        if (DataModuleImages && DataModuleImages->SysImageList && imageIndex >= 0 &&
            imageIndex < DataModuleImages->SysImageList->Count()) {
            const QImage image = DataModuleImages->SysImageList->Image(imageIndex);
            const int top = content.top() + (content.height() - image.height()) / 2;
            APainter->drawImage(QPoint(content.left() + 2, top), image);
            content.setLeft(content.left() + 2 + image.width());
        }
        // With a 16-pixel-wide icon in a row starting at 0, content now begins at 18 and the
        // margin moves the text to 22.
        content.adjust(TextMargin, 0, -TextMargin - 1, -1);
        const QColor font = selected ? option.palette.highlightedText().color() : option.palette.text().color();
        const QColor background = option.palette.base().color();
        const QString name = AIndex.data(Qt::DisplayRole).toString();
        APainter->setPen(font);
        APainter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        const int nameWidth = option.fontMetrics.horizontalAdvance(name);
        // Weighs the text colour by 100 and the background by 155 out of 256, so the folder stays
        // nearer to the background: black text on white gives 39525 / 256 = 154 per channel. A
        // selected row mixes from the highlighted text colour, but still with the base colour as
        // background.
        const auto mix = [](int AFont, int ABackground) { return (AFont * 100 + ABackground * 155) / 256; };
        APainter->setPen(QColor(mix(font.red(), background.red()), mix(font.green(), background.green()),
                                mix(font.blue(), background.blue())));
        // The folder starts where the name ends, so nameWidth has to be measured with the font
        // that the name is drawn in.
        APainter->drawText(content.adjusted(nameWidth, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           QStringLiteral(" (") + AIndex.data(TSearchForFilesModel::FilePathRole).toString() +
                               QLatin1Char(')'));
        APainter->restore();
    }

    // Has to agree with what paint draws: the same icon gap, margins and " (folder)" text. The
    // icon's height also stands for its width, so a 16-pixel icon asks for 8 + 2 + 16 = 26 pixels
    // plus the text.
    QSize sizeHint(const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        const QString text = QStringLiteral("%1 (%2)").arg(AIndex.data(Qt::DisplayRole).toString(),
                                                           AIndex.data(TSearchForFilesModel::FilePathRole).toString());
        const int imageHeight =
            DataModuleImages && DataModuleImages->SysImageList ? DataModuleImages->SysImageList->Height() : 16;
        const int height = std::max(AOption.fontMetrics.boundingRect(QStringLiteral("Tg")).height(), imageHeight) + 4;
        return QSize(2 * TextMargin + 2 + imageHeight + AOption.fontMetrics.horizontalAdvance(text), height);
    }
};

} // namespace

TSearchForFilesModel::TSearchForFilesModel(QObject *AParent) : QAbstractListModel(AParent) {}

// The list is flat: only the invalid root index has rows, and a node reports no children.
int TSearchForFilesModel::rowCount(const QModelIndex &AParent) const
{
    return AParent.isValid() ? 0 : int(FVisible.size());
}

// Maps a row on screen to its node through FVisible. A row out of range gives nullptr, which also
// covers the -1 of an invalid index. The pointer goes into FNodes, so it must not be kept across
// AddNode, Sort or Clear.
const TTreeDataRec *TSearchForFilesModel::VisibleNode(int ARow) const
{
    if (ARow < 0 || ARow >= int(FVisible.size()))
        return nullptr;
    return &FNodes[std::size_t(FVisible[std::size_t(ARow)])];
}

QVariant TSearchForFilesModel::data(const QModelIndex &AIndex, int ARole) const
{
    const TTreeDataRec *node = VisibleNode(AIndex.row());
    if (!node)
        return QVariant();
    switch (ARole) {
    case Qt::DisplayRole:
        return node->Filename;
    case FilePathRole:
        return node->FilePath;
    case ImageIndexRole:
        return node->ImageIndex;
    default:
        return QVariant();
    }
}

// Makes its own reset without looking at FUpdateCount, so call it outside BeginUpdate and
// EndUpdate, as Open does. The filter stays and applies to the nodes added next.
void TSearchForFilesModel::Clear()
{
    beginResetModel();
    FNodes.clear();
    FVisible.clear();
    endResetModel();
}

// Calls may nest: only the outermost one starts the reset, and the EndUpdate that brings the count
// back to 0 ends it. In between, AddNode, SetFilter and Sort change the data without signals of
// their own.
void TSearchForFilesModel::BeginUpdate()
{
    if (FUpdateCount++ == 0)
        beginResetModel();
}

void TSearchForFilesModel::EndUpdate()
{
    // The test before the decrement keeps an unmatched EndUpdate from taking the count below 0 and
    // from ending a reset that never began.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        endResetModel();
}

// Looks for the filter anywhere in the file name, not in the folder. AUpperFilter must already be
// in upper case, as only the name is converted here; an empty filter lets every node through.
bool TSearchForFilesModel::NodeVisible(const TTreeDataRec &ANode, const QString &AUpperFilter)
{
    return AUpperFilter.isEmpty() || ANode.Filename.toUpper().contains(AUpperFilter);
}

void TSearchForFilesModel::AddNode(TTreeDataRec ANode)
{
    const bool visible = NodeVisible(ANode, FUpperFilter);
    const int at = int(FNodes.size());
    // Qt wants the insertion announced before the data changes. With 5 nodes of which 2 are
    // visible, the new node gets index 5 in FNodes and is announced as row 2. A node hidden by the
    // filter changes no row and needs no signal.
    if (visible && FUpdateCount == 0)
        beginInsertRows(QModelIndex(), int(FVisible.size()), int(FVisible.size()));
    FNodes.push_back(std::move(ANode));
    if (visible) {
        FVisible.push_back(at);
        if (FUpdateCount == 0)
            endInsertRows();
    }
}

// Rebuilds FVisible in the order of FNodes. It sends no signals, so the caller has to bracket it
// with a reset or be inside an update.
void TSearchForFilesModel::Refilter()
{
    FVisible.clear();
    for (int i = 0; i < int(FNodes.size()); ++i)
        if (NodeVisible(FNodes[std::size_t(i)], FUpperFilter))
            FVisible.push_back(i);
}

void TSearchForFilesModel::SetFilter(const QString &AFilter)
{
    if (FUpdateCount == 0)
        beginResetModel();
    // Kept in upper case once, for NodeVisible to compare with; AddNode uses it too, so nodes
    // added later are filtered the same way.
    FUpperFilter = AFilter.toUpper();
    Refilter();
    if (FUpdateCount == 0)
        endResetModel();
}

// Orders the nodes by file name, ignoring case. The sort works on a list of indexes, so that keys
// and nodes stay in place while they are compared: "b", "A", "c" gives the order 1, 0, 2.
void TSearchForFilesModel::Sort()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(FNodes.size());
    // One sort key per node, made up front, spares the collator from working on both names again
    // at each comparison.
    for (const TTreeDataRec &node : FNodes)
        keys.push_back(collator.sortKey(node.Filename));
    std::vector<int> order(FNodes.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort leaves files of equal name, from different folders, in the order they were
    // listed.
    std::stable_sort(order.begin(), order.end(), [&keys](int A, int B) {
        return keys[std::size_t(A)].compare(keys[std::size_t(B)]) < 0;
    });
    std::vector<TTreeDataRec> sorted;
    sorted.reserve(FNodes.size());
    for (const int i : order)
        sorted.push_back(std::move(FNodes[std::size_t(i)]));
    if (FUpdateCount == 0)
        beginResetModel();
    // The indexes in FVisible refer to the old order, so they are rebuilt before the reset ends
    // and the view reads rows again.
    FNodes = std::move(sorted);
    Refilter();
    if (FUpdateCount == 0)
        endResetModel();
}

TSearchForFilesForm::TSearchForFilesForm(QWidget *AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      Taskbar(std::make_unique<TTaskbarProgress>())
{
    setObjectName(QStringLiteral("SearchForFilesForm"));
    setWindowTitle(QStringLiteral("Search for Files"));
    resize(640, 480);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(4, 4, 4, 4);
    EditSearchFor = new TMyEdit(this);
    EditSearchFor->setObjectName(QStringLiteral("EditSearchFor"));
    top->addWidget(EditSearchFor);
    // A child of the edit box and in no layout, so FilterChanged has to place it by hand.
    ButtonClear = new QToolButton(EditSearchFor);
    ButtonClear->setObjectName(QStringLiteral("ButtonClear"));
    ButtonClear->setText(QStringLiteral("\u2715"));
    ButtonClear->setCursor(Qt::ArrowCursor);
    ButtonClear->setAutoRaise(true);
    ButtonClear->hide();
    root->addLayout(top);

    VirtualDrawTreeSearch = new QTreeView(this);
    VirtualDrawTreeSearch->setObjectName(QStringLiteral("VirtualDrawTreeSearch"));
    FModel = new TSearchForFilesModel(this);
    VirtualDrawTreeSearch->setModel(FModel);
    VirtualDrawTreeSearch->setItemDelegate(new TSearchForFilesDelegate(VirtualDrawTreeSearch));
    VirtualDrawTreeSearch->setHeaderHidden(true);
    VirtualDrawTreeSearch->setRootIsDecorated(false);
    VirtualDrawTreeSearch->setIndentation(0);
    // Lets the view take one row's height for all rows instead of asking the delegate about each,
    // which counts with large listings; sizeHint must therefore not give rows different heights.
    VirtualDrawTreeSearch->setUniformRowHeights(true);
    VirtualDrawTreeSearch->setSelectionBehavior(QAbstractItemView::SelectRows);
    VirtualDrawTreeSearch->setMouseTracking(true);
    VirtualDrawTreeSearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualDrawTreeSearch->setFocusPolicy(Qt::StrongFocus);
    VirtualDrawTreeSearch->setAttribute(Qt::WA_MacShowFocusRect, false);
    SetTreeColors(VirtualDrawTreeSearch, false);
    root->addWidget(VirtualDrawTreeSearch, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    auto *panel = new QLabel(StatusBar);
    panel->setObjectName(QStringLiteral("StatusPanel0"));
    // PlaceProgressBar lays the progress bar over this panel, so this width also sets that of the
    // bar.
    panel->setFixedWidth(300);
    StatusBar->addWidget(panel);
    root->addWidget(StatusBar);

    connect(EditSearchFor, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
    connect(ButtonClear, &QToolButton::clicked, this, [this] { EditSearchFor->clear(); });
    connect(VirtualDrawTreeSearch, &QAbstractItemView::doubleClicked, this,
            [this] { VirtualDrawTreeSearchDblClick(); });

    const int alpha = OptionsContainer()->AlphaBlendValue();
    // 255 is fully opaque and leaves the window as it is; other values are held within 0 to 255
    // and scaled to 0.0 to 1.0, so 51 becomes 0.2.
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
}

TSearchForFilesForm::~TSearchForFilesForm()
{
    Taskbar->SetState(TTaskbarProgress::TState::None);
    if (SearchForFilesFormGlobal == this)
        SearchForFilesFormGlobal = nullptr;
}

QString TSearchForFilesForm::ElapsedText(qint64 AMilliseconds)
{
    // A negative time counts as 0. Milliseconds are padded to three digits: 65007 gives 1 minute
    // and "5.007", where "5.7" would read as a different time. Below one minute the minute part is
    // left out.
    const qint64 time = std::max<qint64>(0, AMilliseconds);
    // Every minute counts: an hour and a minute reads "61 min", not "1 min".
    const qint64 minutes = time / 60000;
    const QString seconds = QStringLiteral("%1.%2 %3")
                                .arg(time % 60000 / 1000)
                                .arg(time % 1000, 3, 10, QLatin1Char('0'))
                                .arg(LanguageDataModule->GetConstant(QStringLiteral("Second")));
    if (minutes > 0)
        return QStringLiteral("%1 %2 ").arg(minutes).arg(LanguageDataModule->GetConstant(QStringLiteral("Minute"))) +
               seconds;
    return seconds;
}

void TSearchForFilesForm::SetStatusText(const QString &AText)
{
    if (auto *panel = StatusBar->findChild<QLabel *>(QStringLiteral("StatusPanel0")))
        panel->setText(AText);
}

void TSearchForFilesForm::PlaceProgressBar()
{
    // Resizing can come before the first showEvent, which creates the bar.
    if (!FProgressBar)
        return;
    auto *panel = StatusBar->findChild<QLabel *>(QStringLiteral("StatusPanel0"));
    const QRect rect = panel ? panel->geometry() : QRect(0, 0, 300, StatusBar->height());
    FProgressBar->setGeometry(rect.left() + 3, rect.top(), rect.width() - 3, std::max(1, rect.height() - 3));
}

void TSearchForFilesForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    // Created once, at the first show. Open depends on this: it calls show() before it uses
    // FProgressBar. The handlers make the taskbar follow the bar, so hiding the bar also clears
    // the taskbar's progress.
    if (!FProgressBar) {
        FProgressBar = new TMyProgressBar(StatusBar);
        FProgressBar->setObjectName(QStringLiteral("ProgressBar"));
        FProgressBar->hide();
        FProgressBar->OnShow = [this](QObject *) {
            Taskbar->SetMaximum(100);
            Taskbar->SetState(TTaskbarProgress::TState::Normal);
        };
        FProgressBar->OnStepChange = [this](QObject *) { Taskbar->SetValue(FProgressBar->value()); };
        FProgressBar->OnHide = [this](QObject *) { Taskbar->SetState(TTaskbarProgress::TState::None); };
    }
    PlaceProgressBar();
    // Only the first show restores the placement, so showing the window again leaves it where the
    // user moved it. Sizes missing from the ini file fall back to the current ones, positions to
    // 0.
    if (!FPlaced) {
        FPlaced = true;
        if (AppParams.UseIni) {
            TIniFile ini(GetSettingsFileName(2));
            resize(ini.ReadInteger(QStringLiteral("SearchForFilesSize"), QStringLiteral("Width"), width()),
                   ini.ReadInteger(QStringLiteral("SearchForFilesSize"), QStringLiteral("Height"), height()));
            PositionForm(this, ini.ReadInteger(QStringLiteral("SearchForFilesPosition"), QStringLiteral("Left"), 0),
                         ini.ReadInteger(QStringLiteral("SearchForFilesPosition"), QStringLiteral("Top"), 0));
        } else {
            PositionForm(this, -1, -1);
        }
    }
}

void TSearchForFilesForm::resizeEvent(QResizeEvent *AEvent)
{
    TMyForm::resizeEvent(AEvent);
    PlaceProgressBar();
}

void TSearchForFilesForm::WritePlacement()
{
    // A maximized, minimized or full-screen window is not written, so the last normal size and
    // position stay in the file for showEvent to read.
    if (!AppParams.UseIni || windowState() != Qt::WindowNoState)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("SearchForFilesSize"), QStringLiteral("Width"), width());
    ini.WriteInteger(QStringLiteral("SearchForFilesSize"), QStringLiteral("Height"), height());
    ini.WriteInteger(QStringLiteral("SearchForFilesPosition"), QStringLiteral("Left"), x());
    ini.WriteInteger(QStringLiteral("SearchForFilesPosition"), QStringLiteral("Top"), y());
    ini.UpdateFile();
}

void TSearchForFilesForm::closeEvent(QCloseEvent *AEvent)
{
    WritePlacement();
    // Set before the test of FListing below, because a running ListFolder or the end of Open
    // learns of the close only through this flag.
    FFormClosing = true;
    AEvent->accept();
    TMyForm::closeEvent(AEvent);
    if (QWidget *main = MainForm())
        main->activateWindow();
    // A listing in progress sees the flag after its current file and frees the window itself.
    if (!FListing)
        deleteLater();
}

void TSearchForFilesForm::keyPressEvent(QKeyEvent *AEvent)
{
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    TMyForm::keyPressEvent(AEvent);
}

void TSearchForFilesForm::FilterChanged()
{
    ButtonClear->setVisible(!EditSearchFor->text().trimmed().isEmpty());
    if (ButtonClear->isVisible()) {
        const QSize size = ButtonClear->sizeHint();
        // Sits 2 pixels from the right edge and is centred in height: in a 600-pixel edit box, a
        // 20-pixel button starts at 578.
        ButtonClear->setGeometry(EditSearchFor->width() - size.width() - 2,
                                 (EditSearchFor->height() - size.height()) / 2, size.width(), size.height());
    }
    FModel->SetFilter(EditSearchFor->text());
}

void TSearchForFilesForm::VirtualDrawTreeSearchDblClick()
{
    const QModelIndexList rows = VirtualDrawTreeSearch->selectionModel()
                                     ? VirtualDrawTreeSearch->selectionModel()->selectedRows()
                                     : QModelIndexList();
    // Opens the topmost selected row, since selectedRows need not come in row order. Without a
    // selection the current index serves, and if that is invalid, VisibleNode returns nullptr and
    // nothing opens.
    QModelIndex first = rows.isEmpty() ? VirtualDrawTreeSearch->currentIndex() : rows.first();
    for (const QModelIndex &row : rows)
        if (row.row() < first.row())
            first = row;
    const TTreeDataRec *node = FModel->VisibleNode(first.row());
    if (!node || !FOpenFile)
        return;
    QString filename = node->FilePath + QLatin1Char('/') + node->Filename;
    FOpenFile(filename);
}

// Fills the model during Open, which must have shown the window and begun the model's update.
// Closing can happen at two points, in processEvents and in OnFileListed, so FFormClosing is
// tested after both and passed to ForEachFile through stop.
void TSearchForFilesForm::ListFolder(const QString &ARootDirectory)
{
    if (FFormClosing)
        return;
    QHash<QString, int> icons;
    std::atomic<bool> stop = false;
    QElapsedTimer slice;
    slice.start();
    ForEachFile(
        ARootDirectory, QString(), true,
        [&](QString &&AFilename) {
            FProgressBar->StepIt();
            // The window answers (and can be closed) between files; pending events are taken in
            // slices, so that a large tree is not listed at the speed of the event loop.
            if (slice.elapsed() >= 25) {
                QApplication::processEvents();
                slice.restart();
            }
            if (FFormClosing) {
                stop = true;
                return;
            }
            const qsizetype slash = AFilename.lastIndexOf(QLatin1Char('/'));
            TTreeDataRec node;
            node.Filename = AFilename.mid(slash + 1);
            // "/home/u/a.txt" has its last slash at 7 and splits into "/home/u" and "a.txt". For
            // "/a.txt" the part before the slash would be empty, so the root is named explicitly.
            node.FilePath = slash > 0 ? AFilename.left(slash) : QStringLiteral("/");
            node.ImageIndex = SearchForFilesIconIndex(node.Filename, icons);
            FModel->AddNode(std::move(node));
            if (OnFileListed)
                OnFileListed(AFilename);
            if (FFormClosing)
                stop = true;
        },
        &stop);
}

void TSearchForFilesForm::Open(const QString &ARootDirectory)
{
    // Events run during a listing, so a second Open can arrive before the first has ended; it is
    // ignored.
    if (ARootDirectory.isEmpty() || FListing)
        return;
    QString root = ARootDirectory;
    // "/data//" becomes "/data", while the root "/" itself keeps its single slash.
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    // Set before the first processEvents below: a close from there on then leaves the deletion to
    // the guard instead of freeing the form while Open is still using it.
    FListing = true;
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + root);
    show();
    raise();
    FModel->Clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetStatusText(LanguageDataModule->GetConstant(QStringLiteral("CountingFiles")));
    // Lets the window and the status text appear before the count, which handles no events until
    // it is done.
    QApplication::processEvents();
    int total = 0;
    ForEachFile(root, QString(), true, [&total](QString &&) { ++total; });
    QApplication::restoreOverrideCursor();

    FProgressBar->Show(total);
    // Started after the count, so the time shown covers the listing and the sort but not the
    // counting.
    FStopWatch.restart();
    EditSearchFor->setReadOnly(true);
    FModel->BeginUpdate();
    // Runs whichever way Open is left, so the update is always ended and FListing reset. After a
    // close it skips the sort and the status text and frees the window, which closeEvent left to
    // it.
    const auto finish = qScopeGuard([&] {
        FListing = false;
        if (FFormClosing) {
            FModel->EndUpdate();
            FProgressBar->Hide();
            deleteLater();
            return;
        }
        // Sorted before EndUpdate, so the view sees listing and sorting as a single reset.
        if (FModel->NodeCount() > 0)
            FModel->Sort();
        FModel->EndUpdate();
        EditSearchFor->setReadOnly(false);
        EditSearchFor->setFocus();
        FProgressBar->Hide();
        const qint64 elapsed = FStopWatch.elapsed();
        SetStatusText(Format(LanguageDataModule->GetConstant(QStringLiteral("FilesFound")),
                             {total, ElapsedText(elapsed)}));
    });
    ListFolder(root);
}

// AOwner counts only when the form is created; later calls return the existing form with the owner
// it has.
TSearchForFilesForm *SearchForFilesForm(QWidget *AOwner)
{
    if (!SearchForFilesFormGlobal)
        SearchForFilesFormGlobal = new TSearchForFilesForm(AOwner);
    TSearchForFilesForm *form = SearchForFilesFormGlobal;
    // During a listing the caption carries the folder that Open appended, so it is left alone.
    // Otherwise it is set afresh, or the folders of successive searches would pile up in it. The
    // ".override" texts are applied after ".lng", so that they have the last word.
    if (!form->Listing()) {
        form->setWindowTitle(QStringLiteral("Search for Files"));
        TranslateComponent(form, QString(), QStringLiteral(".lng"));
        TranslateComponent(form, QString(), QStringLiteral(".override"));
        TranslateActions(form, QStringLiteral(".lng"), QString(), false);
        TranslateActions(form, QStringLiteral(".override"), QString(), false);
        SetFormCaption(form, form->windowTitle());
    }
    return form;
}

// Creates nothing: the result is nullptr while no form exists.
TSearchForFilesForm *SearchForFilesFormInstance()
{
    return SearchForFilesFormGlobal;
}
