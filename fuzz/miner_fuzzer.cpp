// The exact top-N miner alone, in the default (sound) setting, against a brute-force count of
// every itemset of the mined range, a transaction counting as the set of its items. As the
// comparison run: size 1 must be the N most frequent items with ties (items of support 0 left
// out); every size s from 2 on must be exactly the N itemsets of size s of largest support with
// ties among those whose support is below the configured numTrans (an itemset with that support
// or more is never listed), or all of them when there are fewer. As a bucket run: every size is
// {X : sup(X) >= s_N} when the N-th support s_N is at least 2 and at most 2 x request itemsets
// reach it, else {X : sup(X) > s_N}, whatever numTrans says, with the floor the rule gives. N is
// the request capped at numItem, every returned support is the itemset's true support, and each
// size is in the canonical order (items ascending, support descending, then the items compared
// in order). A mismatch traps.
//
// Input layout, one byte per value (past the end of the input every byte reads as 0). Byte 0
// below 224 gives a small file:
//   0 numItem = 1 + b % 28           2 expectedK = 1 + b % 5
//   1 request = 1 + b % 32           3 b % 4 == 0: numTrans = b' % 42 - 2 from the next byte b';
//                                      otherwise numTrans = 100000
// then skipped = b % 4 (transactions before the mined range), a mode byte m (m % 2 == 1: a
// bucket run; m % 4 >= 2: an item may be written again within a transaction), and up to 150
// transactions while input is left: a length b % (min(numItem, 10) + 1) and that many items
// b % numItem.
// Byte 0 from 224 on gives a wide file, whose lists of a size may pass 4096 entries (w: a value of
// two bytes, the first one high):
//   1 numItem = 4097 + w % 4904 (at most 9000)
//   3 request = 4097 + w % (numItem - 4096)
//   5 expectedK = 1 + b % 3          6 numTrans as byte 3 of a small file
// then skipped and the mode byte as in a small file and up to 3 transactions while input is
// left: a length b % 101
// (b % 33 when expectedK is 3), a form byte f and, for f even, a block: w % numItem and the items
// after it (wrapping round to 0), or, for f odd, that many items w % numItem.
// Unless the mode allows repeats, an item repeated in a transaction is written once (the first
// time it comes). The range mined is every transaction after the skipped ones (all of them when
// there are fewer).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fptN20.h"
#include "harness.h"
#include "varnel.h"

