#include "kite2d/Kite2DWindows.h"

#include "Kite2DDirtyRegion.h"
#include "kite2d/Kite2DDevice.h"
#include "kite2d/Kite2DDrawListener.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <iterator>
#include <optional>

namespace {
std::atomic<unsigned int> g_nextId{1000};
// Counts changes of any tree's shape (a window linked, unlinked, reordered): a root's list of
// timer windows built at another count is rebuilt before use.
std::atomic<uint64_t> g_treeShape{0};
std::atomic<uint64_t> g_timerWalks{0};
// Counts the user's dialogs shown: the one shown last lies on top of the dialogs' layer.
std::atomic<uint64_t> g_raises{0};
// Counts changes of which window lies in which layer: a marked window (a dialog, a pushed window, a
// tooltip, a window in use) or one holding such a window linked, unlinked, shown, hidden, held or
// reordered, or a mark changed. A root's layers worked out at another count are worked out again.
std::atomic<uint64_t> g_layerChanges{0};
// Counts changes of where windows draw: a window moved, linked or unlinked, a dialog marked, or a
// window with children repainted (where it draws may have changed with its look). A window's
// ParentsArea worked out at another count is worked out again.
std::atomic<uint64_t> g_places{0};

void TreeShapeChanged() {
    ++g_treeShape;
    ++g_places;
}

// Everywhere a window can reach: where no parent cuts it.
const Kite2DRect kEverywhere(INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2);

// Whether the window's class has an OnTimer of its own. Most windows (rows, statics, buttons) do
// not, and the room window ticks hundreds of times a second, so the walk leaves them out. Where
// the compiler cannot tell, every window counts as having one.
bool HandlesTimer(Kite2DWindows* window) {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    // The member named alone is the base's own function; bound to a window, the one it calls.
    using Handler = int (*)(Kite2DWindows*, unsigned int);
    static const Handler base = reinterpret_cast<Handler>(&Kite2DWindows::OnTimer);
    return reinterpret_cast<Handler>(window->*(&Kite2DWindows::OnTimer)) != base;
#pragma GCC diagnostic pop
#else
    (void)window;
    return true;
#endif
}
}  // namespace

struct Kite2DWindows::Layers {
    uint64_t at = ~uint64_t{0};
    // Every shown user dialog and window in use, every shown pushed window (held ones too) and
    // every shown tooltip, in the tree's order.
    std::vector<Kite2DWindows*> holders, pushed, tooltips;
    // The windows that lie in a layer above the windows around them, each layer in paint order:
    // drawn pushed windows and tooltips in the tree's order, the user's drawn dialogs the one shown
    // last at the end.
    std::vector<Kite2DWindows*> pushedLayer, tipLayer, dialogLayer;

    std::vector<Kite2DWindows*>& Of(Layer layer) {
        switch (layer) {
        case Layer::Pushed: return pushedLayer;
        case Layer::Tip: return tipLayer;
        default: return dialogLayer;
        }
    }
};

struct Kite2DWindows::InputState {
    Kite2DWindows* active = nullptr;
    Kite2DWindows* hover = nullptr;
    Kite2DWindows* capture = nullptr;
    Kite2DWindows* pressedL = nullptr;
    Kite2DWindows* pressedR = nullptr;
    bool shift = false;
    bool ctrl = false;
    bool pointerIn = false;
    Kite2DPoint pointer;
    // The windows of the tree that handle timers, in tree order, as of shape count timersAt.
    std::vector<Kite2DWindows*> timers;
    uint64_t timersAt = ~uint64_t{0};
    // The layer being painted: the windows inside it that lie above it are painted later.
    Layer painting = Layer::Base;
    // The tree's layers, as of layer count layers.at.
    std::unique_ptr<Layers> layers;
    // The windows opened over an owner (SetOwner), so that a destroyed owner is forgotten.
    std::vector<Kite2DWindows*> owned;
};

Kite2DWindows::Kite2DWindows() : m_id(g_nextId++) {}

Kite2DWindows::~Kite2DWindows() {
    Kite2DWindows* root = GetAncestor();
    // The root's own lock goes with it; a window inside a tree leaves it under the tree's.
    if (root != this) root->RenderLock();
    ForgetPainted();
    if (root != this && root->m_input) root->ForgetInput(this);
    for (Kite2DWindows* child : m_children) {
        child->m_parent = nullptr;
        child->SetRoot(child);
    }
    if (!m_children.empty()) TreeShapeChanged();
    if (m_marked > 0) ++g_layerChanges;
    m_children.clear();
    if (m_parent) m_parent->RemoveChild(this);
    if (root != this) root->RenderUnLock();
    delete m_input;
}

