// The exact top-N miner: for one range of the transaction file, the N most frequent itemsets of
// every size (ties with the N-th included). Its run state lives in the globals below; every run
// (processZEPO) sets them afresh and releases its working state before it returns.
//
// A run's steps and where they are (in src/fptN20/, whose headers are the miner's own):
//   processZEPO, destroy ........... run.cpp (the steps in order), state.cpp (the run state)
//   mineLists, mine ................ mine.cpp (a run on given values, for the tools)
//   input .......................... input.cpp (the configuration's first two lines again)
//   pass1, findLimit ............... first_pass.cpp: supports, ranks, realK, list limits. It
//                                    reads through transaction_reader.cpp, which seeks with
//                                    transaction_index.h, and keeps the range in parsed_range.h
//   main tree ...................... main_tree.h: the range as one tree in sorted order, the
//                                    starting thresholds off its levels (start_thresholds.h;
//                                    initThresholdK in thresholds.cpp)
//   FPgrowth, buildConTree, combine  growth.cpp: conditional trees (tree.cpp, header_table.h,
//                                    child_index.h; nodes from node_pool.h), their compact
//                                    copies (compact_tree.h), the prefix sorts (sorts.h)
//   addToLargeList ................. large_list.cpp: the per-size lists and rising thresholds
//   returnZEPOResult, displayResult  result.cpp, writer.cpp
//   q_sortD, q_sortA, q_sort2 ...... sorts.cpp (sparse_sort.cpp: the sparse prefix sort)
// Large arrays (the node pool, the parsed range) come from large_memory.h.
//
// What a run uses: the main tree of main_tree.h (buildMainTree, growMainTree) and the compact
// conditional trees of pattern growth. The pointer trees (buildTree, FPgrowth over FPNode,
// buildConTree, combine, initThresholdK, visitTree) are the tree and growth as first described,
// kept as the reference the tests hold the run's trees to: a fix of mining lands in growth.cpp's
// Growth and in main_tree.cpp.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "varnel.h"

namespace varnel {

// ---------------------------------------------------------------------------------------------
// Results shared with the stream miner.
// ---------------------------------------------------------------------------------------------
// The items of an Itemset: what the code asks of a std::vector<int>, with up to kInline items
// kept in place, so that the records of the short sizes (a list and a summary hold millions of
// them) take no allocation of their own and no more room than the vector itself.
class ItemList {
 public:
  static constexpr std::uint32_t kInline = 4;

