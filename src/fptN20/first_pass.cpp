// First pass over a range of the transaction file: item supports, ranks, the length histogram
// and the per-size list limits.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "fptN20.h"
#include "parsed_range.h"

namespace varnel {

namespace {

// 32-bit two's-complement wrapping, computed without signed overflow.
int wrap(std::uint32_t value) { return static_cast<int>(value); }
std::uint32_t bits(int value) { return static_cast<std::uint32_t>(value); }

}  // namespace

void pass1(int a, int b) { pass1(TransactionSource::fileRange(a, b)); }

void pass1(const TransactionSource& source) {
  support1.assign(numItem, 0);
  largeItem1.resize(numItem);
  for (int i = 0; i < numItem; ++i) largeItem1[i] = i;
  limit.assign(numItem, 0);

  // The range stays parsed for the tree.
  parsedRange.start(numItem, source.count);
  int maxSize = 0;
  if (source.held) {
    parsedRange.readHeld(source, repeatsOfSetting(), support1.data());
    maxSize = source.longestBefore;
    for (const int length : parsedRange.lengths()) maxSize = std::max(maxSize, length);
    parsedRange.finish(source);
  } else {
    TransactionReader reader;
    if (!reader.open(dataFile, numItem)) failCantOpenDataFile(dataFile);
    // The skipped transactions count towards maxSize too.
    reader.skipTo(source.first);
    parsedRange.read(reader, source.count, support1.data());
    maxSize = reader.maxLength();
    reader.close();
    parsedRange.finish(dataFile, source.first);
  }
  for (const int length : parsedRange.lengths()) {
    if (length > 0) ++limit[length - 1];  // an empty transaction adds nothing
  }

  realK = (maxSize < expectedK || expectedK <= 0) ? maxSize : expectedK;
  reportf(reportOut, "maxSize = %d\nrealK = %d\n", maxSize, realK);

  // Entry 0 of numLarge exists even when nothing is mined (realK 0).
  startLargeLists(realK > 0 ? realK : 1);
  numLarge.assign(realK > 0 ? realK : 1, 0);

  // The tie order of q_sortD fixes the ranks, the tree's shape and the results' order.
  if (numItem > 0) q_sortD(support1.data(), largeItem1.data(), 0, numItem - 1, numItem);

  int h = 0;
  if (N >= 1 && N <= numItem) {
    h = N;
    while (h < numItem && support1[h] == support1[N - 1]) ++h;
  }
  numLarge[0] = h;

  h = numItem;
  while (h > 0 && support1[h - 1] <= 0) --h;
  headerTableSize = h;

  reportf(reportOut, "\nheaderTableSize=%d\n", headerTableSize);
  reportf(reportOut, "numLarge[0]=%d\n", numLarge[0]);
  findLimit();
}

void findLimit() {
  if (!legacy) {
    // A size's threshold may rise only to its N-th largest support listed so far: every itemset
    // of the true top N (ties included) still reaches it, so the list ends as that top N.
    for (int i = 1; i < realK; ++i) limit[i] = N;
    return;
  }
  // As first described: the limit of a size counts its transactions and a few binomials, often
  // fewer than N, so the threshold rises early and the list is only a top-limit.
  for (int i = 1; i < realK; ++i) {
    for (int j = i + 1; j < realK; ++j)
      limit[i] = wrap(bits(limit[i]) + bits(findCombination(j, i)));
    if (limit[i] > N) limit[i] = N;
  }
}

int findCombination(int n, int r) {
  std::uint32_t numerator = 1;
  for (int f = 0; f < r; ++f) numerator *= bits(n) - static_cast<std::uint32_t>(f);
  std::uint32_t denominator = 1;
  for (int f = r; f >= 2; --f) denominator *= static_cast<std::uint32_t>(f);
  const int top = wrap(numerator);
  const int bottom = wrap(denominator);
  if (bottom == 0) return 0;
  // The denominator is 1 or even, never -1, so the division cannot overflow.
  return top / bottom;
}

}  // namespace varnel
