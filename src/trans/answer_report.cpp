// The approximate answer as the driver reports it.
#include <cstdio>

#include "trans.h"

namespace varnel {

// Prints the answer size by size to standard output and mirror, numbering sizes and outputs from
// 0, and writes a barer listing to countFilePtr. The loops follow sizes and counts, so counts[s]
// must not exceed the records in answer[s]. Both files must already be open, and neither is closed
// here.
void printTopOutput(FILE* mirror, const Answer& answer, const std::vector<int>& counts, int sizes) {
  for (int s = 0; s < sizes; ++s) {
    std::printf("~~~ Size %d ~~~~\n", s);
    std::fprintf(mirror, "~~~ Size %d ~~~~\n", s);
    std::printf("There are %d outputs.\n", counts[s]);
    std::fprintf(mirror, "There are %d outputs.\n", counts[s]);
    std::fprintf(countFilePtr, "Size %d\n", s);
    std::fprintf(countFilePtr, "%d\n", counts[s]);
    for (int i = 0; i < counts[s]; ++i) {
      const BoundedItemset& record = answer[s][i];
      std::printf(" *** Output %d\n  ", i);
      std::fprintf(mirror, " *** Output %d\n  ", i);
      for (int item : record.items) {
        std::printf("%d ", item);
        std::fprintf(mirror, "%d ", item);
        std::fprintf(countFilePtr, "%d ", item);
      }
      std::printf("\tmax: %d and min: %d\n", record.max, record.min);
      std::fprintf(mirror, "\tmax: %d and min: %d\n", record.max, record.min);
      // The count file's line ends after the items, without the bounds.
      std::fprintf(countFilePtr, "\n");
    }
  }
}

}  // namespace varnel
