// What a player types (a driver name, a gift code) is checked before the game
// keeps or hands it on: bounded length, valid UTF-8, no control or direction-
// override characters. It is stored and shown as typed, never interpreted.
#pragma once

#include <string>
#include <string_view>

namespace PlayerText {

inline constexpr size_t MAX_NAME_CHARS = 16;  // a driver name, in characters
inline constexpr size_t MAX_CODE_CHARS = 24;  // a gift code, ASCII letters and digits

enum class Problem {
  None,
  Empty,        // nothing left after trimming the blanks at both ends
  TooLong,      // more characters than the field allows
  BadEncoding,  // not valid UTF-8
  Control,      // a control, line-break or text-direction character
  NotAlnum,     // a gift code holds something besides ASCII letters and digits
};

// Blanks (ASCII spaces and tabs) trimmed from both ends.
std::string trimmed(std::string_view text);
// The problem of a driver name as the player typed it (checked after trimming).
Problem nameProblem(std::string_view typed);
// The problem of a gift code (trimmed, then letters and digits only).
Problem codeProblem(std::string_view typed);
// Keeps a new driver name (trimmed) in the profile and hands it to the online
// service, or changes nothing and returns why not.
Problem renameDriver(std::string_view typed);
// The toast that tells the player what is wrong ("" for None).
std::string message(Problem p, bool forName);

}  // namespace PlayerText
