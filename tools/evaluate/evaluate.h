// varnel_evaluate: how close a finished run's answer comes to the exact top K of its window.
//
// Reads the run directory's configSample.txt, its transaction file and debug.txt, recounts every
// answer itemset over the window, builds the exact top K per size (ties included) with the
// program's exact miner in the sound setting, and writes answer.tsv and accuracy.tsv into the
// run directory, with one summary line per size on standard output. Nothing else in the run
// directory is written.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fptN20.h"
#include "recorded_run.h"
#include "window.h"

namespace varnel::evaluate {

struct Options {
  std::string dir = ".";  // the run directory
  std::string mapPath;    // the converter's map (NEW ORIGINAL per line); empty: none
  bool json = false;      // --print json: the figures as JSON on standard output
};

// One answer itemset with its recount.
struct AnswerRow {
  int size = 0;  // number of items
  std::vector<int> items;
  int min = 0;
  int max = 0;
  int support = 0;  // transactions of the window that hold every item
  bool inExact = false;
  bool withinBounds = false;
};

// The figures of one size.
struct SizeFigures {
  int size = 0;
  int answers = 0;
  int exact = 0;  // the exact top K with ties
  int both = 0;   // answers that are in the exact top K
  int withinBounds = 0;
  long long widthSum = 0;
  int maxWidth = 0;
  int missed = 0;             // exact top-K itemsets that the answer does not list
  int missedMaxSupport = -1;  // the largest recount among them; -1 when none is missed
};

struct Evaluation {
  // Sizes ascending, then true supports descending, then items ascending.
  std::vector<AnswerRow> rows;
  int windowTransactions = 0;  // the transactions the window covers
  std::vector<SizeFigures> sizes;
  int repeats = 0;  // window transactions that list an item twice
};

// Evaluates the run in options.dir; throws Failure with one line on bad input.
Evaluation evaluateRun(const Options& options);

// The figures of an answer (per size index, its itemsets with their bounds, in report order)
// against exact, the exact top K with ties of the window range of the transaction file at
// dataPath (counts[s] itemsets of size index s): every answer itemset and every exact one the
// answer leaves out recounted over the window. REQUIRES: every item lies below numItems.
Evaluation evaluateAnswer(const RecordedSizes& answer, const SizeResults& exact,
                          const std::vector<int>& counts, const std::string& dataPath, int numItems,
                          WindowRange window);

void writeAnswerTsv(FILE* out, const Evaluation& evaluation, const std::vector<std::string>& map);
void writeAccuracyTsv(FILE* out, const Evaluation& evaluation);
// accuracy.tsv's column names, tab separated (no line end), and one size's row without its line
// end: what varnel_track writes beside its own columns.
extern const char kAccuracyColumns[];
void writeAccuracyRow(FILE* out, const SizeFigures& figures);
// answer.tsv's columns of one row (size, items, min, max, support, relative_support when
// windowTransactions is positive, in_exact, within_bounds and, with a map, original_items)
// without its line end.
void writeAnswerRow(FILE* out, const AnswerRow& row, const std::vector<std::string>& map,
                    int windowTransactions = 0);
void printSummary(FILE* out, const Evaluation& evaluation);
// The figures as JSON, for --print json: one size's figures and one answer row as objects with
// the TSV columns' names and values (a cell the TSV leaves empty is null, in_exact and
// within_bounds are true or false, original_items an array of names by name_list.h's rule, with
// a map only); and the whole evaluation as {"window_transactions": T, "sizes": [...],
// "answers": [...]}.
std::string sizeJson(const SizeFigures& figures);
std::string answerJson(const AnswerRow& row, const std::vector<std::string>& map,
                       int windowTransactions = 0);
void printJson(FILE* out, const Evaluation& evaluation, const std::vector<std::string>& map);
// A note when transactions of the window list an item twice; nothing otherwise.
void printNotes(FILE* out, const Evaluation& evaluation);

// The body of varnel_evaluate [RUN_DIR] [--map MAPFILE] [--print summary|json]; returns the exit
// status.
int evaluateMain(int argc, char** argv);

}  // namespace varnel::evaluate
