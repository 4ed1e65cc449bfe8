#pragma once
#include <cstdint>

// The GBK → Mandarin syllable table. Its contents are generated at build time from the
// Unihan kMandarin readings (tools/pinyin/gen_pinyin_table); only the layout lives here.
namespace kv::pinyin {

inline constexpr int kLeadFirst = 0x81;
inline constexpr int kLeadLast = 0xFE;
inline constexpr int kTrailFirst = 0x40;
inline constexpr int kTrailLast = 0xFE;
inline constexpr int kLeadCount = kLeadLast - kLeadFirst + 1;
inline constexpr int kTrailCount = kTrailLast - kTrailFirst + 1;
// Longest syllable ("zhuang") plus its terminating zero.
inline constexpr int kSyllableSize = 7;

// Number of distinct syllables; kSyllables[1..kSyllableCount] are they, in alphabetical
// order, lower-case with "v" for ü. kSyllables[0] is empty.
extern const int kSyllableCount;
extern const char kSyllables[][kSyllableSize];
// Index into kSyllables of each code, (lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst);
// 0 for a code without a reading.
extern const std::uint16_t kGbkReading[kLeadCount * kTrailCount];

} // namespace kv::pinyin
