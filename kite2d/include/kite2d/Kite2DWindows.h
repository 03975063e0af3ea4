// The window tree. Every panel and control derives from Kite2DWindows and overrides the virtual
// operations below, which keep this slot order; an override calls the base version first.
//
// Rectangles are device pixels (not relative to the parent). Children are drawn after their
// parent, in creation order, so later ones lie above earlier ones, and only inside their parent:
// its rectangle, or where it draws when it draws outside it (PaintBounds); what lies outside that
// is neither drawn nor hit. A window is shown and enabled once
// created; hidden windows and their children are neither drawn nor hit, disabled windows and
// their children take no mouse input (the pointer goes through to what lies below).
//
// Layers: whatever their place in the tree, three kinds of window lie above the rest of it, each
// with what lies inside it. Lowest, the windows the service pushes at the user (SetPushed: a win,
// a notice), in the tree's order: above panels, game sprites and animations, both drawn and hit.
// Then the tooltips (SetTooltip), which take no pointer. Highest, the dialogs the user opened
// (SetUserDialog; pop-ups unless pushed), the one shown last on top: everything else is drawn
// beneath them and hit only where no dialog lies. A user dialog is not cut by the windows it
// hangs from: it shows whole, and its own children only inside it. Which window lies in which
// layer is worked out again only when the tree changes there, not at every paint.
//
// Threads: the tree guards itself. Every call that changes or reads a window's place, showing or
// layer (and the deliveries) takes the root's RenderLock inside, so a thread that calls one
// without holding the lock still waits for the thread that holds it.
//
// Ownership: the tree does not delete ordinary children (panels keep them as members or delete
// them themselves); a window being destroyed unlinks itself from its parent and its children. List
// boxes and list controls own the rows given to them.
//
// Input: the root routes the deliveries. Mouse input goes to the topmost window under the point
// (or the window that captured the mouse with a button down); a left button released over the
// window it was pressed on is a click, reported to the parent's OnLButtonClk with the window's id
// and the point packed as (y << 16) | (x & 0xFFFF); a window that takes its own clicks
// (SetOwnClicks: pop-up menus, whose bare background is no choice) hears a click on its own area
// itself, with its own id. OnLButtonClk, OnRButtonClk, OnEditChange,
// OnVScroll and OnHScroll pass on to the parent unless overridden. Keys and characters go to the
// active window and up its parents until a handler returns non-zero; Escape while no dialog with
// keys holds the activation, and Enter that nobody took, go to the topmost pushed dialog with
// keys instead (Kite2DDialog::SetDialogKeys). The wheel goes the same way
// from the window under the pointer as last seen by Delivery_MouseMove (its point is passed on
// unchanged: the room window gives screen coordinates there). A button press activates the
// window under the pointer, unless it lies in a pushed one (SetPushed); activation changes call
// OnActive(0) on each window that stops holding the active window (itself or within) and
// OnActive(1) on each that starts. Hiding the window that holds the activation (or one around
// it) drops the activation, unless the window was opened over another (SetOwner), which then gets
// it back. A window may let the pointer through (SetMouseThrough): clicks on it reach what lies
// below, while its children still take them.
//
// Repainting: Delivery_Paint repaints only the places invalidated since the last paint (where a
// changed window was and where it is now), and nothing when none was. The tree's own changes
// (place, showing, enabling, order, creation, destruction), hover, press and activation of the
// windows that draw them (SetPaintsInputState), the controls' setters and every input delivery
// except mouse moves invalidate by themselves. Timers and mouse moves do not: a window whose look
// follows state of its own calls Invalidate when that state changes, so a timer tick that changes
// nothing paints nothing. A window is repainted only where it shows inside its parents.
#pragma once

#include "kite2d/Kite2DTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class Kite2DDevice;
namespace kite2d {
class Kite2DDirtyRegion;
}

class Kite2DWindows {
public:
    Kite2DWindows();
    Kite2DWindows(const Kite2DWindows&) = delete;
    Kite2DWindows& operator=(const Kite2DWindows&) = delete;

