#include "common/FrameAssembler.h"

FrameAssembler::FrameAssembler(uint32_t maxBody)
    : maxBody_(maxBody), buffer_(new unsigned char[kFrameHeaderSize + maxBody]) {}

unsigned char* FrameAssembler::WritePointer() { return buffer_.get() + held_; }

size_t FrameAssembler::WriteRoom() const {
    if (failed_) {
        return 0;
    }
    if (held_ < kFrameHeaderSize) {
        return kFrameHeaderSize - held_;
    }
    return kFrameHeaderSize + header_.length - held_;
}

FrameAssembler::Status FrameAssembler::Commit(size_t count) {
    if (failed_) {
        return Status::TooLong;
    }
    const bool inHeader = held_ < kFrameHeaderSize;
    held_ += count < WriteRoom() ? count : WriteRoom();
    if (inHeader) {
        return held_ == kFrameHeaderSize ? CompleteHeader() : Status::NeedMore;
    }
    if (held_ < kFrameHeaderSize + header_.length) {
        return Status::NeedMore;
    }
    held_ = 0;
    return Status::FrameReady;
}

FrameAssembler::Status FrameAssembler::CompleteHeader() {
    header_ = DecodeFrameHeader(buffer_.get());
    if (header_.length > maxBody_) {
        failed_ = true;
        return Status::TooLong;
    }
    if (header_.length == 0) {
        held_ = 0;
        return Status::FrameReady;
    }
    return Status::NeedMore;
}

void FrameAssembler::Reset() {
    held_ = 0;
    failed_ = false;
    header_ = FrameHeader{};
}
