// The game's compile-time constants (the global object's read-only table). The
// global object exposes them as XGlobal::XReadOnly; every other Part reads them
// from here. Five money amounts are held salted (plain amount + SALT).
#pragma once

#include "core/config/salt.h"
#include "platform/core/math.h"

struct XReadOnly {
  static constexpr float KMH2Acc = 27.78f;                // 100 km/h in m/s; / an acceleration time = m/s²
  static constexpr float CAR_LIGHT_FRONT_DISTANCE = 150;  // m
  static constexpr float CAR_LIGHT_FRONT_ANGLE = 75;      // degrees
  static constexpr float CAR_LIGHT_REAR_DISTANCE = 100;   // m
  static constexpr float CAR_LIGHT_REAR_ANGLE = 75;       // degrees
  static constexpr float MAX_NITRO = 100;                 // a full nitro tank
  static constexpr int AI_OFFSET_MIN_X = -10;             // m, an AI car's lateral offset range
  static constexpr int AI_OFFSET_MAX_X = 10;
  static constexpr float FLASH_TIME = 2.0f;       // s of flashing after a reset
  static constexpr float FLASH_INTERVAL = 0.15f;  // s per blink
  static constexpr const char* CAR_NORMAL_LAYER = "Vehicle";
  static constexpr const char* CAR_FLASH_LAYER = "Flash";
  static constexpr const char* ROAD_LAYER = "Road";
  static constexpr const char* ITEM_LAYER = "Item";
  static constexpr const char* REGION_LAYER = "Region";
  static constexpr const char* ROAD_SIDE_FLAG = "RoadSide";
  static constexpr float Kph2Mps = 0.2777778f;
  static constexpr float Mps2Kph = 3.6f;
  static constexpr const char* GARAGE_SCENE_NAME = "Garage_new";
  static constexpr float SAFE_DRIVE_TIME = 20;   // s
  static constexpr float ELIMINATION_TIME = 20;  // s
  static constexpr int MAX_MAINTAIN_NUM = 100;   // wear at which a car must be maintained
  static constexpr int ONE_DAY_TASK_NUM = 4;
  static constexpr float SORT_CAR_INTERVAL = 0.2f;       // s
  static constexpr float CHECK_REVERSE_INTERVAL = 0.2f;  // s
  static constexpr const char* TASK_COMPLETE_TIP = "{tmp} Task Complete!";
  static constexpr const char* ACHIEVE_COMPLETE_TIP = "{tmp} Achievement Complete!";
  static constexpr const char* CAR_MAINTAIN_COMPLETE_TIP = "{tmp} Maintenance Complete!";
  static constexpr const char* GET_COIN_TIP = "Get {tmp} Coins";
  static constexpr const char* GET_DIAMOND_TIP = "Get {tmp} Diamonds";
  static constexpr sl::Color PLAYER_MAP_COLOR{0, 0.82f, 1, 1};
  static constexpr sl::Color RACER_MAP_COLOR{1, 1, 1, 1};
  static constexpr const char* GUIDE_SCENE = "LV1_01_City_Help";
  static constexpr const char* FACE_BOOK_URL = "https://streetline-game.example.org/community";
  static constexpr int RANK_LIST_COUNT = 20;
  static constexpr const char* RANK_TAG = "rank";
  static constexpr const char* DEFAULT_PLAYER_NAME = "NewPlayer";
  static constexpr int FREE_COIN_INTERVAL = 120;     // s between free-gold ads
  static constexpr int FREE_DIAMOND_INTERVAL = 240;  // s between free-diamond ads
  static constexpr int FREE_REPAIR_RATE = 30;        // % chance of a free repair offer
  static constexpr int MAX_FREE_COIN_COUNT = 99999;  // per day, gold and diamond ads together
  static constexpr int MAX_FREE_REPAIR_COUNT = 99999;

  // Salted amounts; plain values are explained in docs/economy.md.
  static constexpr int VIP_DIAMOND_PRICE = 200 + SALT;  // diamonds per VIP level
  static constexpr int GOLD1_PRICE = 25 + SALT;         // diamonds for 2500 gold
  static constexpr int GOLD2_PRICE = 200 + SALT;        // diamonds for 25000 gold
  static constexpr int FREE_GOLD_NUM = 500 + SALT;      // gold per free-gold ad
  static constexpr int FREE_DIAMOND_NUM = 5 + SALT;     // diamonds per free-diamond ad

  struct Path {
    static constexpr const char* EDITOR_TEXTURES = "Assets/X/EditorTextures/";
    static constexpr const char* RACE_FIELD_TEXTURES = "RaceFieldTextures/";
  };
};