    virtual ~Kite2DWindows();
    virtual int OnCreate();
    virtual int OnPaint();
    virtual int OnPaintTop();
    virtual int OnTimer(unsigned int id);
    virtual int OnActive(int active);
    virtual int OnShowWindow(int show);
    // The root's Delivery_SetCursor returns the value of the window under the pointer; -1 asks the
    // window owner to hide the pointer, 0 leaves the arrow.
    virtual int OnSetCursor();
    virtual int OnMoveWindow();
    virtual int OnMouseMove(Kite2DPoint point);
    virtual int OnMouseLeave();
    virtual int OnMouseWheel(int delta, Kite2DPoint point);
    virtual int OnLButtonDown(Kite2DPoint point);
    virtual int OnLButtonUp(Kite2DPoint point);
    virtual int OnLButtonDblClk(Kite2DPoint point);
    virtual int OnLButtonClk(unsigned int id, intptr_t param);
    virtual int OnEditChange(unsigned int id);
    virtual int OnRButtonDown(Kite2DPoint point);
    virtual int OnRButtonUp(Kite2DPoint point);
    virtual int OnRButtonClk(unsigned int id, intptr_t param);
    virtual int OnVScroll(unsigned int id, int position);
    virtual int OnHScroll(unsigned int id, int position);
    virtual int OnKeyDown(unsigned int key);
    virtual int OnKeyUp(unsigned int key);
    virtual int OnChar(wchar_t ch);
    virtual int OnIMEComPosition();
    // The tree's lock; the base takes this window's own recursive mutex.
    virtual void RenderLock();
    virtual void RenderUnLock();

    // Tree.
    // Appends this window to parent (no parent: this is the root of a tree) and runs OnCreate, under
    // the parent's tree lock; a null device takes the parent's. 1 on success, 0 when already
    // created or without any device.
    int Create(Kite2DWindows* parent, Kite2DDevice* device = nullptr);
    bool IsNull() const { return !m_created; }
    Kite2DWindows* GetParent() const { return m_parent; }
    Kite2DWindows* GetAncestor() { return m_root; }
    Kite2DDevice* GetKite2DEV() const { return m_device; }
    unsigned int GetIDItem() const { return m_id; }
    const std::vector<Kite2DWindows*>& GetChildren() const { return m_children; }
    void SetMasterHwnd(void* window) { m_master = window; }
    void* GetMasterHwnd();
    // Reorders the children with a stable sort by less(a, b); a control's own parts (a list's
    // scroll bar) are left out of the sort and stay on top.
    void Sort(const std::function<bool(Kite2DWindows*, Kite2DWindows*)>& less);
    // Moves a child to the end of its siblings: drawn last, hit first.
    void BringToTop(Kite2DWindows* child);

    // Place and state.
    void MoveWindow(int x, int y, int width, int height);
    void MoveWindow(const Kite2DRect& rect);
    template <class R>
    void MoveWindow(const R& r) {
        MoveWindow(Kite2DRect(r));
    }
    void SetWindowPos(int left, int top, int right, int bottom);
    // A copy, read under the tree's lock.
    Kite2DRect GetWindowRect() const;
    template <class R>
    void GetWindowRect(R* out) const {
        GetWindowRect().CopyTo(out);
    }
    void ShowWindow(int show);
    bool IsShowWindow() const;
    // Shown, not held back, and every parent the same.
    bool IsVisible() const;
    void AllChildShow(int show);
    void EnableWindow(int enable);
    bool IsEnableWindow() const { return m_enabled; }
    // The window is a prompt opened over `owner` (a dialog that stays open beneath it): the owner
    // gets the activation back when this one hides holding it. Lasts until this one hides, or
    // until the owner is destroyed.
    void SetOwner(Kite2DWindows* owner);
    Kite2DWindows* GetOwner() const { return m_owner; }
    // The window's own area takes no pointer input; its children still do.
    void SetMouseThrough(bool through) { m_mouseThrough = through; }
    // A left click on the window's own area goes to its own OnLButtonClk instead of the parent's.
    void SetOwnClicks(bool own) { m_ownClicks = own; }
    // The service pushes the window at the user unasked (a win, a notice, a red packet). A press
    // on it leaves the activation where it is; while it would lie over a dialog the user opened
    // (SetUserDialog) it is held back, neither drawn nor hit though still shown, until that
    // dialog closes or moves off it. A pushed pop-up goes at the user's next press outside it.
    void SetPushed(bool pushed);
    bool IsPushed() const;
    // A dialog or pop-up the user opened to work in: it lies in the dialogs' layer, pushed windows
    // keep off it, tooltips go when it shows, and it takes the dialog keys (Kite2DDialog). Pop-ups
    // are such dialogs unless pushed.
    void SetUserDialog(bool user);
    bool IsUserDialog() const;
    // The user works in the window now, though it is no dialog (a game panel taking bets): pushed
    // windows keep off it as they keep off the user's dialogs. It keeps its place among the layers.
    void SetInUse(bool inUse);
    // A tooltip: it takes no pointer input, and goes as soon as the window under the pointer
    // changes (the pointer left the control it was shown for, or that control went) and when a
    // dialog or a pushed window shows. Its control shows it again from its own mouse moves.
    void SetTooltip(bool tooltip);
    // Shown, but held back under a dialog of the user's.
    bool IsHeld() const;
    // Where the user's shown dialogs lie, over the whole tree: what is pushed keeps off them.
    std::vector<Kite2DRect> UserDialogAreas();

