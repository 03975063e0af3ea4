// Shows every Kite2D control and a few sprites and animations in a GTK window, drawn from the
// generated packs. With --screenshot FILE it saves the window's picture after a few frames and
// quits (the gui test, and a picture for people).

#include "kite2d/Kite2D.h"

#include <gtk/gtk.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The device, the gallery's root rectangle and the GTK window share this size, so a pointer
// position in the drawing area is a gallery position without scaling.
constexpr int kWidth = 1024, kHeight = 738;

// Sprites: an animation, a turning picture, a tiled strip and a faded one.
class SpriteShow : public Kite2DDialog {
public:
    // Each sprite loaded in OnCreate is released once here; one that was never loaded is still
    // null and is skipped.
    ~SpriteShow() override {
        for (Kite2DSprite* s : {m_anim, m_dice, m_turn, m_tile})
            if (s) s->Release();
    }
    int OnCreate() override {
        Kite2DDialog::OnCreate();
        Kite2DDevice* d = GetKite2DEV();
        d->System_LoadSprite(L"Gift\\lbjn.png", &m_anim);
        d->System_LoadSprite(L"Gift\\Dice.png", &m_dice);
        d->System_LoadSprite(L"Pic\\avatar_default.png", &m_turn);
        d->System_LoadSprite(L"Molekins\\Pic\\row_1.png", &m_tile);
        if (m_turn) m_turn->SetAlignment(K2D_ALIGN_CENTER);
        return 1;
    }
    int OnTimer(unsigned int id) override {
        Kite2DDialog::OnTimer(id);
        for (Kite2DSprite* s : {m_anim, m_dice}) {
            if (!s) continue;
            // A sprite found stopped is started again, which makes the animations loop; the call
            // that restarts it does not advance it. The step 0.05 equals the 50 ms tick period in
            // seconds.
            if (s->IsPlaying())
                s->UpdateFrame(0.05f);
            else
                s->Play();
        }
        m_angle += 0.05f;
        Invalidate();  // the animations move at every tick
        return 1;
    }
    int OnPaint() override {
        Kite2DDialog::OnPaint();
        // Drawing positions are absolute, not relative to this window, so every offset below is
        // added to the window's own corner.
        const Kite2DRect& r = GetWindowRect();
        if (m_tile) m_tile->DrawTiled(Kite2DRect(r.left, r.bottom - 40, r.right, r.bottom));
        if (m_anim) m_anim->Draw(static_cast<float>(r.left + 10), static_cast<float>(r.top + 30));
        if (m_dice) m_dice->DrawEx(static_cast<float>(r.left + 120), static_cast<float>(r.top + 30), 0, 1.5f, 0);
        if (m_turn) {
            // The same sprite is drawn twice with different colours, so the colour is set before
            // each draw. Without this line the half-transparent tint of the previous paint would
            // still apply to the first one.
            m_turn->SetColor(0xFFFFFFFF);
            m_turn->DrawEx(static_cast<float>(r.left + 80), static_cast<float>(r.top + 150), m_angle, 2.0f, 2.0f);
            m_turn->SetColor(0x80FF8080);
            // The negated angle turns this copy against the one above.
            m_turn->DrawEx(static_cast<float>(r.left + 180), static_cast<float>(r.top + 150), -m_angle, 1.5f, 0);
        }
        Kite2DRect title(r.left, r.top + 4, r.right, r.top + 24);
        GetKite2DEV()->Render_SetTextConfig(16, 1);
        GetKite2DEV()->Render_Text(L"精灵与动画 Sprites", &title, K2D_DT_CENTER, 0xFFFFFFFF);
        // The text setting belongs to the device and outlasts the title, so it is set to 12, 0 for
        // whatever draws text next.
        GetKite2DEV()->Render_SetTextConfig(12, 0);
        return 1;
    }

private:
    Kite2DSprite *m_anim = nullptr, *m_dice = nullptr, *m_turn = nullptr, *m_tile = nullptr;
    float m_angle = 0;
};