int Kite2DWindows::OnCreate() { return 1; }
int Kite2DWindows::OnPaint() { return 0; }
int Kite2DWindows::OnPaintTop() { return 0; }
int Kite2DWindows::OnTimer(unsigned int) { return 0; }
int Kite2DWindows::OnActive(int) { return 0; }
int Kite2DWindows::OnShowWindow(int) { return 0; }
int Kite2DWindows::OnSetCursor() { return 0; }
int Kite2DWindows::OnMoveWindow() { return 0; }
int Kite2DWindows::OnMouseMove(Kite2DPoint) { return 0; }
int Kite2DWindows::OnMouseLeave() { return 0; }
int Kite2DWindows::OnMouseWheel(int, Kite2DPoint) { return 0; }
int Kite2DWindows::OnLButtonDown(Kite2DPoint) { return 0; }
int Kite2DWindows::OnLButtonUp(Kite2DPoint) { return 0; }
int Kite2DWindows::OnLButtonDblClk(Kite2DPoint) { return 0; }
int Kite2DWindows::OnLButtonClk(unsigned int id, intptr_t param) {
    return m_parent ? m_parent->OnLButtonClk(id, param) : 0;
}
int Kite2DWindows::OnEditChange(unsigned int id) { return m_parent ? m_parent->OnEditChange(id) : 0; }
int Kite2DWindows::OnRButtonDown(Kite2DPoint) { return 0; }
int Kite2DWindows::OnRButtonUp(Kite2DPoint) { return 0; }
int Kite2DWindows::OnRButtonClk(unsigned int id, intptr_t param) {
    return m_parent ? m_parent->OnRButtonClk(id, param) : 0;
}
int Kite2DWindows::OnVScroll(unsigned int id, int position) { return m_parent ? m_parent->OnVScroll(id, position) : 0; }
int Kite2DWindows::OnHScroll(unsigned int id, int position) { return m_parent ? m_parent->OnHScroll(id, position) : 0; }
int Kite2DWindows::OnKeyDown(unsigned int) { return 0; }
int Kite2DWindows::OnKeyUp(unsigned int) { return 0; }
int Kite2DWindows::OnChar(wchar_t) { return 0; }
int Kite2DWindows::OnIMEComPosition() { return 0; }
void Kite2DWindows::RenderLock() { m_lock.lock(); }
void Kite2DWindows::RenderUnLock() { m_lock.unlock(); }

int Kite2DWindows::Create(Kite2DWindows* parent, Kite2DDevice* device) {
    if (m_created || parent == this) return 0;
    Kite2DRenderLock lock(parent ? parent->GetAncestor() : this);
    if (!device && parent) device = parent->m_device;
    if (!device) return 0;
    m_device = device;
    m_dirty = device->m_dirty;
    m_parent = parent;
    if (parent) {
        SetRoot(parent->m_root);
        parent->m_children.push_back(this);
        TreeShapeChanged();
        if (m_marked > 0) {
            parent->AddMarked(m_marked);
            ++g_layerChanges;
        }
    } else if (!m_input)
        m_input = new InputState;
    m_created = true;
    Invalidate();
    OnCreate();
    return 1;
}

void Kite2DWindows::SetRoot(Kite2DWindows* root) {
    m_root = root;
    for (Kite2DWindows* child : m_children) child->SetRoot(root);
}

Kite2DRect Kite2DWindows::PaintBounds() { return m_rect; }

// A dialog the user opened is cut by no window it hangs from: it shows whole, as far as the
// device reaches, and so do its own children inside it.
Kite2DRect Kite2DWindows::ParentsArea() {
    const uint64_t places = g_places;
    if (m_areaAt == places) return m_area;
    Kite2DRect area = kEverywhere;
    if (m_parent && !m_userDialog) area = m_parent->ParentsArea().Intersect(m_parent->PaintBounds());
    m_area = area;
    m_areaAt = places;
    return area;
}

Kite2DRect Kite2DWindows::VisibleBounds() { return PaintBounds().Intersect(ParentsArea()); }

void Kite2DWindows::Invalidate() {
    if (!m_dirty) return;
    Kite2DRenderLock lock(GetAncestor());
    // Where a window draws may change with its look, and where its children show with it.
    if (!m_children.empty()) ++g_places;
    m_dirty->Add(m_painted);
    if (Visible()) m_dirty->Add(VisibleBounds());
}

void Kite2DWindows::InvalidateTree() {
    Kite2DRenderLock lock(GetAncestor());
    Invalidate();
    InvalidateChildren();
}

void Kite2DWindows::InvalidateChildren() {
    for (Kite2DWindows* child : m_children) child->InvalidateTree();
}

void Kite2DWindows::ForgetPainted() {
    if (m_dirty) m_dirty->Add(m_painted);
    m_painted = Kite2DRect();
    for (Kite2DWindows* child : m_children) child->ForgetPainted();
}

void Kite2DWindows::InvalidateInput(Kite2DWindows* window) {
    for (Kite2DWindows* w = window; w; w = w->m_parent)
        if (w == window ? w->m_paintsInputState : w->m_paintsInnerState) w->Invalidate();
}

void Kite2DWindows::InvalidateAfterInput() {
    if (m_dirty) m_dirty->AddAll();
}

void* Kite2DWindows::GetMasterHwnd() { return GetAncestor()->m_master; }

Kite2DWindows::InputState& Kite2DWindows::Input() {
    Kite2DWindows* root = GetAncestor();
    if (!root->m_input) root->m_input = new InputState;
    return *root->m_input;
}

