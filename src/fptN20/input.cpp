// The miner's configuration reader: the first two lines of the configuration file.
#include <cstdio>

#include "fptN20.h"

namespace varnel {

void (*beforeConfigRead)(const std::string& path) = nullptr;

void input(const std::string& path, int topN) {
  if (beforeConfigRead != nullptr) beforeConfigRead(path);
  checkConfigKind(path);
  FILE* fp = std::fopen(path.c_str(), "r");
  if (fp == nullptr) failCantOpenConfig(path);
  ConfigHead head = currentConfigHead();
  readConfigHead(fp, head);
  std::fclose(fp);
  // A run keeps the values it checked at its start: sizes, item range and names read anew from a
  // file edited meanwhile would no longer fit what the run has built.
  if (runConfig.checked && head != runConfig.head) failConfigChanged(path);
  applyConfigHead(head);
  N = topN;
  if (N >= numItem) N = numItem;
  oldThreshold = numTrans;
}

}  // namespace varnel
