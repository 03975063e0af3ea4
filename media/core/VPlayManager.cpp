#include "VPlayManager.h"

#include <cstdlib>

#include "VControlThread.h"
#include "VLog.h"
#include "VVideoPlayer.h"

VPlayManagerUnit::~VPlayManagerUnit() { waitForExit(); }

void VPlayManagerUnit::setTargets(VVideoPlayer* player, VControlThread* controlThread) {
    m_player.reset(player);
    m_controlThread.reset(controlThread);
}

int VPlayManagerUnit::run() {
    if (m_player) {
        m_player->stop();
        m_player->closeAudioOutput();
    }
    if (m_controlThread) m_controlThread->stop();
    if (m_player) {
        m_player->waitForExit();
        m_player.reset();
    }
    if (m_controlThread) {
        // Asked again: the player may have restarted it (clearing the request) before it ended.
        m_controlThread->stop();
        m_controlThread->waitForExit();
        m_controlThread.reset();
    }
    VLOG_TRACE("VPlayManagerUnit::run", "VPlayManagerUnit play stopped.");
    return 0;
}

VPlayManager* VPlayManager::instance() {
    // Lives until the process ends, and lets the playbacks it is ending finish first: they are
    // stopped already and end within moments.
    static VPlayManager* const manager = [] {
        std::atexit([] { instance()->waitForIdle(); });
        return new VPlayManager();
    }();
    return manager;
}

void VPlayManager::stopPlayback(VVideoPlayer* player, VControlThread* controlThread) {
    VPlayManagerUnit* chosen = nullptr;
    for (const std::unique_ptr<VPlayManagerUnit>& unit : m_units) {
        if (!unit->isRunning()) chosen = unit.get();
    }
    if (!chosen) {
        m_units.push_back(std::make_unique<VPlayManagerUnit>());
        chosen = m_units.back().get();
    }
    chosen->waitForExit();  // reaps the unit's last finished run
    chosen->setTargets(player, controlThread);
    chosen->start();  // counts as busy from here, before its thread begins
}

void VPlayManager::waitForIdle() {
    for (const std::unique_ptr<VPlayManagerUnit>& unit : m_units) unit->waitForExit();
}
