/*
 * Implements a window class whose windows each carry a WebKitWebView, laid over their rectangle in
 * the top-level window's widget layer. WM_CREATE makes a Host record, hangs it on the window as a
 * property and attaches a view; the public calls that take a window find the record through that
 * property and do nothing without it. Size, move and show messages place the view again, and
 * WM_DESTROY takes it down. WebKit's signals arrive with the Host as their data and go on to the
 * handlers it holds. The storage folders are read once, when the first host is made, so they have
 * to be set before.
 */
#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "platform/Win32Browser.h"
#include "platform/Win32Gtk.h"
#include "platform/Win32Text.h"
#include "platform/Win32Window.h"

namespace platform::browser {

namespace {

constexpr const wchar_t* kHostProperty = L"kq.browser.host";

// Belongs to its window: made in WM_CREATE, deleted in WM_DESTROY. The view can change in between,
// because SetNoCache swaps it, while the events stay.
struct Host {
    HWND hwnd = nullptr;
    GtkWidget* view = nullptr;
    BrowserEvents events;
};

// Null for a window that is no host, and for a host before WM_CREATE has stored the record or
// after WM_DESTROY has removed it, so callers test the result.
Host* hostOf(HWND hwnd) { return static_cast<Host*>(GetPropW(hwnd, kHostProperty)); }

struct StorageFolders {
    std::string data;
    std::string cache;
};

StorageFolders& storageFolders() {
    static StorageFolders folders;
    return folders;
}

// The folder and the levels it needs, each of the user alone.
bool makePrivateFolder(const std::string& folder) {
    // An existing folder keeps its mode in g_mkdir_with_parents, so the chmod is what narrows one
    // that was already there.
    return g_mkdir_with_parents(folder.c_str(), 0700) == 0 && chmod(folder.c_str(), 0700) == 0;
}

// Every host's context but a no-cache one: on disk only in the folders given, else in memory.
WebKitWebContext* sharedContext() {
    // The lambda runs at the first call only. The context is never released, and the hosts using
    // it share one session, cookies included.
    static WebKitWebContext* const context = [] {
        const StorageFolders& folders = storageFolders();
        // If either folder cannot be used, both kinds of data stay in memory, so they are never
        // split between disk and memory.
        if (folders.data.empty() || !makePrivateFolder(folders.data) || !makePrivateFolder(folders.cache)) {
            return webkit_web_context_new_ephemeral();
        }
        WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
            "base-data-directory", folders.data.c_str(), "base-cache-directory", folders.cache.c_str(), nullptr);
        WebKitWebContext* made = webkit_web_context_new_with_website_data_manager(manager);
        g_object_unref(manager);
        // WebKit's network process writes the files and takes the file mode mask at its start,
        // which this asks for at once: its files are the user's alone, the program's stay as they were.
        const mode_t mask = umask(077);
        // Under the mask 077 a file asked for as 0666 comes out as 0600, and a folder asked for as
        // 0777 as 0700.
        webkit_web_context_prefetch_dns(made, "localhost");
        // The mask counts for the whole process, so the old one is put back as soon as the request
        // is made.
        umask(mask);
        return made;
    }();
    return context;
}

// Keeps the view over the host's rectangle, in the top-level window's client coordinates, cut at
// the top-level's client area as a child window is: a view reaching past it would make the layer
// larger than the window, and GTK would then place the layer, view and all, off by a pixel.
void place(Host* host) {
    HWND top = GetAncestor(host->hwnd, GA_ROOT);
    GtkFixed* layer = window::WidgetLayer(top);
    if (!layer || !host->view) return;
    POINT origin{0, 0};
    MapWindowPoints(host->hwnd, top, &origin, 1);
    RECT client;
    GetClientRect(host->hwnd, &client);
    RECT topClient;
    GetClientRect(top, &topClient);
    // A new view has no parent and is put into the layer once; GTK refuses to put a widget that
    // already has one, so later calls move it.
    if (!gtk_widget_get_parent(host->view)) {
        gtk_fixed_put(layer, host->view, origin.x, origin.y);
    } else {
        gtk_fixed_move(layer, host->view, origin.x, origin.y);
    }
    // A host 500 wide that starts at x 400 in a top-level client area 800 wide gets a view 400
    // wide.
    const LONG width = std::min(client.right, topClient.right - origin.x);
    const LONG height = std::min(client.bottom, topClient.bottom - origin.y);
    // A host starting at x 900 in that window would give a width of -100. GTK takes no such size
    // and reads -1 as "natural size", hence the lower bound of 1.
    gtk_widget_set_size_request(host->view, std::max<LONG>(1, width), std::max<LONG>(1, height));
    // IsWindowVisible looks at the ancestors too, so a host inside a hidden parent gets a hidden
    // view.
    gtk_widget_set_visible(host->view, IsWindowVisible(host->hwnd));
}

std::wstring uriOf(WebKitWebView* view) {
    const gchar* uri = webkit_web_view_get_uri(view);
    return uri ? ToWide(uri) : std::wstring();
}

void onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* host = static_cast<Host*>(data);
    if (!host->events.load) return;
    switch (event) {
    case WEBKIT_LOAD_STARTED: host->events.load(LoadState::Started, uriOf(view)); break;
    case WEBKIT_LOAD_COMMITTED: host->events.load(LoadState::Committed, uriOf(view)); break;
    case WEBKIT_LOAD_FINISHED: host->events.load(LoadState::Finished, uriOf(view)); break;
    // A redirect is not reported by itself; the address it led to comes with Committed.
    default: break;
    }
}

