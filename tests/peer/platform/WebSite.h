#pragma once
// The platform's web server: a small page for each web address the hall and the room client
// open and for the poker window's login, and the pictures of the anchors, avatars and families that the hall service
// names.

#include "PlatformLog.h"
#include "UpdateBase.h"

#include "peer/HttpPeer.h"

#include <cstdint>
#include <string>
#include <vector>

class WebSite {
public:
    // Throws kqpeer::PortTaken.
    WebSite(uint16_t port, PlatformLog& log, const std::vector<std::string>& accounts);

    uint16_t Port() const { return m_http.Port(); }
    const kqpeer::HttpPeer& Http() const { return m_http; }
    std::string Base() const { return m_http.Url(""); }
    // From now on /ddz/ is the update base of `product`, made with the list tool; false with the
    // reason when it could not be made.
    bool ServeUpdates(const std::filesystem::path& tool, const std::filesystem::path& product, std::string* why);

private:
    UpdateBase m_updates;  // outlives the server that shows it
    kqpeer::HttpPeer m_http;
};

// A page with a link to a new window, a script opening one and a link to a file, one above the
// other, 30 pixels each.
inline constexpr char kNewWindowPagePath[] = "/test/newwindow";

// The pages' names: each is served at "/<name>".
const std::vector<std::string>& WebPageNames();

// The poker window's login page, which the exchange service names.
std::string PokerPagePath();

// What a picture the platform serves shows on its flat colour, in place of an uploaded photo or a
// gift's drawing: no text, so no account or gift id reaches the screen.
enum class Figure { Person, Family };

// A PNG picture of the size, in a colour of its own, with a light figure low in its middle (its
// upper band stays the flat colour).
std::string ServedPicture(int width, int height, unsigned colour, Figure figure);

// A gift's picture: its glyph (a colour emoji) low in the middle of its flat colour, so that the
// shelf shows a rose for the rose; the upper band stays the flat colour, as above.
std::string ServedGiftPicture(int width, int height, unsigned colour, const char* glyph);
