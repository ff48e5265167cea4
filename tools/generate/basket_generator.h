// A deterministic synthetic market-basket generator in the classic model: a pool of L potentially
// large itemsets ("patterns") of Poisson-distributed size (mean I) with exponentially distributed
// weights, each sharing an exponentially distributed fraction (mean: the correlation) of its items
// with the previous one and carrying a corruption level drawn from a normal distribution (clamped
// to 0 .. 1); every transaction has a Poisson-distributed size (mean T) and is filled with
// patterns drawn by weight, each losing items while a coin falls below its corruption level. A
// pattern that does not fit goes in anyway half of the time and waits for the next transaction
// otherwise.
//
// With a length spread S above 0 the drawn sizes are log-normal instead (the logarithm of a size
// normal with spread S, its mean chosen so that the sizes average T): most transactions short and
// a heavy tail of long ones, as in click streams, where a few sessions view hundreds of pages.
// With an item skew Z above 0 the patterns draw item i with a weight of 1 / (i + 1)^Z instead of
// uniformly (Zipf): a few items are in many patterns, as a portal's front pages are.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace varnel::generate {

struct BasketParameters {
  int transactions = 100000;        // D
  double averageLength = 10;        // T
  double averagePattern = 4;        // I
  int patterns = 2000;              // L; 0: no patterns, every item of a transaction drawn alone
  int items = 1000;                 // N
  double correlation = 0.5;         // mean fraction of a pattern taken from the previous one
  double corruptionMean = 0.5;      // mean corruption level of a pattern
  double corruptionVariance = 0.1;  // its variance
  double lengthSpread = 0;          // 0: Poisson sizes; above 0: log-normal of this log spread
  int longest = 0;                  // above 0: no drawn size is larger
  double itemSkew = 0;              // 0: items drawn uniformly; above 0: Zipf of this exponent
  std::uint64_t seed = 1;
};

// A click stream's shape, the benchmark suite's long-transaction file: 36,000 transactions over
// 17,000 items, lengths log-normal around 7.8 (most transactions short, about 1 % over 100
// items) and capped at 700, Zipf items drawn one at a time (varnel_generate --transactions 36000
// --items 17000 --length 7.8 --length-spread 1.9 --longest 700 --patterns 0 --item-skew 1.1
// --seed 2).
BasketParameters clickStreamShape();

// The transactions, each with distinct items in ascending order. The same parameters give the
// same transactions on every platform with IEEE doubles.
std::vector<std::vector<int>> generateBaskets(const BasketParameters& p);

// Writes transactions in the transaction file format (length, then the items; one per line).
// Returns false when the file cannot be written.
// Writes baskets to out in the program's transaction format; false when a write failed.
bool writeBaskets(std::FILE* out, const std::vector<std::vector<int>>& baskets);
bool writeBaskets(const std::string& path, const std::vector<std::vector<int>>& baskets);

}  // namespace varnel::generate