void Kite2DWindows::Sort(const std::function<bool(Kite2DWindows*, Kite2DWindows*)>& less) {
    if (!less) return;
    Kite2DRenderLock lock(GetAncestor());
    const std::vector<Kite2DWindows*> before = m_children;
    auto parts =
        std::stable_partition(m_children.begin(), m_children.end(), [](Kite2DWindows* w) { return !w->m_part; });
    std::stable_sort(m_children.begin(), parts, less);
    if (m_children == before) return;
    TreeShapeChanged();
    if (m_marked > 0) ++g_layerChanges;
    OnChildrenSorted();
    InvalidateTree();
}

void Kite2DWindows::BringToTop(Kite2DWindows* child) {
    Kite2DRenderLock lock(GetAncestor());
    // Searched from the end: lists bring their bar back on top after each appended row.
    auto found = std::find(m_children.rbegin(), m_children.rend(), child);
    if (found == m_children.rend() || found == m_children.rbegin()) return;
    auto it = std::prev(found.base());
    std::rotate(it, it + 1, m_children.end());
    TreeShapeChanged();
    if (child->m_marked > 0) ++g_layerChanges;
    child->InvalidateTree();
}

void Kite2DWindows::RemoveChild(Kite2DWindows* child) {
    Kite2DRenderLock lock(GetAncestor());
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
    child->m_parent = nullptr;
    child->SetRoot(child);
    TreeShapeChanged();
    if (child->m_marked > 0) {
        AddMarked(-child->m_marked);
        ++g_layerChanges;
    }
    child->ForgetPainted();
}

bool Kite2DWindows::Contains(const Kite2DWindows* window) const {
    for (const Kite2DWindows* w = window; w; w = w->m_parent)
        if (w == this) return true;
    return false;
}

void Kite2DWindows::ForgetInput(Kite2DWindows* window) {
    InputState& in = *m_input;
    const bool hovered = in.hover && window->Contains(in.hover);
    for (Kite2DWindows** p : {&in.active, &in.hover, &in.capture, &in.pressedL, &in.pressedR})
        if (*p && window->Contains(*p)) *p = nullptr;
    std::erase_if(in.owned, [&](Kite2DWindows* w) {
        if (window->Contains(w)) return true;
        if (!w->m_owner || !window->Contains(w->m_owner)) return false;
        w->m_owner = nullptr;
        return true;
    });
    // The control under the pointer went: so does its tooltip.
    if (hovered) HideTooltips(window);
}

void Kite2DWindows::MoveWindow(int x, int y, int width, int height) {
    MoveWindow(Kite2DRect(x, y, x + width, y + height));
}

void Kite2DWindows::MoveWindow(const Kite2DRect& rect) {
    Kite2DRenderLock lock(GetAncestor());
    const bool moved = rect != m_rect;
    m_rect = rect;
    if (moved) {
        ++g_places;
        Invalidate();
    }
    if (moved && m_shown && (m_pushed || m_userDialog || m_inUse)) UpdateHolds(m_pushed ? this : nullptr);
    OnMoveWindow();
}

void Kite2DWindows::SetWindowPos(int left, int top, int right, int bottom) {
    MoveWindow(Kite2DRect(left, top, right, bottom));
}

Kite2DRect Kite2DWindows::GetWindowRect() const {
    Kite2DRenderLock lock(Root());
    return m_rect;
}

bool Kite2DWindows::IsShowWindow() const {
    Kite2DRenderLock lock(Root());
    return m_shown;
}

bool Kite2DWindows::IsPushed() const {
    Kite2DRenderLock lock(Root());
    return m_pushed;
}

bool Kite2DWindows::IsUserDialog() const {
    Kite2DRenderLock lock(Root());
    return m_userDialog;
}

bool Kite2DWindows::IsHeld() const {
    Kite2DRenderLock lock(Root());
    return m_held;
}

bool Kite2DWindows::IsVisible() const {
    Kite2DRenderLock lock(Root());
    return Visible();
}

bool Kite2DWindows::Visible() const {
    for (const Kite2DWindows* w = this; w; w = w->m_parent)
        if (!w->Drawn()) return false;
    return true;
}

void Kite2DWindows::ShowWindow(int show) {
    Kite2DRenderLock lock(GetAncestor());
    bool shown = show != 0;
    if (shown == m_shown) return;
    if (!shown && !m_held) ForgetPainted();
    m_shown = shown;
    m_held = false;
    if (m_marked > 0) ++g_layerChanges;
    if (shown) InvalidateTree();
    if (shown && m_userDialog) m_raisedAt = ++g_raises;
    if (m_pushed || m_userDialog || m_inUse) UpdateHolds(m_pushed ? this : nullptr);
    // A tooltip stays only while the pointer rests on its control, never over what comes up.
    if (shown && (m_pushed || m_userDialog) && m_created) HideTooltips(this);
    if (!shown) {
        InputState& in = Input();
        if (in.hover && Contains(in.hover)) SetHover(nullptr);
        if (in.capture && Contains(in.capture)) in.capture = nullptr;
        Kite2DWindows* owner = m_owner;
        m_owner = nullptr;
        if (in.active && Contains(in.active))
            ChangeActive(owner && owner->IsVisible() && !Contains(owner) ? owner : nullptr);
    }
    OnShowWindow(show ? 1 : 0);
}

