/*
 * Shows what is known of a document: its name and folder, the counts handed in by the caller, and
 * the sizes and times read from the disk. ClassShowModal creates the dialog, has Fill set the
 * values and then runs it modally. Fill writes the name and counts first, so they appear even when
 * the file cannot be examined. The size helpers turn byte counts into rounded-down figures with a
 * unit word taken from the language module.
 */
#include "app/documents/Quillmate.Dialog.Information.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <cmath>

std::function<void(TInformationDialog &)> TInformationDialog::OnShown;

// Picks the largest unit that gives at least 1: 1048575 bytes still count as kilobytes, 1048576 as
// one megabyte. Below 1024 the plain byte count is shown.
QString FileSizeText(qint64 ASize)
{
    if (ASize < 1024)
        return QString::number(ASize) + QLatin1Char(' ') + LanguageDataModule->GetConstant(QStringLiteral("Bytes"));
    const char *unit = "Kilobyte";
    double divisor = 1024.0;
    if (ASize > 1073741823) {
        unit = "Gigabyte";
        divisor = 1073741824.0;
    } else if (ASize > 1048575) {
        unit = "Megabyte";
        divisor = 1048576.0;
    }
    // Cuts decimals off instead of rounding, so a size just under the next unit is not shown as
    // having reached it: 1048575 bytes become 1023.99 kilobytes, not 1024.
    double value = std::trunc(double(ASize) * 1000.0 / divisor) / 1000.0;
    value = std::trunc(value * 100.0) / 100.0;
    QString number = QLocale().toString(value, 'f', 2);
    // "#.##": no trailing zeros, no lone decimal point.
    const QChar point = QLocale().decimalPoint().at(0);
    // Zeros are dropped only behind the decimal point, where the loop stops: "1.50" becomes "1.5",
    // while "10.00" becomes "10." and loses the lone point below. The locale's own point is used
    // because the number was formatted with it.
    while (number.contains(point) && number.endsWith(QLatin1Char('0')))
        number.chop(1);
    if (number.endsWith(point))
        number.chop(1);
    return number + QLatin1Char(' ') + LanguageDataModule->GetConstant(QString::fromLatin1(unit));
}

namespace {

// The row number is read once, before anything is added, so that caption and value land in the
// same new row. Their object names differ by the "Value" suffix, as in LabelSize and
// LabelSizeValue.
QLabel *AddRow(QGridLayout *AGrid, QWidget *AParent, const QString &AName, const QString &ACaption)
{
    const int row = AGrid->rowCount();
    auto *caption = new QLabel(ACaption, AParent);
    caption->setObjectName(QStringLiteral("Label") + AName);
    auto *value = new QLabel(AParent);
    value->setObjectName(QStringLiteral("Label") + AName + QStringLiteral("Value"));
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AGrid->addWidget(caption, row, 0);
    AGrid->addWidget(value, row, 1);
    return value;
}

// Used for the name and folder, which can be too long for a label: the read-only memo wraps or
// scrolls the text within its 40 pixels of height. The caption is aligned to the top to sit beside
// the first line.
QPlainTextEdit *AddMemo(QGridLayout *AGrid, QWidget *AParent, const QString &AName, const QString &ACaption)
{
    const int row = AGrid->rowCount();
    auto *caption = new QLabel(ACaption, AParent);
    caption->setObjectName(QStringLiteral("Label") + AName);
    auto *memo = new QPlainTextEdit(AParent);
    memo->setObjectName(QStringLiteral("Memo") + AName);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setMaximumHeight(40);
    AGrid->addWidget(caption, row, 0, Qt::AlignTop);
    AGrid->addWidget(memo, row, 1);
    return memo;
}

// The long date, a comma and the long time, in the local time of the user.
QString TimeText(const QDateTime &ATime)
{
    // Covers a time the file system does not supply, such as a creation time; its label then stays
    // empty.
    if (!ATime.isValid())
        return QString();
    const QDateTime local = ATime.toLocalTime();
    return QLocale().toString(local.date(), QLocale::LongFormat) + QStringLiteral(", ") +
           QLocale().toString(local.time(), QLocale::LongFormat);
}

// Gives the exact count behind the shortened one: 1536 yields 1.5 with the kilobyte word, then
// 1536 with the byte word in parentheses.
QString SizeWithBytes(qint64 ASize)
{
    return FileSizeText(ASize) + QStringLiteral(" (") + QString::number(ASize) + QLatin1Char(' ') +
           LanguageDataModule->GetConstant(QStringLiteral("Bytes")) + QLatin1Char(')');
}

} // namespace

