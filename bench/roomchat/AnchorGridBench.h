#pragma once
// The anchor list's grid refilled with many anchors, paint included.

// Milliseconds per refill of the grid with `anchors` anchors on duty, each followed by a paint of
// the page, as the search edit's tick refills it.
double AnchorGridRefillMs(int anchors, int refills);
