#pragma once
// Pictures whose headers declare far more pixels than their bytes hold, for the loaders' tests,
// and a meter of how far this process's resident memory rose over a piece of work.

#include <functional>
#include <string>
#include <vector>

namespace picturetest {

// A 66-byte GIF declaring a 30,000 x 30,000 screen with one small image.
std::vector<unsigned char> GifBomb();
// A real PNG of 16,384 x 16,384 one-bit grey pixels, all zero (a few tens of kilobytes).
std::vector<unsigned char> PngBomb();
// A BMP header declaring 30,000 x 30,000 pixels of 24 bits, followed by a few bytes.
std::vector<unsigned char> BmpBomb();

struct Bomb {
    const char* name;  // with its extension
    std::vector<unsigned char> bytes;
};
std::vector<Bomb> AllBombs();

// Bytes by which the peak resident memory rose above the resident memory before `work`.
long long PeakGrowth(const std::function<void()>& work);

// Whether that peak is what the code held at once. The address sanitizer keeps freed blocks aside
// for a while instead of reusing them, so under it the peak adds up much of what was ever allocated.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kPeakGrowthIsWhatIsHeld = false;
#else
constexpr bool kPeakGrowthIsWhatIsHeld = true;
#endif

// Keeps the refusal lines the picture checker and the packs log while it lives.
class RefusalLines {
public:
    RefusalLines();
    ~RefusalLines();
    int Count() const { return static_cast<int>(m_lines.size()); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    unsigned m_handler;
    std::vector<std::string> m_lines;
};

}  // namespace picturetest
