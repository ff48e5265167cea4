// A miner run: configuration, the steps in order, the result arrays and the release of the
// working state.
#include <cstdio>
#include <cstdlib>

#include "fptN20.h"
#include "node_pool.h"
#include "trans.h"

namespace varnel {

namespace {

// Takes a name read with "%ms": a field the read did not reach leaves the global as it was.
void takeName(char* read, std::string& name) {
  if (read != nullptr) {
    name = read;
    std::free(read);
  }
}

// Releases the working state when a failure unwinds out of a run.
struct ReleaseOnFailure {
  bool done = false;
  ~ReleaseOnFailure() {
    if (!done) destroy();
  }
};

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

SizeResults processZEPO(const std::string& path, int a, int b, int topN, int numSize,
                        std::vector<int>& sizeCount) {
  input(path, topN);
  ReleaseOnFailure release;
  const CpuSample start = takeCpuSample();
  pass1(a, b);
  startHeader = headerTableSize / 2;
  std::printf("startHeader=%d\n", startHeader);
  buildTree(a, b);
  // With N below 1 there is nothing to rank against: the run reads and checks its range but
  // mines nothing.
  if (N >= 1) initThresholdK();
  ++round;
  if (N >= 1) FPgrowth(root, headerTableLink, headerTableSize, nullptr, 0);
  const CpuSample end = takeCpuSample();
  SizeResults result = returnZEPOResult(topN, numSize, sizeCount);
  destroy();
  release.done = true;

  std::printf("build tree time:\n");
  std::printf("User time : %f seconds\n", static_cast<double>(userSeconds(start, end)));
  std::printf("System time : %f seconds\n\n", static_cast<double>(systemSeconds(start, end)));
  return result;
}

SizeResults returnZEPOResult(int /*topN*/, int numSize, std::vector<int>& sizeCount) {
  const int sizes = numSize > 0 ? numSize : 0;
  sizeCount.assign(sizes, 0);
  // Every run leaves the output file empty.
  FILE* out = std::fopen(outFile.c_str(), "w");
  if (out == nullptr) failCantOpenDataFile(outFile);
  std::fclose(out);

  SizeResults result(sizes);
  if (sizes == 0) return result;
  int n = 0;
  for (int r = 0; r < numLarge[0]; ++r) {
    if (support1[r] == 0) continue;
    addEntry(result[0], n, &largeItem1[r], 1, support1[r]);
    ++n;
  }
  sizeCount[0] = n;

  for (int i = 1; i < realK && i < sizes; ++i) {
    if (numLarge[i] == 0) break;
    const LargeList& list = largeItemset[i];
    n = 0;
    int j = 0;
    int cut = 0;
    for (int e : largeListOrder(i)) {
      const int support = list.entries[e].support;
      ++j;
      if (j == N) {
        cut = support;
      } else if (j > N && support < cut) {
        break;
      }
      if (support == 0) continue;
      addEntry(result[i], n, &list.items[static_cast<std::size_t>(e) * (i + 1)], i + 1, support);
      ++n;
    }
    sizeCount[i] = n;
  }
  return result;
}

void destroy() {
  std::vector<LargeList>().swap(largeItemset);
  std::vector<int>().swap(numLarge);
  std::vector<int>().swap(support1);
  std::vector<int>().swap(largeItem1);
  std::vector<int>().swap(limit);
  if (root != nullptr) destroyTree(root, 1);
  root = nullptr;
  nodePool.clear();
  headerTableLink = HeaderTable{};
  std::vector<int>().swap(thresholdK);
  std::vector<int>().swap(arrThresholdK);
}

}  // namespace varnel