void Kite2DWindows::AddMarked(int count) {
    for (Kite2DWindows* w = this; w; w = w->m_parent) w->m_marked += count;
}

void Kite2DWindows::Mark(bool* mark, bool on) {
    if (*mark == on) return;
    const bool before = Marked();
    *mark = on;
    if (Marked() != before) AddMarked(Marked() ? 1 : -1);
    ++g_layerChanges;
}

void Kite2DWindows::SetPushed(bool pushed) {
    Kite2DRenderLock lock(GetAncestor());
    Mark(&m_pushed, pushed);
    if (pushed && m_userDialog) {
        Mark(&m_userDialog, false);
        ++g_places;
    }
    UpdateHolds(this);
}

void Kite2DWindows::SetUserDialog(bool user) {
    Kite2DRenderLock lock(GetAncestor());
    const bool was = m_userDialog;
    Mark(&m_userDialog, user && !m_pushed);
    // A dialog is cut by no window around it: where its inside shows changes.
    if (m_userDialog != was) ++g_places;
    if (m_userDialog || !user) m_takesDialogKeys = m_userDialog;
    UpdateHolds();
}

void Kite2DWindows::SetInUse(bool inUse) {
    Kite2DRenderLock lock(GetAncestor());
    if (inUse == m_inUse) return;
    Mark(&m_inUse, inUse);
    UpdateHolds();
}

void Kite2DWindows::SetTooltip(bool tooltip) {
    Kite2DRenderLock lock(GetAncestor());
    Mark(&m_tooltip, tooltip);
}

void Kite2DWindows::SetOwner(Kite2DWindows* owner) {
    Kite2DRenderLock lock(GetAncestor());
    m_owner = owner;
    std::vector<Kite2DWindows*>& owned = Input().owned;
    if (owner && std::find(owned.begin(), owned.end(), this) == owned.end()) owned.push_back(this);
}

Kite2DWindows::Layer Kite2DWindows::LayerOf() const { return OwnLayer(m_parent ? m_parent->LayerOf() : Layer::Base); }

const Kite2DWindows::Layers& Kite2DWindows::TreeLayers() {
    Kite2DWindows* root = GetAncestor();
    std::unique_ptr<Layers>& layers = root->Input().layers;
    const uint64_t changes = g_layerChanges;
    if (!layers || layers->at != changes) {
        auto fresh = std::make_unique<Layers>();
        fresh->at = changes;
        root->CollectLayers(fresh.get(), true, Layer::Base);
        std::stable_sort(fresh->dialogLayer.begin(), fresh->dialogLayer.end(),
                         [](Kite2DWindows* a, Kite2DWindows* b) { return a->m_raisedAt < b->m_raisedAt; });
        layers = std::move(fresh);
    }
    return *layers;
}

void Kite2DWindows::CollectLayers(Layers* out, bool drawn, Layer around) {
    if (!m_shown) return;
    drawn = drawn && !m_held;
    if (m_userDialog || m_inUse) out->holders.push_back(this);
    if (m_pushed) out->pushed.push_back(this);
    if (m_tooltip) out->tooltips.push_back(this);
    const Layer own = OwnLayer(around);
    if (drawn && own != around) out->Of(own).push_back(this);
    // Only the windows holding a marked one are walked: a list's rows are passed by at once.
    if (m_marked == (Marked() ? 1 : 0)) return;
    for (Kite2DWindows* child : m_children) child->CollectLayers(out, drawn, own);
}

std::vector<Kite2DWindows*> Kite2DWindows::LayersWithin(Layer layer) {
    const Layers& layers = TreeLayers();
    std::vector<Kite2DWindows*> within;
    const auto add = [&](const std::vector<Kite2DWindows*>& windows) {
        for (Kite2DWindows* w : windows)
            if (w != this && (!m_parent || Contains(w))) within.push_back(w);
    };
    // A window inside a layer holds none of that layer's or a lower one's.
    if (layer < Layer::Pushed) add(layers.pushedLayer);
    if (layer < Layer::Tip) add(layers.tipLayer);
    if (layer < Layer::Dialog) add(layers.dialogLayer);
    return within;
}

void Kite2DWindows::HideTooltips(Kite2DWindows* keep) {
    const std::vector<Kite2DWindows*> tips = TreeLayers().tooltips;
    for (Kite2DWindows* tip : tips)
        if (!keep || !keep->Contains(tip)) tip->ShowWindow(0);
}

std::vector<Kite2DRect> Kite2DWindows::UserDialogAreas() {
    Kite2DRenderLock lock(GetAncestor());
    std::vector<Kite2DRect> areas;
    for (Kite2DWindows* dialog : TreeLayers().holders) areas.push_back(dialog->m_rect);
    return areas;
}

