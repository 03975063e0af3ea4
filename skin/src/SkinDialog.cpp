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

RECT Union(const RECT& a, const RECT& b)
{
    RECT out;
    UnionRect(&out, &a, &b);
    return out;
}

}  // namespace

namespace {
int g_clickNotice = 0;
}  // namespace

void KQSkinDialog::SetClickNotice(int on)
{
    g_clickNotice = on;
}

void KQSkinDialog::SetClickCursor(LPCWSTR cursorId)
{
    clickCursor_ = LoadCursorW(nullptr, cursorId);
    clickCursorOn_ = 1;
}

bool KQSkinDialog::inClickRect(LPARAM lParam) const
{
    return g_clickNotice && PtInRect(&kClickRect, skin::PointOf(lParam));
}

KQSkinDialog::KQSkinDialog() : background_(GetSysColor(COLOR_BTNFACE)) {}

KQSkinDialog::~KQSkinDialog()
{
    if (font_) DeleteObject(font_);
    for (HFONT f : earlierFonts_) DeleteObject(f);
}

int KQSkinDialog::SetBkImage(UINT id, LPCWSTR type)
{
    return skin::TakeImageRes(bkImage_, id, type);
}

int KQSkinDialog::SetBkImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(bkImage_, file);
}

int KQSkinDialog::SetTitleImage(UINT id, LPCWSTR type)
{
    return skin::TakeImageRes(titleImage_, id, type);
}

int KQSkinDialog::SetTitleImageFile(LPCWSTR file)
{
    return skin::TakeImageFile(titleImage_, file);
}

int KQSkinDialog::setButtonFiles(Pictures& pictures, LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed)
{
    bool a = skin::TakeImageFile(pictures[0], normal);
    bool b = skin::TakeImageFile(pictures[1], hover);
    bool c = skin::TakeImageFile(pictures[2], pressed);
    return a && b && c;
}

int KQSkinDialog::setButtonRes(Pictures& pictures, UINT normal, UINT hover, UINT pressed, LPCWSTR type)
{
    bool a = skin::TakeImageRes(pictures[0], normal, type);
    bool b = skin::TakeImageRes(pictures[1], hover, type);
    bool c = skin::TakeImageRes(pictures[2], pressed, type);
    return a && b && c;
}

int KQSkinDialog::SetMinButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type)
{
    return setButtonRes(minPictures_, normal, hover, pressed, type);
}

int KQSkinDialog::SetMinButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed)
{
    return setButtonFiles(minPictures_, normal, hover, pressed);
}

int KQSkinDialog::SetMaxButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type)
{
    return setButtonRes(maxPictures_, normal, hover, pressed, type);
}

int KQSkinDialog::SetMaxButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed)
{
    return setButtonFiles(maxPictures_, normal, hover, pressed);
}

int KQSkinDialog::SetRestoreButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type)
{
    return setButtonRes(restorePictures_, normal, hover, pressed, type);
}

int KQSkinDialog::SetRestoreButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed)
{
    return setButtonFiles(restorePictures_, normal, hover, pressed);
}

int KQSkinDialog::SetCloseButtonImages(UINT normal, UINT hover, UINT pressed, LPCWSTR type)
{
    return setButtonRes(closePictures_, normal, hover, pressed, type);
}

int KQSkinDialog::SetCloseButtonImageFiles(LPCWSTR normal, LPCWSTR hover, LPCWSTR pressed)
{
    return setButtonFiles(closePictures_, normal, hover, pressed);
}

KQSkinDialog::ImageItem* KQSkinDialog::imageItem(int id)
{
    auto it = std::find_if(imageItems_.begin(), imageItems_.end(), [id](const ImageItem& i) { return i.id == id; });
    return it == imageItems_.end() ? nullptr : &*it;
}

int KQSkinDialog::addImageItem(int id, bool loaded, CImageEx* picture, int naturalSize)
{
    if (!loaded) return 0;
    imageItems_.push_back(ImageItem{0, id, 0, 0, picture, naturalSize});
    return 1;
}

int KQSkinDialog::AddImageItemFile(int id, LPCWSTR file, int naturalSize)
{
    if (!file) return 0;
    auto it = std::find_if(imageItems_.begin(), imageItems_.end(), [id](const ImageItem& i) { return i.id == id; });
    if (it != imageItems_.end()) {
        skin::GiveBack(it->picture);
        imageItems_.erase(it);
    }
    CImageEx* picture = nullptr;
    bool loaded = skin::TakeImageFile(picture, file);
    return addImageItem(id, loaded, picture, naturalSize);
}

