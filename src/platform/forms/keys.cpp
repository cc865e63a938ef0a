/*
 * Translates Qt's key, modifier and mouse button values into the classic codes. A key press can be
 * read in two ways: classicKeyCode goes by the key itself, classicCharCode mainly by the text it
 * types. Whatever has no counterpart gives 0.
 */
#include "platform/forms/keys.h"

#include <QKeyEvent>

namespace forms {

int classicKeyCode(const QKeyEvent* e)
{
    const int k = e->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return k; // same codes
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    // The function keys are consecutive in both sets, so F5 gives 112 + 4 = 116.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vbKeyBack;
    case Qt::Key_Tab: return vbKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    case Qt::Key_Alt: return vbKeyMenu;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    default: return 0;
    }
}

int classicCharCode(const QKeyEvent* e)
{
    // These keys are settled before the text is read, since their control characters would fail
    // the isPrint() test below. Tab is not among them and gives 0.
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString t = e->text();
    if (t.isEmpty() || !t.at(0).isPrint())
        return 0;
    // Just the first UTF-16 unit of the text counts.
    return t.at(0).unicode();
}

int shiftOf(Qt::KeyboardModifiers m)
{
    // The masks are separate bits and add up: Shift with Ctrl gives 1 | 2 = 3. Other modifiers are
    // ignored.
    return (m & Qt::ShiftModifier ? vbShiftMask : 0) | (m & Qt::ControlModifier ? vbCtrlMask : 0) |
           (m & Qt::AltModifier ? vbAltMask : 0);
}

int buttonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return vbLeftButton;
    case Qt::RightButton: return vbRightButton;
    case Qt::MiddleButton: return vbMiddleButton;
    default: return 0;
    }
}

} // namespace forms
