// Long work and waits for a service while the window goes on: the longest time the event loop stands
// still (a 5 ms timer's longest gap) while the work runs, and that Cancel in the progress dialog
// leaves the text byte for byte as it was. The time runs until the editor has also scanned the
// highlighting and folds of the new text.
//   50 MB one-line JSON, Format JSON > Indent 2, in an editor of the document manager: stall <= 100 ms
//   the same, cancelled once the progress dialog shows: the text unchanged
//   50 MB XML to JSON in an editor: stall <= 100 ms, and cancelled: the text unchanged
//   translate window against a loopback service that answers after 3 s: stall <= 100 ms, answer shown
//   2,000,000 lines (30 MB) sorted in an editor of the document manager: stall <= 100 ms, and
//   cancelled: the text unchanged
//   2,000,000 lines with blanks around them, blank lines and repeated lines among them: trimmed at
//   both ends, their empty lines deleted, their duplicate lines deleted, each from the document
//   manager's command: stall <= 100 ms, and each cancelled: the text unchanged
// goals: 13

#include "bench/BenchSupport.h"

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/services/Quillmate.Form.Translate.h"
#include "app/services/Vimbrel.Google.Translate.h"
#include "editor/control/Wrenpad.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace benchsupport;

// The longest gap between the ticks of a 5 ms timer while it runs: how long the event loop stood
// still at most.
class TStallMeter
{
public:
    TStallMeter()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout,
                         [this] { FLongest = std::max(FLongest, FClock.restart()); });
    }
    void Start()
    {
        FLongest = 0;
        FClock.start();
        FTimer.start();
    }
    qint64 Stop()
    {
        FTimer.stop();
        FLongest = std::max(FLongest, FClock.elapsed());
        return FLongest;
    }

private:
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLongest = 0;
};

// A JSON text of one line: records of a few nested values until it holds ABytes.
QString OneLineJson(qint64 ABytes)
{
    std::string text = "[";
    for (long n = 0; qint64(text.size()) < ABytes; ++n)
        text += (n ? "," : "") + std::string("{\"id\":") + std::to_string(n) +
                ",\"name\":\"item, {x} [y]\",\"tags\":[\"a\",\"b\"],\"sub\":{\"on\":true,\"v\":1.5}}";
    text += "]";
    return QString::fromStdString(text);
}

// ACount lines of words in no order, each with its number.
QString ShuffledLines(int ACount)
{
    static const char *const words[] = {"delta",   "Alpha",   "echo", "bravo",
                                        "Charlie", "foxtrot", "golf", "hotel"};
    QString text;
    text.reserve(qsizetype(ACount) * 16);
    std::uint32_t seed = 20261217;
    for (int i = 0; i < ACount; ++i) {
        seed = seed * 1664525u + 1013904223u;
        text += QLatin1String(words[(seed >> 24) % 8]) + QLatin1Char(' ') + QString::number(seed % 1000003) +
                QStringLiteral("\r\n");
    }
    text.chop(2);
    return text;
}

// ACount lines: two of every three a word and a number (many of them repeated) with blanks around
// them, the third a blank line, empty or of blanks and a tab.
QString PaddedLines(int ACount)
{
    static const char *const words[] = {"delta",   "Alpha",   "echo", "bravo",
                                        "Charlie", "foxtrot", "golf", "hotel"};
    QString text;
    text.reserve(qsizetype(ACount) * 16);
    std::uint32_t seed = 20261218;
    for (int i = 0; i < ACount; ++i) {
        seed = seed * 1664525u + 1013904223u;
        if (i % 3 == 2)
            text += i % 2 ? QString() : QStringLiteral("  \t");
        else
            text += QLatin1String(i % 2 ? "  " : "\t") + QLatin1String(words[(seed >> 24) % 8]) +
                    QLatin1Char(' ') + QString::number(seed % 300007) + QLatin1String(i % 5 ? " " : "");
        text += QStringLiteral("\r\n");
    }
    text.chop(2);
    return text;
}

bool Blank(QStringView ALine)
{
    return std::all_of(ALine.begin(), ALine.end(), [](QChar c) { return c.unicode() <= 32; });
}

// What the three line transforms leave of AText, worked out here line by line.
QString Trimmed(const QString &AText)
{
    QStringList lines = AText.split(QStringLiteral("\r\n"));
    for (QString &line : lines) {
        qsizetype first = 0, last = line.size();
        while (first < last && line.at(first).unicode() <= 32 && line.at(first).unicode() != 26)
            ++first;
        while (last > first && line.at(last - 1).unicode() <= 32 && line.at(last - 1).unicode() != 26)
            --last;
        line = line.sliced(first, last - first);
    }
    return lines.join(QStringLiteral("\r\n"));
}

