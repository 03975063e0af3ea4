#pragma once
// The product's programs that other tests on the machine run as the same user: the setup tools
// ask about them before their first page, so a test waits for them to end.

#include <chrono>

// Waits until no program named as a product program (the hall, the room client, the card game,
// the media tool) of this user runs, however it was started; false when one still runs after
// `limit`.
bool AwaitNoProductProcess(std::chrono::seconds limit);