TInformationDialog::TInformationDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("InformationDialog"));
    setWindowTitle(QStringLiteral("Information"));
    resize(420, 311);
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // 0 and 255 leave the window opaque as it is; values between them are scaled to a fraction, 51
    // giving 0.2.
    if (alpha > 0 && alpha < 255)
        setWindowOpacity(alpha / 255.0);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    MemoFilename = AddMemo(grid, this, QStringLiteral("Filename"), QStringLiteral("Filename"));
    MemoLocation = AddMemo(grid, this, QStringLiteral("Location"), QStringLiteral("Location"));
    LabelSizeValue = AddRow(grid, this, QStringLiteral("Size"), QStringLiteral("Size"));
    LabelSizeOnDiskValue = AddRow(grid, this, QStringLiteral("SizeOnDisk"), QStringLiteral("Size on disk"));
    LabelCreatedValue = AddRow(grid, this, QStringLiteral("Created"), QStringLiteral("Created"));
    LabelModifiedValue = AddRow(grid, this, QStringLiteral("Modified"), QStringLiteral("Modified"));
    LabelAccessedValue = AddRow(grid, this, QStringLiteral("Accessed"), QStringLiteral("Accessed"));
    LabelLineCountValue = AddRow(grid, this, QStringLiteral("LineCount"), QStringLiteral("Line count"));
    LabelWordCountValue = AddRow(grid, this, QStringLiteral("WordCount"), QStringLiteral("Word count"));
    LabelCharacterCountValue =
        AddRow(grid, this, QStringLiteral("CharacterCount"), QStringLiteral("Character count"));
    LabelLengthValue = AddRow(grid, this, QStringLiteral("Length"), QStringLiteral("Length"));
    // Extra width goes to the value column, so the captions stay narrow.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    buttons->addWidget(ButtonOK);
    layout->addLayout(buttons);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    Loaded();
}

void TInformationDialog::Fill(const QString &AFilename, int ALineCount, int AWordCount, int ACharacterCount,
                              int ALength)
{
    // "/a/b.txt" gives the name "b.txt" and the folder "/a", here without its trailing slash. Text
    // with no slash is shown whole as the name, with an empty folder.
    const qsizetype slash = AFilename.lastIndexOf(QLatin1Char('/'));
    MemoFilename->setPlainText(slash < 0 ? AFilename : AFilename.mid(slash + 1));
    MemoLocation->setPlainText(slash < 0 ? QString() : AFilename.left(slash));
    // Cleared up front because the early return below would otherwise leave the values of an
    // earlier Fill standing.
    for (QLabel *label : {LabelSizeValue, LabelSizeOnDiskValue, LabelCreatedValue, LabelModifiedValue,
                          LabelAccessedValue})
        label->clear();
    LabelLineCountValue->setText(QString::number(ALineCount));
    LabelWordCountValue->setText(QString::number(AWordCount));
    LabelCharacterCountValue->setText(QString::number(ACharacterCount));
    LabelLengthValue->setText(QString::number(ALength));

    // An unnamed document, a file gone or one whose folder cannot be read: sizes and times unknown.
    struct stat info {};
    // The slash test comes first, so a caption is never looked up as a file relative to the
    // working directory. Directories and devices are turned away by the regular-file test.
    if (slash < 0 || ::stat(QFile::encodeName(AFilename).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    const qint64 size = info.st_size;
    // What the file occupies: its allocated blocks of 512 bytes.
    const qint64 onDisk = qint64(info.st_blocks) * 512;
    LabelSizeValue->setText(SizeWithBytes(size));
    LabelSizeOnDiskValue->setText(SizeWithBytes(onDisk));
    const QFileInfo file(AFilename);
    LabelCreatedValue->setText(TimeText(file.birthTime()));
    LabelModifiedValue->setText(TimeText(file.lastModified()));
    LabelAccessedValue->setText(TimeText(file.lastRead()));
}

void TInformationDialog::ClassShowModal(QWidget *AOwner, const QString &AFilename, int ALineCount, int AWordCount,
                                        int ACharacterCount, int ALength)
{
    TInformationDialog dialog(AOwner);
    dialog.Fill(AFilename, ALineCount, AWordCount, ACharacterCount, ALength);
    // Takes one override cursor off the application's stack before the modal run, so that a busy
    // cursor set by the caller does not cover the dialog; with none set it does nothing.
    QApplication::restoreOverrideCursor();
    dialog.ShowModal();
}

void TInformationDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    // The hook runs from the event loop, after this event has been handled. Using the dialog as
    // the timer's context drops the call if the dialog is destroyed first.
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown)
                OnShown(*this);
        });
}