// A list row with a single text line. The text control is a member, so it lives exactly as long as
// its row, and it is public because Gallery::OnCreate fills it in.
class Row : public Kite2DListBoxItem {
public:
    int OnCreate() override {
        Kite2DListBoxItem::OnCreate();
        m_text.Create(this);
        m_text.SetTextColor(0xFFFFFFFF);
        m_text.SetTextAlign(K2D_DT_VCENTER | K2D_DT_SINGLELINE);
        return 1;
    }
    int OnMoveWindow() override {
        Kite2DListBoxItem::OnMoveWindow();
        const Kite2DRect& r = GetWindowRect();
        // The text follows its row with 4 pixels free on either side: a row 220 wide gives a text
        // 212 wide.
        m_text.MoveWindow(r.left + 4, r.top, r.Width() - 8, r.Height());
        return 1;
    }
    Kite2DStatic m_text;
};

// The root window. OnCreate makes the controls, OnMoveWindow places them and OnTimer moves the
// progress bars. The latter two use the control pointers unchecked, so main must call Create
// before MoveWindow and before the timer starts.
class Gallery : public Kite2DDialog {
public:
    ~Gallery() override {
        // Holds the controls made by Add and the popup's text. List rows and grid cells are not in
        // it, since they are handed to m_list and m_grid.
        for (Kite2DWindows* w : m_owned) delete w;
    }
    int OnCreate() override {
        Kite2DDialog::OnCreate();
        SetBgPic(L"Skin\\0.png");
        m_title = Add<Kite2DStatic>();
        m_title->SetText(L"Kite2D 控件一览 — 澜果娱乐平台");
        m_title->SetTextHeight(22);
        m_title->SetTextColor(0xFFFFFFFF);
        m_title->SetTextAlign(K2D_DT_CENTER | K2D_DT_VCENTER);
        m_title->SetBgColor(0xC0000000);
        const wchar_t* buttons[][3] = {
            {L"Btn\\startgame_btn.png", L"Btn\\startgame_btn_hover.png", L"Btn\\startgame_btn_forbid.png"},
            {L"Btn\\quitgame_btn.png", L"Btn\\quitgame_btn_hover.png", L"Btn\\quitgame_btn_forbid.png"},
            {L"Btn\\1000_btn.png", L"Btn\\1000_btn_hover.png", L"Btn\\1000_btn_active.png"}};
        for (auto& pics : buttons) {
            m_buttons.push_back(Add<Kite2DButton>());
            m_buttons.back()->SetBtnPic(pics[0], pics[1], pics[2]);
        }
        m_buttons[1]->SetEnable(0);
        m_labels[0] = Add<Kite2DStatic>();
        m_labels[0]->SetText(L"左对齐：押注人数 12 人");
        m_labels[1] = Add<Kite2DStatic>();
        m_labels[1]->SetText(L"居中：累计押注 1,000 万");
        m_labels[1]->SetTextAlign(K2D_DT_CENTER);
        m_labels[2] = Add<Kite2DStatic>();
        m_labels[2]->SetText(L"右对齐：剩余时间 30 秒");
        m_labels[2]->SetTextAlign(K2D_DT_RIGHT);
        for (Kite2DStatic* s : m_labels) {
            s->SetBgColor(0xE0FFFFFF);
            s->SetTextHeight(16);
        }
        m_edit = Add<Kite2DLineEdit>();
        m_edit->SetBgColor(0xFFFFFFFF);
        m_edit->SetMargin(5, 5, 5, 5);
        m_edit->SetTextHeight(16);
        m_edit->SetDefaultText(L"搜索主播昵称", 0xFFB4B4B4);
        m_number = Add<Kite2DLineEdit>();
        m_number->SetBgPic(L"Pic\\givenum_input.png");
        m_number->SetNumberOnly(1);
        m_number->SetMaxLength(7);
        m_number->SetMargin(3, 1, 3, 1);
        m_number->SetText(L"1314");
        m_rich = Add<Kite2DRichEdit>();
        m_rich->SetBgColor(0xFFFFFFFF);
        m_rich->SetTextHeight(16);
        m_rich->SetMargin(4, 4, 4, 4);
        m_rich->SetHeader(L"小明", 1);
        m_rich->AddText(L"大家好，欢迎来到直播间");
        m_rich->AddImage(L"FaceSmall\\1.png");
        m_rich->AddText(L"送你一朵花");
        m_rich->AddImage(L"FaceSmall\\12.png");
        m_list = Add<Kite2DListBox>();
        m_list->SetBgColor(0x80000000);
        m_list->SetItemInterval(2, 2);
        for (int i = 0; i < 30; ++i) {
            Row* row = new Row;
            m_list->PushBack(row);
            row->SetHeight(24);
            row->SetBgColor(i % 2 ? 0x40FFFFFF : 0x20FFFFFF);
            // Keys count from 0 and the shown names from 1: the first row has the key "row0" and
            // the number 1 in its text.
            row->SetFindKey("row" + std::to_string(i));
            row->m_text.SetText((L"观众" + std::to_wstring(i + 1) + L"：进入了房间").c_str());
        }
        m_grid = Add<Kite2DListCtrl>();
        m_grid->SetBgColor(0x60FFFFFF);
        m_grid->SetItemSize(53, 53);
        m_grid->SetItemInterval(6, 6);
        m_grid->SetEdge(6, 6, 6, 6);
        // Five cells of 53 with four gaps of 6 and two edges of 6 need 265 + 24 + 12 = 301 pixels,
        // within the width of 307 given in OnMoveWindow. The 15 cells fill three such rows.
        m_grid->SetColumn(5);
        for (int i = 1; i <= 15; ++i) {
            auto* cell = new Kite2DListCtrlItem;
            m_grid->AddItem(cell);
            cell->SetBgPic((L"Gift\\" + std::to_wstring(i) + L".png").c_str());
            cell->SetBtnPic(L"", L"Btn\\prop_wrap_hover.png", L"");
            cell->SetFindKey(std::to_string(i));
        }
        for (int i = 0; i < 2; ++i) {
            m_progress[i] = Add<Kite2DProgressCtrl>();
            m_progress[i]->SetBgColor(0xFFC7C1C1);
            m_progress[i]->SetBarColor(i ? 0xFFFFA32B : 0xFFE0795D);
            m_progress[i]->SetTextColor(0xFFFAFAFA);
            m_progress[i]->SetTextAlign(K2D_DT_CENTER);
        }
        // The upper bound does not fit in 32 bits, hence the LL here and in OnTimer.
        m_progress[0]->SetRange(0, 8000000000LL);
        m_progress[0]->SetText(L"还差88888888升级");
        m_progress[1]->SetRange(0, 600);
        m_bar = Add<Kite2DScrollBar>();
        m_bar->SetHorizontal(1);
        m_bar->SetRange(100);
        m_bar->SetPage(20);
        m_bar->SetPos(30);
        m_sprites = Add<SpriteShow>();
        m_sprites->SetBgColor(0x90203040);
        m_pop = Add<Kite2DPopDialog>();
        m_pop->SetBgColor(0xF0FFFFFF);
        // Add would make the text a child of the gallery. It has to be a child of the popup, so it
        // is created by hand and put into m_owned for the destructor.
        m_popText = new Kite2DStatic;
        m_owned.push_back(m_popText);
        m_popText->Create(m_pop);
        m_popText->SetText(L"弹出窗口：点别处即关闭");
        m_popText->SetTextHeight(16);
        m_popText->SetTextAlign(K2D_DT_CENTER | K2D_DT_VCENTER);
        // The popup starts hidden; OnLButtonClk shows it when m_popButton is clicked.
        m_pop->ShowWindow(0);
        m_popButton = Add<Kite2DButton>();
        m_popButton->SetBtnPic(L"Btn\\giving_button.png", L"Btn\\giving_button_hover.png",
                               L"Btn\\giving_button_active.png");
        m_popButton->SetText(L"弹出");
        return 1;
    }
    int OnMoveWindow() override {
        Kite2DDialog::OnMoveWindow();
        // All places are absolute, counted from the gallery's corner, and hold for children of
        // children too: m_popText gets the same rectangle as its parent m_pop.
        const Kite2DRect& r = GetWindowRect();
        int l = r.left, t = r.top;
        m_title->MoveWindow(l, t, r.Width(), 40);
        for (size_t i = 0; i < m_buttons.size(); ++i)
            m_buttons[i]->MoveWindow(l + 20 + 200 * static_cast<int>(i), t + 60, i == 2 ? 80 : 190, i == 2 ? 82 : 50);
        for (int i = 0; i < 3; ++i) m_labels[i]->MoveWindow(l + 20, t + 160 + 30 * i, 300, 24);
        m_edit->MoveWindow(l + 20, t + 260, 300, 30);
        m_number->MoveWindow(l + 20, t + 300, 90, 21);
        m_rich->MoveWindow(l + 20, t + 330, 300, 100);
        m_list->MoveWindow(l + 340, t + 160, 220, 270);
        m_grid->MoveWindow(l + 580, t + 60, 307, 200);
        // Comes after the move, so that the grid is refreshed with its new rectangle; the list and
        // the rich edit follow the same order below.
        m_grid->Refresh();
        m_progress[0]->MoveWindow(l + 580, t + 280, 300, 20);
        m_progress[1]->MoveWindow(l + 580, t + 310, 300, 6);
        m_bar->MoveWindow(l + 580, t + 330, 300, 14);
        m_sprites->MoveWindow(l + 580, t + 360, 420, 260);
        m_popButton->MoveWindow(l + 20, t + 450, 59, 25);
        m_pop->MoveWindow(l + 100, t + 450, 220, 80);
        m_popText->MoveWindow(l + 100, t + 450, 220, 80);
        m_list->Refresh();
        m_rich->Refresh();
        return 1;
    }
    int OnTimer(unsigned int id) override {
        Kite2DDialog::OnTimer(id);
        // Runs from 0 to 599 and starts over, so both bars fill up and then drop back to empty.
        m_tick = (m_tick + 1) % 600;
        // The division comes first and truncates: 8000000000 / 600 is 13333333, so the last step,
        // 599, gives 7986666467, just short of the range's end.
        m_progress[0]->SetPos(8000000000LL / 600 * m_tick);
        m_progress[1]->SetPos(m_tick);
        return 1;
    }
    int OnLButtonClk(unsigned int id, intptr_t param) override {
        if (id == m_popButton->GetIDItem()) m_pop->ShowWindow(1);
        // The base class gets the click in either case, whether or not it opened the popup.
        return Kite2DDialog::OnLButtonClk(id, param);
    }

private:
    template <class T>
    T* Add() {
        T* w = new T;
        // The control is recorded before Create runs, so the destructor covers it from the start.
        m_owned.push_back(w);
        w->Create(this);
        return w;
    }
    std::vector<Kite2DWindows*> m_owned;
    Kite2DStatic* m_title = nullptr;
    std::vector<Kite2DButton*> m_buttons;
    Kite2DStatic* m_labels[3] = {};
    Kite2DLineEdit *m_edit = nullptr, *m_number = nullptr;
    Kite2DRichEdit* m_rich = nullptr;
    Kite2DListBox* m_list = nullptr;
    Kite2DListCtrl* m_grid = nullptr;
    Kite2DProgressCtrl* m_progress[2] = {};
    Kite2DScrollBar* m_bar = nullptr;
    SpriteShow* m_sprites = nullptr;
    Kite2DPopDialog* m_pop = nullptr;
    Kite2DStatic* m_popText = nullptr;
    Kite2DButton* m_popButton = nullptr;
    int m_tick = 0;
};

