#pragma once
// Hand-overs between threads that Win32 does not offer: a send the sender can call off, and posted
// messages taken back, for a thread whose receiver may itself be waiting for the sender to end (a
// window thread that closes a connection while the connection's thread hands it a report).

#include "platform/Win32WindowTypes.h"

// SendMessageW that gives up on `cancel`, a manual-reset event: while it is signalled nothing is
// sent, and when it becomes signalled before the window's thread has taken the message, the
// message is taken back unhandled. FALSE then (and for a missing window); TRUE with the window
// procedure's result in *result (when given). A message the window's thread has taken is always
// waited for. A null `cancel` sends as SendMessageW; to a window of another process the message
// goes as with SendMessageW.
BOOL SendMessageCancellableW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, HANDLE cancel, LRESULT* result);

// Takes back the messages `msg` posted to `hwnd` that the window's thread has not yet retrieved,
// for a poster whose reason to post has gone (a connection closed before its wake was handled).
// Any thread; the number taken back (0 for a missing window).
int RetractPostedMessagesW(HWND hwnd, UINT msg);
