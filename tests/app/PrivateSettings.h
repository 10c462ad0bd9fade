#pragma once
// Runs a window test on the declared defaults with a settings folder of its own, as "-noini" does:
// nothing is read from or written to the user's settings.
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline void UsePrivateSettings(const QTemporaryDir &ADir)
{
    OptionsContainer()->NoIni();
    AppParams = TAppParams();
    AppParams.UseIni = false;
    AppParams.IniPath = ADir.filePath(QStringLiteral("settings"));
    QDir().mkpath(AppParams.IniPath);
}
