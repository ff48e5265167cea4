// The one writer of a configuration's text, for every tool, benchmark, fuzz harness and test
// that makes a configuration for the program to read: four lines of fields as the program reads
// them, and the word legacy on a fifth when asked.
#pragma once

#include <string>

namespace varnel::tools {

// The fields of a configuration. Numbers the program reads as floats are kept as written.
struct ConfigFields {
  long long N = 10;
  long long expectedK = 4;
  std::string supportFraction = "0.01";  // read and not used
  long long numItem = 0;
  long long numTrans = 0;
  std::string decreaseRate = "0.5";  // read and not used
  std::string dataFile = "data.txt";
  std::string treeFile = "tree.txt";  // read and not used
  std::string outFile = "out.txt";
  long long noOfBucket = 4;
  long long bucketSize = 1000;
  long long curBucketNo = 0;
  std::string epsilon = "0.5";
  bool legacy = false;
};

// "N expectedK supportFraction numItem numTrans decreaseRate\ndataFile treeFile outFile\n
// noOfBucket bucketSize curBucketNo\nepsilon\n", then "legacy\n" when legacy is set.
std::string configFileText(const ConfigFields& fields);

// Writes configFileText(fields) to path, replacing it. Ends the run (throws Failure) with "Can't
// write output file, PATH." when it cannot.
void writeConfigFileText(const std::string& path, const ConfigFields& fields);

}  // namespace varnel::tools
