/*
 * Gives a window a drawn caption with its own minimise, maximise and close buttons, plus pictures
 * and texts, in place of the standard frame. SubclassWindow reads the window style, takes the
 * caption off and makes the memory bitmap on which OnPaint composes the picture before copying it
 * to the screen. OnNcHitTest reports the caption and buttons as client area, so the client mouse
 * handlers call HitTest again, keep hover and pressed flags in m_buttons and send the matching
 * system command on release. Pictures and the bitmap are released in OnDestroy, fonts in the
 * destructor.
 */
#include "skin/SkinDialog.h"

#include <algorithm>
#include <utility>

#include "skin/SkinPaint.h"

namespace {

constexpr int kBorder = 4;  // resize border
constexpr WPARAM kMoveByCaption = 0xF012;
constexpr WPARAM kMaximizeByCaption = 0xF032;
constexpr WPARAM kRestoreByCaption = 0xF122;
constexpr LONG_PTR kStyleKept = 0xFD3FFFF3;  // without caption, clip-children and bits 0x4, 0x8
constexpr LONG_PTR kExStyle = 0x60000;       // WS_EX_STATICEDGE | WS_EX_APPWINDOW

// A window made without a taskbar button (a pop-up, a menu) keeps it so: the frame trades the
// application-window bit for the tool-window bit there.
LONG_PTR FramedExStyle(LONG_PTR before) {
    // A window that has both bits counts as having a taskbar button and gets the plain kExStyle.
    const bool tool = (before & WS_EX_TOOLWINDOW) != 0 && (before & WS_EX_APPWINDOW) == 0;
    return tool ? (kExStyle & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW : kExStyle;
}

// The caption goes, but a thin border without a caption (WS_BORDER alone) stays, drawn by the paint.
LONG_PTR FramedStyle(LONG_PTR before) {
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared: 0x00C00000
    // is a real caption and gives 0, while 0x00800000 alone is a thin border and is put back after
    // kStyleKept has cleared it.
    const LONG_PTR thinBorder = (before & WS_CAPTION) == WS_BORDER ? WS_BORDER : 0;
    return (before & kStyleKept) | thinBorder;
}

// UnionRect ignores empty rectangles, so a button that is absent does not stretch the result to
// the origin.
RECT Union(const RECT& a, const RECT& b) {
    RECT out;
    UnionRect(&out, &a, &b);
    return out;
}

}  // namespace

namespace {
// One flag for all dialogs of the process, not a setting of a single dialog.
int g_clickNotice = 0;
}  // namespace

void KQSkinDialog::SetClickNotice(int on) { g_clickNotice = on; }

void KQSkinDialog::SetClickCursor(LPCWSTR cursorId) {
    // With a null instance this loads a shared system cursor, which must not be destroyed; that is
    // why the destructor leaves it alone.
    m_clickCursor = LoadCursorW(nullptr, cursorId);
    m_clickCursorOn = 1;
}

// Expects client coordinates, as the mouse messages carry them. While the notice is off the answer
// is false everywhere, which also keeps the click cursor from showing.
bool KQSkinDialog::inClickRect(LPARAM lParam) const {
    return g_clickNotice && PtInRect(&kClickRect, skin::PointOf(lParam));
}

KQSkinDialog::KQSkinDialog() : m_background(GetSysColor(COLOR_BTNFACE)) {}

KQSkinDialog::~KQSkinDialog() {
    if (m_font) DeleteObject(m_font);
    // These fonts were replaced by newFont but may still have been in use by text items, so they
    // are deleted together with the dialog object and not earlier.
    for (HFONT f : m_earlierFonts) DeleteObject(f);
}

// Nothing here invalidates the window: a picture set while the dialog is visible shows up with the
// next paint.
int KQSkinDialog::SetBkImage(UINT id, LPCWSTR type) { return skin::TakeImageRes(m_bkImage, id, type); }

int KQSkinDialog::SetBkImageFile(LPCWSTR file) { return skin::TakeImageFile(m_bkImage, file); }

int KQSkinDialog::SetTitleImage(UINT id, LPCWSTR type) { return skin::TakeImageRes(m_titleImage, id, type); }

int KQSkinDialog::SetTitleImageFile(LPCWSTR file) { return skin::TakeImageFile(m_titleImage, file); }

int KQSkinDialog::setButtonFiles(Pictures& pictures, LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed) {
    // Each load has its own variable so that a failed one does not stop the next, as && on the
    // calls would. The order normal, hover, pressed is the index order paintButton relies on.
    bool a = skin::TakeImageFile(pictures[0], normal);
    bool b = skin::TakeImageFile(pictures[1], hover);
    bool c = skin::TakeImageFile(pictures[2], pressed);
    return a && b && c;
}

int KQSkinDialog::setButtonRes(Pictures& pictures, UINT normal, UINT hover, UINT pressed, LPCWSTR type) {
    bool a = skin::TakeImageRes(pictures[0], normal, type);
    bool b = skin::TakeImageRes(pictures[1], hover, type);
    bool c = skin::TakeImageRes(pictures[2], pressed, type);
    return a && b && c;
}

int KQSkinDialog::SetMinButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type) {
    return setButtonRes(m_minPictures, normal, hover, pressed, type);
}