    // Repainted at the next Delivery_Paint, at its old and its current place.
    void Invalidate();
    // The window and everything inside it.
    void InvalidateTree();

    // Activation (focus).
    void ActiveWindow(int active);
    void SetWndActive(Kite2DWindows* window);
    Kite2DWindows* GetActiveWindow();
    bool IsActiveWindow();
    bool IsActiveChild();
    // The active window is inside this one or inside a window opened over it (SetOwner), or over
    // one of those in turn.
    bool HoldsActivation();
    // Mouse capture: the captured window gets every mouse message until released.
    void SetCapture();
    void ReleaseCapture();
    bool IsHover();
    bool IsPressed();
    // The pointer is over this window or one inside it / the button went down there.
    bool IsHoverChild();
    bool IsPressedChild();
    // Where the pointer is, as last delivered to the root by a move or a button; false while it
    // is outside the window (after Delivery_MouseLeave) or before it first came.
    bool GetPointer(Kite2DPoint* point);
    // Modifier keys as last delivered.
    bool IsShiftDown();
    bool IsCtrlDown();

    // Deliveries, called on the root by the window owner. Each runs under RenderLock.
    int Delivery_Paint();
    int Delivery_Timer(unsigned int id);
    int Delivery_SetCursor();
    int Delivery_LButtonDown(Kite2DPoint point);
    int Delivery_LButtonUp(Kite2DPoint point);
    int Delivery_LButtonDblClk(Kite2DPoint point);
    int Delivery_RButtonDown(Kite2DPoint point);
    int Delivery_RButtonUp(Kite2DPoint point);
    int Delivery_MouseMove(Kite2DPoint point);
    int Delivery_MouseLeave();
    int Delivery_MouseWheel(int delta, Kite2DPoint point);
    int Delivery_KeyDown(unsigned int key);
    int Delivery_KeyUp(unsigned int key);
    int Delivery_IMEChar(wchar_t ch);
    int Delivery_IMEStartComPosition();

    // Topmost shown, enabled window at the point within this subtree, or null.
    Kite2DWindows* HitTest(Kite2DPoint point);

