/*
 * Reads the process's memory figures from Linux's /proc files and converts them to megabytes; a
 * figure that cannot be read stays 0, as do both on other systems.
 */
#include "platform/core/process_memory.h"

#include <cstdio>
#include <cstring>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace sl {

ProcessMemory processMemory() {
  ProcessMemory m;
#if defined(__linux__)
  constexpr double kMb = 1024.0 * 1024.0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    long size = 0, resident = 0;
    // statm counts in pages: with 4096-byte pages, 25600 resident pages make 100 MB.
    if (std::fscanf(f, "%ld %ld", &size, &resident) == 2)
      m.residentMb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / kMb;
    std::fclose(f);
  }
  // The peak (VmHWM) is only in the status file, in kB.
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      long kb = 0;
      // The number is read from after the six-character label, and %ld skips the padding: 204800
      // kB gives 200.
      if (std::strncmp(line, "VmHWM:", 6) == 0 && std::sscanf(line + 6, "%ld", &kb) == 1) {
        m.peakMb = static_cast<double>(kb) / 1024.0;
        break;
      }
    }
    std::fclose(f);
  }
#endif
  return m;
}

}  // namespace sl
