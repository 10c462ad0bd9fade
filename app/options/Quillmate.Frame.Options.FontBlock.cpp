/*
 * Builds the font and font size groups on a page builder and keeps their enabled states in step
 * with their radio buttons. The two building functions bind the controls to the getters and
 * setters passed in and return the pointers in a small struct. A page keeps these structs, hands
 * them to ConnectOptionsFontGroups once, and passes them to UpdateOptionsFontGroups whenever the
 * states have to be worked out again.
 */
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

#include "app/framework/Vimbrix.ComboBox.h"

#include <QGroupBox>
#include <QRadioButton>

TOptionsFontGroup OptionsFontGroup(TOptionsPageBuilder &ABuilder, const QString &AFontName,
                                   TOptionsPageBuilder::TGetter<bool> AGetSystem,
                                   TOptionsPageBuilder::TSetter<bool> ASetSystem,
                                   TOptionsPageBuilder::TGetter<QString> AGetName,
                                   TOptionsPageBuilder::TSetter<QString> ASetName, bool AEndGroup)
{
    TOptionsFontGroup group;
    ABuilder.Group(QStringLiteral("GroupBoxFont"), QStringLiteral(" Font "));
    // Both radio buttons share one getter and setter and differ in the last argument: "Default"
    // stands for true, "Custom" for false.
    group.Default = ABuilder.RadioWhen(QStringLiteral("RadioButtonFontDefault"), QStringLiteral("Default"),
                                       AGetSystem, ASetSystem, true);
    group.Custom = ABuilder.RadioWhen(QStringLiteral("RadioButtonFontCustom"), QStringLiteral("Custom"),
                                      AGetSystem, ASetSystem, false);
    group.Font = ABuilder.Font(AFontName, QString(), AGetName, ASetName);
    group.Font->setFontFilters(QFontComboBox::ScalableFonts);
    // A caller that passes false can add rows to this group and then has to call EndGroup itself.
    if (AEndGroup)
        ABuilder.EndGroup();
    return group;
}

TOptionsFontSizeGroup OptionsFontSizeGroup(TOptionsPageBuilder &ABuilder, const QString &ASizeName,
                                           TOptionsPageBuilder::TGetter<bool> AGetSystem,
                                           TOptionsPageBuilder::TSetter<bool> ASetSystem,
                                           TOptionsPageBuilder::TGetter<int> AGetSize,
                                           TOptionsPageBuilder::TSetter<int> ASetSize)
{
    TOptionsFontSizeGroup group;
    ABuilder.Group(QStringLiteral("GroupBoxFontSize"), QStringLiteral(" Font size "));
    group.Default = ABuilder.RadioWhen(QStringLiteral("RadioButtonFontSizeDefault"),
                                       QStringLiteral("Default"), AGetSystem, ASetSystem, true);
    group.Custom = ABuilder.RadioWhen(QStringLiteral("RadioButtonFontSizeCustom"), QStringLiteral("Custom"),
                                      AGetSystem, ASetSystem, false);
    group.Size = ABuilder.SpinValue(ASizeName, QString(), AGetSize, ASetSize, 1);
    ABuilder.EndGroup();
    return group;
}

void UpdateOptionsFontGroups(const TOptionsFontGroup &AFont, const TOptionsFontSizeGroup &ASize,
                             bool AEnabled)
{
    // With "Custom" checked and AEnabled true the list is enabled; if either is false it is
    // disabled. The size edit follows its own "Custom" in the same way.
    SetOptionsControlEnabled(AFont.Font, AEnabled && AFont.Custom->isChecked());
    SetOptionsControlEnabled(ASize.Size, AEnabled && ASize.Custom->isChecked());
}

void ConnectOptionsFontGroups(QObject *AContext, const TOptionsFontGroup &AFont,
                              const TOptionsFontSizeGroup &ASize, const std::function<void()> &AOnClick)
{
    // clicked comes from the user and not from setChecked, so after values are set in code the
    // states need a separate update. Each lambda holds its own copy of AOnClick, as the reference
    // may be gone by the time of a click, and the connections end with AContext.
    for (QRadioButton *radio : {AFont.Default, AFont.Custom, ASize.Default, ASize.Custom})
        QObject::connect(radio, &QRadioButton::clicked, AContext, [AOnClick] { AOnClick(); });
}