// FALSE leaves WebKit to show its own error page. WebKit also ends a failed load with its finished
// event, so a handler hears Failed and then Finished.
gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError*, gpointer data) {
    auto* host = static_cast<Host*>(data);
    if (host->events.load) host->events.load(LoadState::Failed, uri ? ToWide(uri) : std::wstring());
    return FALSE;
}

void showPopup(WebKitWebView*, gpointer window) { gtk_widget_show_all(GTK_WIDGET(window)); }

void closePopup(WebKitWebView*, gpointer window) { gtk_widget_destroy(GTK_WIDGET(window)); }

void titlePopup(WebKitWebView* view, GParamSpec*, gpointer window) {
    const gchar* title = webkit_web_view_get_title(view);
    gtk_window_set_title(GTK_WINDOW(window), title ? title : "");
}

// The control's own answer to a new-window request: a plain top-level window with a view related
// to the opener (same session), shown when the page is ready.
GtkWidget* openPopup(WebKitWebView* opener) {
    constexpr int kPopupWidth = 800;
    constexpr int kPopupHeight = 600;
    GtkWidget* view = webkit_web_view_new_with_related_view(opener);
    // GTK itself keeps top-level windows, so no reference is stored here: the popup lives until
    // its page or the user closes it.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), kPopupWidth, kPopupHeight);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(view, "ready-to-show", G_CALLBACK(showPopup), window);
    g_signal_connect(view, "close", G_CALLBACK(closePopup), window);
    g_signal_connect(view, "notify::title", G_CALLBACK(titlePopup), window);
    return view;
}

GtkWidget* onCreate(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
    auto* host = static_cast<Host*>(data);
    // WebKit loads the requested address into the returned view by itself, so nothing is loaded
    // here.
    if (!host->events.newWindow) return openPopup(view);
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
    const bool linkClick = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
    if (uri) host->events.newWindow(ToWide(uri), linkClick);
    return nullptr;  // no second view: the host decides what a new window means
}

