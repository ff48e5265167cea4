// The bucket window: admitting a summary, releasing one, and the memory figure.
#include <climits>
#include <cstdint>
#include <utility>

#include "trans.h"

namespace varnel {

void switchBucket(Window& window, int filled, int rows, SizeResults& summary,
                  const std::vector<int>& counts, int sizes, EntryCounts& entryCounts,
                  const std::vector<int>* floors, EntryCounts* entryFloors) {
  const bool withFloors = floors != nullptr && entryFloors != nullptr;
  auto place = [&](int row) {
    window[row].resize(sizes);
    entryCounts[row].resize(sizes);
    if (withFloors) (*entryFloors)[row].assign(floors->begin(), floors->begin() + sizes);
    for (int s = 0; s < sizes; ++s) {
      window[row][s] = std::move(summary[s]);
      entryCounts[row][s] = counts[s];
    }
  };

  if (filled < rows) {
    place(filled);
    return;
  }

  // Full: the oldest summary leaves; rows 1 .. rows - 1 move up and the new one takes the last.
  SizeResults evicted = std::move(window[0]);
  const std::vector<int> evictedCounts = entryCounts[0];
  for (int r = 0; r + 1 < filled; ++r) {
    window[r] = std::move(window[r + 1]);
    entryCounts[r] = entryCounts[r + 1];
    if (withFloors) (*entryFloors)[r].swap((*entryFloors)[r + 1]);
  }
  window[rows - 1] = SizeResults();
  place(rows - 1);
  freeBucket(evicted, evictedCounts, sizes);
}

void freeBucket(SizeResults& summary, const std::vector<int>& counts, int sizes) {
  for (int s = 0; s < sizes; ++s) {
    // A size with count 0 may have no array at all.
    if (counts[s] != 0) ItemsetArray().swap(summary[s]);
  }
}

int evaluateNoOfEntryBucket(const Window& /*window*/, int rows, int sizes,
                            const EntryCounts& entryCounts) {
  std::int64_t total = 0;
  for (int r = 0; r < rows; ++r) {
    for (int s = 0; s < sizes; ++s) total += entryCounts[r][s];
  }
  return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void printBucket(FILE* /*out*/, const SizeResults& /*summary*/, const std::vector<int>& /*counts*/,
                 int /*sizes*/) {
  // The listing was switched off: the walk writes nothing, so there is nothing to do.
}

}  // namespace varnel
