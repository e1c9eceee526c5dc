// The engine's debug log with levels. Game code logs through these functions
// only, so the sink can change per platform.
#pragma once

#include <spdlog/spdlog.h>

namespace sl::log {

template <class... A>
void debug(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::debug(f, std::forward<A>(a)...);
}
template <class... A>
void info(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::info(f, std::forward<A>(a)...);
}
template <class... A>
void warn(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::warn(f, std::forward<A>(a)...);
}
template <class... A>
void error(spdlog::format_string_t<A...> f, A&&... a) {
  spdlog::error(f, std::forward<A>(a)...);
}

enum class Level { Debug, Info, Warn, Error, Off };
void setLevel(Level l);
// Plain "message" lines on stderr, no time stamps: what players and CI read.
void init(Level l);

}  // namespace sl::log
