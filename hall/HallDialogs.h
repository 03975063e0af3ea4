#pragma once
// The hall's dialog templates, registered once per process under their resource ids.

inline constexpr int IDD_WEB_PAGE = 13;
inline constexpr int IDD_HALL_MAIN = 9;
inline constexpr int IDD_LOGIN = 10;
inline constexpr int IDD_QUIT = 26;
inline constexpr int IDD_TIP = 28;
inline constexpr int IDD_SIGN_IN = 21;
inline constexpr int IDD_SYSTEM_SETTINGS = 23;
inline constexpr int IDD_SETTINGS_MENU = 24;
inline constexpr int IDD_POP_UP = 25;
inline constexpr int IDD_CARD_GAME = 29;
inline constexpr int IDD_CHILD_PANEL = 30;
inline constexpr int IDD_EXCHANGE = 32;

// Also turns on, for the process, what the hall's skin controls add: the skinned dialogs' click
// notice, the labels' release notice and the notice bar's scroll timer 5.

void RegisterHallDialogs();
