// The miner's configuration reader: the first two lines of the configuration file.
#include <cstdio>
#include <cstdlib>

#include "fptN20.h"

namespace varnel {

namespace {

// Takes a name read with "%ms": a field the read did not reach leaves the global as it was.
void takeName(char* read, std::string& name) {
  if (read != nullptr) {
    name = read;
    std::free(read);
  }
}

}  // namespace

void input(const std::string& path, int topN) {
  FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) failCantOpenConfig(path);
  float supportFraction = 0;
  (void)std::fscanf(fp, "%d %d %f %d %d %f", &N, &expectedK, &supportFraction, &numItem, &numTrans,
                    &decreaseRate);
  // "%ms" is "%s" with a buffer of the name's own length, so names of any length are kept whole.
  char* names[3] = {nullptr, nullptr, nullptr};
  (void)std::fscanf(fp, "%ms %ms %ms", &names[0], &names[1], &names[2]);
  takeName(names[0], dataFile);
  takeName(names[1], treeFile);
  takeName(names[2], outFile);
  N = topN;
  if (N >= numItem) N = numItem;
  std::fclose(fp);
  oldThreshold = numTrans;
}

}  // namespace varnel
