// The stream pipeline.
#include "trans.h"

namespace varnel {

Answer processData(const std::string&, int, int, int, int, int, int, int expectedK,
                   const std::vector<double>&, std::vector<int>& counts) {
  counts.assign(expectedK, 0);
  return Answer(expectedK);
}

void printTopOutput(FILE*, const Answer&, const std::vector<int>&, int) {}

}  // namespace varnel
