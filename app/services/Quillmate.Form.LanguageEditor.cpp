/*
 * Edits a language file as a tree in a modal window: one root row per section, one child row per
 * object, with its caption, hint, text hint and two shortcuts in columns. LoadLanguageFile reads
 * the sections and hands them to the model, which splits a section's lines into objects when it is
 * first expanded. An edit goes from the delegate through the model's setData to Edited in the
 * form, which refreshes the row, caption and status bar. Saving writes the object rows back into
 * the same file, and their marks are cleared after the write succeeds. FModified drives the save
 * action, the caption mark and the question on closing.
 */
#include "app/services/Quillmate.Form.LanguageEditor.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "platform/Encoding.h"
#include "platform/Keys.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

using TLanguageEditorRow = TLanguageEditorForm::TTreeDataRec;

namespace {

// Becomes null by itself when the form is deleted on closing, so LanguageEditorForm can tell that
// it must build a new one.
QPointer<TLanguageEditorForm> LanguageEditorFormInstance;

// These two texts are states as well as marks: they sit in Value[6], and saving compares that
// value with LanguageEditorChanged to find the edited rows. They are therefore not translated.
const QString LanguageEditorTranslationNeeded = QStringLiteral("Translation needed");
const QString LanguageEditorChanged = QStringLiteral("Changed");
// Key suffix by column number. Index 0 is the name column and is not written; column 1 is the
// plain key, so column 4 of "ActionExit" is stored as "ActionExit:s".
constexpr std::array<const char *, 6> LanguageEditorSuffixes = {"", "", ":h", ":th", ":s", ":s2"};

// Picks the image by the first rule whose text occurs anywhere in the section name, with case
// respected. Order decides when several match: "MessageDialog" gives 1 for "Dialog", not 4 for
// "Message". A name that matches no rule gets 6.
quint8 LanguageEditorImageIndex(const QString &ASection)
{
    const struct
    {
        const char *Text;
        quint8 Index;
    } rules[] = {{"About Language File", 0},
                 {"Dialog", 1},
                 {"Form", 2},
                 {"Frame", 3},
                 {"Message", 4},
                 {"AskYes", 4},
                 {"FileTypes", 5}};
    for (const auto &rule : rules)
        if (ASection.contains(QLatin1String(rule.Text)))
            return rule.Index;
    return 6;
}

// The window's 16-pixel section images, by image index: the language file's own section, dialogs,
// windows, frames, messages, file types and the rest, each a letter on a coloured tile.
const QList<QIcon> &LanguageEditorSectionImages()
{
    // Built on the first call and then shared. Pixmaps need a running QGuiApplication, so the list
    // cannot be a plain namespace-level object that is constructed before main.
    static const QList<QIcon> images = [] {
        // The position in this array is the image index, so the order has to agree with the
        // numbers LanguageEditorImageIndex returns, 0 to 6.
        const struct
        {
            QChar Letter;
            QColor Colour;
        } tiles[] = {{u'i', QColor(0x2e, 0x7d, 0x32)}, {u'D', QColor(0x15, 0x65, 0xc0)},
                     {u'W', QColor(0x6a, 0x1b, 0x9a)}, {u'F', QColor(0x00, 0x83, 0x8f)},
                     {u'!', QColor(0xc6, 0x28, 0x28)}, {u'T', QColor(0xef, 0x6c, 0x00)},
                     {u'S', QColor(0x54, 0x6e, 0x7a)}};
        QList<QIcon> list;
        for (const auto &tile : tiles) {
            QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tile.Colour);
            // The half-pixel inset keeps the antialiased edge inside the 16 by 16 image: the tile
            // spans 0.5 to 15.5 both ways.
            painter.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
            QFont font = painter.font();
            font.setPixelSize(11);
            font.setBold(true);
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(tile.Letter));
            // Painting has to be finished before the image is turned into a pixmap.
            painter.end();
            list << QIcon(QPixmap::fromImage(image));
        }
        return list;
    }();
    return images;
}

// The part before the first equals sign; a line without one is taken as a key as a whole.
QString LanguageEditorKeyOf(const QString &ALine)
{
    const qsizetype equals = ALine.indexOf(QLatin1Char('='));
    return equals < 0 ? ALine : ALine.left(equals);
}

// The result ends in a slash, which callers rely on: they append a file name directly, and
// ExecuteSaveDialog recognises a bare folder by it. The application path is joined without a
// separator, so it has to bring its own.
QString LanguageEditorLanguagesFolder()
{
    return GetApplicationPath() + QStringLiteral("Languages/");
}