void Kite2DWindows::UpdateHolds(Kite2DWindows* only) {
    if (!m_created) return;
    const Layers& layers = TreeLayers();
    const std::vector<Kite2DWindows*> dialogs = layers.holders;
    const std::vector<Kite2DWindows*> pushed = only ? std::vector<Kite2DWindows*>{only} : layers.pushed;
    for (Kite2DWindows* w : pushed) {
        const bool under =
            w->m_pushed && w->m_shown && std::any_of(dialogs.begin(), dialogs.end(), [&](Kite2DWindows* dialog) {
                return !dialog->Contains(w) && !w->Contains(dialog) && !dialog->m_rect.Intersect(w->m_rect).IsEmpty();
            });
        w->SetHeld(under);
    }
}

void Kite2DWindows::SetHeld(bool held) {
    if (held == m_held) return;
    ++g_layerChanges;
    if (held) {
        ForgetPainted();
        m_held = true;
        InputState& in = Input();
        if (in.hover && Contains(in.hover)) SetHover(nullptr);
        if (in.capture && Contains(in.capture)) in.capture = nullptr;
        if (in.pressedL && Contains(in.pressedL)) in.pressedL = nullptr;
    } else {
        m_held = false;
        InvalidateTree();
    }
}

void Kite2DWindows::AllChildShow(int show) {
    Kite2DRenderLock lock(GetAncestor());
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->ShowWindow(show);
}

void Kite2DWindows::EnableWindow(int enable) {
    Kite2DRenderLock lock(GetAncestor());
    if (m_enabled != (enable != 0)) InvalidateTree();
    m_enabled = enable != 0;
    if (!m_enabled) {
        InputState& in = Input();
        if (in.capture && Contains(in.capture)) in.capture = nullptr;
    }
}

void Kite2DWindows::ActiveWindow(int active) {
    if (active)
        ChangeActive(this);
    else if (IsActiveWindow())
        ChangeActive(nullptr);
}

void Kite2DWindows::SetWndActive(Kite2DWindows* window) { ChangeActive(window); }

Kite2DWindows* Kite2DWindows::GetActiveWindow() { return Input().active; }

bool Kite2DWindows::IsActiveWindow() { return Input().active == this; }

bool Kite2DWindows::IsActiveChild() {
    Kite2DWindows* active = Input().active;
    return active && Contains(active);
}

bool Kite2DWindows::HoldsActivation() {
    // Owners chain only a few prompts deep; the bound keeps a chain that loops from hanging.
    constexpr int kMaxOwners = 8;
    Kite2DWindows* w = Input().active;
    for (int hops = 0; w && hops <= kMaxOwners; ++hops) {
        if (Contains(w)) return true;
        while (w && !w->m_owner) w = w->m_parent;
        if (w) w = w->m_owner;
    }
    return false;
}

void Kite2DWindows::ChangeActive(Kite2DWindows* window) {
    InputState& in = Input();
    Kite2DWindows* old = in.active;
    if (old == window) return;
    in.active = window;
    InvalidateInput(old);
    InvalidateInput(window);
    std::vector<Kite2DWindows*> losing, gaining;
    for (Kite2DWindows* w = old; w; w = w->m_parent)
        if (!window || !w->Contains(window)) losing.push_back(w);
    for (Kite2DWindows* w = window; w; w = w->m_parent)
        if (!old || !w->Contains(old)) gaining.push_back(w);
    // A handler may move the activation again; the later change then owns the notifications.
    for (Kite2DWindows* w : losing) {
        if (in.active != window) return;
        w->OnActive(0);
    }
    for (Kite2DWindows* w : gaining) {
        if (in.active != window) return;
        w->OnActive(1);
    }
}

void Kite2DWindows::SetCapture() { Input().capture = this; }

void Kite2DWindows::ReleaseCapture() {
    InputState& in = Input();
    if (in.capture == this) in.capture = nullptr;
}

bool Kite2DWindows::IsHover() { return Input().hover == this; }
bool Kite2DWindows::IsPressed() { return Input().pressedL == this; }
bool Kite2DWindows::IsHoverChild() {
    Kite2DWindows* hover = Input().hover;
    return hover && Contains(hover);
}

bool Kite2DWindows::IsPressedChild() {
    Kite2DWindows* pressed = Input().pressedL;
    return pressed && Contains(pressed);
}

bool Kite2DWindows::GetPointer(Kite2DPoint* point) {
    const InputState& in = Input();
    if (in.pointerIn && point) *point = in.pointer;
    return in.pointerIn;
}

void Kite2DWindows::NotePointer(Kite2DPoint point) {
    InputState& in = Input();
    in.pointer = point;
    in.pointerIn = true;
}

bool Kite2DWindows::IsShiftDown() { return Input().shift; }
bool Kite2DWindows::IsCtrlDown() { return Input().ctrl; }

Kite2DPoint Kite2DWindows::PointFromParam(intptr_t param) {
    return {static_cast<int16_t>(param & 0xFFFF), static_cast<int16_t>((param >> 16) & 0xFFFF)};
}

intptr_t Kite2DWindows::ParamFromPoint(Kite2DPoint p) {
    return static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.y)) << 16) |
                                 static_cast<uint16_t>(p.x));
}

