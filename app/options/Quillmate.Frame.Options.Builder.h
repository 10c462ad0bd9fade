#pragma once
// Builds the controls of an option page from its rows, top to bottom, and binds each control to its
// setting in the page's binding table: one line per row, so that a page reads like its table of
// controls. Also the numeric edit of the pages, and the hooks the pages share (the encoding list,
// the folder and file choosers of the browse buttons).

#include "app/framework/Vimbrix.Edit.h"
#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <climits>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTableWidget;
class QToolButton;
class QVBoxLayout;
class TMyColorComboBox;
class TMyComboBox;
class TMyFontComboBox;

// A numeric edit with up and down buttons: its text is what it holds, so that an emptied box or a
// text that is no number reaches the page as it stands.
class TOptionsSpinEdit : public TMyEdit
{
    Q_OBJECT

public:
    explicit TOptionsSpinEdit(QWidget *AParent = nullptr);

    int MinValue() const { return FMinValue; }
    int MaxValue() const { return FMaxValue; }
    void SetRange(int AMinValue, int AMaxValue);
    // The value of the text: 0 when empty, the minimum when it is no number, else the number held
    // within the bounds.
    int Value() const;
    void SetValue(int AValue);
    // The text as an integer, AFallback when it is none.
    int TextValue(int AFallback) const;
    // One step up or down, within the bounds.
    void Step(int ASteps);

protected:
    void keyPressEvent(QKeyEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;

private:
    int FMinValue = 0;
    int FMaxValue = INT_MAX;
};

// A spin edit's text read as its value: 0 when empty, AMinValue when it is no number, else the number
// held within the bounds.
int OptionsSpinValueOf(const QString &AText, int AMinValue, int AMaxValue);

// The encoding list's names into a combo box, item i for encoding i. The list lives with the main
// window, which hands its filler in when it is made; without one the box stays empty.
using TOptionsFillEncodingComboBox = std::function<void(QComboBox *AComboBox)>;
void SetOptionsEncodingFiller(TOptionsFillEncodingComboBox AFiller);
void FillOptionsEncodingComboBox(QComboBox *AComboBox);

// The choosers of the browse buttons: a folder, an existing file; empty when cancelled. Tests put
// their answers in; by default they are the platform's dialogs.
using TOptionsChooseFolder = std::function<QString(QWidget *AParent, const QString &ACaption)>;
using TOptionsChooseFile =
    std::function<QString(QWidget *AParent, const QString &ACaption, const QString &AStartFolder)>;
TOptionsChooseFolder &OptionsChooseFolder();
TOptionsChooseFile &OptionsChooseExecutable();

// Enables a control and the bound label above it.
void SetOptionsControlEnabled(QWidget *AControl, bool AEnabled);
// Checks the radio button at AIndex of a group, none when AIndex names none of them.
void SetOptionsRadioIndex(const QList<QRadioButton *> &AButtons, int AIndex);
// The position of the checked button of a group; the last position when none of the others is checked.
int OptionsRadioIndex(const QList<QRadioButton *> &AButtons);
// Unchecks every button of a group.
void ClearOptionsRadios(const QList<QRadioButton *> &AButtons);
// A bar of text buttons for AActions, added to the top of APage's vertical layout.
QWidget *AddOptionsButtonBar(QWidget *APage, const QList<QAction *> &AActions);
// A page's list: a bar of buttons for AActions on top, then a grid named "VirtualDrawTree" with the
// columns ACaptions, whose rows are selected whole and one at a time, the first column AFirstWidth
// wide and the last one taking the rest; the grid fills the rest of APage.
QTableWidget *AddOptionsListGrid(QWidget *APage, const QList<QAction *> &AActions, const QStringList &ACaptions,
                                 int AFirstWidth);

class TOptionsPageBuilder
{
public:
    template <class T> using TGetter = T (TOptionsContainer::*)() const;
    template <class T> using TSetter = void (TOptionsContainer::*)(T);

    TOptionsPageBuilder(QWidget *APage, QList<TOptionBinding> &ABindings);

    // A group box; the rows that follow go into it until EndGroup.
    QGroupBox *Group(const QString &AName, const QString &ATitle);
    void EndGroup();
    // A row of controls side by side (an edit and its browse button); the rows that follow go into it
    // until EndLine.
    void Line();
    void EndLine();

