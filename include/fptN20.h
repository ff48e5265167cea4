// The exact top-N miner: for one range of the transaction file, the N most frequent itemsets of
// every size (ties with the N-th included). Its run state lives in the globals below; every run
// (processZEPO) sets them afresh and releases its working state before it returns.
//
// A run: input -> pass1 (ranks, realK, list limits) -> buildTree -> initThresholdK -> FPgrowth
// (per-size lists, rising thresholds) -> returnZEPOResult -> destroy.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "varnel.h"

namespace varnel {

// ---------------------------------------------------------------------------------------------
// Results shared with the stream miner.
// ---------------------------------------------------------------------------------------------
struct Itemset {
  int length = 0;          // number of items
  std::vector<int> items;  // length item identifiers
  int support = 0;         // transactions of the range that contain the itemset
};
using ItemsetArray = std::vector<Itemset>;
// Per size index (itemset size - 1), an array of Itemset records.
using SizeResults = std::vector<ItemsetArray>;

// ---------------------------------------------------------------------------------------------
// Transaction file: white-space separated decimal integers, each transaction a length followed
// by that many item identifiers. Every reader of the file goes through TransactionReader, which
// checks every token and ends the run with "Invalid data file, %s, transaction %d: %s.\n" on a
// bad file.
// ---------------------------------------------------------------------------------------------
class TransactionReader {
 public:
  TransactionReader();
  ~TransactionReader();
  TransactionReader(const TransactionReader&) = delete;
  TransactionReader& operator=(const TransactionReader&) = delete;

  // Opens path for reading. Returns false when it cannot be opened (the caller reports it).
  // Lengths must lie in 0 .. numItems and items in 0 .. numItems - 1.
  bool open(const std::string& path, int numItems);
  // Reads the next transaction into items (replacing its contents) and returns its length.
  // Throws Failure on a bad token, a length or item out of range, or a file that ends before or
  // inside the transaction.
  int next(std::vector<int>& items);
  // Reads the next transaction as next does, but appends its items to items.
  int append(std::vector<int>& items);
  // Reads the next transaction as next does, its items to items[0 .. length - 1].
  // REQUIRES: items has room for numItems ints (the longest transaction accepted).
  int readInto(int* items);
  // Reads the next transaction as readInto does, and adds 1 to counts[item] for each item.
  // REQUIRES: counts has room for numItems ints.
  int readCounting(int* items, int* counts);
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
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A transaction file whose size or times changed less than this long before it is opened is not
// indexed: a second change within the file system's timestamp granularity could leave both as
// they were. Tests that index a file they have just written set it to 0.
inline constexpr std::int64_t kIndexSettleNanoseconds = 100000000;
extern std::int64_t indexSettleNanoseconds;
// Transactions parsed by every reader since the last resetMinerState (those passed over through
// the index are not parsed).
extern std::int64_t transactionsParsed;

// ---------------------------------------------------------------------------------------------
// Miner entry points.
// ---------------------------------------------------------------------------------------------

// Runs the miner on the b transactions that follow the first a of the transaction file named in
// the configuration file at path, with N = topN capped at numItem. Returns numSize per-size
// arrays (every one present, possibly empty); sizeCount (numSize entries) receives their counts.
// Prints the first-pass statistics and the timing lines. Empties outFile.
// REQUIRES: numSize >= realK of the run (callers pass expectedK); sizes beyond numSize are not
// returned.
SizeResults processZEPO(const std::string& path, int a, int b, int topN, int numSize,
                        std::vector<int>& sizeCount);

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

// Finds a child by its item below the nodes of a tree that have many children (their child lists
// stay as they are; this only finds the same child sooner). Open addressing on the parent and the
// item.
class ChildIndex {
 public:
  // Nodes with at least this many children are indexed.
  static constexpr int kIndexedChildren = 8;
  // The child of parent that carries item, or null.
  FPNode* find(const FPNode* parent, int item) const;
  // REQUIRES: child->parent and child->item are set, and the parent has no other child with item.
  void add(FPNode* child);
  void clear();

