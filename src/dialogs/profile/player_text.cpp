/*
 * Text a player typed is trimmed, decoded one code point at a time and given the first problem
 * found, or None. nameProblem and codeProblem both trim and then run the shared check; the code
 * variant adds a letters-and-digits test. renameDriver stores and submits a name only once that
 * check has passed, and message turns a problem into the words to show. No state is kept between
 * calls.
 */
#include "dialogs/profile/player_text.h"

#include <cstdint>

#include "core/global/xglobal.h"
#include "profile/local_db.h"

namespace PlayerText {
namespace {

// Decodes one code point at `i`; false on a malformed, overlong or surrogate
// sequence.
bool nextCodePoint(std::string_view s, size_t& i, uint32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t c = b(i);
  int n = 0;
  if (c < 0x80) {
    cp = c;
  } else if ((c & 0xE0) == 0xC0) {
    cp = c & 0x1F, n = 1;
  } else if ((c & 0xF0) == 0xE0) {
    cp = c & 0x0F, n = 2;
  } else if ((c & 0xF8) == 0xF0) {
    cp = c & 0x07, n = 3;
  } else {
    return false;
  }
  // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and ends as 3 * 64 + 0x29 =
  // 0xE9. The bounds test comes first, so a sequence cut off by the end of the text is refused and
  // not read past.
  for (int k = 1; k <= n; ++k) {
    if (i + k >= s.size() || (b(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // The smallest code point that needs n further bytes; C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  // The caller's index moves only on success.
  i += n + 1;
  return true;
}

// C0, DEL, C1, line and paragraph separators, and the bidirectional controls
// that would let a name reorder the text around it.
bool isControl(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
         cp == 0xFEFF;
}

// Counts code points, not bytes, so sixteen two-byte letters (32 bytes) fit a limit of 16. The
// length is judged last, so a text that is too long and also holds a control character reports
// Control.
Problem check(std::string_view text, size_t maxChars) {
  if (text.empty()) return Problem::Empty;
  size_t chars = 0;
  for (size_t i = 0; i < text.size();) {
    uint32_t cp = 0;
    if (!nextCodePoint(text, i, cp)) return Problem::BadEncoding;
    if (isControl(cp)) return Problem::Control;
    ++chars;
  }
  return chars > maxChars ? Problem::TooLong : Problem::None;
}

}  // namespace

std::string trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  size_t a = 0, b = text.size();
  while (a < b && blank(text[a])) ++a;
  while (b > a && blank(text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

Problem nameProblem(std::string_view typed) { return check(trimmed(typed), MAX_NAME_CHARS); }

Problem codeProblem(std::string_view typed) {
  const std::string code = trimmed(typed);
  if (Problem p = check(code, MAX_CODE_CHARS); p != Problem::None) return p;
  return XGlobal::IsNumAndEnCh(code) ? Problem::None : Problem::NotAlnum;
}

Problem renameDriver(std::string_view typed) {
  const Problem p = nameProblem(typed);
  if (p != Problem::None) return p;
  const std::string name = trimmed(typed);
  LocalDB::updateDriverName(name);
  XGlobal::submitDriverName(name);
  return Problem::None;
}

std::string message(Problem p, bool forName) {
  const std::string what = forName ? "The name" : "The code";
  switch (p) {
    case Problem::None:
      return "";
    case Problem::Empty:
      return forName ? "Please enter a name" : "Please enter a gift code";
    case Problem::TooLong:
      return what + " may have at most " + std::to_string(forName ? MAX_NAME_CHARS : MAX_CODE_CHARS) +
             " characters";
    case Problem::BadEncoding:
    case Problem::Control:
      return what + " holds characters that cannot be used";
    case Problem::NotAlnum:
      return "A gift code has only letters A-Z and digits";
  }
  return "";
}

}  // namespace PlayerText