Kite2DWindows* Kite2DWindows::HitTest(Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    if (!Drawn() || !m_enabled) return nullptr;
    const Layer layer = LayerOf();
    // The layers above this window's, the topmost first; tooltips take no pointer.
    const std::vector<Kite2DWindows*> above = LayersWithin(layer);
    for (auto it = above.rbegin(); it != above.rend(); ++it) {
        Kite2DWindows* w = *it;
        if (w->m_tooltip) continue;
        // Its parents let the pointer through to it only while enabled; they cut it unless it is
        // a dialog of the user's.
        bool reached = w->m_userDialog || w->ParentsArea().Contains(p.x, p.y);
        for (Kite2DWindows* parent = w->m_parent; reached && parent != m_parent; parent = parent->m_parent)
            reached = parent->m_enabled;
        if (!reached) continue;
        if (Kite2DWindows* hit = w->HitTree(p, w->OwnLayer(Layer::Base))) return hit;
    }
    return HitTree(p, layer);
}

Kite2DWindows* Kite2DWindows::HitTree(Kite2DPoint p, Layer layer) {
    if (!Drawn() || !m_enabled || m_tooltip) return nullptr;
    if (m_children.empty()) return !m_mouseThrough && m_rect.Contains(p.x, p.y) ? this : nullptr;
    if (PaintBounds().Contains(p.x, p.y)) {
        for (size_t i = m_children.size(); i-- > 0;) {
            Kite2DWindows* child = m_children[i];
            if (child->LiesAbove(layer)) continue;
            if (Kite2DWindows* hit = child->HitTree(p, layer)) return hit;
        }
    }
    return !m_mouseThrough && m_rect.Contains(p.x, p.y) ? this : nullptr;
}

void Kite2DWindows::PaintTree() {
    if (!Drawn()) return;
    m_painted = VisibleBounds();
    if (m_device->m_cover == this) m_device->m_cover = nullptr;  // from here on, over the cover
    // A window wholly outside what this frame repaints would only draw where the frame is clipped
    // away (texts laid out for nothing), and one beneath the cover only where the cover paints
    // over it; its children may lie elsewhere.
    if (!m_device->m_cover && !m_painted.Intersect(m_device->FrameExtents()).IsEmpty()) {
        Kite2DRect clip;
        m_device->Render_GetClipping(&clip);
        m_device->Tell([this](Kite2DDrawListener& l) { l.OnWindow(*this); });
        OnPaint();
        Kite2DRect after;
        m_device->Render_GetClipping(&after);
        // A window that leaves its clipping changed must not cut its siblings.
        if (after.left != clip.left || after.top != clip.top || after.right != clip.right ||
            after.bottom != clip.bottom)
            m_device->Render_SetClipping(&clip);
    }
    PaintChildren();
}

namespace {
bool Within(const Kite2DRect& inner, const Kite2DRect& outer) { return inner.Intersect(outer) == inner; }
}  // namespace

Kite2DWindows* Kite2DWindows::FindCover(const Kite2DRect& frame, Layer layer) {
    if (!Drawn()) return nullptr;
    Kite2DWindows* cover = nullptr;
    if (m_opaque) {
        const Kite2DRect covered = m_rect.Intersect(ParentsArea());
        if (covered.Intersect(frame) == frame && !frame.IsEmpty()) cover = this;
    }
    // Only a window whose place holds the whole frame covers it, and only a dialog is let out of
    // the windows around it: a subtree without marked windows whose top is smaller than the frame
    // (a list's row) holds no cover and is passed by.
    const auto mayCover = [&frame](Kite2DWindows* w) {
        return w->m_marked > 0 || Within(frame, w->m_rect) || Within(frame, w->PaintBounds());
    };
    for (Kite2DWindows* child : m_children)
        if (!child->LiesAbove(layer) && mayCover(child))
            if (Kite2DWindows* inside = child->FindCover(frame, layer)) cover = inside;
    return cover;
}

void Kite2DWindows::PaintChildren() {
    if (m_children.empty()) return;
    const Layer layer = Input().painting;
    const Kite2DRect area = PaintBounds();
    // The clipping is narrowed to this window only once a child would draw beyond it.
    std::optional<Kite2DClipScope> clip;
    for (size_t i = 0; i < m_children.size(); ++i) {
        Kite2DWindows* child = m_children[i];
        if (!child->Drawn() || child->LiesAbove(layer)) continue;
        const Kite2DRect bounds = child->PaintBounds();
        if (bounds.Intersect(area).IsEmpty() && child->m_rect.Intersect(area).IsEmpty()) continue;
        if (!clip && !(Within(bounds, area) && Within(child->m_rect, area))) clip.emplace(m_device, area);
        child->PaintTree();
    }
}

void Kite2DWindows::PaintTopTree(Layer layer) {
    if (!Drawn()) return;
    m_device->Tell([this](Kite2DDrawListener& l) { l.OnWindow(*this); });
    OnPaintTop();
    for (size_t i = 0; i < m_children.size(); ++i)
        if (!m_children[i]->LiesAbove(layer)) m_children[i]->PaintTopTree(layer);
}

