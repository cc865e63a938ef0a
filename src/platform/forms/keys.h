#pragma once
// The classic key codes passed to KeyDown, and the character codes of KeyPress.

#include <QtCore/qnamespace.h>

class QKeyEvent;

namespace forms {

enum MouseButtonCode : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };
enum ShiftCode : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };

// Shift state and button of a Qt event in the classic codes.
int shiftOf(Qt::KeyboardModifiers m);
int buttonOf(Qt::MouseButton b);

enum KeyCode : int {
    vbKeyBack = 8,
    vbKeyTab = 9,
    vbKeyReturn = 13,
    vbKeyShift = 16,
    vbKeyControl = 17,
    vbKeyMenu = 18,
    vbKeyEscape = 27,
    vbKeySpace = 32,
    vbKeyPageUp = 33,
    vbKeyPageDown = 34,
    vbKeyEnd = 35,
    vbKeyHome = 36,
    vbKeyLeft = 37,
    vbKeyUp = 38,
    vbKeyRight = 39,
    vbKeyDown = 40,
    vbKeyInsert = 45,
    vbKeyDelete = 46,
    vbKeyF1 = 112,
};

// KeyDown code of a key event; letters and digits give their upper-case Latin code, other keys 0.
int classicKeyCode(const QKeyEvent* e);
// KeyPress code of a key event: the character typed (Unicode), 13 for Enter, 8 for Backspace,
// 27 for Escape; 0 when the key types nothing.
int classicCharCode(const QKeyEvent* e);

// Whether a focus change counts as the control's LostFocus: a drop-down, a pop-up menu or a
// message box of the same window keeps the focus where it was.
inline bool losesFocus(Qt::FocusReason reason)
{
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}

} // namespace forms