int KQSkinDialog::SetMinButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed) {
    return setButtonFiles(m_minPictures, normal, hover, pressed);
}

int KQSkinDialog::SetMaxButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type) {
    return setButtonRes(m_maxPictures, normal, hover, pressed, type);
}

int KQSkinDialog::SetMaxButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed) {
    return setButtonFiles(m_maxPictures, normal, hover, pressed);
}

int KQSkinDialog::SetRestoreButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type) {
    return setButtonRes(m_restorePictures, normal, hover, pressed, type);
}

int KQSkinDialog::SetRestoreButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed) {
    return setButtonFiles(m_restorePictures, normal, hover, pressed);
}

// The normal close picture also sets the size of all three buttons. layout reads it when the
// window is attached or resized, so a later change of picture moves the rectangles at the next of
// these.
int KQSkinDialog::SetCloseButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type) {
    return setButtonRes(m_closePictures, normal, hover, pressed, type);
}

int KQSkinDialog::SetCloseButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed) {
    return setButtonFiles(m_closePictures, normal, hover, pressed);
}

// The pointer refers into the vector and is good until an item is added or removed. An unknown id
// gives null.
KQSkinDialog::ImageItem* KQSkinDialog::imageItem(int id) {
    auto it = std::find_if(m_imageItems.begin(), m_imageItems.end(), [id](const ImageItem& i) { return i.id == id; });
    return it == m_imageItems.end() ? nullptr : &*it;
}

int KQSkinDialog::addImageItem(int id, bool loaded, CImageEx* picture, int naturalSize) {
    if (!loaded) return 0;
    // A new item starts hidden at 0,0; ShowImageItem or SetImageItemPos brings it into view.
    m_imageItems.push_back(ImageItem{0, id, 0, 0, picture, naturalSize});
    return 1;
}

int KQSkinDialog::AddImageItemFile(int id, LPCWSTR file, int naturalSize) {
    if (!file) return 0;
    auto it = std::find_if(m_imageItems.begin(), m_imageItems.end(), [id](const ImageItem& i) { return i.id == id; });
    // An id is kept unique by removing the earlier item before the load. Its position and shown
    // state go with it, and if the new load fails no item with this id is left. A null file
    // returns before this point and leaves the old item as it was.
    if (it != m_imageItems.end()) {
        skin::GiveBack(it->picture);
        m_imageItems.erase(it);
    }
    CImageEx* picture = nullptr;
    bool loaded = skin::TakeImageFile(picture, file);
    return addImageItem(id, loaded, picture, naturalSize);
}

