// The stream miner: the bucket window, candidate tables with support bounds, the selection
// rules, bucket mining, the final answer, the stream pipeline and its reports.
//
// What a run uses: the window (switchBucket, missBoundsOf), bucket mining (createNewBucket,
// findNewBucket), the final answer (findItemset) and the pipeline (processData, StreamSteps);
// their merges run on the itemset map of src/trans/itemset_map.h. The candidate tables
// (CandidateTable, ans_addEntry, ans_addEntryNew, findMinMax*, find_Kmin, getSatisfyResult*,
// printHash) are the merge as first described, kept as the reference the tests hold the itemset
// map to: a fix of the merge lands in the itemset map.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fptN20.h"

namespace varnel {

// One itemset of the final answer, with bounds on its support over the window.
struct BoundedItemset {
  int length = 0;
  std::vector<int> items;  // ascending
  int min = 0;
  int max = 0;
};
// Per size index, the answer's records (entry s holds counts[s] records).
using Answer = std::vector<std::vector<BoundedItemset>>;

// The window: noOfBucket rows (fewer when the run has fewer buckets: no row beyond them is ever
// filled), oldest first, each a per-size reference array laid out like a bucket summary. Row r,
// size s retains the first noOfEntry[r][s] records of its array. A size that retains nothing of
// a non-empty list holds, without the legacy setting, that list's first record beyond the count:
// its support is the bucket's miss bound for the size (missBoundOf).
// INVARIANT: every row at or beyond the filled count has all noOfEntry cells 0.
using Window = std::vector<SizeResults>;
using EntryCounts = std::vector<std::vector<int>>;

extern Window windowResults;
extern EntryCounts noOfEntry;
// [row][size index]: the floor of the bucket run that made the row's summary, the most support in
// that bucket of an itemset the run's list left out (0 with the legacy setting).
extern EntryCounts windowFloors;
extern int memoryUsage;  // records retained in the window at the end of the run
extern int f1;           // largest min seen by the latest find_Kmin

inline constexpr int kBuiltinMemoryUsage = 0;
inline constexpr int kBuiltinF1 = 0;

// Puts the stream miner's globals back to their start-of-program state.
void resetStreamState();

// Appends a record (length, a copy of items[0 .. length-1], support) to array, which holds n
// records.
void addEntry(ItemsetArray& array, int n, const int* items, int length, int support);

// ---- Bucket window ----
// Admits a new summary: into row filled while the window is not full, otherwise shifting the
// rows up and releasing the evicted oldest summary. The summary's arrays move into the window
// (summary is left with empty arrays); counts is copied into entryCounts.
// With floors and entryFloors, the summary's floors (sizes entries) move along with its counts.
// REQUIRES: 0 <= filled <= rows; summary and counts hold sizes entries.
void switchBucket(Window& window, int filled, int rows, SizeResults& summary,
                  const std::vector<int>& counts, int sizes, EntryCounts& entryCounts,
                  const std::vector<int>* floors = nullptr, EntryCounts* entryFloors = nullptr);
// Releases one summary (every array of a size whose count is not 0).
void freeBucket(SizeResults& summary, const std::vector<int>& counts, int sizes);
// Sum of entryCounts[r][s] over r < rows and s < sizes.
int evaluateNoOfEntryBucket(const Window& window, int rows, int sizes,
                            const EntryCounts& entryCounts);
// Debug walk over a summary; writes nothing.
void printBucket(FILE* out, const SizeResults& summary, const std::vector<int>& counts, int sizes);

// ---- Candidate tables ----
// One candidate itemset of a size: the records of several bucket summaries (and of the newest
// bucket's exact result) merged by itemset, with bounds on its support.
struct AnsEntry {
  std::vector<int> items;     // the itemset, ascending
  int support = 0;            // sum of the supports of every record merged into the entry
  int length = 0;             // number of items
  int newSupport = 0;         // support in the newest bucket; 0 unless ans_addEntryNew merged it
  std::vector<int> bucketNo;  // window rows of the merged records (the newest bucket: the filled
                              // count), in merge order, repeats kept
  int noOfBucketNo = 0;       // == bucketNo.size()
  int min = 0;                // lower bound of the support
  int max = 0;                // upper bound of the support
  int rank = -1;              // latest position in the newest bucket's list, -1 when none
};

// One hash slot: its entries in insertion order. INVARIANT: count == entries.size().
struct HashSlot {
  int count = 0;
  std::vector<AnsEntry> entries;
};

// Where an entry stands in its table: its slot and its index within the slot. A slot only grows
// at its end, so a position designates the same entry until the table is emptied.
struct EntryPos {
  int slot = -1;  // -1: no entry
  int index = -1;
};

// Per rank of the newest bucket's exact list of one size, the position of its entry.
using RankTable = std::vector<EntryPos>;

// A candidate table: noOfSlot hash slots (slot of an itemset = sum of its items modulo the
// number of slots), plus an index from itemset to position so that a lookup does not walk the
// slot. Slot and entry order are what every walk sees; the index changes no order.
// Entries are added only through append (ans_addEntry, ans_addEntryNew); their fields may be
// changed through entry().
class CandidateTable {
 public:
  CandidateTable() = default;
  explicit CandidateTable(int slots);

