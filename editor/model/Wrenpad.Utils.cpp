/*
 * Combines stateless text, image and clipboard helpers with one piece of shared state: the current
 * cursor and whether a Qt override stands for it. TAutoCursor makes its changes through
 * SetScreenCursor, which replaces its own override instead of stacking a new one, while each
 * object's stack remembers what to put back. The case functions change ASCII letters only, and the
 * trims share IsTrimmable, except TextTrimTrailingBlanks. The clipboard builder and the UTF-8 test
 * work on bytes, not characters.
 */
#include "editor/model/Wrenpad.Utils.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

TCursor GScreenCursor = crDefault;
// True while an override set by SetScreenCursor is in force; it decides between setting, changing
// and restoring.
bool GOverrideActive = false;

Qt::CursorShape ShapeOf(TCursor ACursor)
{
    switch (ACursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    // crDefault, crArrow and values without a case of their own end here.
    default:
        return Qt::ArrowCursor;
    }
}

bool IsAsciiLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool IsAsciiUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
char16_t AsciiUpper(char16_t c)
{
    // The two cases of an ASCII letter lie 32 apart: 'a' is 97, 'A' is 65.
    return IsAsciiLower(c) ? char16_t(c - 32) : c;
}
char16_t AsciiLower(char16_t c)
{
    return IsAsciiUpper(c) ? char16_t(c + 32) : c;
}

// A blank that a trim may remove: codes 0 to 32 except 26, the line store's NUL.
bool IsTrimmable(char16_t c)
{
    return c <= 32 && c != 26;
}

} // namespace

TCursor ScreenCursor()
{
    return GScreenCursor;
}

void SetScreenCursor(TCursor ACursor)
{
    GScreenCursor = ACursor;
    // The cursor is already stored, so ScreenCursor and the TAutoCursor stacks work without a GUI
    // application too; only the display step is skipped.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    if (ACursor == crDefault) {
        // Without this test, setting crDefault twice would pop an override that other code had
        // pushed.
        if (GOverrideActive)
            QGuiApplication::restoreOverrideCursor();
        GOverrideActive = false;
    } else if (GOverrideActive) {
        // Changing the top entry instead of pushing another means that a single restore is enough,
        // however many cursors were set in between.
        QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(ACursor)));
    } else {
        QGuiApplication::setOverrideCursor(QCursor(ShapeOf(ACursor)));
        GOverrideActive = true;
    }
}

TAutoCursor::TAutoCursor(TCursor ACursor)
{
    BeginCursor(ACursor);
}

TAutoCursor::~TAutoCursor()
{
    if (!FCursorStack.empty()) {
        // The front entry is the oldest one still open, so its Replaced cursor undoes all
        // BeginCursor calls without an EndCursor in one step.
        SetScreenCursor(FCursorStack.front().Replaced);
        FCursorStack.clear();
    }
}

void TAutoCursor::BeginCursor(TCursor ACursor)
{
    // ScreenCursor must be read before the next line overwrites it. From crDefault, beginning
    // crHourGlass and then crDrag stores crDefault and crHourGlass as replaced, so the first
    // EndCursor returns to crHourGlass.
    FCursorStack.push_back({ACursor, ScreenCursor()});
    SetScreenCursor(ACursor);
}

void TAutoCursor::EndCursor()
{
    if (FCursorStack.empty())
        return;
    SetScreenCursor(FCursorStack.back().Replaced);
    FCursorStack.pop_back();
}

IAutoCursorPtr SetAutoCursor(TCursor ACursor)
{
    // The caller has to keep the pointer: if the result is dropped, the destructor puts the old
    // cursor back at once.
    return std::make_shared<TAutoCursor>(ACursor);
}

QString ToggleCase(const QString &AText)
{
    QString result = AText;
    for (QChar &ch : result) {
        const char16_t c = ch.unicode();
        if (IsAsciiLower(c))
            ch = QChar(AsciiUpper(c));
        else if (IsAsciiUpper(c))
            ch = QChar(AsciiLower(c));
    }
    return result;
}

QString TitleCase(const QString &AText)
{
    QString result = AText;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const char16_t c = result.at(i).unicode();
        // Only a space starts a new word; a tab or hyphen does not, so "foo-BAR baz" becomes
        // "Foo-bar Baz". Looking back into the converted text is fine because spaces are never
        // altered.
        const bool startsWord = i == 0 || result.at(i - 1).unicode() == u' ';
        result[i] = QChar(startsWord ? AsciiUpper(c) : AsciiLower(c));
    }
    return result;
}