// One pass over the input, so the ampersands that the replacements bring in are not escaped again.
// Bytes of multi-byte UTF-8 characters pass through unchanged.
std::string escapeHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// Plus signs become spaces before the percent escapes are decoded, so that an escaped plus
// survives: "a+b%2Bc" gives "a b+c". The other order would turn both into spaces.
std::string decodeField(const std::string& text) {
    gchar* plus = g_strdup(text.c_str());
    for (gchar* p = plus; *p; ++p) {
        if (*p == '+') *p = ' ';
    }
    // GLib returns null for a broken escape such as "%zz" and for "%00"; the whole field then
    // comes out empty.
    gchar* decoded = g_uri_unescape_string(plus, nullptr);
    g_free(plus);
    std::string out = decoded ? decoded : "";
    g_free(decoded);
    return out;
}

// Text typed into a page's field holds no control character: an input method may commit one (a
// character typed by its code), which the view would insert as it came. The script takes it out
// again before the page's own scripts hear of the input.
constexpr char kTypedTextOnly[] = R"js((() => {
  const control = /[\u0000-\u001F\u007F-\u009F]/g;
  document.addEventListener('input', (event) => {
    const field = event.target;
    const typed = event.data;
    if (!typed || !/^insert(Text|CompositionText|FromComposition|ReplacementText)$/.test(event.inputType)) return;
    const kept = typed.replace(control, '');
    if (kept === typed || typeof field.value !== 'string' || typeof field.selectionEnd !== 'number') return;
    const end = field.selectionEnd;
    const start = end - typed.length;
    if (start < 0 || field.value.slice(start, end) !== typed) return;
    field.value = field.value.slice(0, start) + kept + field.value.slice(end);
    field.setSelectionRange(start + kept.length, start + kept.length);
  }, true);
})();)js";

// If one control character is typed after "ab", the caret is at 3 and the typed length is 1, so
// start is 2: the field goes back to "ab" with the caret at 2.
void keepControlsOutOfFields(GtkWidget* view) {
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(view));
    // In a script world of its own the script shares the document with the page but not its global
    // names. Injection at document start registers the capturing listener before the page's
    // scripts run.
    WebKitUserScript* script =
        webkit_user_script_new_for_world(kTypedTextOnly, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, "kq-host", nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
}

// Sinking the floating reference makes the Host a holder of the view, whether or not a layer takes
// it. The script goes in before any load, since a page already loaded would not get it. The
// signals carry a bare Host pointer, so detachView must run before the Host is deleted.
void attachView(Host* host, GtkWidget* view) {
    host->view = view;
    g_object_ref_sink(view);
    keepControlsOutOfFields(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), host);
    g_signal_connect(view, "load-failed", G_CALLBACK(onLoadFailed), host);
    g_signal_connect(view, "create", G_CALLBACK(onCreate), host);
    place(host);
}