    QCheckBox *Check(const QString &AName, const QString &ACaption, TGetter<bool> AGetter = nullptr,
                     TSetter<bool> ASetter = nullptr);
    QRadioButton *Radio(const QString &AName, const QString &ACaption, TGetter<bool> AGetter = nullptr,
                        TSetter<bool> ASetter = nullptr);
    // One button of a pair that stands for one Boolean: checked while the setting equals AWhen.
    QRadioButton *RadioWhen(const QString &AName, const QString &ACaption, TGetter<bool> AGetter,
                            TSetter<bool> ASetter, bool AWhen);
    // A drop-down list bound by its item index, filled with AItems.
    TMyComboBox *ComboIndex(const QString &AName, const QString &ACaption, TGetter<int> AGetter,
                            TSetter<int> ASetter, const QStringList &AItems = {});
    // A drop-down list bound by its text.
    TMyComboBox *ComboText(const QString &AName, const QString &ACaption, TGetter<QString> AGetter,
                           TSetter<QString> ASetter);
    TMyEdit *Edit(const QString &AName, const QString &ACaption, TGetter<QString> AGetter = nullptr,
                  TSetter<QString> ASetter = nullptr);
    // Spin edits read as their value (empty 0, no number the minimum) or as their text with a fallback.
    template <class T>
    TOptionsSpinEdit *SpinValue(const QString &AName, const QString &ACaption, TGetter<T> AGetter,
                                TSetter<T> ASetter, int AMinValue, int AMaxValue = INT_MAX,
                                bool ADigits = true)
    {
        TOptionsSpinEdit *spin = MakeSpin(AName, ACaption, AMinValue, AMaxValue, ADigits);
        TOptionBinding binding;
        binding.ControlName = AName;
        binding.Kind = TOptionBindingKind::bkText;
        binding.Get = [AGetter](const TOptionsContainer &AOptions) {
            return QVariant(QString::number((AOptions.*AGetter)()));
        };
        binding.Set = [ASetter, AMinValue, AMaxValue](TOptionsContainer &AOptions, const QVariant &AText) {
            (AOptions.*ASetter)(T(OptionsSpinValueOf(AText.toString(), AMinValue, AMaxValue)));
        };
        Bind(binding);
        return spin;
    }
    template <class T>
    TOptionsSpinEdit *SpinText(const QString &AName, const QString &ACaption, TGetter<T> AGetter,
                               TSetter<T> ASetter, int AFallback, int AMinValue, int AMaxValue = INT_MAX,
                               bool ADigits = true)
    {
        TOptionsSpinEdit *spin = MakeSpin(AName, ACaption, AMinValue, AMaxValue, ADigits);
        TOptionBinding binding;
        binding.ControlName = AName;
        binding.Kind = TOptionBindingKind::bkText;
        binding.Get = [AGetter](const TOptionsContainer &AOptions) {
            return QVariant(QString::number((AOptions.*AGetter)()));
        };
        binding.Set = [ASetter, AFallback](TOptionsContainer &AOptions, const QVariant &AText) {
            bool ok = false;
            const int value = AText.toString().trimmed().toInt(&ok);
            (AOptions.*ASetter)(T(ok ? value : AFallback));
        };
        Bind(binding);
        return spin;
    }
    TMyColorComboBox *Color(const QString &AName, const QString &ACaption, TGetter<QString> AGetter,
                            TSetter<QString> ASetter, bool AIncludeNone = false);
    TMyFontComboBox *Font(const QString &AName, const QString &ACaption, TGetter<QString> AGetter,
                          TSetter<QString> ASetter);
    // A small button beside an edit that runs AAction.
    QToolButton *Browse(const QString &AName, QAction *AAction);
    // Any other control, placed as the next row.
    void Add(QWidget *AControl, QLabel *ABoundLabel = nullptr);
    // The rest of the page stays empty.
    void Finish();

    QWidget *Parent() const;

private:
    TOptionsSpinEdit *MakeSpin(const QString &AName, const QString &ACaption, int AMinValue, int AMaxValue,
                               bool ADigits);
    void Bind(TOptionBinding ABinding) { FBindings << std::move(ABinding); }

    QWidget *FPage;
    QList<TOptionBinding> &FBindings;
    QList<QWidget *> FParents;
    QList<QLayout *> FLayouts;
};

// A language text by its identifier; AEnglish when the language has none.
QString OptionsConstant(const QString &AName, const QString &AEnglish);
