#pragma once
// Helpers the document manager's units share.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

class QFileDialog;
class QSplitter;
class QWidget;
class TCustomWrenpad;
class TsTabSheet;
class TWrenpad;
struct TWrenpadTextParts;

namespace documents_detail {

// The left margin of a document's editor draws the shared bookmark images, made for the screen's
// density already, so that it shows each bookmark as the bookmark list does.
void UseSharedBookmarkImages(TCustomWrenpad *AEditor);

// A save dialog given no folder of its own would start where the program was started: it starts in
// the folder of the document it saves from, when that has one.
void StartInDocumentFolder(QFileDialog *ADialog, const TCustomWrenpad *AEditor);

// A pane beside a tab's editor: a splitter takes the place of what holds the editor and holds it
// with APane at the left or the right (null when the tab has no editor). Unwrap puts the other side
// back and frees the splitter with APane; Place moves APane to the left or right end.
QSplitter *SidePaneWrap(TsTabSheet *ATabSheet, QWidget *APane, bool ALeft, const QString &AName);
void SidePaneUnwrap(QWidget *APane);
void SidePanePlace(QWidget *APane, bool ALeft);

// Clears a busy flag on every way out.
class TFlagGuard
{
public:
    explicit TFlagGuard(bool &AFlag) : FFlag(AFlag), FOld(AFlag) { FFlag = true; }
    ~TFlagGuard() { FFlag = FOld; }
    TFlagGuard(const TFlagGuard &) = delete;
    TFlagGuard &operator=(const TFlagGuard &) = delete;

private:
    bool &FFlag;
    bool FOld;
};

// Two names of one file: the same canonical path when both exist, else the same cleaned absolute
// path. Case matters, as it does to the file system. An empty name is no file.
inline bool SameFile(const QString &A, const QString &B)
{
    if (A.isEmpty() || B.isEmpty())
        return false;
    const QFileInfo a(A), b(B);
    const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}

// The file dialogs' filters from the settings' filter text: pairs of description and masks, split by
// "|" or by NUL characters; "desc" with "*.a;*.b" becomes "desc (*.a *.b)", and "*.*" matches all.
inline QStringList DialogNameFilters(const QString &AFilters)
{
    QString text = AFilters;
    text.replace(QChar(0), QLatin1Char('|'));
    const QStringList parts = text.split(QLatin1Char('|'));
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        if (description.isEmpty())
            continue;
        QStringList masks = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &mask : masks) {
            mask = mask.trimmed();
            if (mask == QLatin1String("*.*"))
                mask = QStringLiteral("*");
        }
        result << description + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return result;
}

// The bookmark store's section of a document: "Bookmarks_" and its key made safe as a name. The key
// is the hot-exit copy's name while the document has one, else its path (empty for an unnamed one).
QString BookmarkSectionName(const QString &AKey);

// The text a command that rewrites the document works on: the selection, or the whole text without
// one, as the selection of all of it gives it; the caret and selection stay as they are.
QString CommandSourceText(TWrenpad *AEditor);
// The same as the editor's parts, its long lines not copied.
TWrenpadTextParts CommandSourceParts(TWrenpad *AEditor);

} // namespace documents_detail
