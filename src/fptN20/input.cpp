// The miner's configuration reader: the first two lines of the configuration file.
#include <cstdio>

#include "fptN20.h"

namespace varnel {

void (*beforeConfigRead)(const std::string& path) = nullptr;

void input(const std::string& path, int topN) {
  if (givenConfig != nullptr) {
    applyConfigHead(*givenConfig);
  } else {
    if (beforeConfigRead != nullptr) beforeConfigRead(path);
    ConfigHead head;
    std::fclose(openConfigHead(path, head));
    // A run keeps the values it checked at its start: sizes, item range and names read anew from
    // a file edited meanwhile would no longer fit what the run has built.
    if (runConfig.checked && head != runConfig.head) failConfigChanged(path);
    applyConfigHead(head);
  }
  N = topN;
  if (N >= numItem) N = numItem;
  oldThreshold = numTrans;
}

}  // namespace varnel