    // Timer periods of kShortTimer ms and less (the paint tick's 0, 10 and 20) keep the window
    // owner's thread awake most: it delivers them only while some window of the tree asks for
    // them, from when its look or work starts moving at them (a scrolling notice, a running game,
    // a pop-up watching for a click elsewhere) until it stops. Longer periods are delivered always.
    static constexpr unsigned int kShortTimer = 20;
    void SetShortTimers(bool on) { m_shortTimers = on; }
    // On the root, under the render lock: some window of the tree asks for the short periods.
    bool WantsShortTimers();

protected:
    // The window's paint covers all its rectangle with opaque pixels (a video picture): a repaint
    // wholly inside it does not paint what lies beneath.
    void SetOpaque(bool opaque) { m_opaque = opaque; }
    // Marks a child window as a part of this control rather than content (kept out of Sort).
    void SetPart(Kite2DWindows* child) { child->m_part = true; }
    bool IsPart() const { return m_part; }
    // Paints this window and its children (list boxes paint only the rows in view).
    virtual void PaintTree();
    // Where the window draws, its children too: its rectangle, unless it draws outside it.
    virtual Kite2DRect PaintBounds();
    // InvalidateTree's walk below this window (lists invalidate only the rows in view).
    virtual void InvalidateChildren();
    // Sort changed the order of the children.
    virtual void OnChildrenSorted() {}
    // The window's look follows its own hover, press or activation (buttons, edits); with inner,
    // those of any window inside it too (a grid cell's frame). Others are not repainted for them.
    void SetPaintsInputState(bool on, bool inner = false) {
        m_paintsInputState = on;
        m_paintsInnerState = on && inner;
    }
    void InvalidateIf(bool changed) {
        if (changed) Invalidate();
    }
    void PaintChildren();
    // Pushed, the window goes at the user's next press outside it (pop-ups).
    void SetGoesOnPressOutside(bool goes) { m_goesOnPressOutside = goes; }
    // Enter and Escape go to the window even when it does not hold the activation, if it is pushed
    // (see Delivery_KeyDown). The user's dialogs take them from their creation.
    void SetTakesDialogKeys(bool takes) { m_takesDialogKeys = takes; }
    bool IsTakingDialogKeys() const { return m_takesDialogKeys; }
    // Reports a click on the window at the point as the pointer's click would: to the window
    // itself when it takes its own clicks, else to its parent.
    static void ReportClick(Kite2DWindows* window, Kite2DPoint point);
    // Unlinks a child without deleting it.
    void RemoveChild(Kite2DWindows* child);
    static Kite2DPoint PointFromParam(intptr_t param);
    static intptr_t ParamFromPoint(Kite2DPoint point);

private:
    struct InputState;
    InputState& Input();
    void TimerTree(unsigned int id);
    // TimerTree on a root: only the windows that handle timers are visited.
    void TimerRoot(unsigned int id);
    void CollectTimers(std::vector<Kite2DWindows*>* out);
    void ForgetInput(Kite2DWindows* window);
    void SetHover(Kite2DWindows* window);
    void NotePointer(Kite2DPoint point);
    // The left button went down at the point: the window hit there takes the activation, the
    // capture and the press. Returns it, or null when none took them.
    Kite2DWindows* PressLeft(Kite2DPoint point);
    bool Contains(const Kite2DWindows* window) const;
    template <class F>
    int Bubble(Kite2DWindows* from, F call);
    void ChangeActive(Kite2DWindows* window);
    // Where the window draws, inside the windows around it.
    Kite2DRect VisibleBounds();
    // Where the windows around this one let it show: the meet of where its parents draw. Kept
    // until a place in the tree changes.
    Kite2DRect ParentsArea();

    // The layers above the rest of the tree (see the top of this file), lowest first.
    enum class Layer { Base, Pushed, Tip, Dialog };
    struct Layers;
    // The layer of this window and what lies inside it, given the layer of the windows around it.
    Layer OwnLayer(Layer around) const {
        if (m_userDialog) return Layer::Dialog;
        if (around == Layer::Base && m_pushed) return Layer::Pushed;
        if (around == Layer::Base && m_tooltip) return Layer::Tip;
        return around;
    }
    // Lies in a layer of its own, above the windows around it (in `around`).
    bool LiesAbove(Layer around) const { return OwnLayer(around) != around; }
    // The layer this window lies in.
    Layer LayerOf() const;
    // A user dialog, pushed window, tooltip or window in use: a mark the layers and holds weigh.
    bool Marked() const { return m_userDialog || m_pushed || m_tooltip || m_inUse; }
    // Sets one of those marks; the windows around count it, and the layers are worked out again.
    void Mark(bool* mark, bool on);
    void AddMarked(int count);
    // The tree's layers and marked windows, as of its last change there (the root keeps them).
    const Layers& TreeLayers();
    void CollectLayers(Layers* out, bool drawn, Layer around);
    // The windows inside this one (not itself) that lie in a layer above it, each layer in paint
    // order: those of the pushed, the tooltips' and the dialogs' layer.
    std::vector<Kite2DWindows*> LayersWithin(Layer layer);

