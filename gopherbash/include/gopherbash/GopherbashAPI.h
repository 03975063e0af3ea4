#pragma once
// The whack-a-mole plug-in (libBunhop.so) and its one exported class. The host holds one object by
// value, hands it its Kite2D device (Create), lets it join the game server the room names
// (EnterGame), forwards paint, timer and pointer input to it while the board is shown, and calls
// Destroy at the game's result.
//
// Threads: the Do* operations run on the host's UI thread under its render lock; Create and
// Destroy on the host's worker under the render lock; EnterGame on the host's worker without it
// (it blocks while connecting and authenticating).

#include "platform/Win32WindowTypes.h"

class Kite2DDevice;
namespace gopherbash {
class GopherbashAPI_Impl;
}

#define GOPHERBASH_API __attribute__((visibility("default")))

class GOPHERBASH_API GopherbashAPI {
public:
    GopherbashAPI();
    virtual ~GopherbashAPI();
    GopherbashAPI(const GopherbashAPI&) = delete;
    GopherbashAPI& operator=(const GopherbashAPI&) = delete;

    // Keeps the device and loads the board's pictures from its packs ("Resources\Molekins.pk"
    // must be open). Returns 1.
    int Create(Kite2DDevice* device);
    // Closes any earlier connection, connects to the game server and authenticates. 1 when the
    // server accepted the player (the game is then in play), 0 on any failure (the plug-in idles
    // with the empty board).
    int EnterGame(const char* serverAddress, int port, const char* userName, const char* nickName, int sessionId,
                  const char* tableSeq);
    // Returns once a board operation under way has finished. The connection stays until the next
    // EnterGame.
    void Destroy();

    int DoPaint();
    int DoTimer(unsigned int timerId);
    int DoMoveWindow(RECT* rect);
    int DoLButtonDown(POINT* point);
    int DoLButtonUp(POINT* point);
    int DoLButtonDblClk(POINT* point);
    int DoMouseMove(POINT* point);
    int DoMouseLeave();
    // 1 while the last accepted player type asks for the game cursor, else 0.
    int DoSetCursor();
    int DoChar(unsigned int code);
    int DoKeyDown(unsigned int code);
    int DoKeyUp(unsigned int code);

private:
    gopherbash::GopherbashAPI_Impl* m_impl;
};
