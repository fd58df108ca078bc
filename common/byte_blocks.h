#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombrix {

// Sixty-four bytes classified at once: each comparison gives one 64-bit
// mask, bit k for byte k, so a scan can build the mask of every byte it
// cares about in one go and then jump from one to the next with
// std::countr_zero, copying the runs between them whole.
//
// Two kinds with the same interface: ScalarBlock64 works byte by byte on any
// processor, Block64 uses the vector unit where there is one (SSE2, always
// there on x86-64) and is ScalarBlock64 elsewhere. Code that takes the kind
// as a template parameter can be checked against the scalar one.

class ScalarBlock64 {
 public:
  static constexpr std::size_t kSize = 64;
  // Reads kSize bytes from p.
  explicit ScalarBlock64(const char* p) noexcept { std::memcpy(b_, p, kSize); }
  // The bytes equal to c.
  std::uint64_t Eq(char c) const noexcept {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < kSize; ++k) bits |= static_cast<std::uint64_t>(b_[k] == c) << k;
    return bits;
  }
  // The bytes equal to any of `cs`.
  template <typename... C>
  std::uint64_t EqAny(C... cs) const noexcept {
    return (Eq(cs) | ...);
  }
  // The bytes below c, taken as unsigned: Below(' ') finds the controls.
  std::uint64_t Below(unsigned char c) const noexcept {
    std::uint64_t bits = 0;
    for (std::size_t k = 0; k < kSize; ++k)
      bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(b_[k]) < c) << k;
    return bits;
  }
  void Store(char* to) const noexcept { std::memcpy(to, b_, kSize); }

 private:
  char b_[kSize];
};

#if defined(__SSE2__)
class Block64 {
 public:
  static constexpr std::size_t kSize = 64;
  explicit Block64(const char* p) noexcept {
    for (int k = 0; k < 4; ++k) v_[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  }
  std::uint64_t Eq(char c) const noexcept {
    const __m128i x = _mm_set1_epi8(c);
    return Gather(_mm_cmpeq_epi8(v_[0], x), _mm_cmpeq_epi8(v_[1], x), _mm_cmpeq_epi8(v_[2], x),
                  _mm_cmpeq_epi8(v_[3], x));
  }
  template <typename... C>
  std::uint64_t EqAny(C... cs) const noexcept {
    // The comparisons are joined before their bits are gathered.
    const auto any = [&](__m128i v) { return (_mm_cmpeq_epi8(v, _mm_set1_epi8(cs)) | ...); };
    return Gather(any(v_[0]), any(v_[1]), any(v_[2]), any(v_[3]));
  }
  std::uint64_t Below(unsigned char c) const noexcept {
    // Unsigned a < c is min(a, c - 1) == a, for c > 0.
    if (c == 0) return 0;
    const __m128i x = _mm_set1_epi8(static_cast<char>(c - 1));
    const auto below = [&](__m128i v) { return _mm_cmpeq_epi8(_mm_min_epu8(v, x), v); };
    return Gather(below(v_[0]), below(v_[1]), below(v_[2]), below(v_[3]));
  }
  void Store(char* to) const noexcept {
    for (int k = 0; k < 4; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k), v_[k]);
  }

 private:
  static std::uint64_t Gather(__m128i a, __m128i b, __m128i c, __m128i d) noexcept {
    const auto bits = [](__m128i m) { return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(m))); };
    return bits(a) | (bits(b) << 16) | (bits(c) << 32) | (bits(d) << 48);
  }
  __m128i v_[4];
};
#else
using Block64 = ScalarBlock64;
#endif

// The bits of `mask` from bit `from` on, moved down to bit 0.
inline std::uint64_t BitsFrom(std::uint64_t mask, std::size_t from) noexcept { return from >= 64 ? 0 : mask >> from; }

}  // namespace ombrix
