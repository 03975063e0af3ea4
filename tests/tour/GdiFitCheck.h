#pragma once
// The tour's two checking lists over windows that draw through the GDI, heard through its draw
// listener: every text laid out wider or taller than the box it was given or cut to it with an
// ellipsis, and every picture
// drawn whole at a size other than its own where its size note does not say it is stretched (or
// where the skin frame squeezes its caption buttons, by 1 x 2 pixels whatever their size).
// Pieces of a picture (nine-grid parts, one state of a strip) are the drawing's own choice and are
// not checked; neither are bitmaps made in code. Draws may come from any thread.

#include "platform/GdiDrawListener.h"

#include <atomic>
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
    // Also lists every text whose colour has less than 4.5:1 against what lies around its words
    // (the pixels just outside the laid-out text, inside its box), and takes bars through
    // CheckBar.
    void CheckContrast() { m_contrast = true; }
    // Texts are measured only while the whole window paints: a control's first paint, before its
    // window has a background, is not what anyone sees.
    void MeasureContrast(bool on) { m_measuring = on; }
    // Lists the bar of the scene when its filled part and its empty part are less than 3:1 apart:
    // `child` is shown at `filledTo` of its width (the caller has set it so and painted).
    void CheckBar(HWND child, double filledTo);

    void OnText(HDC dc, const platform::gdi::DrawnText& text) override;
    void OnPicture(HDC dc, const platform::gdi::DrawnPicture& picture) override;

    // Writes "<prefix>texts-out-of-box.txt", "<prefix>pictures-off-size.txt" and
    // "<prefix>texts-the-layout-cannot-fit.txt" into the tour's "checks/" and fails the running
    // test when either of the first two lists is not empty; with the contrast on, also
    // "<prefix>texts-low-contrast.txt" and "<prefix>bars-unseen.txt", which must be empty too.
    void WriteAndExpectEmpty(const std::string& prefix);

private:
    std::string TableKey(const std::string& file) const;

    const std::vector<std::regex> m_stretched;
    const std::vector<std::string> m_roots;
    std::mutex m_lock;
    std::string m_scene;
    std::set<std::string> m_texts, m_pictures, m_known, m_lowContrast, m_unseenBars;
    bool m_contrast = false;
    std::atomic<bool> m_measuring{false};
};

// The contrast ratio of two colours (1 to 21).
double ContrastRatio(COLORREF a, COLORREF b);

// Paints the top-level window whole (call it on the window's thread) and keeps it as the tour's
// shot "<folder>/<scene>.png".
void PaintAndShoot(HWND hwnd, const std::string& folder, const std::string& scene);

// The lowest contrast ratio (1 to 21) of the colour `text` with what the top-level window paints
// behind its child `child`, over the child's rectangle: the child is hidden while the window is
// repainted, so that the child's own words do not count. Call it on the window's thread.
double LowestContrastBehind(HWND child, COLORREF text);

}  // namespace kqtour
