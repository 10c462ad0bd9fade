/*
 * Keeps one list of callbacks and one running flag for each kind of key or mouse event. Other
 * objects register through the Add methods, and an event enters through the matching Execute
 * method, which walks that list from its end. Handlers answer by changing the key, character or
 * cursor they get by reference. Registration order therefore decides who sees an event first, and
 * each registration has to be taken back by its own Remove call with an equal handler.
 */
#pragma once
// Chains of input handlers that other objects (the completion popup, for one) put in front of the
// control's own key and mouse processing. The newest handler runs first; a key handler ends its chain
// by setting the key to 0; no chain runs inside itself.

#include "editor/model/Wrenpad.Types.h"
#include "platform/Keys.h"

#include <QChar>

#include <cstdint>
#include <vector>

class QObject;

using TWrenpadKeyEvent = TWrenpadMethod<void(QObject *ASender, std::uint16_t &AKey, TShiftState AShift)>;
using TWrenpadKeyPressEvent = TWrenpadMethod<void(QObject *ASender, QChar &AKey)>;
using TWrenpadMouseEvent =
    TWrenpadMethod<void(QObject *ASender, TMouseButton AButton, TShiftState AShift, int X, int Y)>;
using TWrenpadMouseCursorEvent =
    TWrenpadMethod<void(QObject *ASender, const TWrenpadTextPosition &ALineCharPos, TCursor &ACursor)>;

// Handlers in the order they were added; one handler may be in the list more than once.
template <typename TEvent> class TWrenpadMethodList
{
public:
    // Appending without a duplicate check means a handler added twice is called twice per run and
    // needs two Remove calls.
    void Add(const TEvent &AHandler) { FData.push_back(AHandler); }
    // Removes the last entry equal to AHandler; nothing when there is none.
    void Remove(const TEvent &AHandler)
    {
        // i stays one above the index, so the unsigned counter ends at 0 without wrapping and an
        // empty list is never entered. Removing A from [A, B, A] matches at i = 3, erases index 2
        // and leaves [A, B].
        for (auto i = FData.size(); i > 0; --i) {
            if (FData[i - 1] == AHandler) {
                // Later entries move down by one, so positions held by a running chain can shift
                // or vanish.
                FData.erase(FData.begin() + static_cast<std::ptrdiff_t>(i - 1));
                return;
            }
        }
    }
    // The signed result lets a backward loop start at Count() - 1, which is -1 for an empty list.
    int Count() const { return static_cast<int>(FData.size()); }
    // An index outside the list throws std::out_of_range; a negative one becomes a huge unsigned
    // value and throws too. The reference holds only until the list is next changed.
    const TEvent &Items(int AIndex) const { return FData.at(static_cast<std::size_t>(AIndex)); }

private:
    std::vector<TEvent> FData;
};

class TWrenpadKeyboardHandler
{
public:
    void AddKeyDownHandler(const TWrenpadKeyEvent &AHandler) { FKeyDownChain.Add(AHandler); }
    void AddKeyUpHandler(const TWrenpadKeyEvent &AHandler) { FKeyUpChain.Add(AHandler); }
    void AddKeyPressHandler(const TWrenpadKeyPressEvent &AHandler) { FKeyPressChain.Add(AHandler); }
    void AddMouseDownHandler(const TWrenpadMouseEvent &AHandler) { FMouseDownChain.Add(AHandler); }
    void AddMouseUpHandler(const TWrenpadMouseEvent &AHandler) { FMouseUpChain.Add(AHandler); }
    void AddMouseCursorHandler(const TWrenpadMouseCursorEvent &AHandler) { FMouseCursorChain.Add(AHandler); }

    void RemoveKeyDownHandler(const TWrenpadKeyEvent &AHandler) { FKeyDownChain.Remove(AHandler); }
    void RemoveKeyUpHandler(const TWrenpadKeyEvent &AHandler) { FKeyUpChain.Remove(AHandler); }
    void RemoveKeyPressHandler(const TWrenpadKeyPressEvent &AHandler) { FKeyPressChain.Remove(AHandler); }
    void RemoveMouseDownHandler(const TWrenpadMouseEvent &AHandler) { FMouseDownChain.Remove(AHandler); }
    void RemoveMouseUpHandler(const TWrenpadMouseEvent &AHandler) { FMouseUpChain.Remove(AHandler); }
    void RemoveMouseCursorHandler(const TWrenpadMouseCursorEvent &AHandler)
    {
        FMouseCursorChain.Remove(AHandler);
    }

    // AKey is both input and answer: callers must look at it afterwards, since 0 means a handler
    // consumed the key.
    void ExecuteKeyDown(QObject *ASender, std::uint16_t &AKey, TShiftState AShift);
    void ExecuteKeyUp(QObject *ASender, std::uint16_t &AKey, TShiftState AShift);
    void ExecuteKeyPress(QObject *ASender, QChar &AKey);
    void ExecuteMouseDown(QObject *ASender, TMouseButton AButton, TShiftState AShift, int X, int Y);
    void ExecuteMouseUp(QObject *ASender, TMouseButton AButton, TShiftState AShift, int X, int Y);
    // ACursor keeps the caller's value unless a handler changes it, so it must be set before the
    // call.
    void ExecuteMouseCursor(QObject *ASender, const TWrenpadTextPosition &ALineCharPos, TCursor &ACursor);

    const TWrenpadMethodList<TWrenpadKeyEvent> &KeyDownChain() const { return FKeyDownChain; }
    const TWrenpadMethodList<TWrenpadKeyEvent> &KeyUpChain() const { return FKeyUpChain; }
    const TWrenpadMethodList<TWrenpadKeyPressEvent> &KeyPressChain() const { return FKeyPressChain; }
    const TWrenpadMethodList<TWrenpadMouseEvent> &MouseDownChain() const { return FMouseDownChain; }
    const TWrenpadMethodList<TWrenpadMouseEvent> &MouseUpChain() const { return FMouseUpChain; }
    const TWrenpadMethodList<TWrenpadMouseCursorEvent> &MouseCursorChain() const { return FMouseCursorChain; }

private:
    // One flag per chain, so that a key-down handler can still set off the key-press or mouse
    // chains; a single shared flag would silently drop those events.
    bool FInKeyDown = false;
    bool FInKeyPress = false;
    bool FInKeyUp = false;
    bool FInMouseCursor = false;
    bool FInMouseDown = false;
    bool FInMouseUp = false;
    TWrenpadMethodList<TWrenpadKeyEvent> FKeyDownChain;
    TWrenpadMethodList<TWrenpadKeyPressEvent> FKeyPressChain;
    TWrenpadMethodList<TWrenpadKeyEvent> FKeyUpChain;
    TWrenpadMethodList<TWrenpadMouseCursorEvent> FMouseCursorChain;
    TWrenpadMethodList<TWrenpadMouseEvent> FMouseDownChain;
    TWrenpadMethodList<TWrenpadMouseEvent> FMouseUpChain;
};