void Kite2DWindows::PaintLayers() {
    const std::vector<Kite2DWindows*> above = LayersWithin(LayerOf());
    if (above.empty()) return;
    InputState& in = Input();
    const Layer before = in.painting;
    for (Kite2DWindows* w : above) {
        in.painting = w->OwnLayer(Layer::Base);
        Kite2DClipScope clip(m_device, w->ParentsArea());
        w->PaintTree();
        w->PaintTopTree(in.painting);
    }
    in.painting = before;
}

void Kite2DWindows::CollectTimers(std::vector<Kite2DWindows*>* out) {
    if (HandlesTimer(this)) out->push_back(this);
    for (Kite2DWindows* child : m_children) child->CollectTimers(out);
}

void Kite2DWindows::TimerTree(unsigned int id) {
    OnTimer(id);
    for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->TimerTree(id);
}

bool Kite2DWindows::WantsShortTimers() {
    Kite2DWindows* root = GetAncestor();
    Kite2DRenderLock lock(root);
    InputState& in = root->Input();
    if (in.timersAt != g_treeShape) {
        in.timersAt = g_treeShape;
        in.timers.clear();
        root->CollectTimers(&in.timers);
    }
    return std::any_of(in.timers.begin(), in.timers.end(), [](Kite2DWindows* w) { return w->m_shortTimers; });
}

void Kite2DWindows::TimerRoot(unsigned int id) {
    InputState& in = Input();
    const uint64_t walk = ++g_timerWalks;
    // A handler may link, unlink or destroy windows: the list is then rebuilt before the next
    // window is touched, and the walk goes on with those not yet reached.
    for (size_t i = 0;; ++i) {
        if (in.timersAt != g_treeShape) {
            in.timersAt = g_treeShape;
            in.timers.clear();
            CollectTimers(&in.timers);
            i = 0;
        }
        if (i >= in.timers.size()) return;
        Kite2DWindows* window = in.timers[i];
        if (window->m_timerWalk == walk) continue;
        window->m_timerWalk = walk;
        window->OnTimer(id);
    }
}

void Kite2DWindows::SetHover(Kite2DWindows* window) {
    InputState& in = Input();
    if (in.hover == window) return;
    Kite2DWindows* old = in.hover;
    in.hover = window;
    InvalidateInput(old);
    InvalidateInput(window);
    HideTooltips();
    if (old) old->OnMouseLeave();
}

template <class F>
int Kite2DWindows::Bubble(Kite2DWindows* from, F call) {
    for (Kite2DWindows* w = from ? from : this; w; w = w->m_parent)
        if (call(w)) return 1;
    return 0;
}

int Kite2DWindows::Delivery_Paint() {
    Kite2DRenderLock lock(GetAncestor());
    if (!m_created) return 0;
    if (!m_device->System_BeginUpdate()) return 1;  // nothing changed since the last paint
    // The windows that lie above the rest are painted after it, layer by layer: the cover is
    // looked for beneath them.
    const Layer layer = LayerOf();
    InputState& in = Input();
    in.painting = layer;
    m_device->m_cover = FindCover(m_device->FrameExtents(), layer);
    if (m_device->m_cover) m_device->CoverFrame(true);
    PaintTree();
    if (m_device->m_cover) {  // never reached (a list that skipped it): everything after it is missing
        m_device->m_cover = nullptr;
        m_device->CoverFrame(false);
        PaintTree();
    }
    PaintTopTree(layer);
    PaintLayers();
    in.painting = Layer::Base;
    m_device->System_EndScene();
    return 1;
}

int Kite2DWindows::Delivery_Timer(unsigned int id) {
    Kite2DWindows* root = GetAncestor();
    Kite2DRenderLock lock(root);
    if (!m_created) return 0;
    if (root == this)
        TimerRoot(id);
    else
        TimerTree(id);
    return 1;
}

int Kite2DWindows::Delivery_SetCursor() {
    Kite2DRenderLock lock(GetAncestor());
    Kite2DWindows* hover = Input().hover;
    return hover ? hover->OnSetCursor() : 0;
}

int Kite2DWindows::Delivery_MouseMove(Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    NotePointer(p);
    Kite2DWindows* hit = HitTest(p);
    SetHover(hit);
    InputState& in = Input();
    Kite2DWindows* target = in.capture ? in.capture : hit;
    if (!target) return 0;
    const int rc = target->OnMouseMove(p);
    // A control holding the pointer hears it outside itself: no tooltip of its own belongs there.
    if (!target->Contains(hit)) HideTooltips();
    return rc;
}

int Kite2DWindows::Delivery_MouseLeave() {
    Kite2DRenderLock lock(GetAncestor());
    Input().pointerIn = false;
    SetHover(nullptr);
    return 1;
}

Kite2DWindows* Kite2DWindows::PressLeft(Kite2DPoint p) {
    NotePointer(p);
    InvalidateAfterInput();
    Kite2DWindows* hit = HitTest(p);
    DismissPushedPopups(hit);
    if (!hit || HitTest(p) != hit) return nullptr;
    SetHover(hit);
    bool pushed = false;
    for (Kite2DWindows* w = hit; w && !pushed; w = w->m_parent) pushed = w->m_pushed;
    if (!pushed) ChangeActive(hit);
    InputState& in = Input();
    // The activation handlers may have hidden or destroyed what was hit.
    if (HitTest(p) != hit) return nullptr;
    in.capture = hit;
    in.pressedL = hit;
    return hit;
}

