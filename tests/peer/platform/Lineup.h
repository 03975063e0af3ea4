#pragma once
// What the platform shows: its anchors (the room's tables, the hall's recommended and preview
// lists, the web server's pictures) and its two families.

#include "RoomService.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kRecommendedAnchors = 10;
constexpr size_t kPreviewAnchors = 5;
constexpr size_t kVipTableNumber = 3;  // T3

// The ten anchors, on duty, then the room's reception (anchor type 2, off duty); their accounts
// are spelt as the hall sends a login's name, in upper case.
std::vector<CannedAnchor> PlatformAnchors();
constexpr const char* kAnchorPassword = "anchor123";
constexpr const char* kReceptionPassword = "recept123";

// The viewers the room's script plays (besides BOB); each can log in too.
struct CannedViewer {
    const char* account;
    const char* password;
    const char* nickname;  // UTF-8
};
std::vector<CannedViewer> ScriptedViewers();
// The one member whose garage stays empty: a car's owner is refused a car seat, so the car park's
// seats need a viewer without a car.
constexpr const char* kCarlessViewer = "FRANK";
int32_t AnchorLevel(size_t index);
int32_t AnchorFamily(size_t index);

struct CannedFamily {
    int32_t id;
    int32_t roomId;
    std::string name;  // UTF-8, as every text below
    int32_t brokerId;
    std::string manager;
    std::string created;
    std::string intro;
    std::string recommended;
};
std::vector<CannedFamily> PlatformFamilies();

// The gift shelf: a viewer's gifts at several prices, the timed gift (3333, given by the clock,
// price 0) and the car gift. Id 1, the game coins themselves, is no shelf item.
struct ShelfGift {
    int32_t id;
    const char* name;  // UTF-8
    const char* unit;
    int32_t price;
    const char* glyph;  // what its picture shows (UTF-8)
};
std::vector<ShelfGift> PlatformGifts();
constexpr int32_t kTimedGift = 3333;
constexpr int32_t kCoinsGift = 1;

// Paths of the pictures on the web server.
std::string GiftPicturePath(int32_t giftId);
std::string RecommendedPicturePath(size_t index);
std::string PreviewPicturePath(size_t index);
std::string AvatarPath(const std::string& account);
std::string FamilyPicturePath(int32_t familyId);