    // Hit testing below this window, in `layer`: children that lie above it are left out.
    Kite2DWindows* HitTree(Kite2DPoint point, Layer layer);
    // Paints the windows inside this one that lie above the rest, layer by layer.
    void PaintLayers();
    void PaintTopTree(Layer layer);
    // Hides the tree's shown tooltips, except those inside `keep`.
    void HideTooltips(Kite2DWindows* keep = nullptr);
    // The last opaque window in paint order, within this subtree and in `layer`, that covers
    // `frame`; or null.
    Kite2DWindows* FindCover(const Kite2DRect& frame, Layer layer);
    // Invalidates where the subtree was painted and forgets it (hidden, unlinked, destroyed).
    void ForgetPainted();
    // A hover, press or activation change of the window.
    static void InvalidateInput(Kite2DWindows* window);
    // A click or a key may change anything its handlers reach.
    void InvalidateAfterInput();
    // Drawn and hit: shown and not held back.
    bool Drawn() const { return m_shown && !m_held; }
    // IsVisible, with the tree's lock held.
    bool Visible() const;
    // Holds back or lets show each shown pushed window of the tree, or only `only`, by the user's
    // dialogs that show.
    void UpdateHolds(Kite2DWindows* only = nullptr);
    void SetHeld(bool held);
    // The left button went down on `hit`: pushed pop-ups outside it go.
    void DismissPushedPopups(Kite2DWindows* hit);
    // The last drawn pushed window that takes the dialog keys, in paint order; or null.
    Kite2DWindows* TopPushedWithKeys();
    // The root of the tree, for its lock: kept by each window, so that taking the lock walks no
    // parents.
    Kite2DWindows* Root() const { return m_root; }
    // Sets the root of this window and of every window below it, when the subtree moves.
    void SetRoot(Kite2DWindows* root);

    unsigned int m_id;
    bool m_created = false;
    bool m_shown = true;
    bool m_enabled = true;
    bool m_part = false;
    bool m_mouseThrough = false;
    bool m_ownClicks = false;
    bool m_opaque = false;
    bool m_pushed = false;
    bool m_userDialog = false;
    bool m_held = false;
    bool m_goesOnPressOutside = false;
    bool m_takesDialogKeys = false;
    bool m_inUse = false;
    bool m_tooltip = false;
    int m_marked = 0;         // marked windows in this subtree, this one included (Marked)
    uint64_t m_raisedAt = 0;  // when a user dialog last showed: the later, the higher it lies
    Kite2DRect m_rect;
    Kite2DWindows* m_parent = nullptr;
    Kite2DWindows* m_root = this;  // the parents' last, or this window when it has none
    Kite2DDevice* m_device = nullptr;
    std::shared_ptr<kite2d::Kite2DDirtyRegion> m_dirty;  // the device's; outlives it
    Kite2DRect m_painted;                                // where the last paint drew this window
    Kite2DRect m_area;                                   // ParentsArea, as of place count m_areaAt
    uint64_t m_areaAt = ~uint64_t{0};
    bool m_paintsInputState = false;
    bool m_paintsInnerState = false;
    void* m_master = nullptr;
    Kite2DWindows* m_owner = nullptr;
    std::vector<Kite2DWindows*> m_children;
    std::recursive_mutex m_lock;
    InputState* m_input = nullptr;  // root only
    uint64_t m_timerWalk = 0;       // the last timer walk that reached this window
    bool m_shortTimers = false;
};

// RAII form of RenderLock/RenderUnLock on a window.
class Kite2DRenderLock {
public:
    explicit Kite2DRenderLock(Kite2DWindows* window) : m_window(window) { m_window->RenderLock(); }
    ~Kite2DRenderLock() { m_window->RenderUnLock(); }
    Kite2DRenderLock(const Kite2DRenderLock&) = delete;
    Kite2DRenderLock& operator=(const Kite2DRenderLock&) = delete;

private:
    Kite2DWindows* m_window;
};
