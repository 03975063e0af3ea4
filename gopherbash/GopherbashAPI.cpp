/*
 * Passes the host's calls on to one GopherbashAPI_Impl. When that object could not be allocated
 * the pointer stays null: drawing, timer and pointer calls then do nothing and still answer 1,
 * while EnterGame and DoSetCursor answer 0. Create loads the pictures and EnterGame connects;
 * EnterGame may be called again for a new game.
 */
#include "gopherbash/GopherbashAPI.h"

#include "GopherbashAPI_Impl.h"

#include "common/LogWriter.h"

#include <new>

GopherbashAPI::GopherbashAPI() : m_impl(new (std::nothrow) gopherbash::GopherbashAPI_Impl) {
    if (m_impl == nullptr) {
        WriteLogLine(L"new GopherbashAPI_Impl error ");
    }
}

GopherbashAPI::~GopherbashAPI() { delete m_impl; }

int GopherbashAPI::Create(Kite2DDevice* device) {
    if (m_impl != nullptr) {
        m_impl->LoadSprites(device);
    }
    return 1;
}

int GopherbashAPI::EnterGame(const char* serverAddress, int port, const char* userName, const char* nickName,
                             int sessionId, const char* tableSeq) {
    if (m_impl == nullptr) {
        return 0;
    }
    // The old connection first: a hit request under way on it ends at once, so the worker stops.
    m_impl->NetClose();
    return m_impl->AuthenConnect(serverAddress, port, userName, nickName, sessionId, tableSeq);
}

// Waits for a board operation on another thread; the object itself is deleted in the destructor.
void GopherbashAPI::Destroy() {
    if (m_impl != nullptr) {
        m_impl->WaitIdle();
    }
    WriteLogLine(L"delete impl");
}

int GopherbashAPI::DoPaint() {
    if (m_impl != nullptr) {
        m_impl->Paint();
    }
    return 1;
}

int GopherbashAPI::DoTimer(unsigned int) {
    if (m_impl != nullptr) {
        m_impl->OnTimer();
    }
    return 1;
}

int GopherbashAPI::DoMoveWindow(RECT* rect) {
    if (m_impl != nullptr && rect != nullptr) {
        m_impl->MoveWindow(*rect);
    }
    return 1;
}

// Does not wait for the server: a click on a mole is queued through PostInner and sent by the
// worker.
int GopherbashAPI::DoLButtonDown(POINT* point) {
    if (m_impl != nullptr && point != nullptr) {
        m_impl->Click(*point);
    }
    return 1;
}

int GopherbashAPI::DoMouseMove(POINT* point) {
    if (m_impl != nullptr && point != nullptr) {
        m_impl->MouseMove(*point);
    }
    return 1;
}

int GopherbashAPI::DoMouseLeave() {
    if (m_impl != nullptr) {
        m_impl->WaitIdle();
    }
    return 1;
}

// The flag is the player type from the last accepted login, and 0 before the first.
int GopherbashAPI::DoSetCursor() { return m_impl != nullptr && m_impl->CursorFlag() == 1 ? 1 : 0; }

int GopherbashAPI::DoLButtonUp(POINT*) { return 1; }

int GopherbashAPI::DoLButtonDblClk(POINT*) { return 1; }

int GopherbashAPI::DoChar(unsigned int) { return 1; }

int GopherbashAPI::DoKeyDown(unsigned int) { return 1; }

int GopherbashAPI::DoKeyUp(unsigned int) { return 1; }
