// varnel_stream: the stream method as a Unix filter. Reads baskets from a file or standard input,
// one bucket at a time, and prints the window's answer after every (or every Q-th) full bucket,
// flushed at once, as TSV under a header or as one JSON object per line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "basket_reader.h"
#include "stream_core.h"

namespace varnel::stream {

enum class Print { kTsv, kJson };

struct ToolOptions {
  std::string input = "-";  // "-": standard input
  StreamOptions stream;
  bool varnelFormat = false;  // the program's transaction format: items are their numbers
  convert::InputFormat format = convert::InputFormat::kBlank;
  std::string mapPath;  // written at the end: item number, name
  int every = 1;        // answers after buckets 0, every, 2 * every, ... and the last
  bool lastPartial = false;
  Print print = Print::kTsv;
};

// The header line of the TSV output, line end included.
std::string tsvHeader(bool exact);
// The lines of one answer: one per answer itemset, its items by names[item] (ascending by item
// number), in TSV or as JSON objects. In TSV, named items (words of a basket file) are written
// as the tools write names, a JSON array of strings; the numbers of the program's format are
// written as its own files list items, separated by blanks.
std::string answerLines(const BucketAnswer& answer, const std::vector<std::string>& names,
                        bool named, Print print, bool exact);

// The whole command. Returns the exit status. REQUIRES: called through tools::runTool.
int streamMain(int argc, char** argv);

}  // namespace varnel::stream
