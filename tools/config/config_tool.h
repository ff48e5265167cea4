// varnel_config: a strict reading of a configuration (check) and a complete configuration made
// from a transaction file (make). The converter writes its configuration through the same code.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "flags.h"
#include "transaction_scan.h"

namespace varnel::config {

using tools::DataFigures;

// The choices of a configuration; numItem, numTrans and curBucketNo come from the data.
struct MakeChoices {
  long long top = -1;           // N; -1: 10, at most the file's items
  long long sizes = -1;         // expectedK; -1: 4, at most the longest transaction
  long long bucketSize = 1000;  // bucketSize
  long long window = 4;         // noOfBucket
  long long buckets = -1;       // buckets processed; -1: as many as the file fills
  std::string epsilon = "0.5";
  bool force = false;  // overwrite an existing configuration
};

// The flags of the choices, set in choices: --top, --sizes, --bucket-size, --window, --buckets,
// --epsilon, --force; given (when not null) is set when one of them is taken.
std::vector<tools::Flag> makeFlags(MakeChoices& choices, bool* given = nullptr);

// The text of a complete configuration for the data file dataName (as the user named it, for the
// failure lines) with the figures of that file, naming it on line 2 as lineName (the name as seen
// from the configuration's directory, see tools::nameFrom). Ends the run when the choices do not
// fit the file.
std::string configText(const std::string& dataName, const std::string& lineName,
                       const DataFigures& data, const MakeChoices& choices);

// Ends the run when path exists and force is not set, before anything is written.
void refuseOverwrite(const std::string& path, bool force);
// Writes text to path. Ends the run when it cannot (removing what it began).
void writeConfigFile(const std::string& path, const std::string& text);

// One field of a configuration as check reports it.
struct FieldReport {
  int line = 0;  // 0: missing
  std::string name;
  std::string written;  // the token, empty when missing
  std::string reads;    // what the program reads into it
  std::string remark;   // empty when the field is as meant
  bool bad = false;     // the program will not run as meant
};

// The strict reading of the configuration at path: its fields, notes and the verdict.
struct CheckReport {
  std::vector<FieldReport> fields;
  std::vector<std::string> notes;     // what does not change the verdict
  std::vector<std::string> problems;  // each reason for the verdict "will not run as meant"
  std::string programLine;            // the line the program stops with; empty when it runs
  bool ok() const { return problems.empty(); }
};
CheckReport checkConfig(const std::string& path);
void printCheckReport(std::FILE* out, const std::string& path, const CheckReport& report);

// Strict numbers: the whole token, decimal, within int (parseInt) or a finite float.
bool parseInt(const std::string& token, long long& value);
bool parseFloat(const std::string& token, double& value);

// The whole command: varnel_config check [FILE] | make DATA [options]. Returns the exit status.
// REQUIRES: called through tools::runTool.
int configMain(int argc, char** argv);

}  // namespace varnel::config
