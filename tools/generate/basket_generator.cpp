// The synthetic basket generator.
#include "basket_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace varnel::generate {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Distributions of our own on top of the exactly specified engine, so that the output does not
// depend on the standard library's distribution algorithms.
class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }  // [0, 1)
  int below(int n) { return static_cast<int>(uniform() * n); }
  double exponential(double mean) { return -mean * std::log(1.0 - uniform()); }
  double normal(double mean, double spread) {
    const double u = 1.0 - uniform();
    const double v = uniform();
    return mean + spread * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
  }
  // exp of a normal of mean mu and spread sigma, mu chosen so that the mean is mean.
  double logNormal(double mean, double sigma) {
    return std::exp(normal(std::log(mean) - sigma * sigma / 2, sigma));
  }
  int poisson(double mean) {
    const double limit = std::exp(-mean);
    int k = 0;
    for (double product = uniform(); product > limit; product *= uniform()) ++k;
    return k;
  }

 private:
  std::mt19937_64 engine_;
};

struct Pattern {
  std::vector<int> items;
  double corruption = 0;
};

// An index drawn by the weights whose running sums (ending at 1) cumulative holds.
int pick(const std::vector<double>& cumulative, Random& random) {
  const double u = random.uniform();
  const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), u);
  return at == cumulative.end() ? static_cast<int>(cumulative.size()) - 1
                                : static_cast<int>(at - cumulative.begin());
}

// The running sums of the items' Zipf weights, normalised; empty for uniform items.
std::vector<double> itemCumulative(const BasketParameters& p) {
  std::vector<double> cumulative;
  if (p.itemSkew <= 0) return cumulative;
  cumulative.resize(p.items);
  double sum = 0;
  for (int i = 0; i < p.items; ++i) {
    sum += std::pow(i + 1.0, -p.itemSkew);
    cumulative[i] = sum;
  }
  for (double& c : cumulative) c /= sum;
  return cumulative;
}

std::vector<Pattern> makePatterns(const BasketParameters& p, Random& random,
                                  const std::vector<double>& itemWeights,
                                  std::vector<double>& cumulative) {
  std::vector<Pattern> patterns(p.patterns);
  std::vector<double> weights(p.patterns);
  double total = 0;
  for (int i = 0; i < p.patterns; ++i) {
    Pattern& pattern = patterns[i];
    const int size = std::min(std::max(1, random.poisson(p.averagePattern)), p.items);
    if (i > 0) {
      const std::vector<int>& previous = patterns[i - 1].items;
      const double fraction = std::min(1.0, random.exponential(p.correlation));
      int shared =
          std::min(static_cast<int>(fraction * size + 0.5), static_cast<int>(previous.size()));
      std::vector<int> pool = previous;
      while (shared-- > 0) {
        const int at = random.below(static_cast<int>(pool.size()));
        pattern.items.push_back(pool[at]);
        pool.erase(pool.begin() + at);
      }
    }
    while (static_cast<int>(pattern.items.size()) < size) {
      const int item = itemWeights.empty() ? random.below(p.items) : pick(itemWeights, random);
      if (std::find(pattern.items.begin(), pattern.items.end(), item) == pattern.items.end()) {
        pattern.items.push_back(item);
      }
    }
    pattern.corruption =
        std::clamp(random.normal(p.corruptionMean, std::sqrt(p.corruptionVariance)), 0.0, 1.0);
    weights[i] = random.exponential(1.0);
    total += weights[i];
  }
  cumulative.resize(p.patterns);
  double sum = 0;
  for (int i = 0; i < p.patterns; ++i) {
    sum += weights[i] / total;
    cumulative[i] = sum;
  }
  return patterns;
}

// A transaction's drawn size: at most the number of items, and at most longest when it is set.
int drawSize(const BasketParameters& p, Random& random) {
  double size = 0;
  if (p.lengthSpread <= 0) {
    size = random.poisson(p.averageLength);
  } else if (p.averageLength > 0) {
    size = std::round(random.logNormal(p.averageLength, p.lengthSpread));
  }
  if (p.longest > 0 && size > p.longest) size = p.longest;
  return size >= p.items ? p.items : static_cast<int>(size);
}

}  // namespace

std::vector<std::vector<int>> generateBaskets(const BasketParameters& p) {
  Random random(p.seed);
  std::vector<double> cumulative;
  const std::vector<double> itemWeights = itemCumulative(p);
  const std::vector<Pattern> patterns = makePatterns(p, random, itemWeights, cumulative);

  std::vector<std::vector<int>> baskets(p.transactions);
  std::vector<int> pending;  // a pattern that did not fit the previous transaction
  std::vector<char> taken(p.patterns == 0 ? p.items : 0, 0);
  for (std::vector<int>& basket : baskets) {
    const int size = std::max(1, drawSize(p, random));
    if (p.patterns == 0) {
      // Without patterns, items one at a time, each drawn again while it is already taken.
      while (static_cast<int>(basket.size()) < std::min(size, p.items)) {
        const int item = itemWeights.empty() ? random.below(p.items) : pick(itemWeights, random);
        if (taken[item] != 0) continue;
        taken[item] = 1;
        basket.push_back(item);
      }
      for (int item : basket) taken[item] = 0;
      std::sort(basket.begin(), basket.end());
      continue;
    }
    while (static_cast<int>(basket.size()) < size) {
      std::vector<int> chosen;
      if (!pending.empty()) {
        chosen.swap(pending);
      } else {
        const Pattern& pattern = patterns[pick(cumulative, random)];
        chosen = pattern.items;
        // Corruption: drop items one at a time while a coin says so.
        while (!chosen.empty() && random.uniform() < pattern.corruption) {
          chosen.erase(chosen.begin() + random.below(static_cast<int>(chosen.size())));
        }
      }
      if (basket.size() + chosen.size() > static_cast<std::size_t>(size) && !basket.empty() &&
          random.uniform() < 0.5) {
        pending.swap(chosen);  // kept for the next transaction
        break;
      }
      basket.insert(basket.end(), chosen.begin(), chosen.end());
    }
    std::sort(basket.begin(), basket.end());
    basket.erase(std::unique(basket.begin(), basket.end()), basket.end());
  }
  return baskets;
}

bool writeBaskets(std::FILE* out, const std::vector<std::vector<int>>& baskets) {
  for (const std::vector<int>& basket : baskets) {
    std::fprintf(out, "%zu", basket.size());
    for (int item : basket) std::fprintf(out, " %d", item);
    std::fputc('\n', out);
  }
  return std::ferror(out) == 0;
}

bool writeBaskets(const std::string& path, const std::vector<std::vector<int>>& baskets) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  const bool written = writeBaskets(out, baskets);
  return std::fclose(out) == 0 && written;
}

BasketParameters clickStreamShape() {
  BasketParameters p;
  p.transactions = 36000;
  p.items = 17000;
  p.averageLength = 7.8;
  p.lengthSpread = 1.9;
  p.longest = 700;
  p.patterns = 0;
  p.itemSkew = 1.1;
  p.seed = 2;
  return p;
}

}  // namespace varnel::generate
