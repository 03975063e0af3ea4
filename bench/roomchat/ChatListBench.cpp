// A row appended to a chat list that already holds 4,000 rows, paint included: two-line rich
// chat rows (text and emoticons) beside one-line static tip rows, in the same run over the same
// number of appends. Prints the cost of each and their ratio (the goal is at most 2). Then the
// anchor list's grid refilled with 1,000 anchors, paint included (the goal is under 50 ms, a tenth
// of the refill period). Then a flood: chat rows appended to the public list holding 4,000 rows,
// against the same rows' texts laid out with pango and appended to a vector of layouts that also
// keeps 4,000 (no paint on either side); the two rates and their ratio. The layouts are the list's
// rows as pango would lay them out: the title line at its size and colour, and the message at the
// size and colour it was sent with, wrapped at the row's width, its face pictures set in the text
// at their pictures' sizes.
// Usage: roomchat_bench [appends]
#include "AnchorGridBench.h"

#include "RoomUiRig.h"

#include "chat/ChatContent.h"
#include "chat/PanelChatMsg.h"

#include "common/Utilities.h"
#include "kite2d/Kite2DSprite.h"

#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The chat message every row shows: text and face pictures, white at 20 pixels.
constexpr uint32_t kMessageColor = 0xFFFFFFFF;
constexpr int kMessageSize = 20;
// The row's title: its size and colour in the list.
constexpr uint32_t kTitleColor = 0x80FFFFFF;
constexpr int kTitleSize = 12;

const std::vector<chat::Piece>& Pieces() {
    static const std::vector<chat::Piece> pieces = {{0, L"今天的直播真好看，主播唱得太棒了，大家一起来刷礼物吧"},
                                                    {1, L"FaceSmall\\3.png"},
                                                    {0, L"再来一首！再来一首！再来一首！"},
                                                    {1, L"FaceSmall\\7.png"}};
    return pieces;
}

std::string RichContent() { return chat::BuildText("fan", "", kMessageColor, kMessageSize, Pieces()); }

// Milliseconds per append (with a paint) after the list was filled to its limit.
double PerAppend(int appends, const std::function<void(AVClientMainDlg&)>& add) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    for (int i = 0; i < PanelChatMsg::kRowLimit; ++i) add(*rig.root);
    rig.PaintAndSample(900, 400);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < appends; ++i) {
        add(*rig.root);
        rig.PaintAndSample(900, 400);
    }
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / appends;
}

using Clock = std::chrono::steady_clock;

double PerSecond(int rows, Clock::time_point start) {
    return rows / std::chrono::duration<double>(Clock::now() - start).count();
}

// A face picture's size, as the rows show it.
struct Face {
    int width = 0, height = 0;
};

// Rows a second appended through the root panel to a public list that keeps its 4,000 rows; the
// rows' width and the sizes of the message's face pictures, in order.
double ListRowsPerSecond(int rows, const std::string& content, int* rowWidth, std::vector<Face>* faces) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    Kite2DListBox& list = rig.root->Chat()->PublicList();
    for (int i = 0; i < PanelChatMsg::kRowLimit; ++i) rig.root->AddChatPublic("fan", L"粉丝", 0, content);
    rig.PaintAndSample(900, 400);
    *rowWidth = list.Items().back()->GetWindowRect().Width();
    for (const chat::Piece& piece : Pieces()) {
        if (piece.first != 1) continue;
        Kite2DSprite* sprite = nullptr;
        rig.device.System_LoadSprite(piece.second.c_str(), &sprite);
        faces->push_back(sprite ? Face{static_cast<int>(sprite->GetWidth()), static_cast<int>(sprite->GetHeight())}
                                : Face{});
        if (sprite) sprite->Release();
    }
    auto start = Clock::now();
    for (int i = 0; i < rows; ++i) rig.root->AddChatPublic("fan", L"粉丝", 0, content);
    return PerSecond(rows, start);
}

// A row as pango lays it out: its text in markup, and where its face pictures stand in it (at an
// object replacement character each) with their sizes.
struct RowText {
    std::string markup;
    std::vector<std::pair<int, Face>> faces;  // byte offset in the text without markup, size
};

std::string Utf8(const std::wstring& text) {
    std::string out;
    WideToUtf8(text, &out);
    return out;
}

std::string Span(uint32_t argb, int size, const std::string& text) {
    char open[128];
    std::snprintf(open, sizeof open, "<span foreground=\"#%06X\" alpha=\"%u%%\" font_desc=\"微软雅黑 %dpx\">",
                  argb & 0xFFFFFFu, (argb >> 24) * 100 / 255, size);
    return open + text + "</span>";
}

RowText TitleText(const std::string& title) { return {Span(kTitleColor, kTitleSize, title), {}}; }

