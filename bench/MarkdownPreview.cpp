// One keystroke in a 1 MB Markdown document with its preview open: the whole refresh (the character
// typed into the editor, the change event, the document converted and its HTML with the style sheet
// loaded into the preview) at most 3x the CommonMark engine's conversion of that text alone. Both in
// this process, interleaved, each the best of seven rounds.

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "bench/BenchSupport.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "platform/HtmlView.h"
#include "tools/markdown/Markdown.Processor.h"

#include <QFile>

#include <algorithm>

namespace {

using Clock = std::chrono::steady_clock;

// Headings, paragraphs with emphasis and code spans, lists, quotes and fenced blocks up to ABytes.
QByteArray GenerateMarkdown(std::int64_t ABytes)
{
    benchsupport::TLineGenerator words(
        {"alpha", "beta", "*gamma*", "delta", "`code`", "**omega**", "sigma", "kappa"});
    std::string text;
    for (int n = 0; std::int64_t(text.size()) < ABytes; ++n) {
        text += "## Section " + std::to_string(n) + "\n\n";
        for (int i = 0; i < 3; ++i)
            text += words.Next() + " " + words.Next() + "\n";
        text += "\n- " + words.Next() + "\n- " + words.Next() + "\n  - " + words.Next() + "\n\n";
        text += "> " + words.Next() + "\n\n";
        if (n % 4 == 0)
            text += "```\nint x = " + std::to_string(n) + ";\n```\n\n";
    }
    return QByteArray::fromStdString(text);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    OptionsContainer()->NoIni();
    OptionsContainer()->SetMarkdownPreviewDialect(0);
    SetMessageBoxHook(
        [](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons) -> TModalResult { return mrNo; });
    const std::string goal = "one keystroke in a 1 MB Markdown document against the CommonMark conversion";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.md"));
    {
        QFile out(file);
        const QByteArray bytes = GenerateMarkdown(1'000'000);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            benchsupport::PrintMissed(goal, "<= 3.00x", "the document could not be written");
            return 1;
        }
    }
    auto pages = std::make_unique<TMyPageControl>();
    auto *plus = new TMyTabSheet(pages.get());
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pages.get());
    pages->resize(1200, 800);
    pages->show();
    auto editor = std::make_unique<TEditor>(pages.get());
    editor->GetNewFilename = [] { return QStringLiteral("Untitled"); };
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = file;
    TsTabSheet *tab = editor->CreateDocumentTab(params);
    auto *view = tab ? dynamic_cast<THtmlView *>(tab->FMarkdownPreviewHtmlViewer) : nullptr;
    if (!view || !tab->FEditor) {
        benchsupport::PrintMissed(goal, "<= 3.00x", "the document opened without its preview");
        return 1;
    }
    QApplication::processEvents();
    auto engine = TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdCommonMark);
    double refresh = 1e9, conversion = 1e9;
    for (int round = 0; round < 7; ++round) {
        // A letter typed in the middle of the document.
        tab->FEditor->SetTextPosition({1, tab->FEditor->Lines()->Count() / 2});
        const int loads = view->LoadCount();
        auto start = Clock::now();
        tab->FEditor->CommandProcessor(TKeyCommands::Char, QLatin1Char('x'), nullptr);
        QApplication::processEvents();
        const double seconds = benchsupport::Seconds(start);
        if (view->LoadCount() != loads + 1) {
            benchsupport::PrintMissed(goal, "<= 3.00x", "the keystroke did not refresh the preview once");
            return 1;
        }
        refresh = std::min(refresh, seconds);
        const QString text = tab->FEditor->Text();
        start = Clock::now();
        const QString html = engine->Process(text);
        conversion = std::min(conversion, benchsupport::Seconds(start));
        if (!view->Html().endsWith(html)) {
            benchsupport::PrintMissed(goal, "<= 3.00x", "the preview does not show the engine's HTML");
            return 1;
        }
    }
    tab->FEditor->SetModified(false);
    char figure[160];
    std::snprintf(figure, sizeof figure, "%.2fx (refresh %.4f s, conversion %.4f s)", refresh / conversion,
                  refresh, conversion);
    benchsupport::PrintGoal(goal, "<= 3.00x", figure, refresh <= 3 * conversion);
    return 0;
}
