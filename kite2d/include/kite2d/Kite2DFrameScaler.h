#pragma once
// Scales RGB24 video frames (rows top to bottom, red, green, blue) straight into opaque ARGB32
// texels of another size, in one pass over the frame: the picture is converted and scaled once per
// frame instead of being copied at its own size and filtered again at every paint. A reduced frame
// averages the pixels each target pixel covers, by how much it covers them (cairo's default filter
// does the same, so the picture looks as it did); an enlarged one is bilinear. The weights are
// worked out once for each pair of sizes.

#include <cstdint>
#include <vector>

class Kite2DFrameScaler {
public:
    // `out` holds outHeight rows of outStride bytes; nothing is written for an empty size.
    void Scale(const unsigned char* rgb, int width, int height, unsigned char* out, int outWidth, int outHeight,
               int outStride);

private:
    // The source pixels and weights (summing to 1) each target pixel of one axis takes.
    struct Axis {
        int from = 0, to = 0, taps = 0;
        std::vector<int> index;
        std::vector<float> weight;
        std::vector<int> offset;    // of each source pixel in a row of RGB values
        std::vector<float> spread;  // each weight four times, for all the lanes at once
        void Build(int fromSize, int toSize);
    };
    void ScaleColumn(const unsigned char* rgb, int width, int y);
    // Frame row y as floats, kept while the next target rows may need it.
    const float* FrameRow(const unsigned char* rgb, int width, int y);
    // kTaps frame pixels a target pixel (0: as many as the axis needs).
    template <int kTaps>
    void ScaleRow(uint32_t* row) const;

    Axis m_x, m_y;
    std::vector<float> m_column;  // one target row before the horizontal pass
    struct Held {
        int y = -1;
        std::vector<float> values;
    };
    std::vector<Held> m_held;  // as many frame rows as a target row takes
};
