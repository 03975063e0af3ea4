#pragma once
// The child windows a panel creates and owns: made, attached to a parent and kept until the
// panel goes. The tree itself never deletes ordinary children.

#include "kite2d/Kite2DButton.h"
#include "kite2d/Kite2DDialog.h"
#include "kite2d/Kite2DStatic.h"
#include "kite2d/Kite2DWindows.h"

#include <memory>
#include <utility>
#include <vector>

class OwnedChildren {
public:
    // Creates a T under parent; hidden at once unless `shown`.
    template <class T, class... Args>
    T* Add(Kite2DWindows* parent, bool shown, Args&&... args) {
        auto window = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = window.get();
        m_windows.push_back(std::move(window));
        raw->Create(parent);
        if (!shown) raw->ShowWindow(0);
        return raw;
    }
    Kite2DButton* Button(Kite2DWindows* parent, const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                         bool shown = true) {
        Kite2DButton* button = Add<Kite2DButton>(parent, shown);
        button->SetBtnPic(normal, hover, pressed);
        return button;
    }
    Kite2DStatic* Picture(Kite2DWindows* parent, const wchar_t* picture, bool shown = true) {
        Kite2DStatic* label = Add<Kite2DStatic>(parent, shown);
        label->SetBgPic(picture);
        return label;
    }
    Kite2DStatic* Text(Kite2DWindows* parent, const wchar_t* text, K2DCOLOR color, unsigned align, bool shown = true) {
        Kite2DStatic* label = Add<Kite2DStatic>(parent, shown);
        label->SetText(text);
        label->SetTextColor(color);
        label->SetTextAlign(align);
        return label;
    }

private:
    // Later children first, so none outlives a window it might still reach.
    struct Reverse {
        std::vector<std::unique_ptr<Kite2DWindows>>& windows;
        ~Reverse() {
            while (!windows.empty()) windows.pop_back();
        }
    };
    std::vector<std::unique_ptr<Kite2DWindows>> m_windows;
    Reverse m_reverse{m_windows};
};