namespace {

using varnel::fuzz::Bytes;

constexpr int kWideFrom = 224;
constexpr int kWideItems = 4097;
constexpr int kWideItemSpan = 4904;

using Transaction = std::vector<int>;

struct File {
  int numItem = 0;
  int request = 0;
  int expectedK = 0;
  int numTrans = 0;
  int skipped = 0;
  bool bucketRun = false;
  bool repeats = false;
  std::vector<Transaction> transactions;  // as written
};

// Appends item unless the transaction holds it already (or repeats are allowed); a transaction
// never grows past numItem items, the longest the reader accepts.
void addItem(Transaction& t, int item, const File& file) {
  const bool held = std::find(t.begin(), t.end(), item) != t.end();
  if (held && (!file.repeats || static_cast<int>(t.size()) >= file.numItem)) return;
  t.push_back(item);
}

void readMode(Bytes& in, File& file) {
  const int mode = in.next();
  file.bucketRun = mode % 2 == 1;
  file.repeats = mode % 4 >= 2;
}

int readNumTrans(Bytes& in) { return (in.next() % 4 == 0) ? in.next() % 42 - 2 : 100000; }

File readFile(Bytes& in) {
  File file;
  const int first = in.next();
  if (first < kWideFrom) {
    file.numItem = 1 + first % 28;
    file.request = 1 + in.next() % 32;
    file.expectedK = 1 + in.next() % 5;
    file.numTrans = readNumTrans(in);
    file.skipped = in.next() % 4;
    readMode(in, file);
    while (file.transactions.size() < 150 && !in.done()) {
      Transaction& t = file.transactions.emplace_back();
      const int length = in.next() % (std::min(file.numItem, 10) + 1);
      for (int i = 0; i < length; ++i) addItem(t, in.next() % file.numItem, file);
    }
    return file;
  }
  file.numItem = kWideItems + in.next16() % kWideItemSpan;
  file.request = kWideItems + in.next16() % (file.numItem - kWideItems + 1);
  file.expectedK = 1 + in.next() % 3;
  file.numTrans = readNumTrans(in);
  file.skipped = in.next() % 4;
  readMode(in, file);
  const int longest = file.expectedK == 3 ? 32 : 100;
  while (file.transactions.size() < 3 && !in.done()) {
    Transaction& t = file.transactions.emplace_back();
    const int length = in.next() % (longest + 1);
    const bool block = in.next() % 2 == 0;
    const int start = block ? in.next16() % file.numItem : 0;
    for (int i = 0; i < length; ++i) {
      addItem(t, block ? (start + i) % file.numItem : in.next16() % file.numItem, file);
    }
  }
  return file;
}

// An itemset of at most 4 items below 2^14, or of at most 5 below 2^12, as one number: its items
// in ascending order.
uint64_t keyOf(const int* ascending, int size) {
  const int bits = size <= 4 ? 14 : 12;
  uint64_t key = 0;
  for (int i = 0; i < size; ++i) key = (key << bits) | static_cast<uint64_t>(ascending[i]);
  return key;
}

// Every itemset of a size that occurs, by key, with its support.
using Supports = std::vector<std::pair<uint64_t, int>>;

// REQUIRES: the items of every transaction ascend.
Supports countItemsets(const std::vector<Transaction>& transactions, int s) {
  std::vector<uint64_t> keys;
  std::vector<int> pick(s);
  std::vector<int> items(s);
  for (const Transaction& t : transactions) {
    const int n = static_cast<int>(t.size());
    if (n < s) continue;
    for (int i = 0; i < s; ++i) pick[i] = i;
    for (;;) {
      for (int i = 0; i < s; ++i) items[i] = t[pick[i]];
      keys.push_back(keyOf(items.data(), s));
      int i = s - 1;
      while (i >= 0 && pick[i] == n - s + i) --i;
      if (i < 0) break;
      ++pick[i];
      for (int j = i + 1; j < s; ++j) pick[j] = pick[j - 1] + 1;
    }
  }
  std::sort(keys.begin(), keys.end());
  Supports supports;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (i == 0 || keys[i] != keys[i - 1]) supports.emplace_back(keys[i], 0);
    ++supports.back().second;
  }
  return supports;
}

std::string fileText(const std::vector<Transaction>& transactions) {
  std::string text;
  for (const Transaction& t : transactions) {
    text += std::to_string(t.size());
    for (int item : t) text += " " + std::to_string(item);
    text += "\n";
  }
  return text;
}

// The supports of size s that the miner may list, in descending order.
std::vector<int> eligibleSupports(const Supports& supports, int s, int numTrans) {
  std::vector<int> eligible;
  for (const auto& [key, support] : supports) {
    if (s == 1 || support < numTrans) eligible.push_back(support);
  }
  std::sort(eligible.rbegin(), eligible.rend());
  return eligible;
}