QString WithoutEmptyLines(const QString &AText)
{
    QStringList lines = AText.split(QStringLiteral("\r\n"));
    lines.removeIf([](const QString &ALine) { return Blank(ALine); });
    return lines.join(QStringLiteral("\r\n"));
}

QString WithoutDuplicateLines(const QString &AText)
{
    QStringList lines = AText.split(QStringLiteral("\r\n"));
    QSet<QString> seen;
    lines.removeIf([&seen](const QString &ALine) {
        if (seen.contains(ALine))
            return true;
        seen.insert(ALine);
        return false;
    });
    return lines.join(QStringLiteral("\r\n"));
}

QString Xml(qint64 ABytes)
{
    std::string text = "<?xml version=\"1.0\"?>\n<records>";
    for (long n = 0; qint64(text.size()) < ABytes; ++n)
        text += "<record id=\"" + std::to_string(n) + "\"><name>alpha</name><value>" +
                std::to_string(n % 997) + "</value></record>";
    text += "</records>\n";
    return QString::fromStdString(text);
}

class TDocuments
{
public:
    TDocuments()
    {
        FPages = std::make_unique<TMyPageControl>();
        auto *plus = new TMyTabSheet(FPages.get());
        plus->SetTabType(TTabType::ttButton);
        plus->SetCaption(QStringLiteral("+"));
        plus->SetPageControl(FPages.get());
        FEditor = std::make_unique<TEditor>(FPages.get());
        FEditor->GetNewFilename = [] { return QStringLiteral("Untitled"); };
    }

    // The stall while ACommand runs over AText in a new document, and the text afterwards; with
    // ACancel the progress dialog's Cancel is pressed as soon as it shows.
    qint64 Run(const QString &AText, const std::function<void(TEditor &)> &ACommand, bool ACancel,
               QString &AAfter, bool *ACancelled = nullptr, QString *ABefore = nullptr)
    {
        TsTabSheet *tab = FEditor->CreateNewDocumentTab();
        if (!tab || !tab->FEditor)
            return -1;
        FEditor->SetActivePage(tab);
        tab->FEditor->SetText(AText);
        if (ABefore)
            *ABefore = tab->FEditor->Text();
        QTimer cancel;
        bool cancelled = false;
        QObject::connect(&cancel, &QTimer::timeout, [&cancelled] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<TProgressDialog *>(widget); dialog && dialog->isVisible()) {
                    dialog->ButtonCancel->click();
                    cancelled = true;
                }
        });
        if (ACancel)
            cancel.start(20);
        TStallMeter meter;
        meter.Start();
        try {
            ACommand(*FEditor);
        } catch (const std::exception &E) {
            Fail(E.what());
        }
        // The highlighting and folds the editor scans from the event loop after a large change
        // count as part of the work.
        while (tab->FEditor->BackgroundScanRunning())
            QCoreApplication::processEvents();
        const qint64 stall = meter.Stop();
        cancel.stop();
        if (ACancelled)
            *ACancelled = cancelled;
        AAfter = tab->FEditor->Text();
        for (int i = 0; i < FEditor->DocumentTabCount(); ++i)
            if (TsTabSheet *sheet = FEditor->DocumentTab(i); sheet && sheet->FEditor)
                sheet->FEditor->SetModified(false);
        while (FEditor->DocumentTabCount() > 0)
            FEditor->Close(0);
        return stall;
    }

private:
    std::unique_ptr<TMyPageControl> FPages;
    std::unique_ptr<TEditor> FEditor;
};

void StallGoal(const std::string &AWhat, qint64 AStall, bool AValid)
{
    if (AStall < 0 || !AValid) {
        PrintMissed(AWhat, "longest stall <= 100 ms", AStall < 0 ? "the run failed" : "wrong result");
        return;
    }
    PrintGoal(AWhat, "longest stall <= 100 ms", std::to_string(AStall) + " ms", AStall <= 100);
}

void UnchangedGoal(const std::string &AWhat, const QString &ABefore, const QString &AAfter, bool ACancelled)
{
    if (!ACancelled) {
        PrintMissed(AWhat, "text byte-identical", "the work ended before the progress dialog showed");
        return;
    }
    PrintGoal(AWhat, "text byte-identical", ABefore == AAfter ? "identical" : "changed", ABefore == AAfter);
}

