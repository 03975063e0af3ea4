#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VNalUnitCutter.h"
#include "VSizeRefusal.h"

// One H.264 frame of an FLV stream (the data of an AVC packet of type 1), read as its bytes pass
// the way the decoder reads it, for the sequence parameter sets it carries. The decoder takes a
// frame's NAL units behind their lengths; but with four-byte lengths, a frame that begins with a
// start code behind which no unit length could stand is taken unit by unit behind its start codes,
// and a frame that settles neither way is taken the way of the frame before: such a frame is read
// both ways. Each start code within a length-prefixed unit begins a unit as well.
class VAvcFrameReader {
public:
    // A new frame of `size` bytes; `lengthSize` as the sequence header gave it.
    void begin(size_t size, int lengthSize);
    // The frame's next bytes; false once something in them is refused.
    bool feed(const uint8_t* data, size_t size);
    // The frame has ended; false when its last unit is refused.
    bool end();
    const VSizeRefusal& refusal() const { return m_refusal; }

private:
    enum class Form { Unsettled, Lengths, StartCodes, Either };

    // The frame's first bytes decide how the decoder takes it.
    void settle();
    bool read(const uint8_t* data, size_t size);
    bool readLengths(const uint8_t* data, size_t size);
    bool lengthDone();
    bool refuse(const VSizeRefusal& refusal);

    VSizeRefusal m_refusal;
    Form m_form = Form::Unsettled;
    std::vector<uint8_t> m_first;  // the bytes that settle the form
    size_t m_size = 0;
    size_t m_lengthSize = 4;
    size_t m_left = 0;         // bytes of the frame the lengths have not yet covered
    uint32_t m_length = 0;     // the unit length being read
    size_t m_lengthBytes = 0;  // and how many of its bytes came
    size_t m_unitLeft = 0;     // bytes of the length-prefixed unit still to come
    bool m_lengthsEnded = false;
    VNalUnitCutter m_inUnits;       // the length-prefixed units
    VNalUnitCutter m_byStartCodes;  // the frame as units behind start codes
};
