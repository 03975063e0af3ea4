/*
 * Tells whether the user is a guest, showing the reminder if so.
 */
#include "core/session/RoomContext.h"

#include "core/view/RootPanel.h"

bool RoomContext::StopsGuest() const {
    if (!state.guest) {
        return false;
    }
    panel.ShowRegisterGuestHelp(1);
    return true;
}
