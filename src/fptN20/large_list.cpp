// The per-size lists of admitted itemsets and the threshold raise.
#include <numeric>

#include "fptN20.h"

namespace varnel {

void addToLargeList(const int* items, int support, int index) {
  LargeList& list = largeItemset[index];
  const int size = index + 1;
  // In front of the first entry whose support is not greater.
  std::size_t at = 0;
  while (at < list.entries.size() && list.entries[at].support > support) ++at;
  list.entries.insert(list.entries.begin() + static_cast<std::ptrdiff_t>(at),
                      LargeNode{support, list.nextSequence++});
  list.items.insert(list.items.begin() + static_cast<std::ptrdiff_t>(at) * size, items,
                    items + size);
  ++numLarge[index];

  if (numLarge[index] >= limit[index]) {
    const int position = limit[index] <= 1 ? 0 : limit[index] - 1;
    const int v = list.entries[position].support;
    if (v > thresholdK[index]) {
      thresholdK[index] = v;
      threshold = thresholdK[realK - 1];
      for (int i = realK - 2; i >= 1; --i) {
        if (thresholdK[i] < threshold) threshold = thresholdK[i];
      }
    }
  }
}

std::vector<int> largeListOrder(int index) {
  std::vector<int> order(largeItemset[index].entries.size());
  std::iota(order.begin(), order.end(), 0);
  return order;
}

}  // namespace varnel
