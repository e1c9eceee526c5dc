// The process's own memory as the system counts it: resident now and its peak,
// for run reports that show whether memory grows over a long session.
#pragma once

namespace sl {

struct ProcessMemory {
  double residentMb = 0;  // resident set now (0 where the system does not say)
  double peakMb = 0;      // highest resident set so far
};

ProcessMemory processMemory();

}  // namespace sl
