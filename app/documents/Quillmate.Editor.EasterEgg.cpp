// The hidden animation tab: a rotating torus drawn in characters.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.Editor.Helpers.h"

#include <QTimer>

#include <cmath>
#include <vector>

using documents_detail::TFlagGuard;

namespace {

// Light levels 1 .. 11; level 0 stays blank.
const char EasterEggShades[] = ".,-~:;=!*#$@";

// DrawFrame lays the two credit texts over the first two rows of each picture, after Frame has
// filled them. They are not cut to the window's width.
const QString EasterEggCredit1 =
    QStringLiteral("  A spinning torus, drawn in characters with a depth buffer");
const QString EasterEggCredit2 = QStringLiteral("  Quillmate, with its own editor control Wrenpad");

} // namespace

TEasterEgg::TEasterEgg(TWrenpad *AEditor, QObject *AOwner) : QObject(AOwner), FEditor(AEditor)
{
    // The timer asks for a frame every 50 ms, at most 20 a second. The connection has this object
    // as its context, so it ends with it.
    FTimer = std::make_unique<QTimer>();
    FTimer->setInterval(50);
    QObject::connect(FTimer.get(), &QTimer::timeout, this, [this] { EasterEggTimer(); });
    FTimer->start();
}

TEasterEgg::~TEasterEgg()
{
    FTimer->stop();
}

// Works out one picture from the two angles alone and touches no member. The result has AHeight
// rows of AWidth characters, or none when either size is 0 or less.
QStringList TEasterEgg::Frame(double AA, double AB, int AWidth, int AHeight)
{
    QStringList rows;
    if (AWidth <= 0 || AHeight <= 0)
        return rows;
    const double cA = std::cos(AA), sA = std::sin(AA), cB = std::cos(AB), sB = std::sin(AB);
    // The scale comes from the width only: 120 columns give 25. The height just centres the
    // picture, and points outside a low window are dropped below.
    const int K = AWidth * 5 / 24;
    const std::size_t cells = std::size_t(AWidth) * std::size_t(AHeight);
    // The buffer holds reciprocals of the distance, so 0 means infinitely far and a larger value
    // is nearer.
    std::vector<double> depth(cells, 0.0);
    std::vector<char> grid(cells, ' ');
    constexpr double TwoPi = 2 * M_PI;
    for (double theta = 0; theta < TwoPi; theta += 0.07) {
        const double ct = std::cos(theta), st = std::sin(theta);
        const double h = ct + 2;
        for (double phi = 0; phi < TwoPi; phi += 0.02) {
            const double cp = std::cos(phi), sp = std::sin(phi);
            // The ring's radius is 2 and the tube's 1, so the divisor stays between 2 and 8. D is
            // therefore positive and beats an untouched cell.
            const double D = 1 / (cA * h * sp + 5 + sA * st);
            const double X = h * (cB * cp + sA * sB * sp) - st * cA * sB;
            const double Y = h * (sB * cp - sA * cB * sp) + st * cA * cB;
            const int column = int(AWidth / 2 + K * D * X);
            const int row = int(AHeight / 2 - K * D * Y);
            const double L = cp * ct * sB - cA * ct * sp - sA * st + cB * (cA * st - ct * sA * sp);
            // Points turned from the light are left out before the depth test, so they hide
            // nothing. The range tests keep the cell index inside both buffers.
            if (L <= 0 || column < 0 || column >= AWidth || row < 0 || row >= AHeight)
                continue;
            const std::size_t cell = std::size_t(row) * std::size_t(AWidth) + std::size_t(column);
            if (D <= depth[cell])
                continue;
            depth[cell] = D;
            // A light of 0.5 gives 4 and the shade '~'. A light under 0.125 gives 0: the cell
            // stays blank, but its depth is kept and covers what lies behind.
            const int n = int(8 * L);
            grid[cell] = n >= 1 && n <= 11 ? EasterEggShades[n - 1] : ' ';
        }
    }
    for (int row = 0; row < AHeight; ++row)
        rows << QString::fromLatin1(grid.data() + std::size_t(row) * std::size_t(AWidth), AWidth);
    return rows;
}

void TEasterEgg::EasterEggTimer()
{
    if (FRunning || !FEditor || !FEditor->hasFocus())
        return;
    DrawFrame();
}

void TEasterEgg::DrawFrame()
{
    if (FRunning || !FEditor)
        return;
    const TFlagGuard running(FRunning);
    FA += 0.07;
    FB += 0.03;
    const int charWidth = FEditor->CharWidth();
    // 800 pixels at 10 a character give 80 columns. A character width of 0 gives no columns, so
    // Frame returns no rows and the text becomes empty.
    const int width = charWidth > 0 ? FEditor->width() / charWidth : 0;
    QStringList rows = Frame(FA, FB, width, FEditor->VisibleLineCount());
    // The credits need two lines; a shorter picture gets what fits.
    if (!rows.isEmpty())
        rows[0] = EasterEggCredit1;
    if (rows.size() > 1)
        rows[1] = EasterEggCredit2;
    // The picture is no change of the document: it never asks to be saved.
    FEditor->SetText(rows.join(QLatin1Char('\n')));
    // This has to follow SetText, or the new text would count as an edit.
    FEditor->SetModified(false);
    FEditor->update();
}

TsTabSheet *TEditor::EasterEgg()
{
    const TFlagGuard busy(FProcessing);
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Caption = QStringLiteral("Easter.egg");
    TsTabSheet *tab = CreateDocumentTab(params);
    if (!tab || !tab->FEditor)
        return tab;
    TWrenpad *editor = tab->FEditor;
    editor->ActiveLine().SetVisible(false);
    editor->LeftMargin().SetVisible(false);
    editor->RightMargin().SetVisible(false);
    editor->Scroll().SetBars(TScrollStyle::ssNone);
    editor->Selection().SetVisible(false);
    editor->Caret().SetVisible(false);
    editor->Caret().MultiEdit().SetActive(false);
    TFont font;
    font.Assign(editor->Fonts().Text());
    font.SetName(QStringLiteral("Terminal"));
    font.SetSize(10);
    font.SetStyle(TFontStyles{TFontStyle::fsBold});
    editor->Fonts().SetText(font);
    // The tab is the parent of the animation and deletes it when it goes itself.
    tab->FEasterEgg = new TEasterEgg(editor, tab);
    // The timer draws only while the editor has the focus, so without this the tab would stay
    // empty until it was clicked.
    editor->setFocus();
    return tab;
}