  int noOfSlots() const { return static_cast<int>(slots_.size()); }
  const HashSlot& slot(int i) const { return slots_[i]; }
  AnsEntry& entry(EntryPos pos) { return slots_[pos.slot].entries[pos.index]; }
  const AnsEntry& entry(EntryPos pos) const { return slots_[pos.slot].entries[pos.index]; }

  // The position of the entry holding exactly items[0 .. length - 1], or slot -1 when none.
  EntryPos find(const int* items, int length) const;
  // Appends entry as the last entry of slot and indexes it.
  // REQUIRES: no entry of the table holds entry.items; 0 <= slot < noOfSlots().
  EntryPos append(int slot, AnsEntry entry);
  // Releases every entry and the index; the slots stay, empty.
  void clear();

 private:
  struct Cell {
    std::uint64_t hash = 0;
    EntryPos pos;  // slot -1: free cell
  };
  void growIndex();

  std::vector<HashSlot> slots_;
  std::vector<Cell> cells_;  // open addressing with linear probing; size a power of two
  std::size_t used_ = 0;
};

// Sum of the items modulo slots, as the candidate tables place an itemset.
// REQUIRES: slots >= 1.
int slotOfItems(const int* items, int length, int slots);
// The K-th largest of values (each a positive min; equal values count separately), or -1 when
// there are fewer than K; sets f1 to the largest, 0 when there is none. Reorders values.
int kthLargestMin(std::vector<int>& values, int K);
// Writes the slot headers of printHash for slots 0 .. slots - 1 (nothing when out is null).
void printSlotHeaders(FILE* out, int slots);

// A new table of `slots` empty slots. REQUIRES: slots >= 1.
CandidateTable allocateHash(int slots);
// Releases every entry of the table; the table keeps its empty slots.
void freeHash(int slots, CandidateTable& table);
// Sorts items[0 .. n - 1] in place, ascending.
void top_sortItemset(int* items, int n);
// Appends a bucket number to the entry (no duplicate check).
void addBucketNo(AnsEntry& entry, int bucketNo);
// Merges a window record: sorts items in place, then adds support and the bucket number to the
// itemset's entry, or appends a new entry (min = max = 0, newSupport 0, rank -1).
// REQUIRES: table has `slots` slots; items are non-negative.
void ans_addEntry(int bucketNo, int* items, int length, int support, CandidateTable& table,
                  int slots);
// Merges a record of the newest bucket's list at rank: sorts items in place; a matched entry
// gains support in support, min and max, takes newSupport = support and rank; a new entry gets
// min = support, max = support + missSum. Returns the entry's position, which the caller stores
// in its rank table at rank (positions never move, so no other rank needs re-pointing).
// REQUIRES: as ans_addEntry.
EntryPos ans_addEntryNew(int bucketNo, int* items, int length, int support, CandidateTable& table,
                         int slots, int missSum, int rank);
// min = support; max = support + the miss bounds of the buckets 0 .. rows - 1 the entry lacks.
// REQUIRES: missBounds has at least rows values.
void findMinMax_entry(AnsEntry& entry, int rows, const std::vector<int>& missBounds);
void findMinMax(CandidateTable& table, int slots, int rows, const std::vector<int>& missBounds);
// As findMinMax_entry, counting missing buckets from 1 - notFull (row 0 is skipped when the
// window is full, notFull 0).
void findMinMaxNew_entry(AnsEntry& entry, int rows, const std::vector<int>& missBounds,
                         int notFull);
void findMinMaxNew(CandidateTable& table, int slots, int rows, const std::vector<int>& missBounds,
                   int notFull);
// Writes " Slot %d\n" and " ---------\n" for every slot (entries add nothing).
void printHash(FILE* out, const CandidateTable& table, int slots);
// Debug walk over an entry; writes nothing.
void printHashEntry(FILE* out, const AnsEntry& entry);
// Debug listing of the first noOfRanks ranks, to standard output and out.
void printRankEntry(FILE* out, const CandidateTable& table, const RankTable& rankTable,
                    int noOfRanks);

// ---- Miss bounds ----
// The most that an itemset of a size missing from a bucket summary's retained records can have
// had in that bucket: records are the summary's array of the size, retained its count, floor the
// floor of the run that made it.
// - retained > 0: the larger of the last retained support - 1 and the floor.
// - retained 0: the floor when the bucket's list was empty; otherwise, without the legacy
//   setting, the list's first support (kept as the record beyond the count), and 0 with it.
int missBoundOf(const ItemsetArray& records, int retained, int floor = 0);
// Per row r < rows, missBoundOf row r's records of size s, their count and (with floors) the
// row's floor of size s.
std::vector<int> missBoundsOf(const Window& window, const EntryCounts& entryCounts, int rows, int s,
                              const EntryCounts* floors = nullptr);

// ---- Bounds and selection ----
// The K-th largest min among the entries with a positive min (equal values count separately),
// or -1 when fewer than K entries have one. Sets f1 to the largest positive min, 0 when none.
int find_Kmin(const CandidateTable& table, int slots, int K);
// Every entry with max >= bound, in slot order and entry order, as a new array; count receives
// its length.
std::vector<BoundedItemset> getSatisfyResult(const CandidateTable& table, int slots, int bound,
                                             int& count);
// Selection over the newest bucket's n ranked results: count receives 1 + the last rank below
// min(optimalRank, n) whose entry has max >= bound and a non-zero newSupport, or 0 when none.
// Returns all n records in rank order (length, items, support = newSupport), also when count is
// 0: doStoreMore may lengthen the retained prefix from there.
// REQUIRES: rankTable designates an entry of table for every rank below n.
ItemsetArray getSatisfyResultNewMemoryConstraint(const CandidateTable& table, int bound,
                                                 const RankTable& rankTable, int optimalRank, int n,
                                                 int& count);
// Lengthens the retained prefix of records (count, last = support of its last record): one
// record at a time while calculateDeltaMax exceeds calculateDeltaMaxBound, then over the records
// that tie the last one; never beyond maxCount.
// REQUIRES: records holds at least maxCount records; f1 set by find_Kmin for the same size.
void doStoreMore(const ItemsetArray& records, int& count, int K, double weight, int maxCount,
                 int smallestMissBound, int missSum, int& last);
// doStoreMore over the records' supports alone. REQUIRES: supports holds at least maxCount values.
void doStoreMore(const int* supports, int& count, int K, double weight, int maxCount,
                 int smallestMissBound, int missSum, int& last);
// c + v - b - 1 when b < v, else c (32-bit arithmetic).
int calculateDeltaMax(int b, int c, int v);
// f1 / (2 * K^w * (1 / epsilon + 1)), truncated toward zero.
int calculateDeltaMaxBound(int K, double w);
// Prints "~~~~~~~~~~~~optimal rank:%d\n" and returns the optimal rank,
// (r(r-1) / (1 / (2 K^w (1/epsilon + 1)) + (r-1)/T))^(1/w) rounded half up, saturated at
// 2147483647. REQUIRES: r >= 1, T >= 1.
int findOptimalRank(int K, int r, double w, int T);

// ---- Bucket mining ----
// Mines transactions first .. last (inclusive) into a bucket summary; counts receives its
// per-size retained counts. With filled 0 the summary is the exact result for N = optimal rank,
// whole; otherwise the bucket is mined against the window (findNewBucket).
// The caller owns the summary. REQUIRES: weights holds sizes values; debugFilePtr is open.
// With floors, it receives the floors of the bucket run per size (sizes entries), and the window's
// miss bounds take entryFloors (the floors of its rows) into account.
SizeResults createNewBucket(const std::string& path, int first, int last, int k, int sizes,
                            const std::vector<double>& weights, Window& window,
                            EntryCounts& entryCounts, int filled, int rows,
                            std::vector<int>& counts, int transPerBucket,
                            std::vector<int>* floors = nullptr,
                            const EntryCounts* entryFloors = nullptr);
// createNewBucket on the bucket's transactions as source gives them (held in memory, or a range
// of the file).
SizeResults createNewBucket(const std::string& path, const TransactionSource& source, int k,
                            int sizes, const std::vector<double>& weights, Window& window,
                            EntryCounts& entryCounts, int filled, int rows,
                            std::vector<int>& counts, int transPerBucket,
                            std::vector<int>* floors = nullptr,
                            const EntryCounts* entryFloors = nullptr);
// Mines a later bucket against the window rows that stay (every row in use while the window is
// not full, all but row 0 once it is) and keeps of each size's ranked exact list the prefix the
// bounds require. A size's array holds exactly its counts[s] records, with ascending items and
// their supports in this bucket; when counts[s] is 0 it is empty, or holds the list's first
// record when the list was not empty and the run is not legacy (see Window). Sorts the items of the
// merged window records in place; once the window is full, empties row 0's arrays (that summary
// leaves the window when this one enters; its counts stay), whose storage may then hold the new
// summary's records. Sets f1. Writes "in findNewBucket\n" to debugFilePtr and, with
// sizes == 3, "hello\n" to standard output per size that reaches the selection. REQUIRES: 1 <=
// filled <= rows; weights holds sizes values; debugFilePtr is open.
SizeResults findNewBucket(const std::string& path, int first, int last, Window& window, int filled,
                          int rows, EntryCounts& entryCounts, int k, int sizes,
                          const std::vector<double>& weights, std::vector<int>& counts,
                          int transPerBucket, std::vector<int>* floors = nullptr,
                          const EntryCounts* entryFloors = nullptr);
// findNewBucket on the bucket's transactions as source gives them.
SizeResults findNewBucket(const std::string& path, const TransactionSource& source, Window& window,
                          int filled, int rows, EntryCounts& entryCounts, int k, int sizes,
                          const std::vector<double>& weights, std::vector<int>& counts,
                          int transPerBucket, std::vector<int>* floors = nullptr,
                          const EntryCounts* entryFloors = nullptr);

// ---- Final answer ----
// The approximate top-K answer over rows 0 .. filled - 1; counts receives its per-size counts.
// A size's records are every candidate whose max reaches the k-th largest min, in slot and
// entry order (none when fewer than k candidates have a positive min). Without the legacy
// setting, a row that does not keep a candidate of two or more items adds to its max the
// smaller of the row's miss bound and what the candidate's subsets show in that row (the subset
// cap, src/trans/subset_caps.h). Sorts the items of
// the window's retained records in place; sets f1. Writes "Printing hash...\n" to standard
// output and debugFilePtr, then the per-size table dumps to debugFilePtr.
// REQUIRES: debugFilePtr is open.
// floors, when given, are the window rows' floors (windowFloors).
Answer findItemset(Window& window, int filled, EntryCounts& entryCounts, int k, int sizes,
                   std::vector<int>& counts, const EntryCounts* floors = nullptr);

// ---- Pipeline and reports ----
// The whole stream experiment on the transaction file that the configuration at path names:
// buckets 0 .. lastBucket of transPerBucket transactions each, every bucket's summary
// (createNewBucket) admitted to a window of at most windowRows rows (switchBucket), then the
// answer over the window (findItemset) and the exact miner over the window's transactions
// (processZEPO). Returns the answer; counts (sizes entries) receives its per-size counts.
// transCount and itemCount are not read.
// Writes: standard output (a bucket's heading and progress, the miners' statistics lines, the
// answer phase's lines, the two "build tree time:" CPU blocks, "Memory Usage : %d"); debugFilePtr
// (every bucket's summary, the window before and after each switch, findItemset's dumps, the
// exact result "~~~~ ZEPO Result ~~~~~~~", the false positives per size, "Memory Usage : %d");
// countFilePtr ("Top %d" and each size's smallest exact support); time2.txt (per bucket its
// number and user CPU seconds) and time.txt (the CPU blocks "Data Stream" and "ZEPO"), both
// created here; every miner run empties outFile; the progress line goes to standard error when
// it is a terminal (BucketProgress). Sets windowResults, noOfEntry, memoryUsage and f1.
// REQUIRES: debugFilePtr and countFilePtr are open; the values varnel_input accepts (windowRows
// and transPerBucket at least 1, lastBucket at least 0, (lastBucket + 1) * transPerBucket and
// windowRows * transPerBucket within int); weights holds sizes values. A transaction file with
// fewer than (lastBucket + 1) * transPerBucket transactions ends the run (the reader's failure).
Answer processData(const std::string& path, int transCount, int itemCount, int windowRows,
                   int transPerBucket, int lastBucket, int k, int sizes,
                   const std::vector<double>& weights, std::vector<int>& counts);

// The bucket loop of the stream pipeline, one bucket at a time: processData steps it to its last
// bucket; a caller that wants the answer after every bucket (varnel_track) steps it itself, and
// then the answer after bucket q is the one a run with curBucketNo = q gives. It works in the
// globals windowResults, noOfEntry and windowFloors (one StreamSteps at a time) and writes the
// lines of processData's buckets to reportOut and debugFilePtr (either may be null). Every miner
// run empties outFile unless givenConfig is set. REQUIRES: as processData.
//
// Buckets come from the transaction file (the first constructor: bucket q is its transactions
// transPerBucket * q ..) or are handed in one at a time, held in memory (the second: a stream
// read elsewhere). Both mine and admit a bucket the same way: the same transactions give the same
// window, lines and answers.
class StreamSteps {
 public:
  // Allocates the window (windowResults, noOfEntry, windowFloors) for buckets 0 .. lastBucket.
  StreamSteps(const std::string& path, int windowRows, int transPerBucket, int lastBucket, int k,
              int sizes, const std::vector<double>& weights);
  // Buckets handed to addBucket(bucket, counts), of transPerBucket transactions each (the last
  // may have fewer); there is no last bucket. With keepTransactions the window's buckets are kept
  // (copied) for windowSource; without, nothing of a bucket but its summary outlasts addBucket.
  StreamSteps(int windowRows, int transPerBucket, int k, int sizes,
              const std::vector<double>& weights, bool keepTransactions);
  StreamSteps(const StreamSteps&) = delete;
  StreamSteps& operator=(const StreamSteps&) = delete;

