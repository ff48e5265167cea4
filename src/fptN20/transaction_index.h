// Where the transactions of the transaction file start, remembered across the reads of one
// program run: a run seeks to its range instead of parsing everything before it, and still learns
// the longest transaction before the range, which a full read would have seen.
//
// INVARIANTS: every transaction before frontier().index was read in full and passed every check
// of the reader for numItems items; a point's offset is the byte just after the last number of
// the transaction before it (0 for transaction 0), and its maxLength is the largest length among
// the transactions before it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace varnel {

struct IndexPoint {
  int index = 0;            // transaction that starts here
  std::int64_t offset = 0;  // byte offset where it starts (white space may come first)
  int maxLength = 0;        // largest length among transactions 0 .. index - 1
};

// What identifies a file's contents without reading them. Any write changes the change time,
// which no program can set back.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds since the epoch
  std::int64_t changed = 0;
  bool operator==(const FileIdentity& other) const;
};

// The one place where what the program does depends on the clock (besides the CPU-time figures
// it reports and the progress line on a terminal): attach keeps no index for a file changed less
// than indexSettleNanoseconds before it. That decides only whether a read passes over
// transactions it already checked or parses them again (transactionsParsed counts those parsed);
// what a run reads, prints and writes is the same either way.
class TransactionIndex {
 public:
  // A point every kStride transactions, besides the frontier.
  static constexpr int kStride = 1024;

  // Called by a reader that has just opened path, with what fstat said of it (null when fstat
  // failed), checking against numItems items. Returns whether the reader may use and extend the
  // index. The index is emptied and started afresh for this file when it was kept for another file,
  // for other contents, or for another item count; it is not kept at all for a file that is not
  // regular or that changed so recently that a change within the file system's timestamp
  // granularity could go unseen.
  // The lengths it keeps are those of transactions read as sets (sets) or as written.
  bool attach(const std::string& path, const struct stat* file, int numItems, bool sets = false);
  // The furthest point known at or before transaction target.
  IndexPoint pointAtOrBefore(int target) const;
  // The first transaction not yet known.
  const IndexPoint& frontier() const { return frontier_; }
  // Transaction frontier().index was read and checked; point is where the next one starts.
  // REQUIRES: point.index == frontier().index + 1.
  void extend(const IndexPoint& point) {
    frontier_ = point;
    if (point.index % kStride == 0) points_.push_back(point);
  }
  void clear();

 private:
  bool active_ = false;
  std::string path_;
  int numItems_ = 0;
  bool sets_ = false;
  FileIdentity identity_;
  std::vector<IndexPoint> points_;  // points_[j] is transaction j * kStride
  IndexPoint frontier_;
};

// The index of the transaction file read last, one per way of reading it (its transactions as
// written, and as sets): a process that reads the file both ways, as a legacy run's tools do (the
// run's own reads, and the exact top K of its windows read as sets), keeps both.
extern TransactionIndex transactionIndex;
extern TransactionIndex setsTransactionIndex;
inline TransactionIndex& transactionIndexOf(bool sets) {
  return sets ? setsTransactionIndex : transactionIndex;
}

// A transaction file whose size or times changed less than this long before it is opened is not
// indexed: a second change within the file system's timestamp granularity could leave both as
// they were. Tests that index a file they have just written set it to 0.
inline constexpr std::int64_t kIndexSettleNanoseconds = 100000000;
extern std::int64_t indexSettleNanoseconds;
// Transactions parsed by every reader since the last resetMinerState (those passed over through
// the index are not parsed).
extern std::int64_t transactionsParsed;

}  // namespace varnel
