#include "kite2d/Kite2DFrameScaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

void Kite2DFrameScaler::Axis::Build(int fromSize, int toSize) {
    if (from == fromSize && to == toSize) return;
    from = fromSize;
    to = toSize;
    const double step = double(fromSize) / toSize;
    // Each target pixel takes the frame pixels its footprint covers, by how much it covers them;
    // the footprint is at least one frame pixel wide, so enlarging is bilinear.
    const double half = std::max(1.0, step) / 2;
    const int most = static_cast<int>(std::ceil(2 * half)) + 1;  // the most pixels a footprint can touch
    std::vector<double> w(static_cast<size_t>(toSize) * most);
    std::vector<int> first(toSize);
    taps = 1;
    for (int t = 0; t < toSize; ++t) {
        const double centre = (t + 0.5) * step - 0.5;
        first[t] = static_cast<int>(std::floor(centre - half + 0.5));
        double* wt = &w[static_cast<size_t>(t) * most];
        double sum = 0;
        for (int k = 0; k < most; ++k) {
            const double i = first[t] + k;
            wt[k] = std::max(0.0, std::min(centre + half, i + 0.5) - std::max(centre - half, i - 0.5));
            sum += wt[k];
        }
        // A few ulps of overlap at a footprint's edge count as none.
        for (int k = 0; k < most; ++k) wt[k] = wt[k] / sum < 1e-9 ? 0 : wt[k] / sum;
        // A footprint often touches fewer pixels than the most (at three quarters, two of three):
        // the pixels it does not touch are left out, and the loops are as short as the widest.
        int skip = 0, last = most - 1;
        while (skip < last && wt[skip] == 0) ++skip;
        while (last > skip && wt[last] == 0) --last;
        first[t] += skip;
        std::copy(wt + skip, wt + most, wt);
        std::fill(wt + most - skip, wt + most, 0.0);
        taps = std::max(taps, last - skip + 1);
    }
    index.assign(static_cast<size_t>(toSize) * taps, 0);
    weight.assign(static_cast<size_t>(toSize) * taps, 0);
    offset.assign(index.size(), 0);
    spread.assign(4 * index.size(), 0);
    for (int t = 0; t < toSize; ++t) {
        for (int k = 0; k < taps; ++k) {
            const size_t at = static_cast<size_t>(t) * taps + k;
            index[at] = std::clamp(first[t] + k, 0, fromSize - 1);  // edges are padded
            weight[at] = static_cast<float>(w[static_cast<size_t>(t) * most + k]);
            offset[at] = 3 * index[at];
            for (int lane = 0; lane < 4; ++lane) spread[4 * at + lane] = weight[at];
        }
    }
}

// The row loops take the widest vectors the processor has.
#define KITE2D_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))

KITE2D_WIDE_VECTORS const float* Kite2DFrameScaler::FrameRow(const unsigned char* rgb, int width, int y) {
    // Target rows go down the frame, so the row held longest is the one no longer needed.
    size_t oldest = 0;
    for (size_t i = 0; i < m_held.size(); ++i) {
        if (m_held[i].y == y) return m_held[i].values.data();
        if (m_held[i].y < m_held[oldest].y) oldest = i;
    }
    Held& held = m_held[oldest];
    const size_t bytes = static_cast<size_t>(width) * 3;
    held.y = y;
    held.values.resize(bytes);
    const unsigned char* __restrict src = rgb + static_cast<size_t>(y) * bytes;
    float* __restrict values = held.values.data();
    for (size_t i = 0; i < bytes; ++i) values[i] = src[i];
    return values;
}

KITE2D_WIDE_VECTORS void Kite2DFrameScaler::ScaleColumn(const unsigned char* rgb, int width, int y) {
    const size_t bytes = static_cast<size_t>(width) * 3;
    const float* w = &m_y.weight[static_cast<size_t>(y) * m_y.taps];
    const int* rows = &m_y.index[static_cast<size_t>(y) * m_y.taps];
    float* __restrict column = m_column.data();
    bool first = true;
    // One frame row at a time over the whole row: loops simple enough to be vectorised. Each frame
    // row is turned to floats once, though it serves two or three target rows.
    for (int k = 0; k < m_y.taps; ++k) {
        if (w[k] == 0) continue;
        const float* __restrict src = FrameRow(rgb, width, rows[k]);
        const float wk = w[k];
        if (first) {
            for (size_t i = 0; i < bytes; ++i) column[i] = src[i] * wk;
        } else {
            for (size_t i = 0; i < bytes; ++i) column[i] += src[i] * wk;
        }
        first = false;
    }
}

template <int kTaps>
void Kite2DFrameScaler::ScaleRow(uint32_t* row) const {
    const int taps = kTaps ? kTaps : m_x.taps;
    const float* column = m_column.data();
    // One target pixel as red, green, blue and one lane nobody reads, turned to blue, green, red.
    auto pixel = [&](int x) {
        const int* offset = &m_x.offset[static_cast<size_t>(x) * taps];
        const float* w = &m_x.spread[static_cast<size_t>(x) * taps * 4];
        __m128 sum = _mm_setzero_ps();
        for (int k = 0; k < taps; ++k)
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(column + offset[k]), _mm_loadu_ps(w + 4 * k)));
        return _mm_cvtps_epi32(_mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 0, 1, 2)));
    };
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int x = 0;
    // Four pixels packed to bytes together.
    for (; x + 4 <= m_x.to; x += 4) {
        const __m128i low = _mm_packs_epi32(pixel(x), pixel(x + 1));
        const __m128i high = _mm_packs_epi32(pixel(x + 2), pixel(x + 3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
    for (; x < m_x.to; ++x) {
        const __m128i bgr = pixel(x);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(bgr, bgr), bgr);
        row[x] = 0xFF000000u | static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    }
}

void Kite2DFrameScaler::Scale(const unsigned char* rgb, int width, int height, unsigned char* out, int outWidth,
                              int outHeight, int outStride) {
    if (!rgb || !out || width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0) return;
    m_x.Build(width, outWidth);
    m_y.Build(height, outHeight);
    // One float past the row: each pixel is read as four lanes.
    m_column.assign(static_cast<size_t>(width) * 3 + 1, 0.0f);
    m_held.resize(static_cast<size_t>(m_y.taps));
    for (Held& held : m_held) held.y = -1;  // a new frame
    for (int y = 0; y < outHeight; ++y) {
        ScaleColumn(rgb, width, y);
        uint32_t* row = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outStride);
        // The usual footprints, one or two frame pixels wide, get loops of a known length.
        switch (m_x.taps) {
        case 2: ScaleRow<2>(row); break;
        case 3: ScaleRow<3>(row); break;
        default: ScaleRow<0>(row); break;
        }
    }
}
