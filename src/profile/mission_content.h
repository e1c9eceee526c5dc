// Which mission pool a record belongs to; the mission dialog names it
// MissionDlg::ContentType. Its member names are part of the profile keys.
#pragma once

#include <cstdint>

enum class MissionContentType : int32_t { Task = 0, Achieve = 1, None = 2 };

// "Task", "Achieve", "None".
inline const char* missionContentName(MissionContentType t) {
  switch (t) {
    case MissionContentType::Task:
      return "Task";
    case MissionContentType::Achieve:
      return "Achieve";
    case MissionContentType::None:
      break;
  }
  return "None";
}