// What the GTK callbacks share through their data pointer. Members are destroyed in reverse order,
// so the gallery releases its sprites while the device still exists; keep device declared before
// gallery. The frame surface is a plain pointer that main frees.
struct App {
    Kite2DDevice device;
    Gallery gallery;
    cairo_surface_t* frame = nullptr;
    GtkWidget* area = nullptr;
    std::string screenshot;
    int frames = 0;
    int exitCode = 0;
};

// Maps a GDK key to a Kite2D key code; 0 means there is none and OnKey sends no key event. Letters
// and digits end up there and arrive as characters only.
unsigned int KeyOf(guint keyval) {
    switch (keyval) {
    case GDK_KEY_BackSpace: return 0;  // arrives as a character
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return K2D_VK_RETURN;
    case GDK_KEY_Left: return K2D_VK_LEFT;
    case GDK_KEY_Right: return K2D_VK_RIGHT;
    case GDK_KEY_Up: return K2D_VK_UP;
    case GDK_KEY_Down: return K2D_VK_DOWN;
    case GDK_KEY_Home: return K2D_VK_HOME;
    case GDK_KEY_End: return K2D_VK_END;
    case GDK_KEY_Delete: return K2D_VK_DELETE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return K2D_VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return K2D_VK_CONTROL;
    default: return 0;
    }
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    App* app = static_cast<App*>(data);
    // There is no frame until the presenter has run for the first time.
    if (app->frame) {
        cairo_set_source_surface(cr, app->frame, 0, 0);
        cairo_paint(cr);
    }
    return TRUE;
}

