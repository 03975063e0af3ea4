#pragma once
// What the platform shows: its anchors (the room's tables, the hall's recommended and preview
// lists, the web server's pictures) and its two families.

#include "RoomService.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kRecommendedAnchors = 10;
constexpr size_t kPreviewAnchors = 5;

// The ten anchors, then the room's reception (anchor type 2).
std::vector<CannedAnchor> PlatformAnchors();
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

// Paths of the pictures on the web server.
std::string RecommendedPicturePath(size_t index);
std::string PreviewPicturePath(size_t index);
std::string AvatarPath(const std::string& account);
std::string FamilyPicturePath(int32_t familyId);
