// libFuzzer entry: a command file run through the command language against a target that records
// what it is asked to do. Nothing may leave the run; the file runs the commands of its lines in
// order; a line dispatches at most one command, and a line with a parameter in parentheses the same
// with a leading ":" and with the case of its word's ASCII letters changed; a text handed on stands in the
// line as written (a control character's name excepted, which gives the character).

#include "app/mainwindow/Quillmate.Form.Main.CommandLanguage.h"
#include "app/mainwindow/Quillmate.Form.Main.h"

#include "editor/model/Wrenpad.Lines.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// The window's members that the language's window target calls, and the datum makers of the
// dispatcher's unit: the program drives the language through a target of its own and makes no
// window, so only the datum makers are called. Where the program is linked with the main window's
// library, its own definitions take their place.
__attribute__((weak)) void TMainForm::ProcessCommand(TEditorCommand, const TCommandData &)
{
    std::abort();
}
__attribute__((weak)) QWidget *TMainForm::RollOutPanel(const QString &) const
{
    std::abort();
}
__attribute__((weak)) TCommandData TCommandData::OfInteger(qint64 AValue)
{
    TCommandData data;
    data.Kind = TKind::Integer;
    data.Integer = AValue;
    return data;
}
__attribute__((weak)) TCommandData TCommandData::OfText(const QString &AValue)
{
    TCommandData data;
    data.Kind = TKind::Text;
    data.Text = AValue;
    return data;
}
__attribute__((weak)) TCommandData TCommandData::OfObject(QObject *AValue)
{
    TCommandData data;
    data.Kind = TKind::Object;
    data.Object = AValue;
    return data;
}

namespace {

using namespace commandlanguage;

struct TDispatch
{
    TEditorCommand Command;
    TCommandData Data;

    bool operator==(const TDispatch &AOther) const
    {
        return Command == AOther.Command && Data.Kind == AOther.Data.Kind &&
               Data.Integer == AOther.Data.Integer && Data.Text == AOther.Data.Text &&
               Data.Object == AOther.Data.Object;
    }
};

std::vector<TDispatch> Recorded;

TCommandTarget RecordingTarget()
{
    TCommandTarget target;
    target.ProcessCommand = [](TEditorCommand ACommand, const TCommandData &AData) {
        Recorded.push_back({ACommand, AData});
    };
    target.WriteLine = [](const QString &) {};
    return target;
}

std::vector<TDispatch> Run(const QString &ACommand)
{
    Recorded.clear();
    RunCommand(RecordingTarget(), ACommand);
    return Recorded;
}

[[noreturn]] void Fail(const char *AWhat, const QString &ALine)
{
    std::fprintf(stderr, "%s: %s\n", AWhat, ALine.toUtf8().constData());
    std::abort();
}

bool BeginsWithLetter(const QString &AText)
{
    if (AText.isEmpty())
        return false;
    char32_t first = AText.at(0).unicode();
    if (AText.at(0).isHighSurrogate() && AText.size() > 1 && AText.at(1).isLowSurrogate())
        first = QChar::surrogateToUcs4(AText.at(0), AText.at(1));
    return QChar::isLetter(first);
}

// The text with the case of the ASCII letters before its first "(" turned round.
QString WordCaseTurned(const QString &AText)
{
    QString text = AText;
    for (qsizetype i = 0; i < text.size() && text.at(i) != u'('; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            text[i] = QChar(char16_t(c - u'a' + u'A'));
        else if (c >= u'A' && c <= u'Z')
            text[i] = QChar(char16_t(c - u'A' + u'a'));
    }
    return text;
}

std::unique_ptr<QTemporaryDir> Folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *AArgc, char ***AArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*AArgc, *AArgv);
    Folder = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QString name = Folder->filePath(QStringLiteral("commands.cf"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(AData), qint64(ASize));
    }
    TWrenpadLines lines;
    lines.LoadFromFile(name);
    QStringList commands;
    for (int i = 0; i < lines.Count(); ++i) {
        const QString line = TrimControls(lines.Strings(i));
        if (!BeginsWithLetter(line))
            continue;
        // Sleep waits as long as it is told, with nothing to find on the way.
        if (SameWord(QStringView(line).first(std::min<qsizetype>(line.size(), 5)), u"Sleep"))
            return -1;
        commands << line;
    }

    Recorded.clear();
    try {
        RunCommandFile(RecordingTarget(), name);
    } catch (...) {
        Fail("a command of the file raised", QString());
    }
    const std::vector<TDispatch> fromFile = Recorded;

    std::vector<TDispatch> fromLines;
    for (const QString &line : commands) {
        const std::vector<TDispatch> dispatched = Run(line);
        if (dispatched.size() > 1)
            Fail("a line dispatched more than one command", line);
        // A parameter stands after the first "("; without one the readers take the text as received
        // up to the first ")", the word (and a leading ":") with it.
        if (line.contains(u'(')) {
            if (Run(QLatin1Char(':') + line) != dispatched)
                Fail("a leading \":\" changes what the line does", line);
            if (Run(WordCaseTurned(line)) != dispatched)
                Fail("the case of the word's letters changes what the line does", line);
        }
        for (const TDispatch &d : dispatched) {
            if (d.Data.Kind != TCommandData::TKind::Text || line.contains(d.Data.Text))
                continue;
            const int character = WordListValue(TCommandWordList::wlControlCharacter,
                                                GetTextParameter(line, [](const QString &) {}));
            if (d.Data.Text.size() != 1 || character != d.Data.Text.at(0).unicode())
                Fail("a text handed on does not stand in the line", line);
        }
        fromLines.insert(fromLines.end(), dispatched.begin(), dispatched.end());
    }
    if (fromLines != fromFile)
        Fail("the file does not run the commands of its lines in order", QString());
    return 0;
}
