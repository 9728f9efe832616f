#pragma once

#include <qnamespace.h>

// True when the user moved the keyboard focus into or out of a control (by mouse, Tab, a shortcut, or by the
// program on the user's behalf); false when it only went to the control's own popup list or to another window and
// comes back from there.
inline bool UserMovedFocus(Qt::FocusReason reason) {
    return reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
}
