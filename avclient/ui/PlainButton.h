#pragma once
// A window button whose pictures a damaged pack lost would be an invisible click area: the room
// could then not be closed, moved to the task bar or confirmed from inside. Such a button is drawn
// plainly instead, a flat ground with a word or sign on it.

class Kite2DButton;

// Draws `button` plainly with `label` when its normal picture does not load; nothing otherwise.
void DrawPlainlyWhenPictureLost(Kite2DButton* button, const wchar_t* label);