int Kite2DWindows::Delivery_LButtonDown(Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    Kite2DWindows* hit = PressLeft(p);
    return hit ? hit->OnLButtonDown(p) : 0;
}

int Kite2DWindows::Delivery_LButtonUp(Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    InputState& in = Input();
    Kite2DWindows* target = in.capture ? in.capture : HitTest(p);
    in.capture = nullptr;
    if (!target) {
        in.pressedL = nullptr;
        return 0;
    }
    int rc = target->OnLButtonUp(p);
    Kite2DWindows* pressed = in.pressedL;  // cleared if the handler destroyed it
    in.pressedL = nullptr;
    if (pressed == target && HitTest(p) == target) ReportClick(target, p);
    return rc;
}

void Kite2DWindows::ReportClick(Kite2DWindows* window, Kite2DPoint point) {
    Kite2DWindows* hears = window->m_ownClicks ? window : window->m_parent;
    if (hears) hears->OnLButtonClk(window->m_id, ParamFromPoint(point));
}

void Kite2DWindows::DismissPushedPopups(Kite2DWindows* hit) {
    const std::vector<Kite2DWindows*> pushed = TreeLayers().pushed;
    for (Kite2DWindows* w : pushed)
        if (w->m_goesOnPressOutside && w->Visible() && !w->Contains(hit)) w->ShowWindow(0);
}

Kite2DWindows* Kite2DWindows::TopPushedWithKeys() {
    const std::vector<Kite2DWindows*>& pushed = TreeLayers().pushed;
    for (auto it = pushed.rbegin(); it != pushed.rend(); ++it)
        if ((*it)->m_takesDialogKeys && (*it)->Visible()) return *it;
    return nullptr;
}

int Kite2DWindows::Delivery_LButtonDblClk(Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    // The second press of a double click comes instead of its button down: it is a press like the
    // first, or a button clicked twice in a row without the pointer moving would take one click.
    Kite2DWindows* hit = PressLeft(p);
    if (!hit) return 0;
    hit->OnLButtonDown(p);
    // The down handler may have hidden or destroyed what was hit.
    return HitTest(p) == hit ? hit->OnLButtonDblClk(p) : 0;
}

int Kite2DWindows::Delivery_RButtonDown(Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    Kite2DWindows* hit = HitTest(p);
    Input().pressedR = hit;
    return hit ? hit->OnRButtonDown(p) : 0;
}

int Kite2DWindows::Delivery_RButtonUp(Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    Kite2DWindows* hit = HitTest(p);
    if (!hit) return 0;
    int rc = hit->OnRButtonUp(p);
    InputState& in = Input();
    Kite2DWindows* pressed = in.pressedR;
    in.pressedR = nullptr;
    if (pressed == hit && HitTest(p) == hit && hit->m_parent) hit->m_parent->OnRButtonClk(hit->m_id, ParamFromPoint(p));
    return rc;
}

int Kite2DWindows::Delivery_MouseWheel(int delta, Kite2DPoint p) {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    Kite2DWindows* hover = Input().hover;
    if (!hover) return 0;
    return Bubble(hover, [&](Kite2DWindows* w) { return w->OnMouseWheel(delta, p); });
}

int Kite2DWindows::Delivery_KeyDown(unsigned int key) {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    InputState& in = Input();
    if (key == K2D_VK_SHIFT) in.shift = true;
    if (key == K2D_VK_CONTROL) in.ctrl = true;
    // A pushed window never holds the activation: Escape closes it unless a dialog of the user's
    // holds the activation and takes the key itself, Enter confirms it when nothing took the key.
    bool dialogActive = false;
    for (Kite2DWindows* w = in.active; w && !dialogActive; w = w->m_parent) dialogActive = w->m_takesDialogKeys;
    Kite2DWindows* pushed = key == K2D_VK_ESCAPE || key == K2D_VK_RETURN ? TopPushedWithKeys() : nullptr;
    if (pushed && key == K2D_VK_ESCAPE && !dialogActive) return pushed->OnKeyDown(key);
    if (Bubble(in.active, [&](Kite2DWindows* w) { return w->OnKeyDown(key); })) return 1;
    return pushed && key == K2D_VK_RETURN && pushed->IsVisible() ? pushed->OnKeyDown(key) : 0;
}

int Kite2DWindows::Delivery_KeyUp(unsigned int key) {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    InputState& in = Input();
    if (key == K2D_VK_SHIFT) in.shift = false;
    if (key == K2D_VK_CONTROL) in.ctrl = false;
    return Bubble(in.active, [&](Kite2DWindows* w) { return w->OnKeyUp(key); });
}

int Kite2DWindows::Delivery_IMEChar(wchar_t ch) {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    return Bubble(Input().active, [&](Kite2DWindows* w) { return w->OnChar(ch); });
}

int Kite2DWindows::Delivery_IMEStartComPosition() {
    Kite2DRenderLock lock(GetAncestor());
    InvalidateAfterInput();
    return Bubble(Input().active, [&](Kite2DWindows* w) { return w->OnIMEComPosition(); });
}
