/*
 * Runs the room's root panel offscreen and lets a test drive it by hand. Building a rig resets the
 * global room state and settings, points the program folder at a temporary one, starts the device,
 * loads the packs and then, unless told not to, creates the panel. Painting and timers go through
 * `root`, so a rig built without it needs Create first. Pixels are read straight from the device's
 * back buffer. The functions at the end make picture files in memory, which WriteProgramFile can
 * put where the panels read them.
 */
#include "RoomUiRig.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Set while the program's statics are initialised, before any rig can draw text, because
// fontconfig reads the variable when it first loads its configuration. The 1 replaces a value
// already in the environment.
const bool g_fontsPinned = [] {
    setenv("FONTCONFIG_FILE", KQ_TEST_BIN "/fonts.conf", 1);
    return true;
}();

// Only its address is used: Create passes it as the master window.
int g_masterWindow = 0;

const char* const kPacks[] = {"Btn",       "CJ",        "Pic",      "Skin",       "Vip",       "ScrollBar",
                              "Animation", "FaceSmall", "Gift",     "Poker",      "Molekins",  "GameCQ",
                              "GameGB",    "RedPacket", "PayTable", "BossErrand", "SysNotice", "TransportTaxi",
                              "Card",      "Motoring",  "Volume"};

// Least significant byte first, as BMP headers want it: 54 is stored as 36 00 00 00 in hex.
void Put32(std::vector<unsigned char>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Cairo may hand over the PNG in several pieces, so each is added to the end of the vector behind
// `closure`.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<unsigned char>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

RoomUiRig::RoomUiRig(bool create, const std::string& packs) {
    (void)g_fontsPinned;
    // These are globals of the whole process; without the reset a test would start with what the
    // one before it left.
    g_RoomState = RoomState();
    g_RoomSettings = RoomSettings();
    roomui::SetProgramFolder(folder.Wide());
    device.System_Initialize(nullptr, kWidth, kHeight);
    for (const char* pack : kPacks) {
        const std::string path = packs + "/" + pack + ".pk";
        device.Resource_LoadZIP(std::wstring(path.begin(), path.end()).c_str());
    }
    // With `create` false a test can first write files into the program folder and then call
    // Create.
    if (create) Create();
}

// The panel goes first, while the device and the command queue it was given pointers to still
// exist.
RoomUiRig::~RoomUiRig() { root.reset(); }

void RoomUiRig::Create() { root = CreateRoomRootPanel(&device, &g_masterWindow, &commands); }

void RoomUiRig::WriteProgramFile(const std::string& relative, const std::vector<unsigned char>& bytes) {
    const std::filesystem::path path = folder.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // return.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

uint32_t RoomUiRig::PaintAndSample(int x, int y) { return PaintAndRead(Kite2DRect(x, y, x + 1, y + 1))[0]; }

std::vector<uint32_t> RoomUiRig::PaintAndRead(const Kite2DRect& area) {
    // A paint as the room window's paint tick does it: only what changed since the last one is
    // repainted, so every read also checks that the change was reported.
    Kite2DRenderLock lock(root.get());
    root->Delivery_Paint();
    cairo_surface_t* surface = device.System_GetBackBuffer();
    // Cairo asks for a flush before a surface's memory is read directly; drawing still pending
    // could be missed otherwise.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint32_t> pixels;
    // Right and bottom are exclusive, and nothing is clipped: the area has to lie inside the back
    // buffer.
    for (int y = area.top; y < area.bottom; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        pixels.insert(pixels.end(), row + area.left, row + area.right);
    }
    return pixels;
}

void RoomUiRig::Timer(unsigned id, int times) {
    for (int i = 0; i < times; ++i) root->Delivery_Timer(id);
}

void RoomUiRig::RunFor(int milliseconds) {
    static constexpr unsigned kPeriods[] = {0,   10,   20,   30,   50,   100,   200,  300,
                                            500, 1000, 2000, 3000, 5000, 10000, 20000};
    // Time starts afresh with each call, so two calls of 500 never deliver the 1000 timer. At t =
    // 300 the timers 0, 10, 20, 30, 50, 100 and 300 are due.
    for (int t = 10; t <= milliseconds; t += 10) {
        for (unsigned period : kPeriods)
            if (period == 0 || t % static_cast<int>(period) == 0) root->Delivery_Timer(period);
        if (t % 100 == 0) PaintAndSample(0, 0);
    }
}

std::vector<unsigned char> MakeBmp(int width, int height, int bits, uint32_t (*colour)(int x, int y)) {
    // Sizes out of range still give a whole file, with the header saying what was asked.
    const int stride = (std::abs(width) * bits / 8 + 3) & ~3;
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, stored as 16, so a height
    // of 3 gives 54 + 48 = 102 bytes.
    std::vector<unsigned char> b(54 + static_cast<size_t>(stride) * std::abs(height), 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    b[26] = 1;
    b[28] = static_cast<unsigned char>(bits);
    // For other depths, sizes that are not positive or no `colour`, the pixel bytes stay zero.
    for (int r = 0; r < height && colour && bits == 24 && width > 0; ++r)
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, r);
            // Row 0 is stored first, which in a BMP of positive height is the bottom row, so y
            // counts upwards from there.
            unsigned char* px = &b[54 + static_cast<size_t>(r) * stride + 3 * x];
            px[0] = c & 0xFF;
            px[1] = (c >> 8) & 0xFF;
            px[2] = (c >> 16) & 0xFF;
        }
    return b;
}

std::vector<unsigned char> MakePng(int width, int height, uint32_t argb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(s);
    // Cairo takes plain channels from 0 to 1, not multiplied by alpha: 0x80 becomes 128 / 255,
    // about 0.5.
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
    cairo_paint(cr);
    cairo_destroy(cr);
    std::vector<unsigned char> out;
    cairo_surface_write_to_png_stream(s, Append, &out);
    cairo_surface_destroy(s);
    return out;
}