  // Mines bucket buckets() (createNewBucket) and admits its summary to the window
  // (switchBucket); counts receives the summary's per-size counts. Bucket 0's closing lines are
  // written when the next step starts, so that a time sampled after this call covers what
  // time2.txt's line of the bucket covers. REQUIRES: buckets() <= lastBucket; built on a file.
  void addBucket(std::vector<int>& counts);
  // The same for the next bucket handed in. REQUIRES: built for held buckets; bucket holds at
  // least one transaction.
  void addBucket(const Baskets& bucket, std::vector<int>& counts);
  // The window's transactions as a source for the exact miner: the file range of firstInWindow,
  // or the window's held buckets. REQUIRES: on held buckets, keepTransactions.
  TransactionSource windowSource() const;
  int buckets() const { return next_; }   // buckets admitted so far
  int filled() const { return filled_; }  // window rows in use
  // The window's transactions: those before it, and how many it covers.
  int firstInWindow() const;
  int windowTransactions() const;
  // The answer over the window as it stands (findItemset), after the line "Finding itemsets...";
  // counts receives its per-size counts. Sorts the items of the window's records in place (as
  // every merge does) and sets f1; the next bucket is mined as without it.
  Answer answer(std::vector<int>& counts);
  // The records the window retains (Memory Usage of a run ending here).
  int recordsHeld() const;
  // The most support over the window that an itemset of size index s no window row lists can
  // have: the sum of the rows' miss bounds (what the answer adds to a candidate missing from
  // every row), saturated at the largest int.
  int unlistedMax(int s) const;

