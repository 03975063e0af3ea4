#pragma once
// The benchmark's skinned dialog drawn with plain cairo and pango: the same pictures at the same
// places with the same filters and operators, the same texts in the same fonts and layouts, straight
// onto one image surface of the window's size, without windows, device contexts or the controls'
// own buffers. What a hand-written program would draw to show the same dialog.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Win32WindowTypes.h"

class CImageEx;

class PlainDialogPaint {
public:
    // A picture as the skin holds it: its pixels and whether its alpha counts.
    struct Picture {
        cairo_surface_t* surface = nullptr;
        bool alpha = false;
        int width = 0, height = 0;
    };
    struct Text {
        std::string utf8;
        PangoFontDescription* font = nullptr;  // owned by the painter
        RECT rect{};
        uint32_t colour = 0;  // 0xRRGGBB
        bool centre = false, ellipsis = false, vcentre = true, wrap = false;
        RECT clip{};  // as well as the rectangle's own
    };

    PlainDialogPaint(int width, int height);
    ~PlainDialogPaint();
    PlainDialogPaint(const PlainDialogPaint&) = delete;
    PlainDialogPaint& operator=(const PlainDialogPaint&) = delete;

    // The same pixels as the picture's; a null or unloaded picture gives an empty one.
    Picture Take(CImageEx* image);
    // A font as the platform makes it from a face, weight and cell or em height.
    PangoFontDescription* Font(const std::wstring& face, int weight, int height);

    // Draws the whole dialog: the scene's draws in its own order, onto the target.
    void Draw(const std::function<void(cairo_t*)>& scene);
    cairo_surface_t* Target() const { return m_target; }

    // The drawing steps the scene is made of.
    void Fill(cairo_t* cr, const RECT& rect, uint32_t colour);
    // The picture scaled into the rectangle: bilinear or nearest, over or copied as its alpha says.
    void DrawPicture(cairo_t* cr, const Picture& picture, const RECT& rect, bool smooth);
    void DrawPictureAt(cairo_t* cr, const Picture& picture, int x, int y, bool smooth);
    // A copy first, then the picture blended over it: a halftone draw.
    void Halftone(cairo_t* cr, const Picture& picture, const RECT& rect);
    void Tile(cairo_t* cr, const Picture& picture, int x, int y, int width, int height);
    void DrawText(cairo_t* cr, const Text& text);
    // The text's width as one line.
    int TextWidth(const std::string& utf8, PangoFontDescription* font);
    void Line(cairo_t* cr, int x0, int y0, int x1, int y1, uint32_t colour);
    // Only the rectangle is drawn into until Unclip.
    void Clip(cairo_t* cr, const RECT& rect);
    void Unclip(cairo_t* cr);

private:
    cairo_surface_t* m_target;
    PangoContext* m_context;
    PangoLayout* m_layout;
    std::vector<cairo_surface_t*> m_pictures;
    std::vector<PangoFontDescription*> m_fonts;
};