int KQSkinDialog::AddImageItem(int id, UINT resourceId, LPCWSTR type) {
    if (resourceId == 0) return 0;
    auto it = std::find_if(m_imageItems.begin(), m_imageItems.end(), [id](const ImageItem& i) { return i.id == id; });
    if (it != m_imageItems.end()) {
        skin::GiveBack(it->picture);
        m_imageItems.erase(it);
    }
    CImageEx* picture = nullptr;
    bool loaded = skin::TakeImageRes(picture, resourceId, type);
    // Resource pictures are drawn at their own size; the scaled form is available through
    // AddImageItemFile with a naturalSize of 0.
    return addImageItem(id, loaded, picture, 1);
}

RECT KQSkinDialog::itemRect(const ImageItem& item) const {
    int w = item.picture ? item.picture->GetWidth() : 0;
    int h = item.picture ? item.picture->GetHeight() : 0;
    return RECT{item.x, item.y, item.x + w, item.y + h};
}

void KQSkinDialog::invalidateItem(const RECT& rect) {
    // Items may be set up before the window is attached; there is then nothing to repaint, and the
    // first paint draws them.
    if (m_hWnd) InvalidateRect(&rect, TRUE);
}

int KQSkinDialog::ShowImageItem(int id, int shown) {
    ImageItem* item = imageItem(id);
    if (!item) return 0;
    item->shown = shown;
    invalidateItem(itemRect(*item));
    return 1;
}

int KQSkinDialog::SetImageItemPos(int id, int x, int y, int shown) {
    ImageItem* item = imageItem(id);
    if (!item) return 0;
    // The old place must be marked before the coordinates change, or the picture would remain
    // there: OnPaint's copy reaches just the invalid region. A 20 wide picture moved from x 10 to
    // x 50 marks 10 to 30 here and 50 to 70 below.
    if (item->shown) invalidateItem(itemRect(*item));
    item->x = x;
    item->y = y;
    item->shown = shown;
    if (shown) invalidateItem(itemRect(*item));
    return 1;
}

// Finds the item or appends a new one, so the setters can be called in any order. The reference
// may dangle after the next append. existed tells the caller whether an earlier rectangle may need
// repainting.
KQSkinDialog::TextItem& KQSkinDialog::textItem(int id, bool* existed) {
    auto it = std::find_if(m_textItems.begin(), m_textItems.end(), [id](const TextItem& t) { return t.id == id; });
    *existed = it != m_textItems.end();
    if (*existed) return *it;
    TextItem item;
    item.id = id;
    m_textItems.push_back(item);
    return m_textItems.back();
}

