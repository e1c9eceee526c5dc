// The race's sound effects that code plays by name: each member's name text is
// the name of a clip in the audio player's sound list (assets/audio/audio.json).
#pragma once

#include <array>

enum class GameSound : int {
  RaceStart = 0,
  Passby_car_horn = 1,
  Passby_car = 2,
  sfx_result_count = 3,
  sfx_finish_lose = 4,
  sfx_finish_win = 5,
  voice_crash_no_good = 6,
  voice_crash_thatisgonnahur = 7,
  voice_crash_thatisgonnahur2 = 8,
  voice_crash_wipe_our = 9,
  voice_fly = 10,
  voice_good_1 = 11,
  voice_good_2 = 12,
  voice_unbelievebal = 13,
  sfx_countdown_warning_loop = 14,
};

inline constexpr int kGameSoundCount = 15;

// The clip name of a member, in the order of the enumeration.
inline constexpr std::array<const char*, kGameSoundCount> kGameSoundNames = {
    "RaceStart",
    "Passby_car_horn",
    "Passby_car",
    "sfx_result_count",
    "sfx_finish_lose",
    "sfx_finish_win",
    "voice_crash_no_good",
    "voice_crash_thatisgonnahur",
    "voice_crash_thatisgonnahur2",
    "voice_crash_wipe_our",
    "voice_fly",
    "voice_good_1",
    "voice_good_2",
    "voice_unbelievebal",
    "sfx_countdown_warning_loop",
};

inline constexpr const char* gameSoundName(GameSound s) { return kGameSoundNames[static_cast<int>(s)]; }
