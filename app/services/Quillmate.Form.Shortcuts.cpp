/*
 * Shows a modeless window listing actions that have a shortcut, with their caption and hint, and
 * narrows the list as the user types. ClassShow stores the actions and shows the one window;
 * showEvent then restores the geometry and calls FillList, which builds the rows, sorts them and
 * hands them to the table model behind the tree view. Typing in the search box reaches the same
 * FillList through a timer. Closing saves the geometry and destroys the window, so the next
 * ClassShow builds a new one.
 */
#include "app/services/Quillmate.Form.Shortcuts.h"

#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "platform/Keys.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QCloseEvent>
#include <QCollator>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

// A flat, read-only table over the rows FillList prepared. It neither filters nor sorts; row order
// is exactly that of FRows.
class TShortcutsModel : public QAbstractTableModel
{
public:
    using TTreeDataRec = TShortcutsForm::TTreeDataRec;
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &AParent) const override
    {
        // A valid parent is a row, and rows have no children; returning the size here would make
        // the tree view nest the list under each row.
        return AParent.isValid() ? 0 : int(FRows.size());
    }
    int columnCount(const QModelIndex &) const override { return 3; }
    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        if (!AIndex.isValid() || AIndex.row() >= int(FRows.size()))
            return {};
        // The tooltip repeats the cell text so that a value elided by a narrow column can still be
        // read.
        if (ARole == Qt::DisplayRole || ARole == Qt::ToolTipRole)
            return FRows[AIndex.row()].Value[AIndex.column()];
        return {};
    }
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override
    {
        if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 && ASection < 3)
            return FHeaders[ASection];
        return {};
    }
    void SetRows(std::vector<TTreeDataRec> ARows)
    {
        // The reset makes the view drop indexes into the old rows, which may outnumber the new
        // ones; FRows must not be swapped outside this pair.
        beginResetModel();
        FRows = std::move(ARows);
        endResetModel();
    }

    std::vector<TTreeDataRec> FRows;
    QString FHeaders[3] = {QStringLiteral("Shortcut"), QStringLiteral("Caption"), QStringLiteral("Hint")};
};

namespace {

// The form deletes itself on close, and QPointer then turns null, which is how ClassShow knows
// that a new form is needed.
QPointer<TShortcutsForm> ShortcutsFormInstance;

} // namespace

// Folds only A to Z: 'A' (65) becomes 'a' (97), while a letter such as 'É' stays as it is. Filter
// and searched text must both pass through here to compare equal.
QString ShortcutsLowerCase(const QString &AText)
{
    QString result = AText;
    for (QChar &c : result)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return result;
}