QString TextTrimLeft(const QString &AText)
{
    const qsizetype n = AText.size();
    qsizetype i = 0;
    while (i < n && IsTrimmable(AText.at(i).unicode()))
        ++i;
    return i == 0 ? AText : AText.sliced(i);
}

QString TextTrimRight(const QString &AText)
{
    qsizetype n = AText.size();
    // Quick exit for the common case. Character 26 gets past this test, but the loop below stops
    // at it.
    if (n == 0 || AText.at(n - 1).unicode() > 32)
        return AText;
    while (n > 0 && IsTrimmable(AText.at(n - 1).unicode()))
        --n;
    return n == AText.size() ? AText : AText.first(n);
}

QString TextTrimTrailingBlanks(const QString &AText)
{
    qsizetype n = AText.size();
    while (n > 0 && (AText.at(n - 1) == u' ' || AText.at(n - 1) == u'\t'))
        --n;
    return n == AText.size() ? AText : AText.first(n);
}

QString TextTrim(const QString &AText)
{
    const qsizetype n = AText.size();
    if (n == 0 || (AText.at(0).unicode() > 32 && AText.at(n - 1).unicode() > 32))
        return AText;
    qsizetype first = 0;
    while (first < n && IsTrimmable(AText.at(first).unicode()))
        ++first;
    qsizetype last = n;
    // The bound at first keeps the ends from crossing: for three spaces both end at 3 and the
    // result is empty.
    while (last > first && IsTrimmable(AText.at(last - 1).unicode()))
        --last;
    if (first == 0 && last == n)
        return AText;
    return AText.sliced(first, last - first);
}

QStringView TextTrimmedPart(QStringView AText, bool ALeft, bool ARight)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    if (ALeft)
        while (first < last && IsTrimmable(AText[first].unicode()))
            ++first;
    if (ARight)
        while (last > first && IsTrimmable(AText[last - 1].unicode()))
            --last;
    // The result is a view into the caller's text and is valid only as long as that text.
    return AText.sliced(first, last - first);
}

// Folds the listed Turkish letters to plain ASCII capitals, so that s, S, ş and Ş all give S.
// Letters outside ASCII that are not listed, such as ü, come back unchanged.
QChar CaseUpper(QChar AChar)
{
    switch (AChar.unicode()) {
    case 199: // Ç
    case 231: // ç
        return QChar(u'C');
    case 286: // Ğ
    case 287: // ğ
        return QChar(u'G');
    case 304: // İ
    case 305: // ı
        return QChar(u'I');
    case 350: // Ş
    case 351: // ş
        return QChar(u'S');
    default:
        return QChar(AsciiUpper(AChar.unicode()));
    }
}

QString ConvertTabs(const QString &AText, int ATabWidth, bool &AHasTabs, bool AColumns)
{
    AHasTabs = false;
    const qsizetype firstTab = AText.indexOf(QChar(u'\t'));
    if (firstTab < 0)
        return AText;
    AHasTabs = true;
    // The lower limit of 1 also keeps the modulo below from dividing by zero.
    const qsizetype width = ATabWidth < 1 ? 1 : ATabWidth;
    QString result;
    // Room for roughly three tabs; append enlarges the string when there are more.
    result.reserve(AText.size() + 3 * width);
    result.append(QStringView(AText).first(firstTab));
    for (qsizetype i = firstTab; i < AText.size(); ++i) {
        const QChar ch = AText.at(i);
        if (ch.unicode() != u'\t') {
            result.append(ch);
            continue;
        }
        // The text after the TAB starts at the next tab stop in columns mode.
        const qsizetype blanks = AColumns ? width - result.size() % width : width;
        // The column is the length of result, so earlier tabs count as already expanded. With
        // width 4, a TAB after "ab" adds 4 - 2 % 4 = 2 blanks, and one at column 4 adds a full 4.
        // Line breaks do not reset the column, so columns mode expects a single line.
        result.append(QString(blanks, QChar(u' ')));
    }
    return result;
}

QString RemoveWhiteSpace(const QString &AText)
{
    QString result;
    result.reserve(AText.size());
    for (const QChar ch : AText)
        if (!ch.isSpace())
            result.append(ch);
    return result;
}

TModalResult MessageDialog(const QString &AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                           TMsgDlgBtn ADefaultButton)
{
    const auto form = CreateMessageDialogDefaultButton(AMessage, ADialogType, AButtons, ADefaultButton);
    form->SetHelpContext(0);
    form->SetHelpFile(QString());
    form->CentreOnMainForm();
    return form->ShowModal();
}

