// A probe page that counts its operations and binds a check box and a spin box, a settings folder of
// the test's own, and a way to run the modal options window with a script.
#pragma once

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/options/Quillmate.Form.Options.h"
#include "app/options/Quillmate.Frame.Options.Base.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>

namespace optionstest {

// What the probes of one test did, by Tag.
struct TProbeCounts
{
    int Init = 0;
    int GetData = 0;
    int PutData = 0;
    int RestoreData = 0;
    int UpdateControls = 0;
    int BeforeHide = 0;
};
inline std::map<int, TProbeCounts> ProbeCounts;
// The order of the operations of all probes, "<tag>:<operation>".
inline QStringList ProbeLog;

class TOptionsProbeFrame : public TMyOptionsBaseFrame
{
public:
    TOptionsProbeFrame(QWidget *AOwner, int ATag) : TMyOptionsBaseFrame(AOwner), FTag(ATag)
    {
        auto *layout = new QVBoxLayout(this);
        Check = new QCheckBox(QStringLiteral("Tabs to spaces"), this);
        Check->setObjectName(QStringLiteral("CheckBoxTabsToSpaces"));
        Spin = new QSpinBox(this);
        Spin->setObjectName(QStringLiteral("EditTabWidth"));
        Spin->setRange(0, 100000);
        auto *group = new QGroupBox(this);
        group->setObjectName(QStringLiteral("GroupBox"));
        Inner = new QCheckBox(group);
        Inner->setObjectName(QStringLiteral("CheckBoxInner"));
        layout->addWidget(Check);
        layout->addWidget(Spin);
        layout->addWidget(group);
        // Each probe binds settings of its own Tag: the even Tags two editor settings, the odd ones two
        // others, so that pages can be told apart in the settings object.
        if (ATag % 2 == 0) {
            FBindings << TOptionBinding::Bind(Check->objectName(), TOptionBindingKind::bkCheck,
                                              &TOptionsContainer::TabsToSpaces,
                                              &TOptionsContainer::SetTabsToSpaces)
                      << TOptionBinding::Bind(Spin->objectName(), TOptionBindingKind::bkValue,
                                              &TOptionsContainer::TabWidth, &TOptionsContainer::SetTabWidth);
        } else {
            FBindings << TOptionBinding::Bind(Check->objectName(), TOptionBindingKind::bkCheck,
                                              &TOptionsContainer::AllowExitWithEsc,
                                              &TOptionsContainer::SetAllowExitWithEsc)
                      << TOptionBinding::Bind(Spin->objectName(), TOptionBindingKind::bkValue,
                                              &TOptionsContainer::FilePollingInterval,
                                              &TOptionsContainer::SetFilePollingInterval);
        }
    }

    QCheckBox *Check;
    QSpinBox *Spin;
    QCheckBox *Inner;

protected:
    void Note(const char *AOperation)
    {
        ProbeLog << QString::number(FTag) + QLatin1Char(':') + QLatin1String(AOperation);
    }
    void Init() override
    {
        ++ProbeCounts[FTag].Init;
        Note("Init");
    }
    void GetData() override
    {
        ++ProbeCounts[FTag].GetData;
        Note("GetData");
        TMyOptionsBaseFrame::GetData();
    }
    void PutData() override
    {
        ++ProbeCounts[FTag].PutData;
        Note("PutData");
        TMyOptionsBaseFrame::PutData();
    }
    void RestoreData() override
    {
        ++ProbeCounts[FTag].RestoreData;
        Note("RestoreData");
    }
    void UpdateControls() override { ++ProbeCounts[FTag].UpdateControls; }
    void BeforeHide() override { ++ProbeCounts[FTag].BeforeHide; }

private:
    int FTag;
};

// A settings folder of the test's own, probe pages on every Tag, message boxes answered and counted.
class OptionsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FSavedParams = AppParams;
        AppParams.UseIni = true;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        ProbeCounts.clear();
        ProbeLog.clear();
        for (int tag = 0; tag < OptionsPageCount; ++tag)
            FSavedGetters[tag] =
                SetOptionsFrameGetter(tag, [tag](TOptionsForm *AForm) -> TMyOptionsBaseFrame * {
                    auto &instance = Probes()[tag];
                    if (!instance) {
                        instance = new TOptionsProbeFrame(AForm, tag);
                        instance->FinishCreate();
                    }
                    return instance;
                });
        FPreviousHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                Errors << AText;
                return mrOk;
            });
        FreeOptionsContainer();
        OptionsContainer()->NoIni();
        FreeSQLFormatterOptionsContainer();
    }
    void TearDown() override
    {
        SetMessageBoxHook(FPreviousHook);
        for (int tag = 0; tag < OptionsPageCount; ++tag)
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
        FreeOptionsContainer();
        FreeSQLFormatterOptionsContainer();
        AppParams = FSavedParams;
    }

    static std::array<QPointer<TOptionsProbeFrame>, OptionsPageCount> &Probes()
    {
        static std::array<QPointer<TOptionsProbeFrame>, OptionsPageCount> probes;
        return probes;
    }
    static TOptionsProbeFrame *Probe(int ATag) { return Probes()[ATag]; }

    QString SettingsFile() const { return GetSettingsFileName(2); }
    static QByteArray ReadBytes(const QString &AFilename)
    {
        QFile file(AFilename);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    static void WriteBytes(const QString &AFilename, const QByteArray &ABytes)
    {
        QFile file(AFilename);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
    }
    // The settings object as a file: what WriteIniFile gives for it.
    QByteArray SettingsBytes()
    {
        const QString name = FDir.filePath(QStringLiteral("snapshot%1.ini").arg(++FSnapshots));
        OptionsContainer()->WriteIniFile(name);
        return ReadBytes(name);
    }

    // Runs the dialog as the Options command does (the settings written first while the settings
    // file is in use), with AScript run once it shows; the script ends it with accept() or reject().
    bool Run(const std::function<void(TOptionsForm *AForm)> &AScript)
    {
        if (AppParams.UseIni)
            OptionsContainer()->WriteIniFile();
        TOptionsForm *form = OptionsForm();
        QTimer::singleShot(0, form, [form, AScript] {
            AScript(form);
            if (form->isVisible())
                form->reject();
        });
        return form->Execute({}, nullptr);
    }

    QTemporaryDir FDir;
    TAppParams FSavedParams;
    std::array<TOptionsFrameGetter, OptionsPageCount> FSavedGetters;
    TMessageBoxHook FPreviousHook;
    QStringList Errors;
    int FSnapshots = 0;
};

} // namespace optionstest
