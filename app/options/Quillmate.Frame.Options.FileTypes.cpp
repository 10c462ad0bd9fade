/*
 * Shows the file types as rows of the form "description (masks)" and writes the edited masks back
 * into the options' list of "name=description (masks)" lines. Rows, option lines and the
 * language's file types are matched by position alone, so the three must keep the same order. The
 * row text is the working copy: selecting a row copies its masks into the edit, typing rewrites
 * the row, and PutData reads the masks back out of the rows. GetFileTypes also remembers the
 * loaded masks and tails, which PutData needs to tell an untouched row from an edited one.
 */
#include "app/options/Quillmate.Frame.Options.FileTypes.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrant.MultiStringHolder.h"
#include "app/framework/Vimbrel.StringUtils.h"
#include "app/framework/Vimbrix.Edit.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The language's file type at AIndex: its identifier and its description (the text before "(").
bool LanguageFileTypeAt(int AIndex, QString &AName, QString &ADescription)
{
    const TMyMultiStringHolderCollection &types =
        LanguageDataModule->MultiStringHolderFileTypes->MultipleStrings();
    // An index outside the collection returns false and leaves both output strings untouched; the
    // loops below take that as their end.
    if (AIndex < 0 || AIndex >= types.Count())
        return false;
    AName = types.Items(AIndex)->Name();
    const QString text = types.Items(AIndex)->Text();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    // "SQL files (*.sql)" gives "SQL files"; a text without "(" is used whole, trimmed.
    ADescription = (open < 0 ? text : text.left(open)).trimmed();
    return true;
}

// Works on option values and on row texts alike, since both hold the masks between the
// parentheses.
QString FileTypeMasksOfRow(const QString &AText)
{
    return GetTextBetween(AText, QLatin1Char('('), QLatin1Char(')'));
}

} // namespace

TOptionsFileTypesFrame::TOptionsFileTypesFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    VirtualDrawTree = new QListWidget(this);
    VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
    VirtualDrawTree->setSelectionMode(QAbstractItemView::SingleSelection);
    EditExtensions = new TMyEdit(this);
    EditExtensions->setObjectName(QStringLiteral("EditExtensions"));
    auto *label = new QLabel(QStringLiteral("Extensions"), this);
    label->setObjectName(QStringLiteral("LabelExtensions"));
    label->setBuddy(EditExtensions);
    layout->addWidget(VirtualDrawTree, 1);
    layout->addWidget(label);
    layout->addWidget(EditExtensions);
    connect(VirtualDrawTree, &QListWidget::itemSelectionChanged, this, [this] { VirtualDrawTreeClick(); });
    connect(EditExtensions, &QLineEdit::textEdited, this, [this] { EditExtensionsChange(); });
}

void TOptionsFileTypesFrame::Init()
{
    GetFileTypes();
}

void TOptionsFileTypesFrame::GetFileTypes()
{
    VirtualDrawTree->clear();
    FLoadedMasks.clear();
    FLoadedTails.clear();
    const QStringList &fileTypes = OptionsContainer()->FileTypes();
    for (int i = 0; i < fileTypes.size(); ++i) {
        QString name, description;
        if (!LanguageFileTypeAt(i, name, description))
            break;
        // Without a "=" indexOf gives -1, so mid starts at 0 and the whole line serves as the
        // value.
        const QString value = fileTypes[i].mid(fileTypes[i].indexOf(QLatin1Char('=')) + 1);
        const QString masks = FileTypeMasksOfRow(value);
        const qsizetype open = value.indexOf(QLatin1Char('('));
        // The search for ")" starts at the "(", and a missing parenthesis leaves -1, which means
        // an empty tail. For "Text (*.txt)|*.txt" the masks are "*.txt" and the tail is "|*.txt".
        const qsizetype close = open < 0 ? -1 : value.indexOf(QLatin1Char(')'), open);
        FLoadedMasks << masks;
        FLoadedTails << (close < 0 ? QString() : value.mid(close + 1));
        VirtualDrawTree->addItem(QStringLiteral("%1 (%2)").arg(description, masks));
    }
    if (VirtualDrawTree->count() > 0)
        VirtualDrawTree->setCurrentRow(0);
    VirtualDrawTreeClick();
}

void TOptionsFileTypesFrame::VirtualDrawTreeClick()
{
    // setText does not emit textEdited, so filling the edit does not run EditExtensionsChange and
    // rewrite the row.
    if (QListWidgetItem *item = VirtualDrawTree->currentItem())
        EditExtensions->setText(FileTypeMasksOfRow(item->text()));
}

void TOptionsFileTypesFrame::EditExtensionsChange()
{
    QListWidgetItem *item = VirtualDrawTree->currentItem();
    // A list can have a current item that is not selected; typing must not change such a row.
    if (!item || !item->isSelected())
        return;
    const QString text = item->text();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    // The head keeps its "(", so typing "*.sql;*.ddl" over "SQL files (*.sql)" gives "SQL files
    // (*.sql;*.ddl)".
    const QString head = open < 0 ? text + QStringLiteral(" (") : text.left(open + 1);
    item->setText(head + EditExtensions->text() + QLatin1Char(')'));
}

void TOptionsFileTypesFrame::PutData()
{
    QStringList &fileTypes = OptionsContainer()->FileTypes();
    // A run that never loaded the rows has nothing to store.
    if (VirtualDrawTree->count() == 0)
        return;
    fileTypes.clear();
    for (int i = 0; i < VirtualDrawTree->count(); ++i) {
        QString name, description;
        if (!LanguageFileTypeAt(i, name, description))
            break;
        const QString masks = FileTypeMasksOfRow(VirtualDrawTree->item(i)->text());
        QString line = QStringLiteral("%1=%2 (%3)").arg(name, description, masks);
        // A row loaded and still reading "*.txt" gets its tail back; once changed to "*.txt;*.log"
        // its line ends at the ")".
        if (i < FLoadedMasks.size() && masks == FLoadedMasks[i])
            line += FLoadedTails[i];
        fileTypes << line;
    }
}

TOptionsFileTypesFrame *OptionsFileTypesFrame(QWidget *AOwner)
{
    static QPointer<TOptionsFileTypesFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