void KQSkinDialog::SetTextItem(int id, LPCWSTR text, int redraw) {
    bool existed;
    TextItem& item = textItem(id, &existed);
    item.text = text ? text : L"";
    // An item just created has not been given its place yet; SetTextItemRect invalidates it when
    // that happens.
    if (redraw && existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
}

void KQSkinDialog::SetTextItemColor(int id, COLORREF colour, int redraw) {
    bool existed;
    TextItem& item = textItem(id, &existed);
    item.colour = colour;
    if (redraw && existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
}

HFONT KQSkinDialog::newFont(int height) {
    SkinManager* manager = SkinManager::GetInstance();
    // Without a manager the current font stays in place and the caller gets null.
    if (!manager) return nullptr;
    // Earlier fonts stay alive: items made with them are still drawn.
    if (m_font) m_earlierFonts.push_back(m_font);
    m_font = manager->CreateFont(height);
    return m_font;
}

// The face name is not used; the height alone goes to newFont. Every font made here lives until
// the dialog object is destroyed, even after the item has been given another.
void KQSkinDialog::SetTextItemFont(int id, LPCWSTR, int height, int redraw) {
    HFONT font = newFont(height);
    bool existed;
    TextItem& item = textItem(id, &existed);
    item.font = font;
    if (redraw && existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
}

void KQSkinDialog::SetTextItemRect(int id, int x, int y, int width, int height) {
    bool existed;
    TextItem& item = textItem(id, &existed);
    // Both the old and the new rectangle are marked, so the text disappears from its former place.
    // There is no redraw flag here.
    if (existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    invalidateItem(RECT{x, y, x + width, y + height});
}

void KQSkinDialog::SetFont(LPCWSTR, int height) {
    HFONT font = newFont(height);
    // The window does not take ownership of a font set by WM_SETFONT; m_font or m_earlierFonts
    // keeps it for deletion.
    if (m_hWnd && font) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

BOOL KQSkinDialog::SubclassWindow(HWND hwnd) {
    if (!CWindowImpl<KQSkinDialog>::SubclassWindow(hwnd)) return FALSE;
    // The flags must be read before FramedStyle is applied, because the caption bits that decide
    // m_hasClose are removed by it.
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    m_hasMin = (style & WS_MINIMIZEBOX) != 0;
    m_hasMax = (style & WS_MAXIMIZEBOX) != 0;
    m_hasClose = (style & WS_CAPTION) != 0;
    m_resizable = (style & WS_THICKFRAME) != 0;
    // Windows keeps using the old frame until SetWindowPos is called with SWP_FRAMECHANGED, so
    // that call follows both style changes.
    SetWindowLongPtrW(hwnd, GWL_STYLE, FramedStyle(style));
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, FramedExStyle(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    for (ButtonState& b : m_buttons) b = ButtonState{};
    m_tracking = 0;
    // Runs after the frame change, since losing the caption changes the client size on which the
    // button rectangles depend.
    layout();
    RECT client;
    GetClientRect(&client);
    HDC windowDc = GetDC();
    m_memDc = CreateCompatibleDC(windowDc);
    // Made from the window DC and not from m_memDc: a fresh memory DC holds a monochrome bitmap,
    // and a bitmap compatible with it would be monochrome too. The size is kept at 1 or more for
    // an empty client area.
    m_bitmap = CreateCompatibleBitmap(windowDc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
    // The bitmap the DC came with is kept, because it has to be selected back before m_bitmap can
    // be deleted.
    m_previousBitmap = SelectObject(m_memDc, m_bitmap);
    ReleaseDC(windowDc);
    return TRUE;
}

// Places the buttons from the right edge inward. For a client width of 400 and a 30 by 20 close
// picture, close spans x 370 to 399, maximise 340 to 369 and minimise 310 to 339, with y from 2 to
// 20. Without a maximise button, minimise moves into 340 to 369. The caption height,
// m_caption.bottom, is read here but not set.
void KQSkinDialog::layout() {
    RECT r;
    GetClientRect(&r);
    m_caption.left = 0;
    m_caption.top = 0;
    m_caption.right = r.right;
    // Without a close picture the buttons are sized by a square of the caption height.
    int w = m_caption.bottom, h = m_caption.bottom;
    if (skin::Loaded(m_closePictures[0])) {
        w = m_closePictures[0]->GetWidth();
        h = m_closePictures[0]->GetHeight();
    }
    // Absent buttons keep an empty rectangle, which PtInRect never matches and buttonBand ignores.
    m_closeRect = m_maxRect = m_minRect = RECT{};
    if (m_hasClose) m_closeRect = RECT{r.right - w, 2, r.right - 1, h};
    if (m_hasClose && m_hasMax) m_maxRect = RECT{r.right - 2 * w, 2, r.right - w - 1, h};
    if (m_hasMin)
        m_minRect =
            m_hasMax ? RECT{r.right - 3 * w, 2, r.right - 2 * w - 1, h} : RECT{r.right - 2 * w, 2, r.right - w - 1, h};
}

// Takes client coordinates. The order of the tests matters: borders win over buttons, so the top
// rows of a button resize the window, and buttons win over the caption they lie in.
int KQSkinDialog::HitTest(POINT p) const {
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    // A maximised window has no resize border, so its buttons react up to their upper edge.
    // Otherwise, in a 400 by 300 client area, the point 2,2 is the top left corner and 2,150 the
    // left side.
    if (m_resizable && !::IsZoomed(m_hWnd)) {
        bool left = p.x<r.left + kBorder, right = p.x> r.right - kBorder;
        if (p.y < r.top + kBorder) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.y > r.bottom - kBorder) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    if (m_hasMin && PtInRect(&m_minRect, p)) return HTMINBUTTON;
    if (m_hasMax && PtInRect(&m_maxRect, p)) return HTMAXBUTTON;
    if (m_hasClose && PtInRect(&m_closeRect, p)) return HTCLOSE;
    if (PtInRect(&m_caption, p)) return HTCAPTION;
    return HTCLIENT;
}

LRESULT KQSkinDialog::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
    POINT p = skin::PointOf(lParam);
    ScreenToClient(&p);
    int hit = HitTest(p);
    // Caption and buttons work through client mouse messages; the platform runs the borders.
    return hit == HTCAPTION || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE ? HTCLIENT : hit;
}

LRESULT KQSkinDialog::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    // A minimised window is left to the default handling.
    if (IsIconic()) {
        handled = FALSE;
        return 0;
    }
    // The message stops here, so the standard caption is not drawn on a change of activation.
    // Deactivation needs a nonzero answer to go ahead; on activation the result is ignored.
    return !wParam;
}

void KQSkinDialog::paintButton(HDC dc, Button button, const Pictures& pictures) const {
    const ButtonState& state = m_buttons[button];
    // Pressed wins over hovered. If the picture for the current state is not loaded, nothing is
    // drawn; there is no fallback to the normal one.
    CImageEx* picture = state.pressed ? pictures[2] : state.hovered ? pictures[1] : pictures[0];
    const RECT& rect = button == kMin ? m_minRect : button == kMax ? m_maxRect : m_closeRect;
    if (skin::Loaded(picture)) picture->CImage::Draw(dc, rect);
}

void KQSkinDialog::paintItems(HDC dc) const {
    // Items are drawn in the order they were added, so later ones cover earlier ones, and the
    // texts come after all pictures.
    for (const ImageItem& item : m_imageItems) {
        if (!item.shown || !skin::Loaded(item.picture)) continue;
        if (item.naturalSize) {
            item.picture->CImage::Draw(dc, item.x, item.y);
        } else {
            // Pictures without naturalSize are scaled to a fixed 45 by 45 square, whatever their
            // own size.
            item.picture->DrawHalftone(dc, RECT{item.x, item.y, item.x + 45, item.y + 45});
        }
    }
    UINT format = skin::StyleTextFormat(static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)));
    for (const TextItem& item : m_textItems) {
        skin::DrawCaption(dc, m_hWnd, item.text, RECT{item.x, item.y, item.x + item.width, item.y + item.height},
                          item.colour, format, item.font);
    }
}

LRESULT KQSkinDialog::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(&client);
    BITMAP info{};
    GetObjectW(m_bitmap, sizeof info, &info);
    // OnSize does not touch the bitmap; a changed client size is noticed here and the bitmap made
    // anew before drawing.
    if (m_memDc && (info.bmWidth != client.right || info.bmHeight != client.bottom)) {
        // GDI does not delete a bitmap while it is selected into a DC, so the original one goes
        // back in first.
        SelectObject(m_memDc, m_previousBitmap);
        DeleteObject(m_bitmap);
        m_bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
        SelectObject(m_memDc, m_bitmap);
    }
    if (m_memDc) {
        HBRUSH brush = CreateSolidBrush(m_background);
        if (!skin::Loaded(m_bkImage)) {
            FillRect(m_memDc, &client, brush);
        } else {
            // The background picture starts below the caption, and the band above it gets the
            // plain colour. With a caption height of 30 and a client height of 300, the band is 0
            // to 30 and the picture fills 30 to 300.
            RECT band{client.left, client.top, client.right, client.top + m_caption.bottom};
            FillRect(m_memDc, &band, brush);
            m_bkImage->DrawHalftone(m_memDc, RECT{client.left, band.bottom, client.right, client.bottom});
        }
        DeleteObject(brush);
        if (skin::Loaded(m_titleImage)) {
            // Stretched to the caption width but kept at its own height, so it may reach below the
            // caption; it is therefore drawn after the background.
            m_titleImage->DrawHalftone(m_memDc,
                                       RECT{m_caption.left, m_caption.top, m_caption.right, m_titleImage->GetHeight()});
        }
        // Buttons follow the items, so that an item placed under them cannot hide them.
        paintItems(m_memDc);
        if (m_hasMin) paintButton(m_memDc, kMin, m_minPictures);
        if (m_hasMax) paintButton(m_memDc, kMax, IsZoomed() ? m_restorePictures : m_maxPictures);
        if (m_hasClose) paintButton(m_memDc, kClose, m_closePictures);
        // FramedStyle keeps WS_BORDER for windows with just a thin border. The line is drawn last,
        // or the pictures would cover it.
        if (GetStyle() & WS_BORDER) {
            HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
            FrameRect(m_memDc, &client, frame);
            DeleteObject(frame);
        }
        BitBlt(dc, 0, 0, client.right, client.bottom, m_memDc, 0, 0, SRCCOPY);
    }
    EndPaint(m_hWnd, &ps);
    return 0;
}

// One rectangle around all buttons is repainted on each state change, since a change may concern
// two buttons at once, as when the hover moves from one to its neighbour.
RECT KQSkinDialog::buttonBand() const { return Union(Union(m_minRect, m_maxRect), m_closeRect); }

// The result indexes m_buttons; -1 means the point is on no button.
int KQSkinDialog::buttonAt(int hit) const {
    return hit == HTMINBUTTON ? kMin : hit == HTMAXBUTTON ? kMax : hit == HTCLOSE ? kClose : -1;
}

void KQSkinDialog::clearPressed() {
    bool any = false;
    // The exchange stands left of || so that it runs for every button; the other way round, the
    // first pressed one would end the evaluation and later flags would stay set.
    for (ButtonState& b : m_buttons) any = std::exchange(b.pressed, false) || any;
    if (any) {
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    }
}

void KQSkinDialog::clearHover() {
    bool any = false;
    for (ButtonState& b : m_buttons) any = std::exchange(b.hovered, false) || any;
    // OnMouseMove calls this for every move outside the buttons, so a repaint is asked for just
    // when a flag really changed.
    if (any) {
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    }
}

LRESULT KQSkinDialog::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    int hit = HitTest(skin::PointOf(lParam));
    if (int button = buttonAt(hit); button >= 0) {
        // With the capture the button-up message arrives here even if the mouse is released
        // outside the window.
        SetCapture();
        m_buttons[button].pressed = true;
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    } else if (hit == HTCAPTION && !IsZoomed()) {
        // Starts the system's move loop, and SendMessage returns when the drag has ended. A
        // maximised window is not dragged.
        SendMessage(WM_SYSCOMMAND, kMoveByCaption, 0);
    }
    return 0;
}

LRESULT KQSkinDialog::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    if (m_clickCursorOn && m_clickCursor && inClickRect(lParam)) ::SetCursor(m_clickCursor);
    int button = buttonAt(HitTest(skin::PointOf(lParam)));
    if (button < 0) {
        clearHover();
        return 0;
    }
    bool anyPressed =
        std::any_of(std::begin(m_buttons), std::end(m_buttons), [](const ButtonState& b) { return b.pressed; });
    // While a button is held down no other button lights up; releaseButton decides by the place of
    // release.
    if (anyPressed) return 0;
    // One request for the leave message is enough until OnMouseLeave clears the flag again.
    if (!m_tracking) {
        skin::TrackLeave(m_hWnd);
        m_tracking = 1;
    }
    if (!m_buttons[button].hovered) {
        // Keeps at most one button hovered when the mouse goes straight from one to the next.
        for (ButtonState& b : m_buttons) b.hovered = false;
        m_buttons[button].hovered = true;
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    }
    return 0;
}

