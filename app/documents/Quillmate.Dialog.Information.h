#pragma once
// A document's file name, folder, sizes, file times and its line, word and character counts.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// A size as people read it: "1023 bytes", "1.5 KB", "1 MB" (two decimals at most).
QString FileSizeText(qint64 ASize);

class TInformationDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TInformationDialog(QWidget *AOwner = nullptr);
    // Fills the dialog for a file (or an unnamed document's caption) and the counts, shows it modally
    // and frees it.
    static void ClassShowModal(QWidget *AOwner, const QString &AFilename, int ALineCount, int AWordCount,
                               int ACharacterCount, int ALength);
    // The sizes and times are read from the file when it can be found; they stay empty otherwise.
    void Fill(const QString &AFilename, int ALineCount, int AWordCount, int ACharacterCount, int ALength);

    QPlainTextEdit *MemoFilename;
    QPlainTextEdit *MemoLocation;
    QLabel *LabelSizeValue;
    QLabel *LabelSizeOnDiskValue;
    QLabel *LabelCreatedValue;
    QLabel *LabelModifiedValue;
    QLabel *LabelAccessedValue;
    QLabel *LabelLineCountValue;
    QLabel *LabelWordCountValue;
    QLabel *LabelCharacterCountValue;
    QLabel *LabelLengthValue;
    QPushButton *ButtonOK;

    // Called with the dialog once it is shown; tests read it through this.
    static std::function<void(TInformationDialog &)> OnShown;

protected:
    void showEvent(QShowEvent *AEvent) override;
};
