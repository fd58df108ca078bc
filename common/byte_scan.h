#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ombrix {

// Fast searches over 8-bit text, sixteen bytes at a time where the
// processor allows. The strip pass spends most of its time looking for the
// few bytes that matter, so these carry its speed.

// Sixteen bytes compared at once. A comparison gives a ByteMask, one lane a
// byte; masks combine with | and & before Bits() turns them into one bit a
// byte, bit k for byte k. Without SSE2 the same is done byte by byte.
#if defined(__SSE2__)
struct ByteMask {
  __m128i m;
  ByteMask operator|(ByteMask o) const noexcept { return {_mm_or_si128(m, o.m)}; }
  ByteMask operator&(ByteMask o) const noexcept { return {_mm_and_si128(m, o.m)}; }
  std::uint32_t Bits() const noexcept { return static_cast<std::uint32_t>(_mm_movemask_epi8(m)); }
};

struct ByteBlock {
  static constexpr std::size_t kSize = 16;
  explicit ByteBlock(const char* p) noexcept : v(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))) {}
  ByteMask Eq(char c) const noexcept { return {_mm_cmpeq_epi8(v, _mm_set1_epi8(c))}; }
  ByteMask Eq(const ByteBlock& o) const noexcept { return {_mm_cmpeq_epi8(v, o.v)}; }
  void Store(char* to) const noexcept { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); }
  __m128i v;
};
#else
struct ByteMask {
  std::uint32_t m;
  ByteMask operator|(ByteMask o) const noexcept { return {m | o.m}; }
  ByteMask operator&(ByteMask o) const noexcept { return {m & o.m}; }
  std::uint32_t Bits() const noexcept { return m; }
};

struct ByteBlock {
  static constexpr std::size_t kSize = 16;
  explicit ByteBlock(const char* p) noexcept { std::memcpy(b, p, kSize); }
  ByteMask Eq(char c) const noexcept {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < kSize; ++k) bits |= static_cast<std::uint32_t>(b[k] == c) << k;
    return {bits};
  }
  ByteMask Eq(const ByteBlock& o) const noexcept {
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < kSize; ++k) bits |= static_cast<std::uint32_t>(b[k] == o.b[k]) << k;
    return {bits};
  }
  void Store(char* to) const noexcept { std::memcpy(to, b, kSize); }
  char b[kSize];
};
#endif

// Copies n bytes without a call, in overlapping pieces that never read or
// write past either end: for the short lines of a document a call to
// memcpy costs more than the copy.
inline void CopyBytes(char* to, const char* from, std::size_t n) noexcept {
  if (n >= ByteBlock::kSize) {
    for (std::size_t k = 0; k + ByteBlock::kSize < n; k += ByteBlock::kSize) ByteBlock(from + k).Store(to + k);
    ByteBlock(from + n - ByteBlock::kSize).Store(to + n - ByteBlock::kSize);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else if (n != 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

// How many readable bytes the searches that read whole blocks need after
// the end of their range. They load whole blocks past the end instead of
// finishing byte by byte, which matters for short lines.
constexpr std::size_t kScanSlack = 16;

// The first byte in [p, end) equal to any of `cs`; end when there is none.
template <typename... C>
inline const char* FindAnyPadded(const char* p, const char* end, C... cs) noexcept {
  for (; p < end; p += ByteBlock::kSize) {
    const ByteBlock block(p);
    if (const std::uint32_t bits = (block.Eq(cs) | ...).Bits()) {
      const char* q = p + std::countr_zero(bits);
      return q < end ? q : end;
    }
  }
  return end;
}

// The first position q in [p, end - 1) where a pair of bytes q[0], q[1]
// matches: `blockBits(q)` gives the matches at q..q+15 as bits, `matches(q)`
// tests one place. When the bytes from `lo` on are readable (lo <= p), the
// last part of the range is searched by one block that overlaps the bytes
// before p instead of byte by byte.
template <typename BlockBits, typename Matches>
inline const char* FindPairWith(const char* p, const char* end, const char* lo, BlockBits blockBits,
                                Matches matches) noexcept {
#if defined(__SSE2__)
  for (; end - p >= 17; p += 16)
    if (const unsigned bits = blockBits(p)) return p + __builtin_ctz(bits);
  if (end - p >= 2 && lo && end - lo >= 17) {
    const char* q = end - 17;
    const unsigned bits = blockBits(q) & (~0u << (p - q));
    return bits ? q + __builtin_ctz(bits) : end;
  }
#else
  (void)lo;
  (void)blockBits;
#endif
  for (; end - p >= 2; ++p)
    if (matches(p)) return p;
  return end;
}

#if defined(__SSE2__)
// Bits of the places q+k where q[k] equals x and q[k + 1] equals y.
inline __m128i PairMask(const char* q, __m128i x, __m128i y) noexcept {
  const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + 1));
  return _mm_and_si128(_mm_cmpeq_epi8(x0, x), _mm_cmpeq_epi8(x1, y));
}
#endif

// The first position that may start "<!--", "-->" or a run of two spaces:
// "<!", "--" or "  ". Callers check the whole marker there.
inline const char* FindPreparationCandidate(const char* p, const char* end, const char* lo = nullptr) noexcept {
#if defined(__SSE2__)
  const __m128i sp = _mm_set1_epi8(' '), dash = _mm_set1_epi8('-'), lt = _mm_set1_epi8('<'), bang = _mm_set1_epi8('!');
  auto blockBits = [&](const char* q) {
    const __m128i any = _mm_or_si128(_mm_or_si128(PairMask(q, sp, sp), PairMask(q, dash, dash)), PairMask(q, lt, bang));
    return static_cast<unsigned>(_mm_movemask_epi8(any));
  };
#else
  auto blockBits = [](const char*) { return 0u; };
#endif
  return FindPairWith(p, end, lo, blockBits, [](const char* q) {
    return (q[0] == ' ' && q[1] == ' ') || (q[0] == '-' && q[1] == '-') || (q[0] == '<' && q[1] == '!');
  });
}

}  // namespace ombrix
