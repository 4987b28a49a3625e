// What a benchmark child reports about its own memory, read from /proc while it runs: every
// figure belongs to the process that reads it, never to the parent that started it (a parent's
// high-water mark survives into rusage of a child it spawned).
#pragma once

#include <cstdio>
#include <cstring>
#include <string>

namespace quenvar::bench {

// The value in kB of the line starting with `field` (e.g. "VmHWM:") in a /proc file; 0 if absent.
inline long ProcField(const char* path, const char* field) {
  std::FILE* file = std::fopen(path, "r");
  if (file == nullptr)
    return 0;
  char line[256];
  long value = 0;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, field, length) == 0) {
      value = std::strtol(line + length, nullptr, 10);
      break;
    }
  }
  std::fclose(file);
  return value;
}

// "peakRss private" in KiB: the peak resident set (VmHWM) and the pages no other process shares
// (Private_Clean + Private_Dirty of smaps_rollup: heap, stacks, written data, relocations).
inline std::string OwnMemoryFigures() {
  const long peak = ProcField("/proc/self/status", "VmHWM:");
  const long privateKib = ProcField("/proc/self/smaps_rollup", "Private_Clean:") +
                          ProcField("/proc/self/smaps_rollup", "Private_Dirty:");
  return std::to_string(peak) + " " + std::to_string(privateKib);
}

}  // namespace quenvar::bench