gboolean OnTick(gpointer data) {
    App* app = static_cast<App*>(data);
    // The same 50 ms as the interval given to g_timeout_add; change both together. The timer comes
    // before the paint, so each frame shows the state just advanced.
    app->gallery.Delivery_Timer(50);
    app->gallery.Delivery_Paint();
    // Frames are counted only when a screenshot is wanted. At 50 ms a tick, the 20th comes about
    // one second after the start.
    if (!app->screenshot.empty() && ++app->frames == 20) {
        app->exitCode = cairo_surface_write_to_png(app->frame, app->screenshot.c_str()) == CAIRO_STATUS_SUCCESS ? 0 : 1;
        gtk_main_quit();
        // FALSE removes the timeout, so no further tick touches the app while the main loop ends.
        return FALSE;
    }
    return TRUE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* e, gpointer data) {
    App* app = static_cast<App*>(data);
    Kite2DPoint p{static_cast<int>(e->x), static_cast<int>(e->y)};
    bool left = e->button == 1;
    // On a double click GDK sends an extra GDK_2BUTTON_PRESS besides the normal presses. It
    // matches neither branch, so the gallery sees two plain press and release pairs.
    if (e->type == GDK_BUTTON_PRESS)
        left ? app->gallery.Delivery_LButtonDown(p) : app->gallery.Delivery_RButtonDown(p);
    else if (e->type == GDK_BUTTON_RELEASE)
        left ? app->gallery.Delivery_LButtonUp(p) : app->gallery.Delivery_RButtonUp(p);
    return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* e, gpointer data) {
    static_cast<App*>(data)->gallery.Delivery_MouseMove(Kite2DPoint{static_cast<int>(e->x), static_cast<int>(e->y)});
    return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* e, gpointer data) {
    // One wheel step counts as 120, as in Windows wheel messages. Other scroll directions give 0
    // and are dropped.
    int delta = e->direction == GDK_SCROLL_UP ? 120 : e->direction == GDK_SCROLL_DOWN ? -120 : 0;
    if (delta)
        static_cast<App*>(data)->gallery.Delivery_MouseWheel(
            delta, Kite2DPoint{static_cast<int>(e->x), static_cast<int>(e->y)});
    return TRUE;
}