LRESULT KQSkinDialog::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    clearHover();
    m_tracking = 0;
    return 0;
}

LRESULT KQSkinDialog::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    // Copied first because the close command sent by releaseButton may destroy the window, after
    // which m_hWnd no longer names it. IsWindow then decides whether the click notice can still be
    // sent.
    HWND self = m_hWnd;
    releaseButton(lParam);
    if (inClickRect(lParam) && ::IsWindow(self)) ::SendMessageW(self, WM_SKIN_CLICK, 0, 0);
    return 0;
}

void KQSkinDialog::releaseButton(LPARAM lParam) {
    if (GetCapture() == m_hWnd) ReleaseCapture();
    int button = buttonAt(HitTest(skin::PointOf(lParam)));
    // A command needs press and release on the same button. Pressing close and releasing on
    // maximise finds maximise not pressed, clears the close flag and sends nothing.
    if (button < 0 || !m_buttons[button].pressed) {
        clearPressed();
        return;
    }
    // State and repaint are settled before the command is sent, since the window may be gone when
    // SendMessage returns.
    m_buttons[button].pressed = false;
    RECT band = buttonBand();
    InvalidateRect(&band, TRUE);
    WPARAM command = button == kMin ? SC_MINIMIZE : button == kClose ? SC_CLOSE : IsZoomed() ? SC_RESTORE : SC_MAXIMIZE;
    SendMessage(WM_SYSCOMMAND, command, 0);
}

