#pragma once
// The game session: the board, the connection to the game server and the worker that applies
// what the server sends and sends what the board posts.
//
// Locks, outermost first: the host's render lock, the board lock, the queue lock, the client lock.
// Posting (receive thread, board) only appends under the queue lock; the worker swaps the list out
// under it and handles the items outside it, taking the board lock inside the handlers. No lock is
// held while waiting for the server.

#include "Gopherbash.h"
#include "NuNetClient.h"
#include "NuThreadProcess.h"
#include "gopherbash/GameMessageIds.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace gopherbash {

struct GameQueueItem {
    int32_t type = 0;  // kFromServer or kFromBoard
    uint32_t command = 0;
    std::string body;
};

class GopherbashAPI_Impl : public Gopherbash, public NuNetClient, public NuThreadProcess {
public:
    static constexpr int32_t kFromServer = 0;
    static constexpr int32_t kFromBoard = 1;

    GopherbashAPI_Impl();
    ~GopherbashAPI_Impl() override;

    // 1 when the server accepted the player and the worker runs; 0 leaves the plug-in idle.
    int AuthenConnect(const char* serverAddress, int port, const char* userName, const char* nickName, int sessionId,
                      const char* tableSeq);
    int CursorFlag() const { return m_cursorFlag; }

    // The worker's handling of one server message (public for the fuzz target).
    void DispatchNtf(uint32_t id, const std::string& body);

protected:
    void PostInner(int32_t command, const std::string& body) override;
    void OnRecv(uint32_t id, const std::string& body) override;
    void OnClose(int error) override;
    void Process() override;

private:
    void Post(GameQueueItem item);
    int FailAuthentication();
    void HandleGameStatus(const std::string& body);
    void RandlistNtf(const std::string& body);
    void HandleHitDs(const std::string& body);
    void HandlePtInner(uint32_t command, const std::string& body);

    std::mutex m_queueLock;
    std::vector<GameQueueItem> m_workerList;  // the worker thread's only
    std::vector<GameQueueItem> m_postedList;  // guarded by m_queueLock
    std::atomic<int32_t> m_cursorFlag{0};
};

}  // namespace gopherbash