 private:
  void closeBucket0();
  // Mines bucket next_ from source and admits it.
  void admit(const TransactionSource& source, std::vector<int>& counts);

  bool held_ = false;
  bool keepTransactions_ = false;
  // Held buckets: the window's (when kept) and each one's longest transaction (as a run reads
  // it), oldest first; the longest transaction of every bucket that left the window.
  std::vector<Baskets> heldWindow_;
  std::vector<int> heldLongest_;
  std::vector<int> heldCounts_;  // transactions of each bucket in the window
  int longestGone_ = 0;
  std::int64_t heldTransactions_ = 0;  // transactions handed in so far
  std::string path_;
  int windowRows_;
  int transPerBucket_;
  int lastBucket_;
  int k_;
  int sizes_;
  std::vector<double> weights_;
  int allocatedRows_;
  std::vector<int> floors_;  // the latest bucket run's floors
  int filled_ = 0;
  int next_ = 0;
  bool bucket0Open_ = false;
};

// The stream pipeline below the file interface: while one lives, the run parameters are
// params (the configuration given to every miner run: no configuration file is read and no output
// file emptied), reportOut is out and debugFilePtr is debug (null: none), and the stream miner's
// window state (windowResults, noOfEntry, windowFloors, memoryUsage, f1) and the miner's round,
// runKind, nAsked and lastBucketThresholds are the scope's own. Everything is put back when it
// goes, on every path. countFilePtr is set to null: the answer report is not written through a
// scope. REQUIRES: params as varnel_input accepts them (readRunParams); params.head.dataFile names
// the transaction file as it is to be opened.
class StreamScope {
 public:
  StreamScope(const RunParams& params, FILE* out, FILE* debug);
  ~StreamScope();
  StreamScope(const StreamScope&) = delete;
  StreamScope& operator=(const StreamScope&) = delete;
  // The miner parameters of a run over first .. first + count - 1 in this scope's configuration.
  MinerParams minerParams(int first, int count, int topN, bool legacySetting) const;
  // The same, over the transactions of source.
  MinerParams minerParams(const TransactionSource& source, int topN, bool legacySetting) const;
  // Every miner run from now on takes items 0 .. numItems - 1 (a stream that numbers its items as
  // they come has more of them as it goes).
  void setNumItem(int numItems) { head_.numItem = numItems; }

