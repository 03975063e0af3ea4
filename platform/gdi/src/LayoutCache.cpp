/*
 * Keeps up to 256 shaped layouts for each thread, dropping the least recently used. A list holds
 * the entries from newest to oldest and a hash map points into it, so a hit costs one lookup and
 * one relinking. A caller asks CacheableFor first, then FindLayout, and on a miss fills a layout
 * from NewCachedLayout and hands it to KeepLayout. As every thread has its own cache, no lock is
 * needed.
 */
#include "LayoutCache.h"

#include <list>
#include <unordered_map>
#include <utility>

namespace platform::gdi {

namespace {

constexpr size_t kCapacity = 256;

struct KeyHash {
    size_t operator()(const LayoutKey& k) const {
        std::hash<std::string> h;
        size_t v = (h(k.font) * 31 + static_cast<size_t>(k.lines)) * 31 + h(k.text);
        v = v * 31 + static_cast<size_t>(k.underline);
        v = v * 31 + k.format;
        v = v * 31 + static_cast<size_t>(k.width);
        return v * 31 + static_cast<size_t>(k.height);
    }
};

struct Entry {
    LayoutKey key;
    PangoLayout* layout;
};

class Cache {
public:
    ~Cache() {
        for (Entry& e : m_order) g_object_unref(e.layout);
        if (m_context) g_object_unref(m_context);
    }

    PangoContext* context() {
        if (!m_context) m_context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        return m_context;
    }

    PangoLayout* find(const LayoutKey& key) {
        auto it = m_index.find(key);
        if (it == m_index.end()) return nullptr;
        // Splicing relinks the node without copying it, so the iterators stored in m_index stay
        // valid.
        m_order.splice(m_order.begin(), m_order, it->second);
        return it->second->layout;
    }

    void keep(LayoutKey key, PangoLayout* layout) {
        // A key already present keeps its entry; the old layout's reference is released and the
        // new one takes its place.
        if (auto it = m_index.find(key); it != m_index.end()) {
            g_object_unref(it->second->layout);
            it->second->layout = layout;
            m_order.splice(m_order.begin(), m_order, it->second);
            return;
        }
        if (m_order.size() == kCapacity) {
            Entry& last = m_order.back();
            // The index entry goes first, because last.key lives in the list node that pop_back
            // destroys.
            m_index.erase(last.key);
            g_object_unref(last.layout);
            m_order.pop_back();
        }
        m_order.push_front(Entry{std::move(key), layout});
        // Reads the key back from the list, since the parameter has just been moved from.
        m_index.emplace(m_order.front().key, m_order.begin());
    }

private:
    PangoContext* m_context = nullptr;
    std::list<Entry> m_order;
    std::unordered_map<LayoutKey, std::list<Entry>::iterator, KeyHash> m_index;
};

Cache& cache() {
    thread_local Cache c;
    return c;
}

}  // namespace

bool CacheableFor(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // The offsets x0 and y0 are not tested: a translation moves text without changing its shape,
    // while a scale of 1.25 would.
    if (m.xx != 1.0 || m.yy != 1.0 || m.xy != 0.0 || m.yx != 0.0) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    return cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE;
}

PangoLayout* FindLayout(const LayoutKey& key) { return cache().find(key); }

PangoLayout* NewCachedLayout() { return pango_layout_new(cache().context()); }

void KeepLayout(LayoutKey key, PangoLayout* layout) { cache().keep(std::move(key), layout); }

}  // namespace platform::gdi