// The file dialogs' filter: the description of the language module's file type.
QString LanguageEditorFilter()
{
    QString text = LanguageDataModule->GetFileTypes(QStringLiteral("Language"));
    if (text.isEmpty())
        text = QStringLiteral("Language files (*.lng)|*.lng");
    // Keeps the part before the first bar, which already has the form Qt expects: "Language files
    // (*.lng)|*.lng" becomes "Language files (*.lng)".
    return text.section(QLatin1Char('|'), 0, 0).trimmed();
}

} // namespace

// The tree's rows: sections at the root, their objects below them, read from the section's lines when
// the section is first expanded.
class TLanguageEditorModel : public QAbstractItemModel
{
public:
    // One root row with what is needed to build its children later. Lines stays as it was loaded;
    // once the objects are read, edits live in Objects alone.
    struct TSection
    {
        TLanguageEditorRow Data;
        // Kept untrimmed, unlike the displayed Data.Value[0], because writing must address the
        // section by its exact name.
        QString Name; // the section's name as the file has it
        QStringList Lines;
        std::vector<TLanguageEditorRow> Objects;
        // Separate from Objects being empty, since a section can have been read and hold no
        // objects. Saving also depends on it indirectly: an unread section has no rows and so is
        // not written.
        bool ObjectsRead = false;
    };

    // The form is the QObject parent, so the model is deleted with it and FForm stays valid for
    // the model's lifetime.
    explicit TLanguageEditorModel(TLanguageEditorForm *AForm) : QAbstractItemModel(AForm), FForm(AForm) {}

    std::vector<TSection> FSections;

