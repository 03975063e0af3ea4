#include "gopherbash/GopherbashAPI.h"

#include "GopherbashAPI_Impl.h"

#include "common/LogWriter.h"

#include <new>

GopherbashAPI::GopherbashAPI() : impl_(new (std::nothrow) gopherbash::GopherbashAPI_Impl) {
    if (impl_ == nullptr) {
        WriteLogLine(L"new GopherbashAPI_Impl error ");
    }
}

GopherbashAPI::~GopherbashAPI() { delete impl_; }

int GopherbashAPI::Create(Kite2DDevice* device) {
    if (impl_ != nullptr) {
        impl_->LoadSprites(device);
    }
    return 1;
}

int GopherbashAPI::EnterGame(const char* serverAddress, int port, const char* userName, const char* nickName,
                             int sessionId, const char* tableSeq) {
    if (impl_ == nullptr) {
        return 0;
    }
    // The old connection first: a hit request under way on it ends at once, so the worker stops.
    impl_->NetClose();
    return impl_->AuthenConnect(serverAddress, port, userName, nickName, sessionId, tableSeq);
}

void GopherbashAPI::Destroy() {
    if (impl_ != nullptr) {
        impl_->WaitIdle();
    }
    WriteLogLine(L"delete impl");
}

int GopherbashAPI::DoPaint() {
    if (impl_ != nullptr) {
        impl_->Paint();
    }
    return 1;
}

int GopherbashAPI::DoTimer(unsigned int) {
    if (impl_ != nullptr) {
        impl_->OnTimer();
    }
    return 1;
}

int GopherbashAPI::DoMoveWindow(RECT* rect) {
    if (impl_ != nullptr && rect != nullptr) {
        impl_->MoveWindow(*rect);
    }
    return 1;
}

int GopherbashAPI::DoLButtonDown(POINT* point) {
    if (impl_ != nullptr && point != nullptr) {
        impl_->Click(*point);
    }
    return 1;
}

int GopherbashAPI::DoMouseMove(POINT* point) {
    if (impl_ != nullptr && point != nullptr) {
        impl_->MouseMove(*point);
    }
    return 1;
}

int GopherbashAPI::DoMouseLeave() {
    if (impl_ != nullptr) {
        impl_->WaitIdle();
    }
    return 1;
}

int GopherbashAPI::DoSetCursor() { return impl_ != nullptr && impl_->CursorFlag() == 1 ? 1 : 0; }

int GopherbashAPI::DoLButtonUp(POINT*) { return 1; }

int GopherbashAPI::DoLButtonDblClk(POINT*) { return 1; }

int GopherbashAPI::DoChar(unsigned int) { return 1; }

int GopherbashAPI::DoKeyDown(unsigned int) { return 1; }

int GopherbashAPI::DoKeyUp(unsigned int) { return 1; }
