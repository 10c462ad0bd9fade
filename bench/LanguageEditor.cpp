// The language file editor on a generated file of 200 sections and 5,000 keys: expanding every
// section costs at most 3x loading the file once (the file is parsed once per load, not once per
// expansion). Each figure is the best of eleven rounds, loading and expanding taking turns.

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"
#include "app/services/Quillmate.Form.LanguageEditor.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// 200 sections of 25 keys: captions, hints, shortcuts and translation marks of 8 objects and one more.
QString LanguageEditorBenchText()
{
    QString text;
    for (int s = 0; s < 200; ++s) {
        text += QStringLiteral("[Form%1]\r\n").arg(s);
        for (int k = 0; k < 25; ++k) {
            const int object = k / 3;
            static const char *const suffixes[3] = {"", ":h", ":s"};
            text += QStringLiteral("Object%1%2=Text of object %1 in section %3\r\n")
                        .arg(object)
                        .arg(QLatin1String(suffixes[k % 3]))
                        .arg(s);
        }
    }
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppParams.UseIni = false;
    const QString name = dir.filePath(QStringLiteral("bench.lng"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly)) {
            benchsupport::PrintMissed("language editor: expanding every section against one load", "<= 3.00x",
                                      "the file could not be written");
            return 1;
        }
        const QString text = LanguageEditorBenchText();
        file.write(QByteArray("\xff\xfe", 2) +
                   QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
    }
    TLanguageEditorForm *form = LanguageEditorForm();
    QAbstractItemModel *model = form->VirtualDrawTree->model();
    double load = 1e9;
    double expand = 1e9;
    int objects = 0;
    for (int round = 0; round < 11; ++round) {
        auto start = Clock::now();
        form->LoadLanguageFile(name);
        load = std::min(load, benchsupport::Seconds(start));
        start = Clock::now();
        objects = 0;
        for (int i = 0; i < model->rowCount({}); ++i) {
            const QModelIndex section = model->index(i, 0, {});
            if (model->canFetchMore(section))
                model->fetchMore(section);
            objects += model->rowCount(section);
        }
        expand = std::min(expand, benchsupport::Seconds(start));
    }
    const double ratio = expand / load;
    std::printf("load of 200 sections, 5,000 keys %10.2f ms\n", load * 1e3);
    std::printf("expanding every section          %10.2f ms (%d object rows)\n", expand * 1e3, objects);
    char figure[48];
    std::snprintf(figure, sizeof figure, "%.2fx", ratio);
    const bool met = ratio <= 3.0 && objects == 200 * 9;
    benchsupport::PrintGoal("language editor: expanding every section against one load", "<= 3.00x", figure, met);
    delete form;
    return met ? 0 : 1;
}