  ItemList() = default;
  ItemList(std::initializer_list<int> items) { assign(items.begin(), items.end()); }
  ItemList(const ItemList& other) { assign(other.begin(), other.end()); }
  ItemList(ItemList&& other) noexcept { take(other); }
  ItemList& operator=(const ItemList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  ItemList& operator=(ItemList&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ItemList& operator=(std::initializer_list<int> items) {
    assign(items.begin(), items.end());
    return *this;
  }
  ItemList& operator=(const std::vector<int>& items) {
    assign(items.data(), items.data() + items.size());
    return *this;
  }
  ~ItemList() { release(); }

  int* data() { return onHeap() ? store_.heap : store_.inPlace; }
  const int* data() const { return onHeap() ? store_.heap : store_.inPlace; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int* begin() { return data(); }
  int* end() { return data() + size_; }
  const int* begin() const { return data(); }
  const int* end() const { return data() + size_; }
  int& operator[](std::size_t i) { return data()[i]; }
  const int& operator[](std::size_t i) const { return data()[i]; }

  void assign(const int* first, const int* last) {
    const std::size_t n = static_cast<std::size_t>(last - first);
    reserve(n);
    std::copy(first, last, data());
    size_ = static_cast<std::uint32_t>(n);
  }
  void resize(std::size_t n) {
    reserve(n);
    std::fill(data() + size_, data() + std::max<std::size_t>(n, size_), 0);
    size_ = static_cast<std::uint32_t>(n);
  }
  void push_back(int item) {
    if (size_ == capacity_) reserve(std::size_t{capacity_} * 2);
    data()[size_++] = item;
  }
  void clear() { size_ = 0; }

  friend bool operator==(const ItemList& x, const ItemList& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  }
  friend bool operator!=(const ItemList& x, const ItemList& y) { return !(x == y); }
  friend bool operator==(const ItemList& x, const std::vector<int>& y) {
    return std::equal(x.begin(), x.end(), y.begin(), y.end());
  }
  friend bool operator==(const std::vector<int>& x, const ItemList& y) { return y == x; }
  operator std::vector<int>() const { return std::vector<int>(begin(), end()); }

 private:
  bool onHeap() const { return capacity_ > kInline; }
  void reserve(std::size_t n) {
    if (n <= capacity_) return;
    if (n > 0xffffffffULL) throw std::bad_alloc();
    int* grown = new int[n];
    std::copy(begin(), end(), grown);
    release();
    store_.heap = grown;
    capacity_ = static_cast<std::uint32_t>(n);
  }
  void release() {
    if (onHeap()) delete[] store_.heap;
    capacity_ = kInline;
  }
  // REQUIRES: this holds nothing of its own.
  void take(ItemList& other) {
    size_ = other.size_;
    capacity_ = other.capacity_;
    store_ = other.store_;
    other.size_ = 0;
    other.capacity_ = kInline;
  }

  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = kInline;
  union Store {
    int inPlace[kInline];
    int* heap;
  } store_ = {};
};

// The two counts come first, so that a record takes 32 bytes, not 40 with padding around them.
struct Itemset {
  int length = 0;   // number of items
  int support = 0;  // transactions of the range that contain the itemset
  ItemList items;   // length item identifiers
};
using ItemsetArray = std::vector<Itemset>;
// Per size index (itemset size - 1), an array of Itemset records.
using SizeResults = std::vector<ItemsetArray>;

// One size's list of a run, flat: record r has the support supports[r] and size items (in the
// order the miner found them) at itemsOf(r). The items are either in list order, record r at
// items[r * size], or (when order is not empty) where the miner stored them, record r at
// items[order[r] * size]: a list of millions of itemsets is then not copied to be put in order.
struct FlatList {
  int size = 0;
  std::vector<int> items;
  std::vector<int> supports;
  std::vector<int> order;
  int count() const { return static_cast<int>(supports.size()); }
  int* itemsOf(int r) { return items.data() + placeOf(r); }
  const int* itemsOf(int r) const { return items.data() + placeOf(r); }

 private:
  std::size_t placeOf(int r) const {
    return static_cast<std::size_t>(order.empty() ? r : order[static_cast<std::size_t>(r)]) *
           static_cast<std::size_t>(size);
  }
};
// A run's lists, per size index, and whether its tree saw a transaction list an item twice (only
// then may a list hold an itemset more than once). floors[s] (a bucket run with sound results
// only; 0 otherwise) is the most support that an itemset of size index s left out of the list can
// have in the run's range.
struct FlatResults {
  std::vector<FlatList> sizes;
  std::vector<int> floors;
  bool itemListedTwice = false;
};
// The first count records of a flat list (all of them by default) as an Itemset array, and
// every list of a run. REQUIRES: count <= list.count().
ItemsetArray itemsetsOf(const FlatList& list, int count);
// itemsetsOf into records, which it empties first; its storage is reused.
void itemsetsInto(const FlatList& list, int count, ItemsetArray& records);
inline ItemsetArray itemsetsOf(const FlatList& list) { return itemsetsOf(list, list.count()); }
SizeResults sizeResultsOf(const FlatResults& flat);

// ---------------------------------------------------------------------------------------------
// Transaction file: white-space separated decimal integers, each transaction a length followed
// by that many item identifiers. Every reader of the file goes through TransactionReader, which
// checks every token and ends the run with "Invalid data file, %s, transaction %d: %s.\n" on a
// bad file.
// ---------------------------------------------------------------------------------------------
// What a reader does with an item listed again within one transaction: with sound results a
// transaction is a set and the repeat is dropped (the first occurrence stays in place); with the
// legacy setting it is kept, as written.
enum class Repeats { kDrop, kKeep };
inline Repeats repeatsOfSetting() { return legacy ? Repeats::kKeep : Repeats::kDrop; }

class TransactionReader {
 public:
  TransactionReader();
  ~TransactionReader();
  TransactionReader(const TransactionReader&) = delete;
  TransactionReader& operator=(const TransactionReader&) = delete;

  // Opens path for reading, without waiting on a FIFO. Returns false when it cannot be opened
  // (the caller reports it); ends the run with checkDataFileKind's line when what it opened is
  // no regular file (one may have taken the checked file's place since).
  // Lengths must lie in 0 .. numItems and items in 0 .. numItems - 1, every item as written.
  // Every length a read returns (and maxLength) counts the items it keeps (see Repeats).
  bool open(const std::string& path, int numItems, Repeats repeats = repeatsOfSetting());
  // Opens path as open does, but takes any file that can be read once from its start to its end
  // (standard input as /dev/stdin, a pipe, a device), waiting for a pipe's writer: for the tools
  // that read their input once. A directory ends the run with checkDataFileKind's line.
  bool openStream(const std::string& path, int numItems, Repeats repeats = repeatsOfSetting());
  // Reads the next transaction into items (replacing its contents) and returns its length.
  // items grows as the items are read: a length no file backs asks for no more memory than that.
  // Throws Failure on a bad token, a length or item out of range, or a file that ends before or
  // inside the transaction.
  int next(std::vector<int>& items);
  // Reads the next transaction as next does, its items to items[0 .. length - 1].
  // REQUIRES: items has room for numItems ints (the longest transaction accepted).
  int readInto(int* items);
  // readInto into room, which grows as the items are read and never shrinks.
  int readGrowing(std::vector<int>& room);
  // Reads the next transaction as readInto does, and adds 1 to counts[item] for each item.
  // REQUIRES: counts has room for numItems ints.
  int readCounting(int* items, int* counts);
  // Reads transactions as readInto does, one after another into items from items[used] on,
  // while fewer than count are read and room - used leaves room for numItems ints: the t-th
  // read gets its length in lengths[t], and used grows past its items. With counts, adds 1 to
  // counts[item] for each item as readCounting does. Returns how many it read.
  // REQUIRES: used <= room; items has room for room ints, lengths for count; counts is null or
  // has room for numItems ints.
  int readSome(int count, int* items, std::size_t room, std::size_t& used, int* counts,
               int* lengths);
  // Reads the next transaction with the same checks, discards its items and returns its length.
  int skip();
  // Moves on to transaction target as skipping every transaction before it would, with the same
  // checks and failures, and returns maxLength() there. Transactions that an earlier read of the
  // same file, unchanged since, found sound are passed over without reading them again.
  // REQUIRES: target >= index().
  int skipTo(int target);
  // Whether nothing but white space is left.
  bool atEnd();
  // 0-based index of the next transaction to be read.
  int index() const;
  // The largest length among transactions 0 .. index() - 1 (0 before the first).
  int maxLength() const;
  void close();

 private:
  // Reads the open descriptor fd (owned from here on) as path.
  bool attach(int fd, const std::string& path, int numItems, Repeats repeats);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// ---------------------------------------------------------------------------------------------
// Miner entry points.
// ---------------------------------------------------------------------------------------------

// Transactions held in memory, one after another, items as given (a miner run reads them with the
// rules of the transaction file: items checked against numItem, an item listed again dropped or
// kept as the setting says; see Repeats).
class Baskets {
 public:
  void add(const int* items, int length) {
    items_.insert(items_.end(), items, items + length);
    ends_.push_back(items_.size());
  }
  void add(const std::vector<int>& items) { add(items.data(), static_cast<int>(items.size())); }
  int size() const { return static_cast<int>(ends_.size()); }
  bool empty() const { return ends_.empty(); }
  const int* itemsOf(int t) const { return items_.data() + beginOf(t); }
  int lengthOf(int t) const { return static_cast<int>(ends_[t] - beginOf(t)); }
  void clear() {
    items_.clear();
    ends_.clear();
  }

 private:
  std::size_t beginOf(int t) const { return t == 0 ? 0 : ends_[t - 1]; }
  std::vector<int> items_;
  std::vector<std::size_t> ends_;  // per transaction, one past its last item
};

// The length of the longest transaction of baskets as a run reads it (repeats dropped or kept).
int longestTransaction(const Baskets& baskets, Repeats repeats);

// Where a miner run's transactions come from: a range of the transaction file dataFile (what the
// program uses), or transactions held in memory. A run reads either through the same first pass
// and the same tree build.
struct TransactionSource {
  int first = 0;  // transactions before the range (for held ones: of the stream before parts)
  int count = 0;  // transactions in the range
  // Held: the transactions of parts, one part after another (count is their sum). longestBefore
  // stands for the transactions before them: it counts towards maxSize as the skipped
  // transactions of a file range do, so that a run on held buckets prints and mines what the
  // same run on the file does.
  bool held = false;
  std::vector<const Baskets*> parts;
  int longestBefore = 0;

  static TransactionSource fileRange(int first, int count) {
    TransactionSource source;
    source.first = first;
    source.count = count;
    return source;
  }
  static TransactionSource heldIn(std::vector<const Baskets*> parts, int longestBefore = 0,
                                  int first = 0) {
    TransactionSource source;
    source.held = true;
    source.first = first;
    for (const Baskets* part : parts) source.count += part->size();
    source.parts = std::move(parts);
    source.longestBefore = longestBefore;
    return source;
  }
};

// What a run is for. A bucket run (the stream's summary of one bucket) lists itemsets of every
// support and, with sound results, may leave a tie group out (see addToLargeList); every other
// run (the exact comparison over the window, the test drivers, the tools) lists the true top N.
enum class RunKind { kExact, kBucket };

// Runs the miner on the b transactions that follow the first a of the transaction file named in
// the configuration file at path, with N = topN capped at numItem. Returns numSize per-size
// arrays (every one present, possibly empty); sizeCount (numSize entries) receives their counts.
// Prints the first-pass statistics and the timing lines. Empties outFile.
// REQUIRES: numSize >= realK of the run (callers pass expectedK); sizes beyond numSize are not
// returned.
SizeResults processZEPO(const std::string& path, int a, int b, int topN, int numSize,
                        std::vector<int>& sizeCount);
// processZEPO with the lists left flat in result: the same run, the same output, the same lists.
// result's storage is reused: a caller that keeps it from run to run allocates only when a run
// lists more than any before. kind kBucket makes it a bucket run: with sound results its lists
// follow the bucket rule (addToLargeList, flatLists) and result.floors is set.
void processZEPOLists(const std::string& path, int a, int b, int topN, int numSize,
                      std::vector<int>& sizeCount, FlatResults& result,
                      RunKind kind = RunKind::kExact);
// processZEPOLists on the transactions of source instead of a range of the file: with a held
// source the transaction file is not opened.
void processZEPOLists(const std::string& path, const TransactionSource& source, int topN,
                      int numSize, std::vector<int>& sizeCount, FlatResults& result,
                      RunKind kind = RunKind::kExact);

// A miner run below the file interface: the values the configuration would give, the range and
// the request, and where its statistics go.
struct MinerParams {
  ConfigHead config;    // what input would read (config.N is not read); dataFile as opened
  bool legacy = false;  // the setting of the run's rules
  int first = 0;        // transactions before the range
  int count = 0;        // transactions in the range
  // When held: the run reads source's transactions (first and count are not read) and opens no
  // file at all.
  TransactionSource source;
  int topN = 0;           // itemsets wanted per size, capped at config.numItem
  int sizes = 0;          // sizes returned (numSize)
  FILE* stats = nullptr;  // the statistics lines processZEPO prints; null: none
};
// The run processZEPOLists makes, on params instead of a configuration file: the transaction file
// is the only file it opens, no output file is emptied, and every run global it sets (the
// configuration's, N, oldThreshold, legacy, givenConfig, reportOut, round, runKind, nAsked) is put
// back on return and when a failure unwinds out of it. It is an exact run (RunKind::kExact).
// sizeCount and result as processZEPOLists.
void mineLists(const MinerParams& params, std::vector<int>& sizeCount, FlatResults& result);
SizeResults mine(const MinerParams& params, std::vector<int>& sizeCount);

// Reads the first two lines of the configuration file at path into the configuration globals;
// N becomes topN capped at numItem, oldThreshold becomes numTrans.
void input(const std::string& path, int topN);
// Test seam: when set, input calls it with path first, before it looks at the file (the whole-run
// fuzz harness rewrites the configuration there). Unset (null) in the program.
extern void (*beforeConfigRead)(const std::string& path);

// ---------------------------------------------------------------------------------------------
// FP-tree. Every transaction of the range, its items in rank order, is a path from the root.
// INVARIANTS: along a path the ranks never decrease (equal for an item listed twice); two
// children of a node never carry the same item; numBranch is the number of leaves below a node
// (1 for a leaf and for a root without children); a node's count is at least the sum of its
// children's counts.
// ---------------------------------------------------------------------------------------------
struct FPNode;

// One cell of a node's child list; a list is in creation order.
struct ChildLink {
  FPNode* node = nullptr;
  ChildLink* next = nullptr;
};

struct FPNode {
  int item = 0;         // not set in a root
  int count = 0;        // weight of the paths through the node; not set in a root
  int numBranch = 1;    // leaves in the subtree
  int rank = 0;         // header position of item in this node's own tree; not set in a root
  int numChildren = 0;  // length of the child list
  int order = 0;        // scratch of pattern growth: the node's place in a compact copy of its tree
  FPNode* parent = nullptr;
  ChildLink* children = nullptr;
  ChildLink* lastChild = nullptr;  // the child list's last cell, where a new child is appended
  FPNode* nodeLink = nullptr;      // next node of the same item, in creation order
};

// Per rank, the node-link chains of a tree and what its builder knows of them (header_table.h).
struct HeaderTable;

// Builds the main tree (root, headerTableLink) from the range pass1 counted.
// REQUIRES: pass1 has run on the same range.
void buildTree(int a, int b);
// A new root (numBranch 1, no parent, no children) for a tree about to be built. Trees come from
// one pool and are released in the reverse order of their roots' creation (destroyTree).
FPNode* newRoot();
// Inserts items[depth] .. items[len - 1] below node, adding add to every node of the path;
// ranks[k] is the header position of items[k] and the ranks ascend. New nodes join the end of
// their chain in header. newBranches (set to 0 by the caller before each path) ends at 1 when the
// path started a new branch below a node that already had children. Iterative: a path of any
// length is fine.
void insert_tree(const int* items, const int* ranks, int add, int depth, int len, FPNode* node,
                 HeaderTable& header, int& newBranches);
// Releases the tree whose root is node and every tree built after it; depth has no effect.
// A missing node is ignored.
// REQUIRES: node is a root from newRoot whose tree has not been released.
void destroyTree(FPNode* node, int depth);

// ---------------------------------------------------------------------------------------------
// Per-size lists of admitted itemsets. A list is in descending support, and among equal supports
// the entry inserted last comes first. It is kept in insertion order (an entry's position tells
// its insertion number apart from any other's), and put in list order when read
// (largeListOrder); a run's result with sound results then puts it in the canonical order
// (canonicalOrder). Entries that can no longer be among the first N or tied with the N-th are
// dropped; numLarge still counts every insertion.
//
// The bound. In a run that defers ties (deferTies), a list keeps no entry below its keepFrom:
// the N-th largest support inserted so far, or one more once more than kTieSlack x N insertions
// reach it (the tie group at a support that later insertions are likely to pass). Entries at or
// above keepFrom are then at most kTieSlack x N + 1, and between two drops a list grows to at
// most twice what the last drop kept: a list never holds more than
// max(2 x (kTieSlack x N + 1), kFirstPrune) entries. A size whose final N-th support turns out
// to be a support whose ties were left out is mined again at that support (mineDeferredTies),
// holding then exactly its answer: the first N and the tie group at the N-th support.
// ---------------------------------------------------------------------------------------------
// Entries are dropped only once a list holds at least this many.
inline constexpr std::size_t kFirstPrune = 4096;
// Insertions at or above the running N-th support, in multiples of N, beyond which its tie
// group is left out while ties are deferred.
inline constexpr int kTieSlack = 2;

// Offers value to heap, a min-heap of the (at most k) largest values offered: once k values have
// been offered, its top is the k-th largest. The list limits, the starting thresholds and the
// bucket merge all keep such a heap. REQUIRES: k >= 1.
inline void offerLargest(std::vector<int>& heap, std::size_t k, int value) {
  if (heap.size() < k) {
    heap.push_back(value);
    std::push_heap(heap.begin(), heap.end(), std::greater<int>());
  } else if (value > heap.front()) {
    std::pop_heap(heap.begin(), heap.end(), std::greater<int>());
    heap.back() = value;
    std::push_heap(heap.begin(), heap.end(), std::greater<int>());
  }
}

struct LargeNode {
  int support = 0;
};

struct LargeList {
  std::vector<LargeNode> entries;     // in insertion order, less those dropped
  std::vector<int> items;             // size items per entry, entry e at e * size
  std::vector<int> limitHeap;         // min-heap of the limit largest supports (threshold raise)
  int maxSupport = 0;                 // largest support inserted (the head)
  std::size_t pruneAt = kFirstPrune;  // entry count at which hopeless entries are dropped next
  // Sound bucket runs, in place of limitHeap: insertions per support (index = support); tracked,
  // the largest support that N insertions reach (the N-th largest once N are listed; it only
  // rises), and atOrAbove, the insertions whose support is at least tracked.
  // Also kept, for every list, in a run that defers ties.
  std::vector<std::int64_t> bySupport;
  int tracked = 0;
  std::int64_t atOrAbove = 0;
  // Entries of a lower support are not kept (the ties left out lie below it). Only rises.
  int keepFrom = 0;
  // Insertions, in 64 bits: a run may pass 2^31 of them, where numLarge wraps.
  std::int64_t inserted = 0;
};

// Positions of the entries of list index in list order.
std::vector<int> largeListOrder(int index);
// The entries of list index that a run returns, in list order: the first N and those after them
// whose support is not below the N-th entry's.
std::vector<int> largeListCut(int index);
// largeListCut into order, whose storage it reuses.
void largeListCut(int index, std::vector<int>& order);
// The entries of list index whose support is at least cut, in list order, into order.
void largeListFrom(int index, int cut, std::vector<int>& order);
// Puts the entries at order (of a list of size items each, in list order) into the canonical
// order of sound results: each entry's items ascending (sorted in place in items), the entries by
// support descending, then by their items compared lexicographically.
void canonicalOrder(const std::vector<LargeNode>& entries, std::vector<int>& items, int size,
                    std::vector<int>& order);

// ---------------------------------------------------------------------------------------------
// Run state. Set or allocated by every run; destroy releases the arrays.
// ---------------------------------------------------------------------------------------------
inline constexpr int kInitialThreshold = 1;

extern int realK;        // largest itemset size mined in this run
extern RunKind runKind;  // what this run is for
extern int nAsked;       // the N the run was asked for, before the cap
// Whether the run is a bucket run with sound results (the rules of addToLargeList and the result
// that only such runs follow).
inline bool soundBucketRun() { return runKind == RunKind::kBucket && !legacy; }
// Whether addToLargeList may leave a tie group out of a list, to be mined again if it is needed
// (see the bound above). Set by a run for its first mining, except a sound bucket run (whose
// result leaves such groups out by its own rule); clear otherwise.
extern bool deferTies;
// Called now and then while pattern growth runs (a progress line redraws itself there); null:
// nothing is called.
extern void (*miningTick)();
// How often pattern growth has passed a point where it may call miningTick.
extern std::uint32_t miningTicks;
inline void tickMining() {
  if (miningTick != nullptr && (++miningTicks & 255u) == 0) miningTick();
}
// Per size index, the most entries its list held at once during the last run (its minings
// together); sizes it never listed may be missing. Cleared when a run starts.
extern std::vector<std::size_t> mostHeld;
extern int threshold;                          // smallest of thresholdK[1] .. thresholdK[realK - 1]
extern std::vector<int> thresholdK;            // [s - 1]: admission threshold of size s (realK + 1)
extern std::vector<int> arrThresholdK;         // the N largest level-realK counts (initThresholdK)
extern std::vector<int> lastBucketThresholds;  // thresholdK at the end of the last sound bucket run
extern std::vector<int> support1;              // by rank, descending
extern std::vector<int> largeItem1;            // item of each rank
extern std::vector<int> limit;                 // length histogram, then the per-size list limits
extern std::vector<int> numLarge;              // [0]: size-1 answer count; [s - 1]: insertions
extern std::vector<LargeList> largeItemset;    // [s - 1]: the size-s list; entry 0 stays empty
// Sets largeItemset to count empty lists, reusing the storage earlier runs released: list i
// takes what list i of an earlier run (or recycleListItems for i) left.
void startLargeLists(int count);
// Empties largeItemset, keeping its lists' storage for the next run.
void releaseLargeLists();
// Empties items and keeps its storage for list index of the next run, unless that list already
// has more.
void recycleListItems(int index, std::vector<int>& items);
extern int headerTableSize;          // ranks of support at least 1
extern HeaderTable headerTableLink;  // chains of the main tree
extern int startHeader;              // split point of the header loops
extern FPNode* root;                 // root of the main tree
extern int round;                    // miner runs so far

// Puts the run state back to its start-of-program values and releases what it holds, the
// transaction file index included.
void resetMinerState();

// ---------------------------------------------------------------------------------------------
// Steps of a run.
// ---------------------------------------------------------------------------------------------

// First pass over the b transactions after the first a: item supports and ranks, the length
// histogram, realK, numLarge[0], headerTableSize, then findLimit. Prints the statistics lines.
void pass1(int a, int b);
// pass1 over the transactions of source (a file range: pass1(source.first, source.count)).
void pass1(const TransactionSource& source);
// Turns the length histogram in limit into the list limits of sizes 2 .. realK.
void findLimit();
// n over r in wrapping 32-bit arithmetic (0 when the wrapped denominator is 0).
int findCombination(int n, int r);

// Starting thresholds: the N-th largest count at tree level realK (1 when there are fewer).
// REQUIRES: N >= 1 and the main tree.
void initThresholdK();
// Offers the counts of the nodes realK - depth levels below node to arrThresholdK.
void visitTree(FPNode* node, int depth);
// Sound bucket runs: the final thresholds of the last one (lastBucketThresholds) as guessed
// starts. guessStarts raises each size's start to its guess, keeping the starts as they were in
// starts, and says whether it raised any; guessesHeld says whether every raised size listed N
// itemsets (then no guess passed the size's N-th support, and the lists are those of the starts);
// restartFrom empties the lists of sizes 2 on and puts the starts back, to mine again.
bool guessStarts(std::vector<int>& starts);
bool guessesHeld(const std::vector<int>& starts);
void restartFrom(const std::vector<int>& starts);
void rememberBucketThresholds();
// After a mining with deferTies: whether some size's N-th support is a support whose ties its
// list left out. mineDeferredTies mines again so that every list holds its answer: with legacy
// rules it repeats the mining from starts (the thresholdK it began with), whose admissions do not
// depend on what the lists keep, keeping of each size only the entries at or above its N-th
// support; with sound results it mines only the sizes that need it, each at its N-th support,
// the others' lists and thresholds kept. grow is the mining. Clears deferTies.
bool tiesDeferredInAnswer();
void mineDeferredTies(const std::vector<int>& starts, const std::function<void()>& grow);

// Mines tree, whose header has count entries in descending support; prefix holds the depth
// items of the itemset whose conditional tree this is.
// REQUIRES: tree is the tree built last (no tree built after it is still alive).
void FPgrowth(FPNode* tree, const HeaderTable& header, int count, const int* prefix, int depth);
// Builds the conditional tree of header position index of tree, restricted to the k items
// items[0 .. k - 1] (their positions are their conditional ranks); positions[j] is the position
// of items[j] in header. The caller owns the new tree (destroyTree) and header.
void buildConTree(FPNode*& conRoot, HeaderTable& conHeader, int k, const int* items,
                  const int* positions, FPNode* tree, const HeaderTable& header, int index);
// Enumerates every combination of single-path positions start .. n - 1 joined to prefix.
void combine(const int* values, const int* counts, int start, int n, const int* prefix, int depth);
// Inserts items[0 .. index] with support into the list of size index + 1 and raises thresholds.
// REQUIRES: 1 <= index < realK.
void addToLargeList(const int* items, int support, int index);

// The run's result: numSize arrays, sizeCount (resized to numSize) receives their counts.
// Empties outFile. topN is not read (the cut uses N).
SizeResults returnZEPOResult(int topN, int numSize, std::vector<int>& sizeCount);
// returnZEPOResult with the lists left flat in result (its storage reused).
void returnZEPOLists(int numSize, std::vector<int>& sizeCount, FlatResults& result);
// returnZEPOLists that moves the lists' own items into result (with their order), so that a
// list of millions of itemsets is not held twice: the lists of size 2 and more are left without
// items (only destroy may follow).
void takeZEPOLists(int numSize, std::vector<int>& sizeCount, FlatResults& result);
// Releases the run's working state.
void destroy();
// Writes the run's lists to outFile and shows them on standard output.
// REQUIRES: a run's state that destroy has not released.
void displayResult();

// ---------------------------------------------------------------------------------------------
// The miner's quicksorts. The pivot (the first key) stays in place while the range is
// partitioned, is then moved to its final position and the two sides are sorted without it. The
// order they give equal keys is observable. Ranges are inclusive; the forward scan never reads
// position n or beyond.
// ---------------------------------------------------------------------------------------------
void q_sortD(int* keys, int* companion, int left, int right, int n);  // descending
void q_sortA(int* keys, int* companion, int left, int right, int n);  // ascending
void q_sort2(int* keys, int left, int right, int n);                  // descending, no companion

}  // namespace varnel