// One key press can travel two ways: as a key code through Delivery_KeyDown and as a character
// through Delivery_IMEChar. A release sends at most a key code, so no character is delivered
// twice.
gboolean OnKey(GtkWidget*, GdkEventKey* e, gpointer data) {
    App* app = static_cast<App*>(data);
    unsigned int key = KeyOf(e->keyval);
    if (e->type == GDK_KEY_RELEASE) {
        if (key) app->gallery.Delivery_KeyUp(key);
        return TRUE;
    }
    if (key) app->gallery.Delivery_KeyDown(key);
    guint32 ch = gdk_keyval_to_unicode(e->keyval);
    if (e->keyval == GDK_KEY_BackSpace) ch = 8;
    // Ctrl with a letter becomes its control character: Ctrl+C is 99 - 97 + 1 = 3, Ctrl+V is 22.
    if ((e->state & GDK_CONTROL_MASK) && ch >= 'a' && ch <= 'z') ch = ch - 'a' + 1;
    // Return is left out because it has already gone as a key code.
    if (ch && key != K2D_VK_RETURN) app->gallery.Delivery_IMEChar(static_cast<wchar_t>(ch));
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a value already set in the environment. This has to come before anything
    // loads fonts.
    setenv("FONTCONFIG_FILE", KITE2D_GALLERY_FONTCONFIG, 0);
    App app;
    std::string folder = KITE2D_GALLERY_FOLDER;
    // The bound i + 1 < argc guarantees that an option has a value after it; an option standing
    // last is ignored.
    for (int i = 1; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--screenshot"))
            app.screenshot = argv[++i];
        else if (!std::strcmp(argv[i], "--folder"))
            folder = argv[++i];
    }
    gtk_init(&argc, &argv);
    // Pack paths are relative to this folder. A relative screenshot path is resolved here as well,
    // since the picture is written after the change of folder.
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
        return 1;
    }
    if (!app.device.System_Initialize(nullptr, kWidth, kHeight)) return 1;
    // The names match the first part of the picture paths, such as Btn in "Btn\startgame_btn.png".
    // The packs are loaded before the gallery is created, because its OnCreate already asks for
    // pictures.
    const char* packs[] = {"Btn", "Pic", "Skin", "Gift", "FaceSmall", "Molekins", "ScrollBar"};
    for (const char* pack : packs) {
        std::string path = std::string("Resources\\") + pack + ".pk";
        // Widening byte by byte is enough for these ASCII names. A missing pack is reported and
        // the gallery still starts.
        if (!app.device.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str()))
            std::fprintf(stderr, "pack %s missing\n", path.c_str());
    }
    app.device.System_SetPresenter([&app](const unsigned char* pixels, int w, int h, int stride) {
        // The surface is kept from frame to frame and made anew only when the picture's size
        // changes.
        if (!app.frame || cairo_image_surface_get_width(app.frame) != w ||
            cairo_image_surface_get_height(app.frame) != h) {
            if (app.frame) cairo_surface_destroy(app.frame);
            app.frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
        }
        cairo_surface_flush(app.frame);
        unsigned char* dst = cairo_image_surface_get_data(app.frame);
        int dstStride = cairo_image_surface_get_stride(app.frame);
        // Copied row by row because the two strides may differ; only w * 4 bytes of each row are
        // pixels. RGB24 ignores the fourth byte, so the window and the screenshot are opaque.
        for (int y = 0; y < h; ++y) std::memcpy(dst + y * dstStride, pixels + y * stride, static_cast<size_t>(w) * 4);
        cairo_surface_mark_dirty(app.frame);
        // The area is still null if a frame arrives before the widgets are made.
        if (app.area) gtk_widget_queue_draw(app.area);
    });
    app.gallery.Create(nullptr, &app.device);
    app.gallery.MoveWindow(0, 0, kWidth, kHeight);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Kite2D gallery");
    gtk_window_set_default_size(GTK_WINDOW(window), kWidth, kHeight);
    app.area = gtk_drawing_area_new();
    // A drawing area takes no focus and few events by default. Without this, the event mask and
    // the focus grab below, no key would reach OnKey.
    gtk_widget_set_can_focus(app.area, TRUE);
    gtk_widget_add_events(app.area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                        GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK);
    gtk_container_add(GTK_CONTAINER(window), app.area);
    g_signal_connect(app.area, "draw", G_CALLBACK(OnDraw), &app);
    g_signal_connect(app.area, "button-press-event", G_CALLBACK(OnButton), &app);
    g_signal_connect(app.area, "button-release-event", G_CALLBACK(OnButton), &app);
    g_signal_connect(app.area, "motion-notify-event", G_CALLBACK(OnMotion), &app);
    g_signal_connect(app.area, "scroll-event", G_CALLBACK(OnScroll), &app);
    g_signal_connect(app.area, "key-press-event", G_CALLBACK(OnKey), &app);
    g_signal_connect(app.area, "key-release-event", G_CALLBACK(OnKey), &app);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(app.area);
    g_timeout_add(50, OnTick, &app);
    gtk_main();
    // Freed only after the main loop, since OnDraw and OnTick use the surface while it runs.
    if (app.frame) cairo_surface_destroy(app.frame);
    return app.exitCode;
}