    // The internal id tells the two levels apart: 0 marks a section, and an object carries its
    // section's row plus 1. The objects of section row 2 thus have id 3, and parent() gets back to
    // row 2 by subtracting 1.
    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent) const override
    {
        if (AColumn < 0 || AColumn >= 6 || ARow < 0)
            return {};
        if (!AParent.isValid())
            return ARow < int(FSections.size()) ? createIndex(ARow, AColumn, quintptr(0)) : QModelIndex();
        // Objects have no children, so a parent with a non-zero id yields no index.
        if (AParent.internalId() != 0 || AParent.row() >= int(FSections.size()))
            return {};
        const TSection &section = FSections[AParent.row()];
        return ARow < int(section.Objects.size()) ? createIndex(ARow, AColumn, quintptr(AParent.row() + 1))
                                                  : QModelIndex();
    }
    QModelIndex parent(const QModelIndex &AIndex) const override
    {
        if (!AIndex.isValid() || AIndex.internalId() == 0)
            return {};
        return createIndex(int(AIndex.internalId() - 1), 0, quintptr(0));
    }
    // Counts only the objects already read; an unread section reports 0 here while hasChildren
    // still says true. Following Qt's convention, children hang on column 0 only.
    int rowCount(const QModelIndex &AParent) const override
    {
        if (!AParent.isValid())
            return int(FSections.size());
        if (AParent.internalId() != 0 || AParent.column() != 0)
            return 0;
        return int(FSections[AParent.row()].Objects.size());
    }
    int columnCount(const QModelIndex &) const override { return 6; }
    // Claims children for an unread section so that the view offers to expand it without its lines
    // being parsed. If reading then finds nothing, the answer turns to false.
    bool hasChildren(const QModelIndex &AParent) const override
    {
        if (!AParent.isValid())
            return !FSections.empty();
        if (AParent.internalId() != 0 || AParent.column() != 0)
            return false;
        const TSection &section = FSections[AParent.row()];
        return !section.ObjectsRead || !section.Objects.empty();
    }
    bool canFetchMore(const QModelIndex &AParent) const override
    {
        return AParent.isValid() && AParent.internalId() == 0 && !FSections[AParent.row()].ObjectsRead;
    }
    // Called by the view when a section is expanded. The objects are parsed before the insertion
    // is announced, because beginInsertRows needs their number.
    void fetchMore(const QModelIndex &AParent) override
    {
        if (!canFetchMore(AParent))
            return;
        TSection &section = FSections[AParent.row()];
        std::vector<TLanguageEditorRow> objects = ReadObjects(section.Lines);
        // Set before the early return below, so that an empty section is not parsed again at every
        // request. The return is needed because an insertion from row 0 to row -1 is not a valid
        // range.
        section.ObjectsRead = true;
        if (objects.empty())
            return;
        beginInsertRows(AParent.sibling(AParent.row(), 0), 0, int(objects.size()) - 1);
        section.Objects = std::move(objects);
        endInsertRows();
    }

    // Row record behind an index, or null for an invalid index or a row past the end. The pointer
    // goes into a vector, so it must not be kept across Reset or a fetchMore that fills that
    // section.
    TLanguageEditorRow *DataOf(const QModelIndex &AIndex)
    {
        if (!AIndex.isValid())
            return nullptr;
        if (AIndex.internalId() == 0)
            return AIndex.row() < int(FSections.size()) ? &FSections[AIndex.row()].Data : nullptr;
        TSection &section = FSections[AIndex.internalId() - 1];
        return AIndex.row() < int(section.Objects.size()) ? &section.Objects[AIndex.row()] : nullptr;
    }

    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        // DataOf is non-const because setData and the form write through its result; here the
        // record is only read.
        const TLanguageEditorRow *row = const_cast<TLanguageEditorModel *>(this)->DataOf(AIndex);
        if (!row)
            return {};
        switch (ARole) {
        case Qt::DisplayRole:
        case Qt::EditRole:
        case Qt::ToolTipRole:
            return row->Value[AIndex.column()];
        case Qt::DecorationRole:
            // A section row shows the image of its kind in its first column; object rows have none.
            if (AIndex.internalId() == 0 && AIndex.column() == 0)
                return LanguageEditorSectionImages().value(row->ImageIndex);
            return {};
        // Value[6] is no visible column but the state of the row. For an object it is the value of
        // its ":t" key or the changed mark, and any non-empty text colours all the row's cells.
        case Qt::ForegroundRole:
            // A row that needs translation or was changed shows in light red.
            if (!row->Value[6].isEmpty())
                return QColor(255, 107, 107);
            return {};
        // The delegate asks for this role to choose the editor: 1 means a shortcut cell, 0 plain
        // text.
        case Qt::UserRole:
            return row->ValueType[AIndex.column()];
        default:
            return {};
        }
    }
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override
    {
        static const char *const headers[6] = {"Object",    "Caption",  "Hint",
                                               "Text hint", "Shortcut", "Secondary shortcut"};
        if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 && ASection < 6)
            return QString::fromLatin1(headers[ASection]);
        return {};
    }
    // Only objects can be edited, and not their name in column 0, which forms the key that saving
    // writes to.
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override
    {
        if (!AIndex.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (AIndex.internalId() != 0 && AIndex.column() > 0)
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    // Takes the text from the delegate. An unchanged text leaves FModified alone, so opening and
    // leaving a cell in a fresh file does not make it modified. The flag must be set before Edited
    // runs, because Edited marks the row only when it is already set.
    bool setData(const QModelIndex &AIndex, const QVariant &AValue, int ARole) override
    {
        TLanguageEditorRow *row = DataOf(AIndex);
        if (ARole != Qt::EditRole || !row || row->Level == 0 || AIndex.column() == 0)
            return false;
        const QString text = AValue.toString();
        if (text != row->Value[AIndex.column()]) {
            row->Value[AIndex.column()] = text;
            FForm->FModified = true;
        }
        FForm->Edited(AIndex);
        return true;
    }
    // Signals all six columns, not just the edited cell, since the row's mark changes the colour
    // of each.
    void Changed(const QModelIndex &AIndex)
    {
        Q_EMIT dataChanged(AIndex.sibling(AIndex.row(), 0), AIndex.sibling(AIndex.row(), 5));
    }
    // Replaces the whole content. Indexes and row pointers obtained earlier are invalid
    // afterwards, and the sections start collapsed and unread as given.
    void Reset(std::vector<TSection> ASections)
    {
        beginResetModel();
        FSections = std::move(ASections);
        endResetModel();
    }
    // A dataChanged range must lie under one parent, so the root rows get one signal and each
    // section with objects read gets its own.
    void RefreshAll()
    {
        if (FSections.empty())
            return;
        Q_EMIT dataChanged(index(0, 0, {}), index(int(FSections.size()) - 1, 5, {}));
        for (int i = 0; i < int(FSections.size()); ++i)
            if (!FSections[i].Objects.empty()) {
                const QModelIndex parent = index(i, 0, {});
                Q_EMIT dataChanged(index(0, 0, parent),
                                   index(int(FSections[i].Objects.size()) - 1, 5, parent));
            }
    }

private:
    // A section's lines as object rows in file order: the suffixes of a name fill the columns of its
    // one row.
    static std::vector<TLanguageEditorRow> ReadObjects(const QStringList &ALines)
    {
        std::vector<TLanguageEditorRow> objects;
        for (const QString &line : ALines) {
            // Only the first equals sign separates, so a value may contain more of them. A line
            // without one becomes a key with an empty value.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            const QString key = equals < 0 ? line : line.left(equals);
            const QString value = equals < 0 ? QString() : line.mid(equals + 1);
            QString base = key;
            // Longer suffixes come before the shorter ones they begin with. Were ":t" removed
            // first, "ActionX:th" would leave "ActionXh"; were ":s" removed first, "ActionX:s2"
            // would leave "ActionX2".
            for (const char *suffix : {":th", ":h", ":s2", ":s", ":t"}) {
                const qsizetype at = base.indexOf(QLatin1String(suffix));
                if (at >= 0)
                    base.remove(at, qsizetype(qstrlen(suffix)));
            }
            auto it = std::find_if(objects.begin(), objects.end(), [&base](const TLanguageEditorRow &ARow) {
                return ARow.Value[0].compare(base, Qt::CaseInsensitive) == 0;
            });
            if (it == objects.end()) {
                objects.emplace_back();
                it = objects.end() - 1;
            }
            it->Level = 1;
            it->Value[0] = base;
            // Columns 4 and 5, the shortcuts, are of type 1 and get the combo box in TEditLink;
            // the others get a text box.
            it->ValueType = {0, 0, 0, 0, 1, 1};
            // A key without a suffix is the caption. The tests follow the same rule as the removal
            // above: ":th" before ":t" and ":s2" before ":s", because contains() would also find
            // the shorter one.
            int column = 1;
            if (key.contains(QLatin1String(":th")))
                column = 3;
            else if (key.contains(QLatin1String(":t")))
                column = 6;
            else if (key.contains(QLatin1String(":h")))
                column = 2;
            else if (key.contains(QLatin1String(":s2")))
                column = 5;
            else if (key.contains(QLatin1String(":s")))
                column = 4;
            it->Value[column] = value;
        }
        return objects;
    }

    TLanguageEditorForm *FForm;
};

namespace {

// The in-place editor of a cell: a text box, or a combo box of shortcuts; Enter commits, Esc restores.
class TEditLink : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *AParent, const QStyleOptionViewItem &,
                          const QModelIndex &AIndex) const override
    {
        if (AIndex.column() == 0 || !(AIndex.flags() & Qt::ItemIsEditable))
            return nullptr;
        // The cell's present text becomes the first item, ahead of the suggestions, so a shortcut
        // missing from the list can still be chosen again. The box is editable, so other texts can
        // be typed as well.
        if (AIndex.data(Qt::UserRole).toInt() == 1) {
            auto *combo = new TMyComboBox(AParent);
            combo->setEditable(true);
            combo->addItem(AIndex.data(Qt::EditRole).toString());
            combo->addItems(LanguageEditorShortCutTexts());
            return combo;
        }
        return new TMyEdit(AParent);
    }
    void setEditorData(QWidget *AEditor, const QModelIndex &AIndex) const override
    {
        const QString text = AIndex.data(Qt::EditRole).toString();
        if (auto *combo = qobject_cast<QComboBox *>(AEditor)) {
            // Index 0 is the present text added in createEditor. Selecting it first and then
            // setting the edit text leaves the cell's own value showing.
            combo->setCurrentIndex(0);
            combo->setEditText(text);
        } else if (auto *edit = qobject_cast<QLineEdit *>(AEditor)) {
            // The whole text, however long.
            edit->setMaxLength(std::numeric_limits<int>::max());
            edit->setText(text);
        }
    }
    // Commits through the model's setData, which does the change test and informs the form. An
    // editor that is neither a combo box nor a line edit commits nothing.
    void setModelData(QWidget *AEditor, QAbstractItemModel *AModel, const QModelIndex &AIndex) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(AEditor))
            AModel->setData(AIndex, combo->currentText(), Qt::EditRole);
        else if (auto *edit = qobject_cast<QLineEdit *>(AEditor))
            AModel->setData(AIndex, edit->text(), Qt::EditRole);
    }
    void updateEditorGeometry(QWidget *AEditor, const QStyleOptionViewItem &AOption,
                              const QModelIndex &) const override
    {
        AEditor->setGeometry(AOption.rect);
    }
};

} // namespace

