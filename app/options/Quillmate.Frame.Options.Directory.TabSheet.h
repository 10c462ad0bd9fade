#pragma once
// The "Tabs" page under "Directory", and the tab settings page both panes share: the look and the
// clicks of a pane's tabs, their close buttons and their font. The output pane's twin lists the same
// controls with its own settings.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class QRadioButton;
class TMyComboBox;

// The settings of one pane's tab page; a null pointer pair leaves its control out.
struct TOptionsTabSheetSettings
{
    template <class T> using G = T (TOptionsContainer::*)() const;
    template <class T> using S = void (TOptionsContainer::*)(T);
    G<bool> BoldActiveTab;
    S<bool> SetBoldActiveTab;
    G<bool> CloseTabByDblClick;
    S<bool> SetCloseTabByDblClick;
    G<bool> CloseTabByMiddleClick;
    S<bool> SetCloseTabByMiddleClick;
    G<bool> EnlargeActiveTab;
    S<bool> SetEnlargeActiveTab;
    G<bool> MultiLine;
    S<bool> SetMultiLine;
    G<bool> RightClickSelect;
    S<bool> SetRightClickSelect;
    G<bool> SaveTabs;
    S<bool> SetSaveTabs;
    G<bool> ShowFindInFilesButton;
    S<bool> SetShowFindInFilesButton;
    G<bool> ShowImage;
    S<bool> SetShowImage;
    G<int> TabHeight;
    S<int> SetTabHeight;
    G<int> TabMargin;
    S<int> SetTabMargin;
    G<int> TabSpacing;
    S<int> SetTabSpacing;
    G<int> ShowCloseButton;
    S<int> SetShowCloseButton;
    G<bool> ShowOpenDirectoryButton;
    S<bool> SetShowOpenDirectoryButton;
    G<int> OpenDirectoryButtonImage;
    S<int> SetOpenDirectoryButtonImage;
    G<bool> UseSystemFont;
    S<bool> SetUseSystemFont;
    G<QString> FontName;
    S<QString> SetFontName;
    G<bool> UseSystemFontSize;
    S<bool> SetUseSystemFontSize;
    G<int> FontSize;
    S<int> SetFontSize;
};

// The tab settings page of a pane.
class TOptionsTabSheetFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    TOptionsTabSheetFrame(QWidget *AOwner, const TOptionsTabSheetSettings &ASettings);

    TMyComboBox *ComboBoxShowCloseButton = nullptr;
    TMyComboBox *ComboBoxImage = nullptr;
    QRadioButton *RadioButtonFontCustom = nullptr;
    QRadioButton *RadioButtonFontSizeCustom = nullptr;

protected:
    void Init() override;
    // The font list needs " Font " on "Custom", the size " Font size " on "Custom".
    void UpdateControls() override;
};

class TOptionsDirectoryTabsFrame : public TOptionsTabSheetFrame
{
    Q_OBJECT

public:
    explicit TOptionsDirectoryTabsFrame(QWidget *AOwner);
};

// The page, made with AOwner (the options window) on the first call.
TOptionsDirectoryTabsFrame *OptionsDirectoryTabsFrame(QWidget *AOwner);
