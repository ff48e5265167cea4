/*
 * Joins the fields into the configuration's lines and hands the finished text to writeWholeFile in
 * one call; the values go in unchecked, so a caller can also make a configuration that the program
 * refuses.
 */
#include "config_text.h"

#include <cstdio>

#include "safe_file.h"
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
  // No word stands for false: the reader takes anything but legacy here as not asked for.
  if (f.legacy) text += "legacy\n";
  return text;
}

void writeConfigFileText(const std::string& path, const ConfigFields& fields) {
  writeWholeFile(path, configFileText(fields));
}

}  // namespace varnel::tools