// When set, these two hooks replace the file dialogs. They receive the starting folder, the save
// hook also a suggested name, and return the chosen path; an empty string counts as cancelled.
std::function<QString(const QString &AFolder)> TLanguageEditorForm::OnOpenDialog;
std::function<QString(const QString &AFolder, const QString &AFileName)> TLanguageEditorForm::OnSaveDialog;

// Builds the suggestions in a fixed order: 26 letters with Ctrl, 26 with Ctrl+Alt, F1 to F12 in
// four shift states (48), then 11 single combinations, 111 entries in all. The letters can be
// passed as they are because their virtual key codes equal the capital letters' character codes.
QStringList LanguageEditorShortCutTexts()
{
    QStringList texts;
    const auto add = [&texts](std::uint16_t AKey, TShiftState AShift) {
        texts << ShortCutToText(ShortCut(AKey, AShift));
    };
    for (char c = 'A'; c <= 'Z'; ++c)
        add(std::uint16_t(c), ssCtrlOnly);
    for (char c = 'A'; c <= 'Z'; ++c)
        add(std::uint16_t(c), ssCtrlAlt);
    for (const TShiftState shift : {ssNone, ssCtrlOnly, ssShiftOnly, ssCtrlShift})
        for (int i = 0; i < 12; ++i)
            add(std::uint16_t(VK_F1 + i), shift);
    add(VK_RETURN, ssCtrlOnly);
    add(VK_SPACE, ssCtrlOnly);
    add(VK_RETURN, ssShiftOnly);
    add(VK_BACK, ssAltOnly);
    add(VK_BACK, TShiftState{TShiftStateItem::ssShift, TShiftStateItem::ssAlt});
    add(VK_DELETE, ssNone);
    add(VK_DELETE, ssCtrlOnly);
    add(VK_DELETE, ssShiftOnly);
    add(VK_INSERT, ssNone);
    add(VK_INSERT, ssCtrlOnly);
    add(VK_INSERT, ssShiftOnly);
    return texts;
}