RowText MessageText(const std::vector<Face>& faces) {
    std::string plain;
    RowText row;
    size_t face = 0;
    for (const chat::Piece& piece : Pieces()) {
        if (piece.first == 1) {
            row.faces.emplace_back(static_cast<int>(plain.size()), face < faces.size() ? faces[face] : Face{});
            ++face;
            plain += "\xEF\xBF\xBC";  // U+FFFC, the object replacement character
        } else {
            plain += Utf8(piece.second);
        }
    }
    row.markup = Span(kMessageColor, kMessageSize, plain);
    return row;
}

// The same rows as pango layouts: the title line and the message wrapped at the row's text width,
// each in the size and colour the row shows it in, the face pictures as shapes of their size; kept
// in a vector of at most 4,000 rows.
class LayoutVector {
public:
    explicit LayoutVector(int width)
        : m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())), m_width(width) {}
    ~LayoutVector() {
        for (PangoLayout* layout : m_rows) g_object_unref(layout);
        g_object_unref(m_context);
    }
    void Append(const RowText& title, const RowText& text) {
        int height = Lay(title, m_width) + Lay(text, m_width);
        m_heights.push_back(height);
        if (m_rows.size() > 2 * static_cast<size_t>(PanelChatMsg::kRowLimit)) {
            for (PangoLayout* layout : {m_rows[0], m_rows[1]}) g_object_unref(layout);
            m_rows.erase(m_rows.begin(), m_rows.begin() + 2);
            m_heights.erase(m_heights.begin());
        }
    }

private:
    int Lay(const RowText& text, int width) {
        PangoLayout* layout = pango_layout_new(m_context);
        pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE : -1);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_markup(layout, text.markup.data(), static_cast<int>(text.markup.size()));
        if (!text.faces.empty()) {
            PangoAttrList* attributes = pango_attr_list_copy(pango_layout_get_attributes(layout));
            if (!attributes) attributes = pango_attr_list_new();
            for (const auto& [at, face] : text.faces) {
                // Standing on the baseline, as the rows draw them.
                PangoRectangle box{0, -face.height * PANGO_SCALE, face.width * PANGO_SCALE, face.height * PANGO_SCALE};
                PangoAttribute* shape = pango_attr_shape_new(&box, &box);
                shape->start_index = static_cast<guint>(at);
                shape->end_index = static_cast<guint>(at + 3);
                pango_attr_list_insert(attributes, shape);
            }
            pango_layout_set_attributes(layout, attributes);
            pango_attr_list_unref(attributes);
        }
        int w = 0, h = 0;
        pango_layout_get_pixel_size(layout, &w, &h);
        m_rows.push_back(layout);
        return h;
    }

    PangoContext* m_context;
    int m_width;
    std::vector<PangoLayout*> m_rows;
    std::vector<int> m_heights;
};

double LayoutRowsPerSecond(int rows, int width, const std::vector<Face>& faces) {
    const RowText title = TitleText("粉丝 12:00:00");
    const RowText text = MessageText(faces);
    LayoutVector kept(width);
    for (int i = 0; i < PanelChatMsg::kRowLimit; ++i) kept.Append(title, text);
    auto start = Clock::now();
    for (int i = 0; i < rows; ++i) kept.Append(title, text);
    return PerSecond(rows, start);
}

}  // namespace

int main(int argc, char** argv) {
    const int appends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const std::string rich = RichContent();
    double richMs = PerAppend(appends, [&](AVClientMainDlg& r) { r.AddChatPublic("fan", L"粉丝", 0, rich); });
    double staticMs = PerAppend(appends, [](AVClientMainDlg& r) { r.AddChatNotice(L"粉丝进入房间"); });
    std::printf("chat list of %d rows, %d appends each, paint included\n", PanelChatMsg::kRowLimit, appends);
    std::printf("  rich two-line chat row:   %.3f ms per append\n", richMs);
    std::printf("  static one-line tip row:  %.3f ms per append\n", staticMs);
    std::printf("  ratio rich / static:      %.2f (goal: at most 2)\n", richMs / staticMs);
    constexpr int kAnchors = 1000;
    std::printf("anchor grid of %d anchors, %d refills, paint included\n", kAnchors, appends);
    std::printf("  refill:                   %.3f ms (goal: under 50)\n", AnchorGridRefillMs(kAnchors, appends));
    const int flood = appends * 10;
    int rowWidth = 0;
    std::vector<Face> faces;
    const double listRate = ListRowsPerSecond(flood, rich, &rowWidth, &faces);
    const double layoutRate = LayoutRowsPerSecond(flood, rowWidth - 10, faces);
    std::printf("rows per second at 4,000 kept (%d rows appended, no paint)\n", flood);
    std::printf("  chat list:                %.0f rows/s\n", listRate);
    std::string faceSizes;
    for (const Face& face : faces) faceSizes += " " + std::to_string(face.width) + "x" + std::to_string(face.height);
    std::printf("  pango layouts in a vector: %.0f rows/s (the same title and markup; face pictures%s)\n", layoutRate,
                faceSizes.c_str());
    std::printf("  ratio layouts / list:     %.2f\n", layoutRate / listRate);
    return 0;
}
