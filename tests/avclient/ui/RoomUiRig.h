#pragma once
// A room window without a window: an offscreen Kite2D device with the product's packs, the root
// panel created on it, a command queue that keeps what the panels post, and a program folder of
// the test's own for the loose animation files.

#include "ui/AVClientMainDlg.h"
#include "panel/RoomPanels.h"
#include "panel/RoomState.h"

#include "TempFolder.h"
#include "core/worker/MessageDispatch.h"
#include "kite2d/Kite2DDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class KeptCommands : public MessageDispatch {
public:
    void PostCommand(uint32_t code, const std::string& body) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.emplace_back(code, body);
    }
    std::vector<std::pair<uint32_t, std::string>> Posted() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_posted;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_posted.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<uint32_t, std::string>> m_posted;
};

class RoomUiRig {
public:
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 738;

    // Files the test puts below the program folder before the panels read them. The packs come
    // from `packs` (the product's by default).
    explicit RoomUiRig(bool create = true, const std::string& packs = KQ_TEST_BIN "/Resources");
    ~RoomUiRig();

    void Create();
    // Writes a file below the program folder ("Resources/PresentPic/50.bmp").
    void WriteProgramFile(const std::string& relative, const std::vector<unsigned char>& bytes);
    // Argb of the back buffer at a point after a full paint.
    uint32_t PaintAndSample(int x, int y);
    // Argb of every pixel of an area of the back buffer after a full paint, row by row.
    std::vector<uint32_t> PaintAndRead(const Kite2DRect& area);
    void Timer(unsigned id, int times = 1);
    // `milliseconds` of the room's life as its window runs it: every timer period the room uses
    // delivered when due, in 10 ms steps, and a paint of what changed every 100 ms.
    void RunFor(int milliseconds);

    Kite2DDevice device;
    KeptCommands commands;
    TempFolder folder;
    std::unique_ptr<AVClientMainDlg> root;
};

// A 24-bit BMP whose pixels come from colour(x, y) as (blue, green, red), rows stored bottom-up
// as the format has them.
std::vector<unsigned char> MakeBmp(int width, int height, int bits, uint32_t (*colour)(int x, int y) = nullptr);
std::vector<unsigned char> MakePng(int width, int height, uint32_t argb);
