/*
 * Walks the bytes of a run one at a time, carrying the count of zeros and the unit being kept from
 * one feed() to the next, so a start code or parameter set may be split between calls. Only
 * sequence parameter sets are stored; when one ends, its declared size is checked and may stop the
 * feed.
 */
#include "VNalUnitCutter.h"

#include <cstring>

#include "VAvcRecord.h"

void VNalUnitCutter::begin(bool unitAtStart) {
    m_unit.clear();
    m_keeping = false;
    m_headerNext = unitAtStart;
    m_zeros = 0;
}

bool VNalUnitCutter::feed(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size && !m_refusal; ++i) {
        // Outside a kept unit only a zero can begin what matters.
        if (!m_keeping && !m_headerNext && m_zeros == 0) {
            const auto* zero = static_cast<const uint8_t*>(std::memchr(data + i, 0, size - i));
            if (!zero) break;
            i = size_t(zero - data);
        }
        const uint8_t byte = data[i];
        if (m_headerNext) {
            m_headerNext = false;
            // A zero in the header's place may already be the first of a start code.
            m_zeros = byte == 0 ? 1 : 0;
            unitBegins(byte);
        } else if (m_zeros >= 2 && (byte == 1 || byte == 2)) {
            // The start code's two zeros were kept as unit bytes before its last byte showed what
            // they were, so they are taken off again.
            if (m_keeping && !parameterSetEnds(2)) break;
            m_keeping = false;
            m_headerNext = byte == 1;
            m_zeros = 0;
        } else {
            m_zeros = byte == 0 ? m_zeros + 1 : 0;
            if (m_keeping && !keep(byte)) break;
        }
    }
    return !m_refusal;
}

bool VNalUnitCutter::end() {
    // No start code follows here, so no bytes are taken off.
    const bool passed = !m_keeping || parameterSetEnds(0);
    begin(false);
    return passed && !m_refusal;
}

void VNalUnitCutter::unitBegins(uint8_t header) {
    m_keeping = VAvcRecord::isSequenceParameterSet(header);
    m_unit.clear();
    if (m_keeping) m_unit.push_back(header);
}

bool VNalUnitCutter::keep(uint8_t byte) {
    m_unit.push_back(byte);
    if (m_unit.size() > kMaxParameterSet) m_refusal = VSizeRefusal::of(VSizeRefusal::Reason::SizeUnreadable);
    return !m_refusal;
}

bool VNalUnitCutter::parameterSetEnds(size_t startCodeZeros) {
    m_unit.resize(m_unit.size() - startCodeZeros);
    int width = 0, height = 0;
    const bool read = VAvcRecord::parameterSetPictureSize(m_unit.data(), m_unit.size(), &width, &height);
    m_refusal = VSizeRefusal::forSize(read, width, height);
    m_keeping = false;
    return !m_refusal;
}
