#include "LayoutCache.h"

#include <list>
#include <unordered_map>
#include <utility>

namespace platform::gdi {

namespace {

constexpr size_t kCapacity = 256;

struct KeyHash {
    size_t operator()(const LayoutKey& k) const
    {
        std::hash<std::string> h;
        size_t v = h(k.font) * 31 + h(k.text);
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
    ~Cache()
    {
        for (Entry& e : order_) g_object_unref(e.layout);
        if (context_) g_object_unref(context_);
    }

    PangoContext* context()
    {
        if (!context_) context_ = pango_font_map_create_context(pango_cairo_font_map_get_default());
        return context_;
    }

    PangoLayout* find(const LayoutKey& key)
    {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return it->second->layout;
    }

    void keep(LayoutKey key, PangoLayout* layout)
    {
        if (auto it = index_.find(key); it != index_.end()) {
            g_object_unref(it->second->layout);
            it->second->layout = layout;
            order_.splice(order_.begin(), order_, it->second);
            return;
        }
        if (order_.size() == kCapacity) {
            Entry& last = order_.back();
            index_.erase(last.key);
            g_object_unref(last.layout);
            order_.pop_back();
        }
        order_.push_front(Entry{std::move(key), layout});
        index_.emplace(order_.front().key, order_.begin());
    }

private:
    PangoContext* context_ = nullptr;
    std::list<Entry> order_;
    std::unordered_map<LayoutKey, std::list<Entry>::iterator, KeyHash> index_;
};

Cache& cache()
{
    thread_local Cache c;
    return c;
}

}  // namespace

bool CacheableFor(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xx != 1.0 || m.yy != 1.0 || m.xy != 0.0 || m.yx != 0.0) return false;
    cairo_surface_t* target = cairo_get_target(cr);
    return cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE;
}

PangoLayout* FindLayout(const LayoutKey& key)
{
    return cache().find(key);
}

PangoLayout* NewCachedLayout()
{
    return pango_layout_new(cache().context());
}

void KeepLayout(LayoutKey key, PangoLayout* layout)
{
    cache().keep(std::move(key), layout);
}

}  // namespace platform::gdi