int KQSkinDialog::AddImageItem(int id, UINT resourceId, LPCWSTR type)
{
    if (resourceId == 0) return 0;
    auto it = std::find_if(imageItems_.begin(), imageItems_.end(), [id](const ImageItem& i) { return i.id == id; });
    if (it != imageItems_.end()) {
        skin::GiveBack(it->picture);
        imageItems_.erase(it);
    }
    CImageEx* picture = nullptr;
    bool loaded = skin::TakeImageRes(picture, resourceId, type);
    return addImageItem(id, loaded, picture, 1);
}

RECT KQSkinDialog::itemRect(const ImageItem& item) const
{
    int w = item.picture ? item.picture->GetWidth() : 0;
    int h = item.picture ? item.picture->GetHeight() : 0;
    return RECT{item.x, item.y, item.x + w, item.y + h};
}

void KQSkinDialog::invalidateItem(const RECT& rect)
{
    if (m_hWnd) InvalidateRect(&rect, TRUE);
}

int KQSkinDialog::ShowImageItem(int id, int shown)
{
    ImageItem* item = imageItem(id);
    if (!item) return 0;
    item->shown = shown;
    invalidateItem(itemRect(*item));
    return 1;
}

int KQSkinDialog::SetImageItemPos(int id, int x, int y, int shown)
{
    ImageItem* item = imageItem(id);
    if (!item) return 0;
    if (item->shown) invalidateItem(itemRect(*item));
    item->x = x;
    item->y = y;
    item->shown = shown;
    if (shown) invalidateItem(itemRect(*item));
    return 1;
}

KQSkinDialog::TextItem& KQSkinDialog::textItem(int id, bool* existed)
{
    auto it = std::find_if(textItems_.begin(), textItems_.end(), [id](const TextItem& t) { return t.id == id; });
    *existed = it != textItems_.end();
    if (*existed) return *it;
    TextItem item;
    item.id = id;
    textItems_.push_back(item);
    return textItems_.back();
}