TLanguageEditorForm::TLanguageEditorForm(QWidget *AOwner) : TMyForm(AOwner, Qt::Window)
{
    setObjectName(QStringLiteral("LanguageEditorForm"));
    // Closing destroys the form, so a caller must fetch it again through LanguageEditorForm
    // instead of keeping the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    const auto action = [this](const char *AName, const char *ACaption, const char *AHint,
                               const char *AIcon) {
        auto *a = new QAction(QString::fromLatin1(ACaption), this);
        a->setObjectName(QLatin1String(AName));
        a->setToolTip(QString::fromLatin1(AHint));
        // The status tip repeats the tool tip so that hovering sends a StatusTip event, which
        // eventFilter shows in the hint panel.
        a->setStatusTip(a->toolTip());
        a->setIcon(QIcon::fromTheme(QLatin1String(AIcon)));
        // Attaching the action to the window itself makes its shortcut work independently of the
        // tool bar.
        addAction(a);
        return a;
    };
    ActionFileNew = action("ActionFileNew", "New", "Create a new language file", "document-new");
    ActionFileOpen = action("ActionFileOpen", "Open", "Open an existing language file", "document-open");
    ActionFileSave = action("ActionFileSave", "Save", "Save file", "document-save");
    ActionExit = action("ActionExit", "Exit", "Exit the language editor", "application-exit");
    ActionFileSave->setEnabled(false);
    ActionFileSave->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(ActionFileNew, &QAction::triggered, this, &TLanguageEditorForm::ActionFileNewExecute);
    connect(ActionFileOpen, &QAction::triggered, this, &TLanguageEditorForm::ActionFileOpenExecute);
    connect(ActionFileSave, &QAction::triggered, this, &TLanguageEditorForm::ActionFileSaveExecute);
    connect(ActionExit, &QAction::triggered, this, &TLanguageEditorForm::ActionExitExecute);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(32, 32));
    bar->addAction(ActionFileNew);
    bar->addAction(ActionFileOpen);
    bar->addSeparator();
    bar->addAction(ActionFileSave);
    bar->addSeparator();
    bar->addAction(ActionExit);
    layout->addWidget(bar);

    FModel = new TLanguageEditorModel(this);
    VirtualDrawTree = new QTreeView(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setModel(FModel);
    VirtualDrawTree->setItemDelegate(new TEditLink(VirtualDrawTree));
    // CurrentChanged opens the editor as soon as the current cell moves, so the user can go from
    // cell to cell and type; createEditor returns null for cells that cannot be edited.
    VirtualDrawTree->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                     QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectItems);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    VirtualDrawTree->setTextElideMode(Qt::ElideRight);
    VirtualDrawTree->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid #3B3B3B; }"));
    VirtualDrawTree->header()->setSectionResizeMode(QHeaderView::Interactive);
    const int widths[6] = {220, 220, 220, 100, 120, 120};
    for (int i = 0; i < 6; ++i)
        VirtualDrawTree->setColumnWidth(i, widths[i]);
    layout->addWidget(VirtualDrawTree, 1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusPanelKeyState = new QLabel(StatusBar);
    StatusPanelModified = new QLabel(StatusBar);
    StatusPanelHint = new QLabel(StatusBar);
    StatusPanelKeyState->setMinimumWidth(86);
    StatusPanelModified->setMinimumWidth(86);
    StatusBar->addWidget(StatusPanelKeyState);
    StatusBar->addWidget(StatusPanelModified);
    StatusBar->addWidget(StatusPanelHint, 1);
    layout->addWidget(StatusBar);

    // FormCreate.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    // Filters the whole application, since keys and clicks go to child widgets and cell editors,
    // not to the form. It is installed after the action and the status labels exist, because the
    // filter uses them without a null check.
    qApp->installEventFilter(this);
    UpdateCaption();
    UpdateStatusBar();
}

TLanguageEditorForm::~TLanguageEditorForm()
{
    // Done before the base destructor deletes the child widgets, so events raised during that
    // teardown no longer reach this form's filter.
    qApp->removeEventFilter(this);
}