void ResizeBitmap(QImage &ABitmap, int AWidth, int AHeight)
{
    if (ABitmap.isNull() || AWidth <= 0 || AHeight <= 0)
        return;
    const QImage::Format format = ABitmap.format();
    QImage stretched = ABitmap.scaled(AWidth, AHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Smooth scaling may return another pixel format than it was given, hence the conversion back.
    ABitmap = stretched.format() == format ? std::move(stretched) : stretched.convertToFormat(format);
}

QString HTMLClipboardFormat()
{
    return QStringLiteral("HTML Format");
}

QByteArray FormatHTMLClipboardData(const QString &AFragment)
{
    // The header has a fixed length (97 bytes) because every number is written with eight digits.
    static constexpr qsizetype HeaderLength = 97;
    static const QByteArray Prefix = QByteArrayLiteral("<!DOCTYPE><html><body><!--StartFragment-->");
    static const QByteArray Suffix = QByteArrayLiteral("<!--EndFragment--></body></html>");
    // Converted before any offset is computed, because the header counts bytes: "é" takes two.
    const QByteArray fragment = AFragment.toUtf8();
    // For an 8-byte fragment the 42-byte prefix puts the start at 97 + 42 = 139 and the end at
    // 147; the 32-byte suffix brings EndHTML to 179.
    const qsizetype startFragment = HeaderLength + Prefix.size();
    const qsizetype endFragment = startFragment + fragment.size();
    const qsizetype endHtml = endFragment + Suffix.size();
    auto field = [](const char *AName, qsizetype AValue) {
        // Padding only fills up to eight digits. An offset of 100000000 or more would lengthen its
        // line and break the fixed header length.
        return QByteArray(AName) + QByteArray::number(AValue).rightJustified(8, '0') + "\r\n";
    };
    QByteArray result;
    result.reserve(endHtml);
    result += "Version:1.0\r\n";
    result += field("StartHTML:", HeaderLength);
    result += field("EndHTML:", endHtml);
    result += field("StartFragment:", startFragment);
    result += field("EndFragment:", endFragment);
    result += Prefix;
    result += fragment;
    result += Suffix;
    return result;
}

bool IsUTF8(const char *ABytes, qsizetype ACount, bool &AWithBOM)
{
    AWithBOM = false;
    if (ACount <= 0)
        return false;
    const auto *b = reinterpret_cast<const unsigned char *>(ABytes);
    if (ACount >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        AWithBOM = true;
        return true;
    }
    auto isContinuation = [](unsigned char c) { return c >= 0x80 && c <= 0xBF; };
    // Exactly ARun continuation bytes follow APos (up to the end of the bytes): no more, no fewer.
    auto runOf = [&](qsizetype APos, qsizetype ARun) {
        // Counting the whole run rejects surplus bytes as well as missing ones: C3 A9 passes,
        // while C3 A9 A9 has a run of 2 and fails, as does E2 82 at the end of the data.
        qsizetype run = 0;
        for (qsizetype i = APos + 1; i < ACount && isContinuation(b[i]); ++i)
            ++run;
        return run == ARun;
    };
    // The byte after APos lies in [ALow, AHigh] and is followed by a run of ARun.
    auto nextThenRun = [&](qsizetype APos, unsigned char ALow, unsigned char AHigh, qsizetype ARun) {
        // The run is counted from the second byte, so ARun covers only the bytes after it: 1 for a
        // three-byte sequence, 2 for a four-byte one.
        return APos + 1 < ACount && b[APos + 1] >= ALow && b[APos + 1] <= AHigh && runOf(APos + 1, ARun);
    };
    // Skips ASCII until the first byte of 0x80 or above and returns there; anything after that
    // sequence is not examined.
    for (qsizetype i = 0; i < ACount; ++i) {
        const unsigned char c = b[i];
        if (c < 0x80)
            continue;
        // The first multi-byte sequence decides.
        if (c <= 0xC1 || c >= 0xF5)
            return false;
        if (c <= 0xDF)
            return runOf(i, 1);
        // A second byte below A0 would encode a character that fits in two bytes.
        if (c == 0xE0)
            return nextThenRun(i, 0xA0, 0xBF, 1);
        // Second bytes from A0 up would encode UTF-16 surrogates, which UTF-8 does not allow.
        if (c == 0xED)
            return nextThenRun(i, 0x80, 0x9F, 1);
        if (c <= 0xEF)
            return runOf(i, 2);
        // A second byte below 90 would encode a character that fits in three bytes.
        if (c == 0xF0)
            return nextThenRun(i, 0x90, 0xBF, 2);
        if (c <= 0xF3)
            return runOf(i, 3);
        // A second byte above 8F would go beyond U+10FFFF, the last Unicode code point.
        return nextThenRun(i, 0x80, 0x8F, 2); // F4
    }
    return false;
}
