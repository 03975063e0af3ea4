#include "common/FrameAssembler.h"

FrameAssembler::FrameAssembler(uint32_t maxBody)
    : maxBody_(maxBody), capacity_(kFrameHeaderSize + maxBody), buffer_(new unsigned char[capacity_]) {}

FrameAssembler::Front FrameAssembler::Inspect(FrameHeader* header) {
    const size_t held = end_ - begin_;
    if (held < kFrameHeaderSize) {
        return Front::Partial;
    }
    *header = DecodeFrameHeader(buffer_.get() + begin_);
    if (header->length > maxBody_) {
        failed_ = true;
        return Front::TooLong;
    }
    return held - kFrameHeaderSize < header->length ? Front::Partial : Front::Complete;
}

void FrameAssembler::KeepPartialAtStart() {
    if (begin_ == 0) {
        return;
    }
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
}

void FrameAssembler::Reset() {
    begin_ = 0;
    end_ = 0;
    failed_ = false;
}
