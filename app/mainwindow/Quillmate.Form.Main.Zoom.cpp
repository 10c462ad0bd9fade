// The editor zoom: the status bar's slider and the three actions that move it.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QSlider>

void TMainForm::CreateZoomActions(QHash<QString, std::function<void()>> &ADirect)
{
    // Only while the slider is shown; the slider keeps itself inside its range, so reset gives 100.
    const auto move = [this](int AStep, bool AReset) {
        if (!TrackBarEditorZoom || !OptionsContainer()->StatusBarShowEditorZoom())
            return;
        TrackBarEditorZoom->setValue(AReset ? 0 : TrackBarEditorZoom->value() + AStep);
    };
    ADirect.insert(QStringLiteral("ActionViewZoomEditorIn"), [move] { move(10, false); });
    ADirect.insert(QStringLiteral("ActionViewZoomEditorOut"), [move] { move(-10, false); });
    ADirect.insert(QStringLiteral("ActionViewZoomEditorReset"), [move] { move(0, true); });
}

void TMainForm::TrackBarEditorZoom2Change()
{
    if (!TrackBarEditorZoom)
        return;
    const int position = TrackBarEditorZoom->value();
    if (OptionsContainer()->StatusBarShowEditorZoom())
        ProcessCommand(TEditorCommand::ecEditorZoom, TCommandData::OfInteger(position));
    TrackBarEditorZoom->setToolTip(LanguageDataModule->GetConstant(QStringLiteral("Zoom")) + QLatin1Char(' ') +
                                   QString::number(position) + QLatin1Char('%'));
}
