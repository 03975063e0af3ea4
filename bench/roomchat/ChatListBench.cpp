// A row appended to a chat list that already holds 4,000 rows, paint included: two-line rich
// chat rows (text and emoticons) beside one-line static tip rows, in the same run over the same
// number of appends. Prints the cost of each and their ratio (the goal is at most 2). Then the
// anchor list's grid refilled with 1,000 anchors, paint included (the goal is under 50 ms, a tenth
// of the refill period). Then a flood: chat rows appended to the public list holding 4,000 rows,
// against the same rows' texts laid out with pango and appended to a vector of layouts that also
// keeps 4,000 (no paint on either side); the two rates and their ratio.
// Usage: roomchat_bench [appends]
#include "AnchorGridBench.h"

#include "RoomUiRig.h"

#include "chat/ChatContent.h"
#include "chat/PanelChatMsg.h"

#include <pango/pangocairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::string RichContent() {
    std::vector<chat::Piece> pieces = {{0, L"今天的直播真好看，主播唱得太棒了，大家一起来刷礼物吧"},
                                       {1, L"FaceSmall\\3.png"},
                                       {0, L"再来一首！再来一首！再来一首！"},
                                       {1, L"FaceSmall\\7.png"}};
    return chat::BuildText("fan", "", 0xFFFFFFFF, 20, pieces);
}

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

// Rows a second appended through the root panel to a public list that keeps its 4,000 rows.
double ListRowsPerSecond(int rows, const std::string& content, int* rowWidth) {
    RoomUiRig rig;
    rig.root->ShowRoom(0, 0, 0, 0);
    Kite2DListBox& list = rig.root->Chat()->PublicList();
    for (int i = 0; i < PanelChatMsg::kRowLimit; ++i) rig.root->AddChatPublic("fan", L"粉丝", 0, content);
    rig.PaintAndSample(900, 400);
    *rowWidth = list.Items().back()->GetWindowRect().Width();
    auto start = Clock::now();
    for (int i = 0; i < rows; ++i) rig.root->AddChatPublic("fan", L"粉丝", 0, content);
    return PerSecond(rows, start);
}

// The same rows as plain pango layouts: a title line and the text wrapped at the row's width, the
// sizes the row uses, kept in a vector of at most 4,000 rows.
class LayoutVector {
public:
    explicit LayoutVector(int width)
        : m_context(pango_font_map_create_context(pango_cairo_font_map_get_default())), m_width(width) {}
    ~LayoutVector() {
        for (PangoLayout* layout : m_rows) g_object_unref(layout);
        g_object_unref(m_context);
    }
    void Append(const std::string& title, const std::string& text) {
        int height = Lay(title, 12, -1) + Lay(text, 22, m_width);
        m_heights.push_back(height);
        if (m_rows.size() > 2 * static_cast<size_t>(PanelChatMsg::kRowLimit)) {
            for (PangoLayout* layout : {m_rows[0], m_rows[1]}) g_object_unref(layout);
            m_rows.erase(m_rows.begin(), m_rows.begin() + 2);
            m_heights.erase(m_heights.begin());
        }
    }

private:
    int Lay(const std::string& text, int size, int width) {
        PangoLayout* layout = pango_layout_new(m_context);
        PangoFontDescription* font = pango_font_description_from_string("微软雅黑");
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout, width > 0 ? width * PANGO_SCALE : -1);
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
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

double LayoutRowsPerSecond(int rows, int width) {
    const std::string title = "粉丝 12:00:00";
    const std::string text = "今天的直播真好看，主播唱得太棒了，大家一起来刷礼物吧再来一首！再来一首！再来一首！";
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
    const double listRate = ListRowsPerSecond(flood, rich, &rowWidth);
    const double layoutRate = LayoutRowsPerSecond(flood, rowWidth - 10);
    std::printf("rows per second at 4,000 kept (%d rows appended, no paint)\n", flood);
    std::printf("  chat list:                %.0f rows/s\n", listRate);
    std::printf("  pango layouts in a vector: %.0f rows/s\n", layoutRate);
    std::printf("  ratio layouts / list:     %.2f\n", layoutRate / listRate);
    return 0;
}
