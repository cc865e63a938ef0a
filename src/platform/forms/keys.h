#pragma once
// The classic key codes passed to KeyDown, and the character codes of KeyPress.

class QKeyEvent;

namespace forms {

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

} // namespace forms
