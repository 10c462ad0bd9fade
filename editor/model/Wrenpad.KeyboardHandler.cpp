/*
 * Runs the six handler chains. Each Execute method hands RunChain its own running flag, its own
 * list, a lambda that passes the event on and a stop test. Key and character arguments travel by
 * reference, so an older handler sees what a newer one changed and the caller gets the final
 * value. The mouse chains use a stop test that is always false, so no handler can end them through
 * its arguments.
 */
#include "editor/model/Wrenpad.KeyboardHandler.h"

namespace {

// Holds a chain's running flag for the length of one run, exceptions included.
class TChainGuard
{
public:
    explicit TChainGuard(bool &AFlag) : FFlag(AFlag) { FFlag = true; }
    // Clears the flag instead of restoring an earlier value, which is right only because RunChain
    // creates the guard after finding the flag false.
    ~TChainGuard() { FFlag = false; }
    TChainGuard(const TChainGuard &) = delete;
    TChainGuard &operator=(const TChainGuard &) = delete;

private:
    bool &FFlag;
};

// Calls the handlers from the newest to the oldest until AStop says so. A handler may add or remove
// handlers while it runs: each is copied before its call, and positions that no longer exist are
// skipped.
template <typename TEvent, typename TCall, typename TStop>
void RunChain(bool &AInChain, const TWrenpadMethodList<TEvent> &AChain, TCall ACall, TStop AStop)
{
    // A nested call for the same event returns with its arguments untouched; other chains can
    // still run, as each has its own flag.
    if (AInChain)
        return;
    TChainGuard guard(AInChain);
    for (int i = AChain.Count() - 1; i >= 0; --i) {
        // With three handlers, if the one at 2 removes itself and another, Count() is 1: position
        // 1 is skipped and 0 still runs.
        if (i >= AChain.Count())
            continue;
        // A reference into the list could dangle once the running handler adds or removes an
        // entry.
        const TEvent handler = AChain.Items(i);
        ACall(handler);
        // Tested after the call, so the newest handler runs even if the key is already 0 on entry.
        if (AStop())
            break;
    }
}

} // namespace

void TWrenpadKeyboardHandler::ExecuteKeyDown(QObject *ASender, std::uint16_t &AKey, TShiftState AShift)
{
    RunChain(
        FInKeyDown, FKeyDownChain, [&](const TWrenpadKeyEvent &AHandler) { AHandler(ASender, AKey, AShift); },
        [&] { return AKey == 0; });
}

void TWrenpadKeyboardHandler::ExecuteKeyUp(QObject *ASender, std::uint16_t &AKey, TShiftState AShift)
{
    RunChain(
        FInKeyUp, FKeyUpChain, [&](const TWrenpadKeyEvent &AHandler) { AHandler(ASender, AKey, AShift); },
        [&] { return AKey == 0; });
}

void TWrenpadKeyboardHandler::ExecuteKeyPress(QObject *ASender, QChar &AKey)
{
    RunChain(
        FInKeyPress, FKeyPressChain, [&](const TWrenpadKeyPressEvent &AHandler) { AHandler(ASender, AKey); },
        [&] { return AKey.isNull(); });
}

void TWrenpadKeyboardHandler::ExecuteMouseDown(QObject *ASender, TMouseButton AButton, TShiftState AShift,
                                               int X, int Y)
{
    RunChain(
        FInMouseDown, FMouseDownChain,
        [&](const TWrenpadMouseEvent &AHandler) { AHandler(ASender, AButton, AShift, X, Y); },
        [] { return false; });
}

void TWrenpadKeyboardHandler::ExecuteMouseUp(QObject *ASender, TMouseButton AButton, TShiftState AShift,
                                             int X, int Y)
{
    RunChain(
        FInMouseUp, FMouseUpChain,
        [&](const TWrenpadMouseEvent &AHandler) { AHandler(ASender, AButton, AShift, X, Y); },
        [] { return false; });
}

// The oldest handler runs last, so its change to ACursor overrides those of newer ones.
void TWrenpadKeyboardHandler::ExecuteMouseCursor(QObject *ASender, const TWrenpadTextPosition &ALineCharPos,
                                                 TCursor &ACursor)
{
    RunChain(
        FInMouseCursor, FMouseCursorChain,
        [&](const TWrenpadMouseCursorEvent &AHandler) { AHandler(ASender, ALineCharPos, ACursor); },
        [] { return false; });
}