void KQSkinDialog::SetTextItem(int id, LPCWSTR text, int redraw)
{
    bool existed;
    TextItem& item = textItem(id, &existed);
    item.text = text ? text : L"";
    if (redraw && existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
}

void KQSkinDialog::SetTextItemColor(int id, COLORREF colour, int redraw)
{
    bool existed;
    TextItem& item = textItem(id, &existed);
    item.colour = colour;
    if (redraw && existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
}

HFONT KQSkinDialog::newFont(int height)
{
    SkinManager* manager = SkinManager::GetInstance();
    if (!manager) return nullptr;
    // Earlier fonts stay alive: items made with them are still drawn.
    if (font_) earlierFonts_.push_back(font_);
    font_ = manager->CreateFont(height);
    return font_;
}

void KQSkinDialog::SetTextItemFont(int id, LPCWSTR, int height, int redraw)
{
    HFONT font = newFont(height);
    bool existed;
    TextItem& item = textItem(id, &existed);
    item.font = font;
    if (redraw && existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
}

void KQSkinDialog::SetTextItemRect(int id, int x, int y, int width, int height)
{
    bool existed;
    TextItem& item = textItem(id, &existed);
    if (existed) invalidateItem(RECT{item.x, item.y, item.x + item.width, item.y + item.height});
    item.x = x;
    item.y = y;
    item.width = width;
    item.height = height;
    invalidateItem(RECT{x, y, x + width, y + height});
}

void KQSkinDialog::SetFont(LPCWSTR, int height)
{
    HFONT font = newFont(height);
    if (m_hWnd && font) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

BOOL KQSkinDialog::SubclassWindow(HWND hwnd)
{
    if (!CWindowImpl<KQSkinDialog>::SubclassWindow(hwnd)) return FALSE;
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    hasMin_ = (style & WS_MINIMIZEBOX) != 0;
    hasMax_ = (style & WS_MAXIMIZEBOX) != 0;
    hasClose_ = (style & WS_CAPTION) != 0;
    resizable_ = (style & WS_THICKFRAME) != 0;
    SetWindowLongPtrW(hwnd, GWL_STYLE, style & kStyleKept);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, kExStyle);
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    for (ButtonState& b : buttons_) b = ButtonState{};
    tracking_ = 0;
    layout();
    RECT client;
    GetClientRect(&client);
    HDC windowDc = GetDC();
    memDc_ = CreateCompatibleDC(windowDc);
    bitmap_ = CreateCompatibleBitmap(windowDc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
    previousBitmap_ = SelectObject(memDc_, bitmap_);
    ReleaseDC(windowDc);
    return TRUE;
}

void KQSkinDialog::layout()
{
    RECT r;
    GetClientRect(&r);
    caption_.left = 0;
    caption_.top = 0;
    caption_.right = r.right;
    int w = caption_.bottom, h = caption_.bottom;
    if (skin::Loaded(closePictures_[0])) {
        w = closePictures_[0]->GetWidth();
        h = closePictures_[0]->GetHeight();
    }
    closeRect_ = maxRect_ = minRect_ = RECT{};
    if (hasClose_) closeRect_ = RECT{r.right - w, 2, r.right - 1, h};
    if (hasClose_ && hasMax_) maxRect_ = RECT{r.right - 2 * w, 2, r.right - w - 1, h};
    if (hasMin_) minRect_ = hasMax_ ? RECT{r.right - 3 * w, 2, r.right - 2 * w - 1, h} : RECT{r.right - 2 * w, 2, r.right - w - 1, h};
}

int KQSkinDialog::HitTest(POINT p) const
{
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    if (resizable_ && !::IsZoomed(m_hWnd)) {
        bool left = p.x < r.left + kBorder, right = p.x > r.right - kBorder;
        if (p.y < r.top + kBorder) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
        if (p.y > r.bottom - kBorder) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
    }
    if (hasMin_ && PtInRect(&minRect_, p)) return HTMINBUTTON;
    if (hasMax_ && PtInRect(&maxRect_, p)) return HTMAXBUTTON;
    if (hasClose_ && PtInRect(&closeRect_, p)) return HTCLOSE;
    if (PtInRect(&caption_, p)) return HTCAPTION;
    return HTCLIENT;
}

LRESULT KQSkinDialog::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    POINT p = skin::PointOf(lParam);
    ScreenToClient(&p);
    int hit = HitTest(p);
    // Caption and buttons work through client mouse messages; the platform runs the borders.
    return hit == HTCAPTION || hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE ? HTCLIENT : hit;
}

LRESULT KQSkinDialog::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (IsIconic()) {
        handled = FALSE;
        return 0;
    }
    return !wParam;
}

void KQSkinDialog::paintButton(HDC dc, Button button, const Pictures& pictures) const
{
    const ButtonState& state = buttons_[button];
    CImageEx* picture = state.pressed ? pictures[2] : state.hovered ? pictures[1] : pictures[0];
    const RECT& rect = button == kMin ? minRect_ : button == kMax ? maxRect_ : closeRect_;
    if (skin::Loaded(picture)) picture->CImage::Draw(dc, rect);
}

void KQSkinDialog::paintItems(HDC dc) const
{
    for (const ImageItem& item : imageItems_) {
        if (!item.shown || !skin::Loaded(item.picture)) continue;
        if (item.naturalSize) {
            item.picture->CImage::Draw(dc, item.x, item.y);
        } else {
            item.picture->DrawHalftone(dc, RECT{item.x, item.y, item.x + 45, item.y + 45});
        }
    }
    UINT format = skin::StyleTextFormat(static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE)));
    for (const TextItem& item : textItems_) {
        skin::DrawCaption(dc, m_hWnd, item.text, RECT{item.x, item.y, item.x + item.width, item.y + item.height},
                          item.colour, format, item.font);
    }
}

LRESULT KQSkinDialog::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(&client);
    BITMAP info{};
    GetObjectW(bitmap_, sizeof info, &info);
    if (memDc_ && (info.bmWidth != client.right || info.bmHeight != client.bottom)) {
        SelectObject(memDc_, previousBitmap_);
        DeleteObject(bitmap_);
        bitmap_ = CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right), std::max<LONG>(1, client.bottom));
        SelectObject(memDc_, bitmap_);
    }
    if (memDc_) {
        HBRUSH brush = CreateSolidBrush(background_);
        if (!skin::Loaded(bkImage_)) {
            FillRect(memDc_, &client, brush);
        } else {
            RECT band{client.left, client.top, client.right, client.top + caption_.bottom};
            FillRect(memDc_, &band, brush);
            bkImage_->DrawHalftone(memDc_, RECT{client.left, band.bottom, client.right, client.bottom});
        }
        DeleteObject(brush);
        if (skin::Loaded(titleImage_)) {
            titleImage_->DrawHalftone(memDc_, RECT{caption_.left, caption_.top, caption_.right, titleImage_->GetHeight()});
        }
        paintItems(memDc_);
        if (hasMin_) paintButton(memDc_, kMin, minPictures_);
        if (hasMax_) paintButton(memDc_, kMax, IsZoomed() ? restorePictures_ : maxPictures_);
        if (hasClose_) paintButton(memDc_, kClose, closePictures_);
        BitBlt(dc, 0, 0, client.right, client.bottom, memDc_, 0, 0, SRCCOPY);
    }
    EndPaint(m_hWnd, &ps);
    return 0;
}