// The translate window against a service that answers after 3 s: the stall until the answer shows.
qint64 TranslationStall(bool &AShown)
{
    httplib::Server server;
    server.Get("/translate_a/single", [](const httplib::Request &, httplib::Response &AResponse) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        AResponse.set_content(R"({"sentences":[{"trans":"Hallo"}]})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    qputenv(TranslateServiceVariable, QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());

    TTranslateForm *form = TranslateForm(nullptr, {});
    form->Open();
    const auto index = [](const char *AName) {
        const int count = LanguageDataModule->MultiStringHolderGoogleLanguages->MultipleStrings().Count();
        for (int i = 0; i < count; ++i)
            if (LanguageDataModule->GetGoogleLanguageNameByIndex(i) == QLatin1String(AName))
                return i;
        return -1;
    };
    form->ComboBoxLanguageLeft->setCurrentIndex(index("English"));
    form->ComboBoxLanguageRight->setCurrentIndex(index("German"));
    form->WrenpadLeft->SetText(QStringLiteral("Hello"));
    TStallMeter meter;
    meter.Start();
    form->ActionTranslateLeftToRight->trigger();
    QElapsedTimer timer;
    timer.start();
    while (form->Translating() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const qint64 stall = meter.Stop();
    AShown = form->WrenpadRight->Text() == QStringLiteral("Hallo") && timer.elapsed() >= 2500;
    delete form;
    server.stop();
    thread.join();
    qunsetenv(TranslateServiceVariable);
    return stall;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    OptionsContainer()->NoIni();
    SetMessageBoxHook(
        [](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons) -> TModalResult { return mrNo; });

    TDocuments documents;
    const QString json = OneLineJson(50LL << 20);
    QString after;
    const qint64 formatStall = documents.Run(
        json, [](TEditor &AEditor) { AEditor.FormatFile(TFormatType::ftJSON2); }, false, after);
    std::printf("50 MB JSON indent 2: longest stall %lld ms\n", static_cast<long long>(formatStall));
    StallGoal("50 MB one-line JSON, Format JSON > Indent 2", formatStall, after.size() > json.size());
    bool cancelled = false;
    QString before;
    documents.Run(
        json, [](TEditor &AEditor) { AEditor.FormatFile(TFormatType::ftJSON2); }, true, after, &cancelled,
        &before);
    UnchangedGoal("50 MB JSON format cancelled", before, after, cancelled);

    const QString xml = Xml(50LL << 20);
    const qint64 convertStall = documents.Run(
        xml, [](TEditor &AEditor) { AEditor.XMLToJSON(); }, false, after);
    std::printf("50 MB XML to JSON: longest stall %lld ms\n", static_cast<long long>(convertStall));
    StallGoal("50 MB XML to JSON", convertStall, after.startsWith(QLatin1Char('{')));
    documents.Run(
        xml, [](TEditor &AEditor) { AEditor.XMLToJSON(); }, true, after, &cancelled, &before);
    UnchangedGoal("50 MB XML to JSON cancelled", before, after, cancelled);

    // Sorting takes the order off the window's thread; the lines are then put in it there.
    const QString lines = ShuffledLines(2000000);
    const auto sortAll = [](TEditor &AEditor) {
        if (TWrenpad *editor = AEditor.GetActiveEditor())
            editor->Sort({});
    };
    const qint64 sortStall = documents.Run(lines, sortAll, false, after);
    std::printf("2,000,000 lines sorted: longest stall %lld ms\n", static_cast<long long>(sortStall));
    StallGoal("2,000,000 lines sorted", sortStall,
              after.size() == lines.size() && after != lines && after.startsWith(QLatin1String("Alpha ")));
    documents.Run(lines, sortAll, true, after, &cancelled, &before);
    UnchangedGoal("2,000,000 lines sort cancelled", before, after, cancelled);

    // The other line transforms, each from the document manager's command.
    const QString padded = PaddedLines(2000000);
    struct TLineCase
    {
        const char *Name;
        std::function<void(TEditor &)> Command;
        QString Expected;
    };
    const TLineCase lineCases[] = {
        {"2,000,000 lines trimmed", [](TEditor &AEditor) { AEditor.Trim(0); }, Trimmed(padded)},
        {"2,000,000 lines, empty lines deleted", [](TEditor &AEditor) { AEditor.DeleteEmptyLines(); },
         WithoutEmptyLines(padded)},
        {"2,000,000 lines, duplicate lines deleted", [](TEditor &AEditor) { AEditor.DeleteDuplicateLines(); },
         WithoutDuplicateLines(padded)},
    };
    for (const TLineCase &c : lineCases) {
        const qint64 stall = documents.Run(padded, c.Command, false, after);
        std::printf("%s: longest stall %lld ms\n", c.Name, static_cast<long long>(stall));
        StallGoal(c.Name, stall, after == c.Expected && after != padded);
        documents.Run(padded, c.Command, true, after, &cancelled, &before);
        UnchangedGoal(std::string(c.Name) + " cancelled", before, after, cancelled);
    }

    bool shown = false;
    const qint64 translateStall = TranslationStall(shown);
    std::printf("translation answered after 3 s: longest stall %lld ms\n",
                static_cast<long long>(translateStall));
    StallGoal("translation, the service answering after 3 s", translateStall, shown);
    return FailureCount() == 0 ? 0 : 1;
}
