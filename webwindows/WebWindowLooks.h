/*
 * Holds the constant looks and the poker style that the two programs pass to RunWebWindow. The
 * values fill WebWindowLook by position, so their order must follow its fields.
 */
#pragma once
// How the two web windows look: the poker window of Kardo.exe and the market window of
// KQWebBrowser.exe.

#include "KQWebBrowserDlg.h"

// The close button sits flush in the corner: in a 950-pixel client area it spans 910 to 950 and
// fills the 40-pixel caption. A COLORREF is 0x00BBGGRR, so this background is red 0x03, green
// 0x26, blue 0x41.
inline constexpr WebWindowLook kPokerLook{L"澜果德州扑克",
                                          950,
                                          740,
                                          0x412603,
                                          L"SysMenu\\texas.png",
                                          L"SysMenu\\texas_close_btn.png",
                                          L"SysMenu\\texas_close_btn_hover.png",
                                          L"SysMenu\\texas_close_btn_active.png",
                                          40,
                                          0,
                                          40,
                                          40};

// The poker window's style once it shows: no border.
inline constexpr DWORD kPokerStyle = WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX;

// In a 500-pixel client area the button starts at 479 and, being 22 wide, ends at 501, one pixel
// past the edge. The background is red 0xE0, green and blue 0xD8.
inline constexpr WebWindowLook kMarketLook{L"澜果交易市场",
                                           500,
                                           658,
                                           0xD8D8E0,
                                           L"SysMenu\\top_bg.png",
                                           L"SysMenu\\close_0_1.png",
                                           L"SysMenu\\close_0_2.png",
                                           L"SysMenu\\close_0_3.png",
                                           21,
                                           1,
                                           22,
                                           20};
