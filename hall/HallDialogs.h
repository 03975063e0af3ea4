#pragma once
// The hall's dialog templates, registered once per process under their resource ids.

inline constexpr int IDD_HALL_MAIN = 9;
inline constexpr int IDD_LOGIN = 10;
inline constexpr int IDD_QUIT = 26;
inline constexpr int IDD_TIP = 28;

void RegisterHallDialogs();