RECT KQSkinDialog::buttonBand() const
{
    return Union(Union(minRect_, maxRect_), closeRect_);
}

int KQSkinDialog::buttonAt(int hit) const
{
    return hit == HTMINBUTTON ? kMin : hit == HTMAXBUTTON ? kMax : hit == HTCLOSE ? kClose : -1;
}

void KQSkinDialog::clearPressed()
{
    bool any = false;
    for (ButtonState& b : buttons_) any = std::exchange(b.pressed, false) || any;
    if (any) {
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    }
}

void KQSkinDialog::clearHover()
{
    bool any = false;
    for (ButtonState& b : buttons_) any = std::exchange(b.hovered, false) || any;
    if (any) {
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    }
}

LRESULT KQSkinDialog::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    int hit = HitTest(skin::PointOf(lParam));
    if (int button = buttonAt(hit); button >= 0) {
        SetCapture();
        buttons_[button].pressed = true;
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    } else if (hit == HTCAPTION && !IsZoomed()) {
        SendMessage(WM_SYSCOMMAND, kMoveByCaption, 0);
    }
    return 0;
}

LRESULT KQSkinDialog::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (clickCursorOn_ && clickCursor_ && inClickRect(lParam)) ::SetCursor(clickCursor_);
    int button = buttonAt(HitTest(skin::PointOf(lParam)));
    if (button < 0) {
        clearHover();
        return 0;
    }
    bool anyPressed = std::any_of(std::begin(buttons_), std::end(buttons_), [](const ButtonState& b) { return b.pressed; });
    if (anyPressed) return 0;
    if (!tracking_) {
        skin::TrackLeave(m_hWnd);
        tracking_ = 1;
    }
    if (!buttons_[button].hovered) {
        for (ButtonState& b : buttons_) b.hovered = false;
        buttons_[button].hovered = true;
        RECT band = buttonBand();
        InvalidateRect(&band, TRUE);
    }
    return 0;
}

LRESULT KQSkinDialog::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    clearHover();
    tracking_ = 0;
    return 0;
}

LRESULT KQSkinDialog::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    HWND self = m_hWnd;
    releaseButton(lParam);
    if (inClickRect(lParam) && ::IsWindow(self)) ::SendMessageW(self, WM_SKIN_CLICK, 0, 0);
    return 0;
}

void KQSkinDialog::releaseButton(LPARAM lParam)
{
    if (GetCapture() == m_hWnd) ReleaseCapture();
    int button = buttonAt(HitTest(skin::PointOf(lParam)));
    if (button < 0 || !buttons_[button].pressed) {
        clearPressed();
        return;
    }
    buttons_[button].pressed = false;
    RECT band = buttonBand();
    InvalidateRect(&band, TRUE);
    WPARAM command = button == kMin ? SC_MINIMIZE : button == kClose ? SC_CLOSE : IsZoomed() ? SC_RESTORE : SC_MAXIMIZE;
    SendMessage(WM_SYSCOMMAND, command, 0);
}

LRESULT KQSkinDialog::OnLButtonDblClk(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (HitTest(skin::PointOf(lParam)) == HTCAPTION && hasMax_) {
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? kRestoreByCaption : kMaximizeByCaption, 0);
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSkinDialog::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    HMONITOR handle = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY);
    if (info && GetMonitorInfoW(handle, &monitor)) {
        info->ptMaxPosition = POINT{0, 0};
        info->ptMaxTrackSize = POINT{monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
    }
    return 0;
}

LRESULT KQSkinDialog::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (wParam != SIZE_MINIMIZED) {
        layout();
        Invalidate(TRUE);
    }
    return 0;
}

LRESULT KQSkinDialog::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    handled = FALSE;
    skin::GiveBack(bkImage_);
    skin::GiveBack(titleImage_);
    for (Pictures* group : {&minPictures_, &maxPictures_, &restorePictures_, &closePictures_}) {
        for (CImageEx*& picture : *group) skin::GiveBack(picture);
    }
    for (ImageItem& item : imageItems_) skin::GiveBack(item.picture);
    if (memDc_) {
        SelectObject(memDc_, previousBitmap_);
        DeleteObject(bitmap_);
        DeleteDC(memDc_);
    }
    memDc_ = nullptr;
    bitmap_ = nullptr;
    previousBitmap_ = nullptr;
    return 0;
}