void detachView(Host* host) {
    // Matching by data removes all three handlers at once, and comes first so that nothing emitted
    // while the view is taken down reaches the Host.
    g_signal_handlers_disconnect_by_data(host->view, host);
    // There is no parent when place found no layer to put the view in.
    if (GtkWidget* parent = gtk_widget_get_parent(host->view)) gtk_container_remove(GTK_CONTAINER(parent), host->view);
    g_object_unref(host->view);
    host->view = nullptr;
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host* host = hostOf(hwnd);
    switch (msg) {
    case WM_CREATE: {
        // Without a display there is no view to make: the host is not made either.
        if (!gdk_display_get_default()) return -1;
        auto* h = new Host();
        h->hwnd = hwnd;
        SetPropW(hwnd, kHostProperty, h);
        attachView(h, webkit_web_view_new_with_context(sharedContext()));
        return 0;
    }
    case WM_SIZE:
    case WM_MOVE:
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
        // place reads the current rectangles and not the message's parameters, so several of these
        // messages for one change just repeat the same result.
        if (host) place(host);
        break;
    case WM_DESTROY:
        if (host) {
            // With the property gone first, a message that arrives during the teardown finds no
            // Host.
            RemovePropW(hwnd, kHostProperty);
            detachView(host);
            delete host;
        }
        break;
    default: break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

bool RegisterBrowserClass() {
    // The outcome of the first call is kept, a failure included; later calls do not register
    // again.
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = kBrowserClass;
        wc.style = CS_GLOBALCLASS;
        return RegisterClassW(&wc) != 0;
    }();
    return registered;
}

void SetStorageFolders(const std::string& dataFolder, const std::string& cacheFolder) {
    storageFolders() = {dataFolder, cacheFolder};
}

// Replaces the whole set: a handler left empty in the new one switches that event off.
void SetBrowserEvents(HWND hwnd, BrowserEvents events) {
    if (Host* host = hostOf(hwnd)) host->events = std::move(events);
}

bool SetNoCache(HWND hwnd) {
    Host* host = hostOf(hwnd);
    if (!host) return false;
    // Each call makes a context of its own, so the host no longer shares cookies or a session with
    // the others.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    // This model turns off WebKit's in-memory cache as well, which an ephemeral context alone
    // would still use.
    webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // The old view goes with its page and history, and must go before attachView overwrites
    // host->view. The events sit in the Host and carry over.
    detachView(host);
    attachView(host, webkit_web_view_new_with_context(context));
    g_object_unref(context);
    return true;
}

bool Navigate(HWND hwnd, const std::wstring& address, const Headers& headers) {
    Host* host = hostOf(hwnd);
    if (!host) return false;
    WebKitURIRequest* request = webkit_uri_request_new(ToUtf8(address).c_str());
    // Null for an address that is not HTTP; the extra headers are then left out and the load goes
    // ahead.
    SoupMessageHeaders* extra = webkit_uri_request_get_http_headers(request);
    for (const auto& [name, value] : headers) {
        if (extra) soup_message_headers_append(extra, ToUtf8(name).c_str(), ToUtf8(value).c_str());
    }
    // The load only starts here: true means that it was asked for, and its outcome arrives through
    // the load event.
    webkit_web_view_load_request(WEBKIT_WEB_VIEW(host->view), request);
    g_object_unref(request);
    return true;
}

bool PostForm(HWND hwnd, const std::wstring& address, const std::string& fields) {
    Host* host = hostOf(hwnd);
    if (!host) return false;
    std::string html =
        "<!DOCTYPE html><html><body><form id=\"f\" method=\"post\" action=\"" + escapeHtml(ToUtf8(address)) + "\">";
    size_t start = 0;
    // For "a=1&b=2" the first round takes 0 to 3 and moves start to 4; the second finds no further
    // separator, takes 4 to 7 and leaves start at 8, which ends the loop.
    while (start < fields.size()) {
        size_t end = fields.find('&', start);
        if (end == std::string::npos) end = fields.size();
        std::string pair = fields.substr(start, end - start);
        // Only the first equals sign splits, so "a=b=c" is the name "a" with the value "b=c".
        // Without one the whole piece is the name and the value is empty.
        size_t eq = pair.find('=');
        std::string name = decodeField(pair.substr(0, eq));
        std::string value = eq == std::string::npos ? std::string() : decodeField(pair.substr(eq + 1));
        // Drops the empty pieces that a doubled or leading separator leaves, and fields whose name
        // could not be decoded.
        if (!name.empty()) {
            html += "<input type=\"hidden\" name=\"" + escapeHtml(name) + "\" value=\"" + escapeHtml(value) + "\">";
        }
        start = end + 1;
    }
    html += "</form><script>document.getElementById('f').submit();</script></body></html>";
    // This helper page is a load of its own, so a load handler hears of it before the load that
    // the form starts.
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(host->view), html.c_str(), "about:blank");
    return true;
}

std::wstring CurrentAddress(HWND hwnd) {
    Host* host = hostOf(hwnd);
    // Empty also for a host whose view has not loaded anything yet.
    return host ? uriOf(WEBKIT_WEB_VIEW(host->view)) : std::wstring();
}

}  // namespace platform::browser