TLanguageEditorForm::TTreeDataRec *TLanguageEditorForm::DataOf(const QModelIndex &AIndex) const
{
    return FModel->DataOf(AIndex);
}

// Translates the window, loads the applied language's file and runs modally. Without the Languages
// folder or that file it returns and shows nothing.
void TLanguageEditorForm::Open()
{
    TOptionsContainer *options = OptionsContainer();
    setProperty("ShowHint", !options->StatusBarShowHints());
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    // The override pass follows the language pass, so it has the last word where both set the same
    // text. UpdateCaption comes after both to put the file name back into a caption they may have
    // set.
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), options->StatusBarShowHints());
    TranslateActions(this, QStringLiteral(".override"), QString(), options->StatusBarShowHints());
    UpdateCaption();
    const QString folder = LanguageEditorLanguagesFolder();
    if (!QFileInfo(folder).isDir())
        return;
    FLanguageFilename = folder + AppliedLanguage() + QStringLiteral(".lng");
    if (!QFileInfo(FLanguageFilename).isFile())
        return;
    LoadLanguageFile(FLanguageFilename);
    // Has to stay the last statement: the form deletes itself on closing, so its members may be
    // gone when exec returns.
    exec();
}

// Makes AFileName the file that later saves write to and shows it as unmodified. A missing file
// leaves the present content and name as they are.
void TLanguageEditorForm::LoadLanguageFile(const QString &AFileName)
{
    if (!QFileInfo(AFileName).isFile())
        return;
    FLanguageFilename = AFileName;
    FModified = false;
    UpdateCaption();
    // The file is read once here; expanding a section takes its lines from this reading.
    TIniFile ini(AFileName, TEncoding::Unicode());
    QStringList names;
    ini.ReadSections(names);
    std::vector<TLanguageEditorModel::TSection> sections;
    sections.reserve(names.size());
    for (const QString &name : names) {
        TLanguageEditorModel::TSection section;
        section.Name = name;
        ini.ReadSectionValues(name, section.Lines);
        // Looks for a key ending in ":t" in the raw lines, so a collapsed section already shows
        // that it needs translation without its objects being read.
        const bool needed =
            std::any_of(section.Lines.cbegin(), section.Lines.cend(), [](const QString &ALine) {
                return LanguageEditorKeyOf(ALine).endsWith(QLatin1String(":t"));
            });
        section.Data.Level = 0;
        section.Data.Value[0] = name.trimmed();
        if (needed)
            section.Data.Value[6] = LanguageEditorTranslationNeeded;
        section.Data.ImageIndex = LanguageEditorImageIndex(name);
        sections.push_back(std::move(section));
    }
    // Sorts the displayed names by the rules of the user's language, ignoring case. The sort is
    // stable, so names that compare equal keep their file order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(
        sections.begin(), sections.end(),
        [&collator](const TLanguageEditorModel::TSection &A, const TLanguageEditorModel::TSection &B) {
            return collator.compare(A.Data.Value[0], B.Data.Value[0]) < 0;
        });
    FModel->Reset(std::move(sections));
    UpdateStatusBar();
}

// Called by the model after each committed edit, even one that left the text as it was; until the
// first real change FModified is false and no row is marked.
void TLanguageEditorForm::Edited(const QModelIndex &AIndex)
{
    // After the first change every ended edit marks its row.
    if (FModified) {
        if (TTreeDataRec *row = DataOf(AIndex))
            row->Value[6] = LanguageEditorChanged;
        UpdateCaption();
    }
    FModel->Changed(AIndex);
    UpdateStatusBar();
}

// Updates the file key by key instead of rebuilding it, so sections that were not expanded stay as
// they are in it. Returns false after reporting the first error.
bool TLanguageEditorForm::WriteLanguageFile(const QString &AFileName)
{
    QString error;
    // Collects errors instead of showing one for each key; only the first is kept. The handler
    // refers to a local variable, so the previous one must be put back before this function
    // returns.
    auto previous = std::exchange(TIniFile::OnError, [&error](const QString &AMessage) {
        if (error.isEmpty())
            error = AMessage;
    });
    {
        TIniFile ini(AFileName, TEncoding::Unicode());
        for (const TLanguageEditorModel::TSection &section : FModel->FSections) {
            for (const TTreeDataRec &row : section.Objects) {
                const QString &name = row.Value[0];
                for (int column = 1; column <= 5; ++column) {
                    const QString key = name + QLatin1String(LanguageEditorSuffixes[column]);
                    // A cleared cell removes its key instead of storing an empty value. A row with
                    // only a caption therefore writes the plain key and deletes its ":h", ":th",
                    // ":s" and ":s2" keys.
                    if (row.Value[column].trimmed().isEmpty())
                        ini.DeleteKey(section.Name, key);
                    else
                        ini.WriteString(section.Name, key, row.Value[column]);
                }
                // Only an edited row loses its ":t" key; rows not touched keep theirs and still
                // show as needing translation at the next load.
                if (row.Value[6].trimmed() == LanguageEditorChanged)
                    ini.DeleteKey(section.Name, name + QStringLiteral(":t"));
            }
        }
        ini.FlushBuffers(true, false);
    }
    TIniFile::OnError = std::move(previous);
    if (!error.isEmpty()) {
        if (TIniFile::OnError)
            TIniFile::OnError(error);
        else
            ShowError(error);
        return false;
    }
    return true;
}

