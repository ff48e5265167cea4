#include "config_text.h"

#include <cstdio>

#include "varnel.h"

namespace varnel::tools {

std::string configFileText(const ConfigFields& f) {
  std::string text = std::to_string(f.N) + " " + std::to_string(f.expectedK) + " " +
                     f.supportFraction + " " + std::to_string(f.numItem) + " " +
                     std::to_string(f.numTrans) + " " + f.decreaseRate + "\n";
  text += f.dataFile + " " + f.treeFile + " " + f.outFile + "\n";
  text += std::to_string(f.noOfBucket) + " " + std::to_string(f.bucketSize) + " " +
          std::to_string(f.curBucketNo) + "\n";
  text += f.epsilon + "\n";
  if (f.legacy) text += "legacy\n";
  return text;
}

void writeConfigFileText(const std::string& path, const ConfigFields& fields) {
  const std::string text = configFileText(fields);
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) failCantWriteOutputFile(path);
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok) failCantWriteOutputFile(path);
}

}  // namespace varnel::tools
