// The page of an AI conversation: with 500 messages of 2 KB, showing message 500 (its row made, the
// page text rebuilt and the view updated) costs at most 4x showing message 10; and the view updated
// one message at a time shows the same page as the view loaded with all of them at once. Each time is
// the best of five rounds, each round a new conversation.

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"
#include "app/services/Quillmate.Frame.AIChat.Chat.h"

#include <QTextBrowser>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// A message of about 2 KB: prose, a bold word, inline code and, in every other one, a code block.
QString AIChatBenchMessage(int AIndex)
{
    QString text;
    while (text.size() < 2048) {
        text += QStringLiteral("Line %1 of the message with **bold** words and `code` in it, 0123456789.\n").arg(AIndex);
        if (AIndex % 2 && text.size() > 1024 && !text.contains(QLatin1String("```")))
            text += QStringLiteral("```cpp\nint value = %1;\nreturn value < 2 && value > 0;\n```\n").arg(AIndex);
    }
    return text;
}

TMessageKind AIChatBenchKind(int AIndex)
{
    return AIndex % 2 ? TMessageKind::mkAssistant : TMessageKind::mkUser;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppParams.UseIni = false;
    AppParams.IniPath = dir.path() + QLatin1Char('/');
    OptionsContainer()->NoIni();

    QStringList messages;
    for (int i = 1; i <= 500; ++i)
        messages << AIChatBenchMessage(i);
    double tenth = 1e9;
    double last = 1e9;
    QString shownOneByOne;
    for (int round = 0; round < 5; ++round) {
        TAIChatChatFrame frame;
        frame.resize(800, 600);
        frame.show();
        for (int i = 1; i <= 500; ++i) {
            const auto start = Clock::now();
            frame.NewMessage(messages[i - 1], AIChatBenchKind(i), true);
            const double seconds = benchsupport::Seconds(start);
            if (i == 10)
                tenth = std::min(tenth, seconds);
            if (i == 500)
                last = std::min(last, seconds);
        }
        shownOneByOne = frame.HtmlViewer()->toPlainText();
    }
    TAIChatChatFrame whole;
    for (int i = 1; i <= 500; ++i)
        whole.NewMessage(messages[i - 1], AIChatBenchKind(i), false);
    whole.UpdateHtmlViewer(false);
    const QString shownAtOnce = whole.HtmlViewer()->toPlainText();

    const double ratio = last / tenth;
    std::printf("message 10                     %10.1f us\n", tenth * 1e6);
    std::printf("message 500                    %10.1f us\n", last * 1e6);
    char figure[48];
    std::snprintf(figure, sizeof figure, "%.2fx", ratio);
    const bool ratioMet = ratio <= 4.0;
    benchsupport::PrintGoal("AI chat page: showing message 500 against message 10 (2 KB each)", "<= 4.00x", figure,
                            ratioMet);
    const bool samePage = shownOneByOne == shownAtOnce && shownAtOnce.size() > 500 * 1500;
    std::snprintf(figure, sizeof figure, "%s, %lld characters", samePage ? "the same" : "different",
                  static_cast<long long>(shownOneByOne.size()));
    benchsupport::PrintGoal("AI chat page: the view updated per message against loaded at once", "the same page",
                            figure, samePage);
    return ratioMet && samePage ? 0 : 1;
}