// Traps unless the count returned itemsets of size s are distinct, of size s, and have their true
// supports, in the canonical order, all of them eligible (below numTrans from size 2 on, unless
// uncapped) and not below cut: as many as the list holds, they are then exactly those.
void checkSize(const varnel::ItemsetArray& returned, int count, int s, const Supports& supports,
               const File& file, int cut, bool uncapped) {
  std::vector<uint64_t> keys;
  for (int e = 0; e < count; ++e) {
    const varnel::Itemset& record = returned[e];
    if (record.length != s || static_cast<int>(record.items.size()) != s) __builtin_trap();
    for (int item : record.items) {
      if (item < 0 || item >= file.numItem) __builtin_trap();
    }
    // Items ascend within a record, and the mined transactions hold distinct items, so an
    // itemset listing one twice is not found.
    const std::vector<int> items = record.items;
    if (!std::is_sorted(items.begin(), items.end())) __builtin_trap();
    const uint64_t key = keyOf(items.data(), s);
    const auto found = std::lower_bound(supports.begin(), supports.end(), std::make_pair(key, 0));
    if (found == supports.end() || found->first != key || found->second != record.support) {
      __builtin_trap();
    }
    if (record.support < cut) __builtin_trap();
    if (!uncapped && s >= 2 && record.support >= file.numTrans) __builtin_trap();
    if (e > 0) {
      const varnel::Itemset& before = returned[e - 1];
      if (record.support > before.support) __builtin_trap();
      if (record.support == before.support && !(std::vector<int>(before.items) < items)) {
        __builtin_trap();
      }
    }
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  if (std::adjacent_find(keys.begin(), keys.end()) != keys.end()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  varnel::fuzz::Sandbox sandbox;
  Bytes in(data, size);
  const File file = readFile(in);
  const int count = static_cast<int>(file.transactions.size());
  const int skipped = std::min(file.skipped, count);
  const int n = std::min(file.request, file.numItem);

  varnel::fuzz::writeText("configSample.txt", std::to_string(file.request) + " " +
                                                  std::to_string(file.expectedK) + " 0.01 " +
                                                  std::to_string(file.numItem) + " " +
                                                  std::to_string(file.numTrans) +
                                                  " 0.5\ndata.txt tree.txt out.txt\n1 1 0\n0.5\n");
  varnel::fuzz::writeText("data.txt", fileText(file.transactions));

  varnel::resetRunParameters();
  varnel::resetMinerState();
  std::vector<int> counts;
  varnel::FlatResults flat;
  varnel::processZEPOLists("configSample.txt", skipped, count - skipped, file.request,
                           file.expectedK, counts, flat,
                           file.bucketRun ? varnel::RunKind::kBucket : varnel::RunKind::kExact);
  const varnel::SizeResults result = varnel::sizeResultsOf(flat);
  if (static_cast<int>(result.size()) != file.expectedK ||
      static_cast<int>(counts.size()) != file.expectedK ||
      static_cast<int>(flat.floors.size()) != file.expectedK) {
    __builtin_trap();
  }

  // The run reads every transaction as a set, the skipped ones too (the longest of them all
  // bounds the sizes mined).
  std::vector<Transaction> sets = file.transactions;
  int longest = 0;
  for (Transaction& t : sets) {
    std::sort(t.begin(), t.end());
    t.erase(std::unique(t.begin(), t.end()), t.end());
    longest = std::max(longest, static_cast<int>(t.size()));
  }
  const int realK = longest < file.expectedK ? longest : file.expectedK;
  const std::vector<Transaction> mined(sets.begin() + skipped, sets.end());
  for (int s = 1; s <= file.expectedK; ++s) {
    const int got = counts[s - 1];
    if (static_cast<int>(result[s - 1].size()) < got) __builtin_trap();
    const int floor = flat.floors[s - 1];
    if (s > realK || n < 1) {
      if (got != 0 || floor != 0) __builtin_trap();
      continue;
    }
    const Supports supports = countItemsets(mined, s);
    const std::vector<int> eligible =
        eligibleSupports(supports, s, file.bucketRun ? INT32_MAX : file.numTrans);
    if (!file.bucketRun) {
      if (floor != 0) __builtin_trap();
      if (eligible.empty()) {
        if (got != 0) __builtin_trap();
        continue;
      }
      const int cut = eligible[std::min<std::size_t>(n, eligible.size()) - 1];
      const auto expected = std::count_if(eligible.begin(), eligible.end(),
                                          [cut](int support) { return support >= cut; });
      if (got != expected) __builtin_trap();
      checkSize(result[s - 1], got, s, supports, file, cut, false);
      continue;
    }
    // The N-th support (0 when fewer occur: for size 1, every item of support 0 then ties), how
    // many reach it, and the list and floor of the rule.
    const int nth = static_cast<std::size_t>(n) <= eligible.size() ? eligible[n - 1] : 0;
    std::int64_t reaching = std::count_if(eligible.begin(), eligible.end(),
                                          [nth](int support) { return support >= nth; });
    if (s == 1 && nth == 0) reaching = file.numItem;
    const bool tiesOut = nth == 1 || reaching > 2 * static_cast<std::int64_t>(file.request);
    int cut = 0;
    int expectedFloor = 0;
    if (s == 1) {
      cut = tiesOut ? nth + 1 : std::max(nth, 1);
      expectedFloor = tiesOut ? nth : std::max(nth - 1, 0);
    } else {
      cut = tiesOut || nth == 0 ? nth + 1 : nth;
      expectedFloor = cut - 1;
    }
    if (floor != expectedFloor) __builtin_trap();
    const auto expected = std::count_if(eligible.begin(), eligible.end(),
                                        [cut](int support) { return support >= cut; });
    if (got != expected) __builtin_trap();
    checkSize(result[s - 1], got, s, supports, file, cut, true);
  }

  varnel::resetMinerState();
  varnel::resetRunParameters();
  return 0;
}