 private:
  struct Slot {
    const FPNode* parent = nullptr;  // none: the slot is free
    FPNode* child = nullptr;
    int item = 0;
  };
  std::size_t slotOf(const FPNode* parent, int item) const;
  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// Per rank, the node-link chain of that rank's item: its first node (heads) and, so that a new
// node is appended in constant time, its last (tails). Owned apart from the tree.
struct HeaderTable {
  std::vector<FPNode*> heads;
  std::vector<FPNode*> tails;
  // Per rank, the child of the tree's root that carries it: the root may have a child for every
  // rank, and this finds it without walking the root's child list.
  std::vector<FPNode*> rootChildren;
  ChildIndex childIndex;
  // Per rank, the sum of the counts in its chain when the tree's builder knows it beforehand (the
  // main tree: support1; a conditional tree: the conditional counts); empty otherwise.
  std::vector<int> supports;
  // Whether a path inserted with this header held a rank twice (an item listed twice in a
  // transaction). Without that, no conditional count of a position exceeds its support.
  bool repeats = false;
  void reset(int size) {
    heads.assign(size, nullptr);
    tails.assign(size, nullptr);
    rootChildren.assign(size, nullptr);
    childIndex.clear();
    supports.clear();
    repeats = false;
  }
  int size() const { return static_cast<int>(heads.size()); }
};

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
// the entry inserted last comes first. It is kept unordered, each entry with its insertion
// number, and put in list order when read (largeListOrder). Entries that can no longer be among
// the first N or tied with the N-th are dropped; numLarge still counts every insertion.
// ---------------------------------------------------------------------------------------------
// Entries are dropped only once a list holds at least this many.
inline constexpr std::size_t kFirstPrune = 4096;

struct LargeNode {
  int support = 0;
  std::int64_t sequence = 0;  // insertion number within its list
};

struct LargeList {
  std::vector<LargeNode> entries;  // in insertion order, less those dropped
  std::vector<int> items;          // size items per entry, entry e at e * size
  std::vector<int> limitHeap;      // min-heap of the limit largest supports (threshold raise)
  int maxSupport = 0;              // largest support inserted (the head)
  std::int64_t nextSequence = 0;
  std::size_t pruneAt = kFirstPrune;  // entry count at which hopeless entries are dropped next
};

// Positions of the entries of list index in list order.
std::vector<int> largeListOrder(int index);
// The entries of list index that a run returns, in list order: the first N and those after them
// whose support is not below the N-th entry's.
std::vector<int> largeListCut(int index);

// ---------------------------------------------------------------------------------------------
// Run state. Set or allocated by every run; destroy releases the arrays.
// ---------------------------------------------------------------------------------------------
inline constexpr int kInitialThreshold = 1;

extern int realK;                            // largest itemset size mined in this run
extern int threshold;                        // smallest of thresholdK[1] .. thresholdK[realK - 1]
extern std::vector<int> thresholdK;          // [s - 1]: admission threshold of size s (realK + 1)
extern std::vector<int> arrThresholdK;       // the N largest level-realK counts (initThresholdK)
extern std::vector<int> support1;            // by rank, descending
extern std::vector<int> largeItem1;          // item of each rank
extern std::vector<int> limit;               // length histogram, then the per-size list limits
extern std::vector<int> numLarge;            // [0]: size-1 answer count; [s - 1]: insertions
extern std::vector<LargeList> largeItemset;  // [s - 1]: the size-s list; entry 0 stays empty
extern int headerTableSize;                  // ranks of support at least 1
extern HeaderTable headerTableLink;          // chains of the main tree
extern int startHeader;                      // split point of the header loops
extern FPNode* root;                         // root of the main tree
extern int round;                            // miner runs so far

// Puts the run state back to its start-of-program values and releases what it holds, the
// transaction file index included.
void resetMinerState();

// ---------------------------------------------------------------------------------------------
// Steps of a run.
// ---------------------------------------------------------------------------------------------

// First pass over the b transactions after the first a: item supports and ranks, the length
// histogram, realK, numLarge[0], headerTableSize, then findLimit. Prints the statistics lines.
void pass1(int a, int b);
// Turns the length histogram in limit into the list limits of sizes 2 .. realK.
void findLimit();
// n over r in wrapping 32-bit arithmetic (0 when the wrapped denominator is 0).
int findCombination(int n, int r);

// Starting thresholds: the N-th largest count at tree level realK (1 when there are fewer).
// REQUIRES: N >= 1 and the main tree.
void initThresholdK();
// Offers the counts of the nodes realK - depth levels below node to arrThresholdK.
void visitTree(FPNode* node, int depth);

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
// q_sortD that leaves unsorted every sub-range lying wholly at or beyond position k: positions
// 0 .. k - 1 end exactly as q_sortD leaves them.
void q_sortDPrefix(int* keys, int* companion, int left, int right, int n, int k);
// q_sortDPrefix for keys that are mostly 0, in time that grows with the nonzero keys. Bit p of
// nonZero (64 to a word) tells whether keys[p] is nonzero, and is kept so. The keys end as
// q_sortDPrefix leaves them, and so does the companion of every nonzero key; the companions of
// zeros may end elsewhere.
// REQUIRES: keys[0 .. n - 1] >= 0; nonZero has (n + 63) / 64 words, its bits from n on clear.
void q_sortDPrefixSparse(int* keys, int* companion, std::uint64_t* nonZero, int left, int right,
                         int n, int k);
void swap(int* keys, int* companion, int i, int j);
void swap2(int* keys, int i, int j);

}  // namespace varnel