// A second click soon after the first, where it was, comes as a double click: on a caption button
// it is a press like any other, as on the skin's buttons.
LRESULT KQSkinDialog::OnLButtonDblClk(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    const int hit = HitTest(skin::PointOf(lParam));
    // Taking the press path sets the capture and the pressed flag, without which the following
    // release would do nothing.
    if (buttonAt(hit) >= 0) return OnLButtonDown(message, wParam, lParam, handled);
    // Double-clicking the caption switches between maximised and restored, provided the window
    // came with a maximise box.
    if (hit == HTCAPTION && m_hasMax) {
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? kRestoreByCaption : kMaximizeByCaption, 0);
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSkinDialog::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    handled = FALSE;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    HMONITOR handle = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
    if (info && GetMonitorInfoW(handle, &monitor)) {
        info->ptMaxPosition = POINT{0, 0};
        // Limits the window to the size of the monitor's work area. On a 1920 by 1080 screen with
        // a 40 high taskbar at the bottom this gives 1920 by 1040. The limit holds for sizing by
        // hand as well.
        info->ptMaxTrackSize =
            POINT{monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
    }
    return 0;
}

LRESULT KQSkinDialog::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
    handled = FALSE;
    // A minimised window keeps its last button rectangles; the client area then has no useful
    // width to lay them out from.
    if (wParam != SIZE_MINIMIZED) {
        layout();
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSkinDialog::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    handled = FALSE;
    skin::GiveBack(m_bkImage);
    skin::GiveBack(m_titleImage);
    for (Pictures* group : {&m_minPictures, &m_maxPictures, &m_restorePictures, &m_closePictures}) {
        for (CImageEx*& picture : *group) skin::GiveBack(picture);
    }
    for (ImageItem& item : m_imageItems) skin::GiveBack(item.picture);
    if (m_memDc) {
        // The original bitmap is selected back first, so that m_bitmap can be deleted, and the DC
        // goes last.
        SelectObject(m_memDc, m_previousBitmap);
        DeleteObject(m_bitmap);
        DeleteDC(m_memDc);
    }
    // OnPaint tests m_memDc, so with null it skips all drawing.
    m_memDc = nullptr;
    m_bitmap = nullptr;
    m_previousBitmap = nullptr;
    return 0;
}