 private:
  RunParamsGuard guard_;
  ConfigHead head_;
  Window window_;
  EntryCounts entries_;
  EntryCounts floors_;
  std::vector<int> thresholds_;
  int memoryUsage_;
  int f1_;
  int round_;
  RunKind runKind_;
  int nAsked_;
};

// The k-th largest min of one size's answer, or -1 when it holds fewer than k itemsets. It is the
// K-th lower bound the answer was selected with: every candidate whose min reaches it is listed.
int kthLowerOf(const std::vector<BoundedItemset>& answer, int k);
// Whether a size's answer lists every itemset of the true top k (ties included), as far as the
// bounds hold: no itemset outside every window row's list can reach its k-th lower bound.
inline bool answerComplete(int unlistedMax, int kthLower) {
  return kthLower >= 0 && unlistedMax < kthLower;
}

// Writes the answer to standard output, to mirror and to count.txt.
void printTopOutput(FILE* mirror, const Answer& answer, const std::vector<int>& counts, int sizes);

// ---- Offline analysis (outside the main run) ----

// One transaction of an in-memory stream, items in file order.
struct Transaction {
  int length = 0;
  std::vector<int> items;
};

// Loads n transactions of the file at path (after skipping noOfSkip), in file order, through the
// transaction reader (items checked against numItem). An unopenable file ends the run with
// "File %s cannot be opened!\n"; a bad or short file with the reader's "Invalid data file" line.
std::vector<Transaction> readData(const std::string& path, int n);

// Cuts the first buckets × (n / buckets) transactions into buckets and returns, per bucket, the
// items (0 .. numItems - 1) listed at least minCount times there, ascending, each as a size-1
// Itemset with its count. recordCounts (resized to buckets) receives the number of records per
// bucket; belowMin is added 1 for every item below the minimum in every bucket. Prints
// "   Bucket %d: no. of entries : %d\n" per bucket.
std::vector<ItemsetArray> divideData(const std::vector<Transaction>& transactions, int n,
                                     int numItems, int buckets, int minCount,
                                     std::vector<int>& recordCounts, int& belowMin);

// The entries of table with max >= bound and a non-zero newSupport, in slot and entry order, as
// Itemset records carrying newSupport; count receives their number.
ItemsetArray getSatisfyResultNew(const CandidateTable& table, int slots, int bound, int& count);

// The distribution of items over the number of buckets in which they are frequent, from the
// size-1 records of results[0 .. buckets - 1] (recordCounts[b] of bucket b; items outside
// 0 .. numItems - 1 are passed over, and a bucket counts once for an item it lists twice).
// fractions (resized to buckets + 1): entry 0 is extra / total, entry k the share of items
// frequent in exactly k buckets, total being extra plus the items frequent in at least one
// bucket (all 0 when total is 0). Returns buckets + 1 rows of buckets cells: the first k cells of
// row k hold the mean per-bucket support of the items frequent in exactly k buckets (their
// supports summed, divided by their number and by k, truncated; 0 without such items);
// everything else is 0.
std::vector<std::vector<int>> analyzeBucket(const std::vector<ItemsetArray>& results, int buckets,
                                            int numItems, const std::vector<int>& recordCounts,
                                            int extra, std::vector<double>& fractions);

}  // namespace varnel
