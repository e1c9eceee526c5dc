// streetline: the game's entry point.
#include <cstdio>

#include "app/app.h"
#include "platform/core/assets.h"

#ifndef STREETLINE_VERSION
#define STREETLINE_VERSION "dev"
#endif

int main(int argc, char** argv) {
  Options options;
  if (auto error = parseOptions(argc, argv, options)) {
    std::fprintf(stderr, "%s\n", error->c_str());
    return 2;
  }
  // Both flags are looked at only after the whole line has parsed, so a bad option beside --help
  // still ends with status 2. Help wins over version.
  if (options.help) {
    std::fputs(usageText(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("streetline %s (assets: %s)\n", STREETLINE_VERSION, sl::Assets::root().c_str());
    return 0;
  }
  return App(std::move(options)).run();
}