// Gives the text of the first key combination of the shortcut; further combinations of a multi-key
// sequence are not shown. A null action or one without a shortcut gives an empty text.
QString ActionShortCutText(const QAction *AAction)
{
    const QKeySequence keys = AAction ? AAction->shortcut() : QKeySequence();
    if (keys.isEmpty())
        return QString();
    const QKeyCombination combination = keys[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    const std::uint16_t key = QtKeyToVirtualKey(int(combination.key()), modifiers);
    // Without a virtual key there is nothing to build a shortcut value from, so Qt's own portable
    // text is used instead.
    if (key == 0)
        return keys.toString(QKeySequence::PortableText);
    return ShortCutToText(ShortCut(key, ShiftStateFromQt(modifiers)));
}

TShortcutsForm::TShortcutsForm(QWidget *AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ShortcutsForm"));
    setWindowTitle(QStringLiteral("Shortcuts"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(630, 547);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FModel = new TShortcutsModel(this);
    VirtualDrawTree = new QTreeView(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setModel(FModel);
    VirtualDrawTree->setRootIsDecorated(false);
    VirtualDrawTree->setIndentation(0);
    VirtualDrawTree->setItemsExpandable(false);
    VirtualDrawTree->setSelectionMode(QAbstractItemView::NoSelection);
    VirtualDrawTree->setFocusPolicy(Qt::NoFocus);
    VirtualDrawTree->setTextElideMode(Qt::ElideRight);
    VirtualDrawTree->setUniformRowHeights(true);
    VirtualDrawTree->header()->setSectionResizeMode(QHeaderView::Interactive);
    // The hint column takes whatever width the other two leave, so its width set below is only a
    // starting value.
    VirtualDrawTree->header()->setStretchLastSection(true);
    VirtualDrawTree->setColumnWidth(0, 118);
    VirtualDrawTree->setColumnWidth(1, 160);
    VirtualDrawTree->setColumnWidth(2, 323);
    layout->addWidget(VirtualDrawTree, 1);
    EditSearch = new QLineEdit(this);
    EditSearch->setObjectName(QStringLiteral("EditSearch"));
    EditSearch->setPlaceholderText(QStringLiteral("Search"));
    EditSearch->addAction(QIcon::fromTheme(QStringLiteral("edit-find")), QLineEdit::LeadingPosition);
    layout->addWidget(EditSearch);
    TimerSearch = new QTimer(this);
    TimerSearch->setObjectName(QStringLiteral("TimerSearch"));
    TimerSearch->setInterval(300);
    TimerSearch->setSingleShot(true);
    connect(EditSearch, &QLineEdit::textChanged, this, &TShortcutsForm::EditSearchChange);
    connect(TimerSearch, &QTimer::timeout, this, &TShortcutsForm::TimerSearchTimer);

    // FormCreate.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Opacity is a fraction in Qt: an alpha of 204 becomes 0.8. At 255 the window is left
    // untouched, fully opaque.
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    // The override pass comes after the language pass, so a text it sets replaces the translated
    // one; the same order holds for the actions below.
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    const bool addShortcuts = OptionsContainer()->StatusBarShowHints();
    TranslateActions(this, QStringLiteral(".lng"), QString(), addShortcuts);
    TranslateActions(this, QStringLiteral(".override"), QString(), addShortcuts);
    SetFormCaption(this, windowTitle());
}

TShortcutsForm::~TShortcutsForm() = default;

TShortcutsForm *TShortcutsForm::ClassShow(const QList<QAction *> &AActionList)
{
    // Top-level of its own: no owner window.
    if (!ShortcutsFormInstance)
        ShortcutsFormInstance = new TShortcutsForm(nullptr);
    TShortcutsForm *form = ShortcutsFormInstance;
    // The list must be complete before show(), because showEvent fills the rows from it.
    form->FActionList.clear();
    for (QAction *action : AActionList)
        form->FActionList << action;
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

// Null while no shortcuts window exists; unlike ClassShow it never creates one.
TShortcutsForm *TShortcutsForm::Instance()
{
    return ShortcutsFormInstance;
}

// Refers to the model's own rows in displayed order; the next FillList replaces their content.
const std::vector<TShortcutsForm::TTreeDataRec> &TShortcutsForm::Rows() const
{
    return FModel->FRows;
}

void TShortcutsForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    // Spontaneous events come from the window system, for example on restoring a minimized window;
    // the user's current size and position must survive those.
    if (AEvent->spontaneous())
        return;
    ReadIniSizePosition();
    FillList();
}

void TShortcutsForm::EditSearchChange()
{
    // Each change restarts the 300 ms wait, so keystrokes at 0, 100 and 200 ms cause a single fill
    // at about 500 ms.
    TimerSearch->stop();
    TimerSearch->start();
}

void TShortcutsForm::TimerSearchTimer()
{
    TimerSearch->stop();
    FillList();
}

void TShortcutsForm::FillList()
{
    ++FFillCount;
    const QString filter = ShortcutsLowerCase(EditSearch->text().trimmed());
    std::vector<TTreeDataRec> rows;
    for (const QPointer<QAction> &action : FActionList) {
        // The pointer is null once its action has been destroyed, which can happen while this
        // window stays open.
        if (!action || action->shortcut().isEmpty())
            continue;
        const QString shortcut = ActionShortCutText(action);
        const QString caption = action->text();
        const QString hint = action->statusTip();
        // A row stays when the filter occurs in any of the three texts; an empty filter keeps all.
        // The full hint is searched, including the bracketed part cut off below.
        if (!filter.isEmpty() && !ShortcutsLowerCase(caption).contains(filter) &&
            !ShortcutsLowerCase(hint).contains(filter) && !ShortcutsLowerCase(shortcut).contains(filter))
            continue;
        TTreeDataRec row;
        row.Value[0] = shortcut;
        // Only the first secondary shortcut is shown: "Ctrl+S" with the list "F2", "F3" gives
        // "Ctrl+S, F2". An unset property yields an empty list.
        const QStringList secondary = action->property("SecondaryShortCuts").toStringList();
        if (!secondary.isEmpty())
            row.Value[0] += QStringLiteral(", ") + secondary.first();
        row.Value[1] = QString(caption).remove(QLatin1Char('&'));
        const qsizetype bracket = hint.indexOf(QLatin1Char('('));
        // Cuts the hint at its first bracket: "Save file (Ctrl+S)" becomes "Save file ", and a
        // hint starting with a bracket becomes empty.
        row.Value[2] = bracket < 0 ? hint : hint.left(bracket);
        rows.push_back(std::move(row));
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts by the shortcut column, ignoring case; being stable, it keeps rows with equal
    // shortcuts in action list order.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const TTreeDataRec &A, const TTreeDataRec &B) {
        return collator.compare(A.Value[0], B.Value[0]) < 0;
    });
    FModel->SetRows(std::move(rows));
}

void TShortcutsForm::ReadIniSizePosition()
{
    // Without the ini file the size set in the constructor stays in force.
    if (!AppParams.UseIni) {
        PositionForm(this, 0, 0);
        return;
    }
    TIniFile ini(GetSettingsFileName(2));
    resize(ini.ReadInteger(QStringLiteral("ShortcutsSize"), QStringLiteral("Width"), 600),
           ini.ReadInteger(QStringLiteral("ShortcutsSize"), QStringLiteral("Height"), 600));
    PositionForm(this, ini.ReadInteger(QStringLiteral("ShortcutsPosition"), QStringLiteral("Left"), 0),
                 ini.ReadInteger(QStringLiteral("ShortcutsPosition"), QStringLiteral("Top"), 0));
}

void TShortcutsForm::WriteIniSizePosition()
{
    // A minimized, maximized or full-screen window has no normal geometry to store, so the values
    // saved earlier remain.
    if (!AppParams.UseIni ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("ShortcutsPosition"), QStringLiteral("Left"), x());
    ini.WriteInteger(QStringLiteral("ShortcutsPosition"), QStringLiteral("Top"), y());
    ini.WriteInteger(QStringLiteral("ShortcutsSize"), QStringLiteral("Width"), width());
    ini.WriteInteger(QStringLiteral("ShortcutsSize"), QStringLiteral("Height"), height());
    ini.UpdateFile();
}

void TShortcutsForm::closeEvent(QCloseEvent *AEvent)
{
    WriteIniSizePosition();
    QWidget::closeEvent(AEvent);
}
