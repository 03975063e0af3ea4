#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "VSizeRefusal.h"

// A run of H.264 bytes cut into NAL units as the decoder cuts them, as the bytes pass: a unit
// begins at the run's start when the run is one length-prefixed unit, and after every start code
// (00 00 01) in it, whatever unit came before; it ends at the next 00 00 01 or 00 00 02, or where
// the run ends. The sequence parameter sets among the units are read for the picture size they
// declare; the other units pass unread.
class VNalUnitCutter {
public:
    // A parameter set is a few dozen bytes; a longer one is not read.
    static constexpr size_t kMaxParameterSet = 64 * 1024;

    // A new run; `unitAtStart` when its first byte is a unit's header.
    void begin(bool unitAtStart);
    // The run's next bytes; false once a parameter set that ended in them is refused.
    bool feed(const uint8_t* data, size_t size);
    // The run has ended, and with it the unit in progress; false when that is refused.
    bool end();
    const VSizeRefusal& refusal() const { return m_refusal; }

private:
    void unitBegins(uint8_t header);
    bool keep(uint8_t byte);
    // The parameter set being kept ended; `startCodeZeros` of its bytes were the next start code's.
    bool parameterSetEnds(size_t startCodeZeros);

    VSizeRefusal m_refusal;
    std::vector<uint8_t> m_unit;  // the parameter set being kept
    bool m_keeping = false;
    bool m_headerNext = false;
    int m_zeros = 0;  // zero bytes just before
};
