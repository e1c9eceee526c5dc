/*
 * Configures the process-wide spdlog logger: init() makes a coloured stderr logger the default and
 * then applies the level, which setLevel() can change later.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>

namespace sl::log {

static spdlog::level::level_enum toSpd(Level l) {
  switch (l) {
    case Level::Debug:
      return spdlog::level::debug;
    case Level::Info:
      return spdlog::level::info;
    case Level::Warn:
      return spdlog::level::warn;
    case Level::Error:
      return spdlog::level::err;
    case Level::Off:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

void setLevel(Level l) { spdlog::set_level(toSpd(l)); }

void init(Level l) {
  // Call init() once: spdlog throws when a logger name is registered twice.
  auto logger = spdlog::stderr_color_mt("streetline");
  logger->set_pattern("%^%l%$: %v");
  spdlog::set_default_logger(logger);
  setLevel(l);
}

}  // namespace sl::log
