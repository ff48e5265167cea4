// The transaction file index.
#include "transaction_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "fptN20.h"

namespace varnel {

namespace {

constexpr std::int64_t kNanoseconds = 1000000000;
// Stamps with no fraction of a second come from a file system that keeps whole seconds (or two):
// a change within that much time of the last one may leave them as they were.
constexpr std::int64_t kWholeSecondSettle = 3 * kNanoseconds;

std::int64_t nanoseconds(const timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * kNanoseconds + t.tv_nsec;
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
  return device == other.device && inode == other.inode && size == other.size &&
         modified == other.modified && changed == other.changed;
}

bool TransactionIndex::attach(const std::string& path, const struct stat* file, int numItems,
                              bool sets) {
  if (file == nullptr || !S_ISREG(file->st_mode)) {
    clear();
    return false;
  }
  const struct stat& st = *file;
  FileIdentity identity;
  identity.device = st.st_dev;
  identity.inode = st.st_ino;
  identity.size = static_cast<std::int64_t>(st.st_size);
  identity.modified = nanoseconds(st.st_mtim);
  identity.changed = nanoseconds(st.st_ctim);
  if (active_ && identity == identity_ && numItems == numItems_ && sets == sets_ && path == path_) {
    return true;
  }

  clear();
  // The contents read from now on are the file's contents for as long as its identity stays,
  // provided the next change cannot carry the same stamps as the last one.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::int64_t settle = indexSettleNanoseconds;
  if (settle > 0 && st.st_mtim.tv_nsec == 0 && st.st_ctim.tv_nsec == 0) {
    settle = std::max(settle, kWholeSecondSettle);
  }
  if (std::max(identity.modified, identity.changed) + settle > nanoseconds(now)) return false;

  active_ = true;
  path_ = path;
  numItems_ = numItems;
  sets_ = sets;
  identity_ = identity;
  points_.push_back(IndexPoint{});
  return true;
}

IndexPoint TransactionIndex::pointAtOrBefore(int target) const {
  if (!active_ || target <= 0) return IndexPoint{};
  if (target >= frontier_.index) return frontier_;
  const std::size_t j = std::min(static_cast<std::size_t>(target / kStride), points_.size() - 1);
  return points_[j];
}

void TransactionIndex::clear() {
  active_ = false;
  path_.clear();
  numItems_ = 0;
  identity_ = FileIdentity{};
  std::vector<IndexPoint>().swap(points_);
  frontier_ = IndexPoint{};
}

}  // namespace varnel
