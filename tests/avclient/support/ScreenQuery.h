#pragma once
// Panels as their user meets them: tests find a control by what it shows (its text, its picture)
// or by its kind, and click it at its place through the window that receives the clicks, so that a
// panel's header need not hand its children out to tests. ScreenReader lists what one paint of a
// tree drew, for the parts a panel paints itself (cells, lanes, boards).

#include "kite2d/Kite2DDrawListener.h"
#include "kite2d/Kite2DWindows.h"

#include <string>
#include <string_view>
#include <vector>

namespace screen {

// `root` and every window below it, a window before its children, siblings in order.
std::vector<Kite2DWindows*> Tree(const Kite2DWindows& root);

// The windows of kind T below `root` (itself included), in tree order.
template <class T>
std::vector<T*> All(const Kite2DWindows& root) {
    std::vector<T*> found;
    for (Kite2DWindows* w : Tree(root))
        if (T* t = dynamic_cast<T*>(w)) found.push_back(t);
    return found;
}

// The n-th window of kind T below `root`; nullptr when there are fewer.
template <class T>
T* Find(const Kite2DWindows& root, size_t n = 0) {
    std::vector<T*> found = All<T>(root);
    return n < found.size() ? found[n] : nullptr;
}

// The text a label, button, edit or progress bar shows; empty for other windows.
std::wstring TextOf(const Kite2DWindows& window);
// The picture a button or label is drawn with (a button's normal state, else its background).
std::wstring PictureOf(const Kite2DWindows& window);

// The first window below `root` showing exactly this text / drawn with this picture (the name as
// the panel set it, "Pic\\name.png", or its file name alone); nullptr when none.
Kite2DWindows* WithText(const Kite2DWindows& root, std::wstring_view text);
Kite2DWindows* WithPicture(const Kite2DWindows& root, std::wstring_view picture);

// Every window below `root` drawn with this picture, in tree order.
std::vector<Kite2DWindows*> AllWithPicture(const Kite2DWindows& root, std::wstring_view picture);

// The first window of kind T below `root` drawn with this picture (a button and the picture marking
// it often share one file, so the kind tells them apart); nullptr when there is none.
template <class T>
T* FindPictured(const Kite2DWindows& root, std::wstring_view picture) {
    for (Kite2DWindows* w : AllWithPicture(root, picture))
        if (T* t = dynamic_cast<T*>(w)) return t;
    return nullptr;
}

// The same, as the user finds it: a missing one stops the test with a failure (gtest reports the
// exception) instead of crashing it.
[[noreturn]] void NoneDrawnWith(std::wstring_view picture);
template <class T = Kite2DWindows>
T& Pictured(const Kite2DWindows& root, std::wstring_view picture) {
    if (T* found = FindPictured<T>(root, picture)) return *found;
    NoneDrawnWith(picture);
}

// The texts shown by the visible windows below `root`, in tree order, empty ones left out.
std::vector<std::wstring> VisibleTexts(const Kite2DWindows& root);

// A left click at `point` of the tree whose root is `root`, delivered as the window system delivers
// it: the pointer moves there, goes down and comes up.
void ClickAt(Kite2DWindows& root, Kite2DPoint point);
Kite2DPoint CentreOf(const Kite2DWindows& window);
// A left click at the centre of `target`, delivered to the root of its tree.
void Click(const Kite2DWindows& target);

// What one paint of a tree drew: each picture by the name it was loaded by and each text, with the
// device rectangle it covered inside the clipping; what the clipping hid entirely is left out.
class ScreenReader : private Kite2DDrawListener {
public:
    struct Drawn {
        std::wstring what;
        Kite2DRect at;
        K2DCOLOR color = 0;  // a text's colour
    };

    // Repaints the whole of `root`'s tree on its device and keeps what it drew.
    explicit ScreenReader(Kite2DWindows& root);

    const std::vector<Drawn>& Pictures() const { return m_pictures; }
    const std::vector<Drawn>& Texts() const { return m_texts; }
    // The pictures and texts drawn within `area`, in drawing order.
    std::vector<std::wstring> PicturesIn(const Kite2DRect& area) const;
    std::vector<std::wstring> TextsIn(const Kite2DRect& area) const;
    bool ShowsPicture(std::wstring_view picture) const;
    // Where this picture was drawn, each time it was, in drawing order (for what a panel draws
    // itself at places of its own: a deck, a cup, a card in flight).
    std::vector<Kite2DRect> PlacesOf(std::wstring_view picture) const;
    bool ShowsText(std::wstring_view text) const;

private:
    void OnClear(const Kite2DRect&) override {}
    void OnFill(const Kite2DRect&, const Kite2DRect&, K2DCOLOR) override {}
    void OnPicture(const Kite2DRect& clip, const Kite2DDrawnPicture& picture) override;
    void OnText(const Kite2DRect& clip, const Kite2DDrawnText& text) override;

    std::vector<Drawn> m_pictures;
    std::vector<Drawn> m_texts;
};

// True when `name` ("Pic\\a.png", "Pic/a.png" or "a.png") names `picture`; the packs load names
// in lower case, so case does not count.
bool SamePicture(std::wstring_view name, std::wstring_view picture);

}  // namespace screen
