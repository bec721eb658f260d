// The values a game engine would keep in its scene files: what the components are configured with.
// Kept in one place so tuning the feel of the game never means hunting through the code.
#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <string_view>

namespace dogbed::scene {

// The board: one unit per cell, rows growing downwards, so row 0 is the top row.
inline constexpr glm::vec3 kBlockSize{1.0f, -1.0f, 0.0f};
// How far from a cell's centre a dropped piece's anchor cell may land and still snap.
inline constexpr float kPlayDistance = 0.7f;
// The rug under the bed reaches 1.75 units past the bed on each side.
inline constexpr float kFloorMargin = 3.5f;

// The camera's win zoom: it closes on 90 % of the fitted size at half the gap per second.
inline constexpr float kCameraScaleAmt = 0.9f;
inline constexpr float kCameraScaleSpeed = 0.5f;
inline constexpr bool kCameraTestMode = false;
// The background drifts 0.2 units per second along each axis.
inline constexpr float kBackgroundMoveSpeed = 0.4f;

// Level data, by size set (0 easy, 1 medium, 2 hard).
inline constexpr std::array<std::string_view, 4> kGridAssets = {
    "levels/dataGrids0.txt", "levels/dataGrids1.txt", "levels/dataGrids2.txt", "levels/dataGridsT.txt"};
inline constexpr std::array<std::string_view, 4> kBlockAssets = {
    "levels/dataBlocks0.txt", "levels/dataBlocks1.txt", "levels/dataBlocks2.txt", "levels/dataBlocksT.txt"};

// The ad network: the game's identifiers at the network and its rewarded video unit, per platform, as
// the network's console gives them; the Android set is used in this build.
inline constexpr bool kAdIsAndroid = true;
inline constexpr std::string_view kAdGameIdAndroid = "dogbed-android";
inline constexpr std::string_view kAdGameIdIos = "dogbed-ios";
inline constexpr std::string_view kAdRewardedUnitAndroid = "Rewarded_Android";
inline constexpr std::string_view kAdRewardedUnitIos = "Rewarded_iOS";
inline constexpr bool kAdTestMode = false;  // the board's layout check: no win is reported while set
// The simulated network of the desktop build: how long it takes to start and to fetch an advert, and how
// long its advert runs before it counts as watched.
inline constexpr float kSimulatedAdInitializeSeconds = 0.5f;
inline constexpr float kSimulatedAdLoadSeconds = 1.5f;
inline constexpr float kSimulatedAdSeconds = 5.0f;
inline constexpr bool kSimulatedAdInitializeFails = false;
inline constexpr bool kSimulatedAdLoadFails = false;
inline constexpr bool kSimulatedAdShowFails = false;

// The game services: the achievement for finishing the last level of a set, as the services' console
// names it.
inline constexpr std::string_view kAchievementId = "CgkI_dogbed_last_level";

}  // namespace dogbed::scene
