// The results file of the output pane: the result tabs with their search parameters and hits, kept
// between runs of the program.

#include "app/files/Quillmate.Output.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>

#include <optional>

namespace {

const QString Separator = QString::fromUtf16(OutputFileSeparator);

// "-1"/"0" as written, "True"/"False" as the platform reads them; anything else is false.
bool ReadBoolean(const QString &AText)
{
    const QString text = AText.trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value != 0;
}

QString WriteBoolean(bool AValue)
{
    return AValue ? QStringLiteral("-1") : QStringLiteral("0");
}

// The fields of a line: each the text before the next separator, the last one everything that remains.
QStringList TakeFields(const QString &ALine, int ACount)
{
    QStringList fields;
    qsizetype from = 0;
    for (int i = 0; i < ACount - 1; ++i) {
        const qsizetype at = ALine.indexOf(Separator, from);
        if (at < 0)
            break;
        fields.append(ALine.mid(from, at - from));
        from = at + Separator.size();
    }
    fields.append(ALine.mid(from));
    return fields;
}

std::optional<int> StrictInteger(const QString &AText)
{
    bool ok = false;
    const int value = AText.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

std::vector<TOutputFileTab> ParseOutputFile(const QByteArray &ABytes)
{
    std::vector<TOutputFileTab> tabs;
    qsizetype start = 0;
    if (ABytes.size() >= 2 && uchar(ABytes[0]) == 0xFF && uchar(ABytes[1]) == 0xFE)
        start = 2;
    // A trailing odd byte is no character.
    const qsizetype units = (ABytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    const auto *bytes = reinterpret_cast<const uchar *>(ABytes.constData()) + start;
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    qsizetype from = 0;
    const qsizetype size = text.size();
    while (from < size) {
        qsizetype end = from;
        while (end < size && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = text.mid(from, end - from);
        from = end;
        if (from < size && text[from] == QLatin1Char('\r'))
            ++from;
        if (from < size && text[from] == QLatin1Char('\n'))
            ++from;
        if (line.startsWith(QLatin1String("s:"))) {
            TOutputFileTab tab;
            tab.FindWhat = line.mid(2);
            tabs.push_back(std::move(tab));
            continue;
        }
        if (!line.contains(Separator))
            continue;
        if (line.startsWith(QLatin1String("x:"))) {
            const QStringList fields = TakeFields(line.mid(2), 9);
            const auto field = [&](int AIndex) { return AIndex < fields.size() ? fields[AIndex] : QString(); };
            TOutputFileTab tab;
            tab.FindWhat = field(0);
            tab.FileType = field(1);
            tab.Directories = field(2);
            tab.CaseSensitive = ReadBoolean(field(3));
            tab.WholeWords = ReadBoolean(field(4));
            tab.IncludeSubdirectories = ReadBoolean(field(5));
            tab.EngineName = field(6);
            tab.ShowOnlyResult = ReadBoolean(field(7));
            tab.IgnoreComments = ReadBoolean(field(8));
            tabs.push_back(std::move(tab));
            continue;
        }
        if (tabs.empty())
            continue;
        const QStringList fields = TakeFields(line, 6);
        if (fields.size() < 5)
            continue;
        const std::optional<int> lineNumber = StrictInteger(fields[1]);
        const std::optional<int> character = StrictInteger(fields[2]);
        if (!lineNumber || !character || *lineNumber < 0)
            continue;
        TOutputFileHit hit;
        hit.Filename = fields[0];
        hit.Line = *lineNumber;
        hit.Character = *character;
        hit.Text = fields[3];
        hit.SearchString = fields[4];
        hit.Length = int(hit.SearchString.size());
        if (fields.size() > 5)
            if (const std::optional<int> length = StrictInteger(fields[5]))
                hit.Length = *length;
        tabs.back().Hits.push_back(std::move(hit));
    }
    return tabs;
}

QByteArray FormatOutputFile(const std::vector<TOutputFileTab> &ATabs)
{
    QString text;
    const QString crlf = QStringLiteral("\r\n");
    for (const TOutputFileTab &tab : ATabs) {
        text += QStringLiteral("x:") +
                QStringList{tab.FindWhat,
                            tab.FileType,
                            tab.Directories,
                            WriteBoolean(tab.CaseSensitive),
                            WriteBoolean(tab.WholeWords),
                            WriteBoolean(tab.IncludeSubdirectories),
                            tab.EngineName,
                            WriteBoolean(tab.ShowOnlyResult),
                            WriteBoolean(tab.IgnoreComments)}
                    .join(Separator) +
                crlf;
        for (const TOutputFileHit &hit : tab.Hits)
            text += QStringList{hit.Filename,    QString::number(hit.Line), QString::number(hit.Character),
                                hit.Text,        hit.SearchString,          QString::number(hit.Length)}
                        .join(Separator) +
                    crlf;
    }
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append(char(0xFF));
    bytes.append(char(0xFE));
    for (const QChar c : std::as_const(text)) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void TOutput::WriteOutputFile()
{
    const QString filename = GetSettingsFileName(3);
    if (QFile::exists(filename))
        QFile::remove(filename);
    if (!OptionsContainer()->OutputSaveTabs() || FPageControl->PageCount() == 0)
        return;
    std::vector<TOutputFileTab> tabs;
    for (int i = 0; i < FPageControl->PageCount() - 1; ++i) {
        TOutputTabSheet *tab = Tab(i);
        if (!tab || !tab->IsResultTab() || !tab->FVirtualDrawTree)
            continue;
        TOutputFileTab stored;
        stored.FindWhat = tab->FFindWhat;
        stored.FileType = tab->FFileType;
        stored.Directories = tab->FDirectories;
        stored.CaseSensitive = tab->FSearchCaseSensitive;
        stored.WholeWords = tab->FWholeWordsOnly;
        stored.IncludeSubdirectories = tab->FIncludeSubdirectories;
        stored.EngineName = SearchEngineToString(tab->FSearchEngine);
        stored.ShowOnlyResult = tab->FShowOnlyResult;
        stored.IgnoreComments = tab->FSearchIgnoreComments;
        const auto add = [&](const TOutputTreeModel::TNode &ANode) {
            if (ANode.Data.SearchString.isEmpty())
                return;
            stored.Hits.push_back({ANode.Data.Filename, ANode.Data.Line, ANode.Data.Character, ANode.Data.Text,
                                   ANode.Data.SearchString, ANode.Data.Length});
        };
        for (const auto &node : tab->FVirtualDrawTree->Model()->Root()->Children) {
            add(*node);
            for (const auto &child : node->Children)
                add(*child);
        }
        if (!stored.Hits.empty())
            tabs.push_back(std::move(stored));
    }
    if (tabs.empty())
        return;
    // A temporary file replaces the old one only when it was written whole.
    QSaveFile file(filename);
    if (!file.open(QIODevice::WriteOnly) || file.write(FormatOutputFile(tabs)) < 0 || !file.commit())
        ShowError(file.errorString());
}

void TOutput::ReadOutputFile()
{
    const QString filename = GetSettingsFileName(3);
    QFile file(filename);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    file.close();
    QElapsedTimer stopWatch;
    stopWatch.start();
    const std::vector<TOutputFileTab> tabs = ParseOutputFile(bytes);
    std::unique_ptr<TProgressDialog> progress;
    const auto keepAlive = [&] {
        if (stopWatch.elapsed() <= 1000)
            return;
        if (!progress) {
            progress = std::make_unique<TProgressDialog>(
                MainForm(), LanguageDataModule->GetConstant(QStringLiteral("LoadingOutput")), false, false);
            progress->show();
        }
        QCoreApplication::processEvents();
    };
    TVirtualDrawTree *tree = nullptr;
    for (const TOutputFileTab &tab : tabs) {
        keepAlive();
        if (tree)
            tree->EndUpdate();
        tree = AddTreeView(tab.FindWhat, tab.FileType, tab.Directories, tab.IgnoreComments, tab.CaseSensitive,
                           tab.WholeWords, tab.IncludeSubdirectories, tab.ShowOnlyResult, tab.EngineName, nullptr,
                           false);
        tree->BeginUpdate();
        FOwnFillTree = tree;
        int count = 0;
        for (const TOutputFileHit &hit : tab.Hits) {
            if (++count % 4096 == 0)
                keepAlive();
            // The stored text of a far hit was shifted and cut when first shown: it stays as it is.
            if (hit.Character >= 256) {
                AddLine(tree, hit.Filename, hit.Line, 1, hit.Text, hit.SearchString, hit.Length);
                auto &children = tree->Model()->Root()->Children;
                TOutputTreeModel::TNode *last = children.back().get();
                if (!last->Children.empty())
                    last = last->Children.back().get();
                last->Data.Character = hit.Character;
                last->Data.TextCharacter = 11;
                last->Data.Text = hit.Text;
            } else
                AddLine(tree, hit.Filename, hit.Line, hit.Character, hit.Text, hit.SearchString, hit.Length);
        }
        FOwnFillTree = nullptr;
    }
    if (tree)
        tree->EndUpdate();
    AutoExpand();
    SetOptions();
}
