#pragma once
// The "Print" page of the options dialog: on its "Options" tab word wrap, colours, line numbers,
// margins and the print font; on its "Header and footer" tab the lines and where the file name, the
// page number, the date and time and the printed-by text stand.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

#include <array>

class QCheckBox;
class QRadioButton;
class QTabWidget;
class TMyComboBox;
class TOptionsPageBuilder;

class TOptionsPrintFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsPrintFrame(QWidget *AOwner);

    // The controls of one header or footer item.
    struct TPositionControls
    {
        QCheckBox *Visible = nullptr;
        QWidget *VerticalGroup = nullptr;
        QRadioButton *Header = nullptr;
        QRadioButton *Footer = nullptr;
        QWidget *AlignmentGroup = nullptr;
        QRadioButton *Left = nullptr;
        QRadioButton *Right = nullptr;
    };
    enum TPositionItem { piFilename, piPageNumber, piDateTime, piPrintedBy, PositionItemCount };

    QTabWidget *PageControl = nullptr;

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
    void UpdateControls() override;

private:
    void AddPositionControls(TOptionsPageBuilder &ABuilder, TPositionItem AItem, const QString &AName);
    int PositionCode(TPositionItem AItem) const;
    static int StoredPositionCode(const TOptionsContainer &AOptions, TPositionItem AItem);
    static void SetStoredPositionCode(TOptionsContainer &AOptions, TPositionItem AItem, int ACode);

    std::array<TPositionControls, PositionItemCount> FPositions;
    // The codes as loaded and as the controls showed them then: an item the user left alone keeps its
    // stored code, even one that is no position.
    std::array<int, PositionItemCount> FLoadedCodes{};
    std::array<int, PositionItemCount> FShownCodes{};
    QCheckBox *FColors = nullptr;
    QCheckBox *FLineNumbers = nullptr;
    TMyComboBox *FColorTheme = nullptr;
    QRadioButton *FFontCustom = nullptr;
    QRadioButton *FFontSizeCustom = nullptr;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsPrintFrame *OptionsPrintFrame(QWidget *AOwner);