bool TLanguageEditorForm::SaveLanguageFile()
{
    // On failure FModified and the marks stay, so the save can be repeated, and closeEvent uses
    // the result to keep the window open.
    const bool written = WriteLanguageFile(FLanguageFilename);
    VirtualDrawTree->viewport()->update();
    if (!written)
        return false;
    // Only a written file clears the marks.
    for (TLanguageEditorModel::TSection &section : FModel->FSections)
        for (TTreeDataRec &row : section.Objects)
            if (row.Value[6].trimmed() == LanguageEditorChanged)
                row.Value[6].clear();
    FModified = false;
    FModel->RefreshAll();
    UpdateCaption();
    UpdateStatusBar();
    return true;
}

void TLanguageEditorForm::ActionFileSaveExecute()
{
    SaveLanguageFile();
    update();
}

void TLanguageEditorForm::ActionExitExecute()
{
    close();
}

// A path ending in a slash is a folder without a suggested name; otherwise the file name is split
// off and preselected. Returns an empty string when the user cancels.
QString TLanguageEditorForm::ExecuteSaveDialog(const QString &APath)
{
    const QFileInfo info(APath);
    const QString folder = APath.endsWith(QLatin1Char('/')) ? APath : info.path();
    const QString name = APath.endsWith(QLatin1Char('/')) ? QString() : info.fileName();
    if (OnSaveDialog)
        return OnSaveDialog(folder, name);
    QFileDialog dialog(this, LanguageDataModule->GetConstant(QStringLiteral("SaveAs")), folder,
                       LanguageEditorFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Completes a name typed without an extension: "Swedish" becomes "Swedish.lng".
    dialog.setDefaultSuffix(QStringLiteral("lng"));
    if (!name.isEmpty())
        dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Starts the new file as a copy of the applied language's file, not of the one being edited, and
// then loads it.
void TLanguageEditorForm::ActionFileNewExecute()
{
    const QString folder = LanguageEditorLanguagesFolder();
    if (!QFileInfo(folder).isDir())
        return;
    const QString chosen = ExecuteSaveDialog(folder);
    if (chosen.isEmpty())
        return;
    const QString current = folder + AppliedLanguage() + QStringLiteral(".lng");
    // Copying the current language's file over itself would lose it.
    if (QFileInfo(chosen).absoluteFilePath() != QFileInfo(current).absoluteFilePath()) {
        // QFile::copy does not overwrite, so an existing target has to go first.
        QFile::remove(chosen);
        if (!QFile::copy(current, chosen)) {
            ShowError(QStringLiteral("Can't create file %1").arg(chosen));
            return;
        }
        // The copy takes over the source's permissions. If the installed file is read-only, the
        // new one would be too and could not be saved without this.
        QFile::setPermissions(chosen, QFile::permissions(chosen) | QFileDevice::WriteOwner);
    }
    LoadLanguageFile(chosen);
}

void TLanguageEditorForm::ActionFileOpenExecute()
{
    const QString folder = LanguageEditorLanguagesFolder();
    QString chosen;
    if (OnOpenDialog)
        chosen = OnOpenDialog(folder);
    else
        chosen = QFileDialog::getOpenFileName(this, LanguageDataModule->GetConstant(QStringLiteral("Open")),
                                              folder, LanguageEditorFilter());
    if (!chosen.isEmpty())
        LoadLanguageFile(chosen);
}

QString TLanguageEditorForm::GetModifiedText() const
{
    return FModified ? LanguageDataModule->GetConstant(QStringLiteral("Modified")) : QString();
}

QString TLanguageEditorForm::KeyStateText() const
{
    return StatusPanelKeyState->text();
}

// Puts the file name in place of "%s". With the fallback pattern, a modified "English.lng" appears
// at the end as "English.lng~".
void TLanguageEditorForm::UpdateCaption()
{
    QString pattern = LanguageDataModule->GetConstant(QStringLiteral("LanguageEditor"));
    if (pattern.isEmpty())
        pattern = QStringLiteral("Language Editor - %s");
    // The mark of unsaved edits is the caption's only: the file name itself stays as it is.
    QString name = FLanguageFilename;
    if (FModified)
        name += QLatin1Char('~');
    QString caption = pattern;
    caption.replace(QStringLiteral("%s"), name);
    SetFormCaption(this, caption);
}

// Runs on every key press, click and focus change, so the labels are set only when their text
// differs, which avoids needless repaints and layout work.
void TLanguageEditorForm::UpdateStatusBar()
{
    ActionFileSave->setEnabled(FModified);
    const QString state =
        QLatin1Char(' ') +
        LanguageDataModule->GetConstant(FOverwrite ? QStringLiteral("Overwrite") : QStringLiteral("Insert"));
    if (StatusPanelKeyState->text() != state)
        StatusPanelKeyState->setText(state);
    const QString modified = GetModifiedText();
    if (StatusPanelModified->text() != modified)
        StatusPanelModified->setText(modified);
}

// Only observes: each event is passed on to the base class, so nothing is swallowed here. Insert
// flips the displayed input state when pressed inside this window; the repeats of a held key are
// ignored, as they would make it flicker.
bool TLanguageEditorForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Input refreshes the status bar; mouse moves, paints and timers do not.
    switch (AEvent->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Insert &&
            !static_cast<QKeyEvent *>(AEvent)->isAutoRepeat() && AWatched->isWidgetType() &&
            static_cast<QWidget *>(AWatched)->window() == this)
            FOverwrite = !FOverwrite;
        UpdateStatusBar();
        break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
        UpdateStatusBar();
        break;
    case QEvent::StatusTip:
        // The widget test has to come before the cast, because an application filter also sees
        // objects that are not widgets. The window test keeps hints of other windows out of this
        // status bar.
        if (OptionsContainer()->StatusBarShowHints() && AWatched->isWidgetType() &&
            static_cast<QWidget *>(AWatched)->window() == this)
            StatusPanelHint->setText(static_cast<QStatusTipEvent *>(AEvent)->tip());
        break;
    default:
        break;
    }
    return TMyForm::eventFilter(AWatched, AEvent);
}

void TLanguageEditorForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Reading the settings then would undo the user's resizing.
    if (!AEvent->spontaneous())
        ReadIniSizePosition();
}

// Defaults to half the primary screen, 960 by 540 on a 1920 by 1080 one, or to the present size if
// there is no screen. The same default stands in for a width or height missing from the settings.
void TLanguageEditorForm::ReadIniSizePosition()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize half =
        screen ? QSize(qRound(screen->size().width() / 2.0), qRound(screen->size().height() / 2.0)) : size();
    if (!AppParams.UseIni) {
        resize(half);
        PositionForm(this, 0, 0);
        return;
    }
    TIniFile ini(GetSettingsFileName(2));
    resize(ini.ReadInteger(QStringLiteral("LanguageEditorSize"), QStringLiteral("Width"), half.width()),
           ini.ReadInteger(QStringLiteral("LanguageEditorSize"), QStringLiteral("Height"), half.height()));
    PositionForm(this, ini.ReadInteger(QStringLiteral("LanguageEditorPosition"), QStringLiteral("Left"), 0),
                 ini.ReadInteger(QStringLiteral("LanguageEditorPosition"), QStringLiteral("Top"), 0));
}

// A minimised, maximised or full-screen window is not recorded, so the last normal size and
// position stay in the file. Section and key names must match those in ReadIniSizePosition.
void TLanguageEditorForm::WriteIniSizePosition()
{
    if (!AppParams.UseIni ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("LanguageEditorPosition"), QStringLiteral("Left"), x());
    ini.WriteInteger(QStringLiteral("LanguageEditorPosition"), QStringLiteral("Top"), y());
    ini.WriteInteger(QStringLiteral("LanguageEditorSize"), QStringLiteral("Width"), width());
    ini.WriteInteger(QStringLiteral("LanguageEditorSize"), QStringLiteral("Height"), height());
    ini.UpdateFile();
}

// Stores the geometry first, even if the close is then refused. The question is asked only for a
// modified file, and the file is written only on a yes.
void TLanguageEditorForm::closeEvent(QCloseEvent *AEvent)
{
    WriteIniSizePosition();
    if (FModified && AskSaveChanges(false) == mrYes && !SaveLanguageFile()) {
        // The write failed: the window stays, with its edits.
        AEvent->ignore();
        return;
    }
    // Calls QWidget's handler directly, which accepts the event, and so passes over the one of
    // TMyForm.
    QWidget::closeEvent(AEvent);
}

// Creates the form on demand, without an owner. The same instance is returned until it is closed;
// after that the pointer is null and the next call makes a fresh one.
TLanguageEditorForm *LanguageEditorForm()
{
    if (!LanguageEditorFormInstance)
        LanguageEditorFormInstance = new TLanguageEditorForm(nullptr);
    return LanguageEditorFormInstance;
}
