#pragma once
// The tour's two checking lists over windows that draw through the GDI, heard through its draw
// listener: every text laid out wider or taller than the box it was given or cut to it with an
// ellipsis, and every picture
// drawn whole at a size other than its own where its size note does not say it is stretched (or
// where the skin frame squeezes its caption buttons, by 1 x 2 pixels whatever their size).
// Pieces of a picture (nine-grid parts, one state of a strip) are the drawing's own choice and are
// not checked; neither are bitmaps made in code. Draws may come from any thread.

#include "platform/GdiDrawListener.h"

#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace kqtour {

class GdiFitCheck : public platform::gdi::DrawListener {
public:
    // Listens from now until it goes. Picture files below `pictureRoots` are named as below
    // them (the first root that holds them).
    explicit GdiFitCheck(std::vector<std::string> pictureRoots = {});
    ~GdiFitCheck() override;

    // What the lines heard from now on are said to belong to.
    void SetScene(const std::string& scene);

    void OnText(HDC dc, const platform::gdi::DrawnText& text) override;
    void OnPicture(HDC dc, const platform::gdi::DrawnPicture& picture) override;

    // Writes "<prefix>texts-out-of-box.txt", "<prefix>pictures-off-size.txt" and
    // "<prefix>texts-the-layout-cannot-fit.txt" into the tour's "checks/" and fails the running
    // test when either of the first two lists is not empty.
    void WriteAndExpectEmpty(const std::string& prefix);

private:
    std::string TableKey(const std::string& file) const;

    const std::vector<std::regex> m_stretched;
    const std::vector<std::string> m_roots;
    std::mutex m_lock;
    std::string m_scene;
    std::set<std::string> m_texts, m_pictures, m_known;
};

// Paints the top-level window whole (call it on the window's thread) and keeps it as the tour's
// shot "<folder>/<scene>.png".
void PaintAndShoot(HWND hwnd, const std::string& folder, const std::string& scene);

// The lowest contrast ratio (1 to 21) of the colour `text` with what the top-level window paints
// behind its child `child`, over the child's rectangle: the child is hidden while the window is
// repainted, so that the child's own words do not count. Call it on the window's thread.
double LowestContrastBehind(HWND child, COLORREF text);

}  // namespace kqtour
