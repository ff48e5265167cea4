// The result file writer: the run's lists in outFile, shown on standard output as well.
#include <cstdio>

#include "fptN20.h"

namespace varnel {

// Writes realK, then per size the itemset count and each itemset with its support, to outFile, and
// shows the itemsets on standard output. Size 1 comes from largeItem1 and support1, larger sizes
// from largeItemset in largeListCut's order.
void displayResult() {
  FILE* out = std::fopen(outFile.c_str(), "w");
  if (out == nullptr) failCantOpenDataFile(outFile);
  std::fprintf(out, "%d\n\n", realK);

  std::fprintf(out, "%d\n", numLarge[0]);
  if (numLarge[0] > 0) {
    std::printf("\nLarge %d-itemsets[support]:\n", 1);
    for (int r = 0; r < numLarge[0]; ++r) {
      std::fprintf(out, "%d ", largeItem1[r]);
      std::fprintf(out, "  %d\n", support1[r]);
      std::printf("%d ", largeItem1[r]);
      std::printf("[%d]\n", support1[r]);
    }
    std::fprintf(out, "\n");
    std::printf("\n");
  }

  for (int s = 2; s <= realK; ++s) {
    // The first empty size ends the listing without a 0 line, whereas size 1 writes its count even
    // when it is 0.
    if (numLarge[s - 1] == 0) break;
    const LargeList& list = largeItemset[s - 1];
    std::fprintf(out, "%d\n", numLarge[s - 1]);
    std::printf("\nLarge %d-itemsets[support]:\n", s);
    for (int e : largeListCut(s - 1)) {
      const int support = list.entries[e].support;
      // Entries lie end to end, s items each: for s = 3, entry 2 starts at index 6.
      const int* items = &list.items[static_cast<std::size_t>(e) * s];
      for (int k = 0; k < s; ++k) {
        std::fprintf(out, "%d ", items[k]);
        std::printf("%d ", items[k]);
      }
      std::fprintf(out, "  %d\n", support);
      std::printf("[%d]\n", support);
    }
    std::fprintf(out, "\n");
    std::printf("\n");
  }
  std::fclose(out);
}

}  // namespace varnel
