// Shared pieces of the fuzz targets: reading choices out of the input, and stopping at once when
// an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

namespace quenvar::fuzz {

// Reports a broken invariant and aborts, which libFuzzer (and the replay driver's caller) counts
// as a crash and saves the input for.
[[noreturn]] inline void Broken(const char* what) {
  std::fprintf(stderr, "fuzz: invariant broken: %s\n", what);
  std::fflush(stderr);
  __builtin_trap();
}

inline void Check(bool condition, const char* what) {
  if (!condition)
    Broken(what);
}

// Takes bytes from the front of the input; an exhausted input reads as zeros, so every input
// plays out to a finite end.
class FuzzReader {
 public:
  explicit FuzzReader(std::span<const std::uint8_t> data) : m_data(data) {}

  bool Empty() const { return m_pos >= m_data.size(); }
  std::size_t Remaining() const { return Empty() ? 0 : m_data.size() - m_pos; }
  std::uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
  bool Bit() { return (Byte() & 1) != 0; }
  // A number in 0..count-1 (count >= 1).
  int Below(int count) { return Byte() % count; }
  int Int16() { return static_cast<std::int16_t>(Byte() | Byte() << 8); }

 private:
  std::span<const std::uint8_t> m_data;
  std::size_t m_pos = 0;
};

}  // namespace quenvar::fuzz
