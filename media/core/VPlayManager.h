#pragma once

#include <memory>
#include <vector>

#include "VThread.h"

class VControlThread;
class VVideoPlayer;

// Stops and deletes one playback (player and pacing thread) on a thread of its own.
class VPlayManagerUnit : public VThread {
public:
    ~VPlayManagerUnit() override;
    // Takes ownership of both; either may be null.
    void setTargets(VVideoPlayer* player, VControlThread* controlThread);

protected:
    int run() override;

private:
    std::unique_ptr<VVideoPlayer> m_player;
    std::unique_ptr<VControlThread> m_controlThread;
};

// Ends playbacks without making the caller wait. Units are kept and reused; the list grows
// only while every unit is busy. Called from the owner's thread only.
class VPlayManager {
public:
    static VPlayManager* instance();

    void stopPlayback(VVideoPlayer* player, VControlThread* controlThread);
    size_t unitCount() const { return m_units.size(); }
    // Blocks until every handed-over playback has ended.
    void waitForIdle();

private:
    VPlayManager() = default;

    std::vector<std::unique_ptr<VPlayManagerUnit>> m_units;
};
