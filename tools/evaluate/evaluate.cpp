/*
 * Checks that a finished run still matches its configuration and data, measures its answer against
 * the exact top K of its window, and writes the figures as TSV, JSON or plain text. evaluateRun
 * loads the configuration first, because the run parameters drive the later checks and the choice
 * of window. It then recomputes the exact result, compares it with the recorded one and hands
 * answer and exact result to evaluateAnswer, which recounts supports in one pass over the data.
 * The writers take the finished Evaluation, plus the item map where names are wanted, and leave
 * both unchanged.
 */
#include "evaluate.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include "fptN20.h"
#include "name_list.h"
#include "recorded_run.h"
#include "safe_file.h"
#include "varnel.h"
#include "window.h"

namespace varnel::evaluate {

namespace {

// Why path is no file of a finished run, or empty when it is a regular file.
std::string notAFile(const std::string& path) {
  // The result is worded to follow a file name in evaluateRun's message. A failing stat, whatever
  // its reason, reads as missing; stat follows symbolic links, so a link to a regular file passes.
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "is missing";
  return S_ISREG(st.st_mode) ? "" : "is not a regular file";
}

[[noreturn]] void failMismatch(const std::string& why) {
  throw Failure("debug.txt does not match configSample.txt: " + why + ".\n", 1);
}

// Ends the evaluation when the recorded run is not one of the configuration as it stands.
void checkAgainstConfig(const RecordedRun& run, int windowRows) {
  if (run.lastBucket != curBucketNo) {
    failMismatch("the run ended at bucket " + std::to_string(run.lastBucket) + ", curBucketNo is " +
                 std::to_string(curBucketNo));
  }
  if (run.windowRows != windowRows) {
    failMismatch("the run's window held " + std::to_string(run.windowRows) +
                 " buckets, the configuration's holds " + std::to_string(windowRows));
  }
  // Both blocks must have exactly expectedK sizes, because sameExact and evaluateAnswer index the
  // answer, the exact result and counts with the same s.
  const int sizes = static_cast<int>(run.answer.size());
  if (sizes != expectedK || static_cast<int>(run.exact.size()) != expectedK) {
    failMismatch("the run answered " + std::to_string(sizes) + " sizes, expectedK is " +
                 std::to_string(expectedK));
  }
  for (const RecordedSizes* block : {&run.answer, &run.exact}) {
    for (int s = 0; s < sizes; ++s) {
      for (const RecordedItemset& itemset : (*block)[s]) {
        // Size index s stands for itemsets of s + 1 items, so index 0 holds single items and index
        // 2 holds triples.
        if (static_cast<int>(itemset.items.size()) != s + 1) {
          failMismatch("an itemset of size " + std::to_string(s + 1) + " lists " +
                       std::to_string(itemset.items.size()) + " items");
        }
        // recount uses items as indices into arrays of numItem entries without a range check of
        // its own, so an item outside 0 .. numItem - 1 has to be stopped here.
        for (int item : itemset.items) {
          if (item < 0 || item >= numItem) {
            failMismatch("an itemset lists item " + std::to_string(item) + ", numItem is " +
                         std::to_string(numItem));
          }
        }
      }
    }
  }
}

// Whether the miner's result is, itemset for itemset in order, the one the run recorded.
bool sameExact(const SizeResults& result, const std::vector<int>& counts,
               const RecordedSizes& recorded) {
  // Order matters twice: the itemsets must come in the same sequence, and the items within each
  // are compared as printed, not sorted. The count is compared first so that recorded[s][j] exists
  // for every j below counts[s].
  for (std::size_t s = 0; s < recorded.size(); ++s) {
    if (counts[s] != static_cast<int>(recorded[s].size())) return false;
    for (int j = 0; j < counts[s]; ++j) {
      const Itemset& got = result[s][j];
      if (got.support != recorded[s][j].support) return false;
      // The length comes from the recorded itemset, so got.items must hold at least that many
      // entries.
      if (!std::equal(recorded[s][j].items.begin(), recorded[s][j].items.end(),
                      got.items.begin())) {
        return false;
      }
    }
  }
  return true;
}

// Takes its argument by value, so the caller's itemset keeps its printed order while the sorted
// copy serves as a key for set lookups.
std::vector<int> sorted(std::vector<int> items) {
  std::sort(items.begin(), items.end());
  return items;
}

}  // namespace

Evaluation evaluateRun(const Options& options) {
  const std::string& dir = options.dir;
  const std::string config = dir + "/configSample.txt";
  const std::string debug = dir + "/debug.txt";
  struct stat st;
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw Failure("No finished run in " + dir + ": it is not a directory.\n", 1);
  }
  // Both files are checked before the configuration is loaded. The substr drops the directory and
  // the slash after it, so the message names only the file.
  for (const std::string* path : {&config, &debug}) {
    const std::string why = notAFile(*path);
    if (!why.empty()) {
      throw Failure(
          "No finished run in " + dir + ": " + path->substr(dir.size() + 1) + " " + why + ".\n", 1);
    }
  }
  // The run parameters used from here on (curBucketNo, noOfBucket, bucketSize, expectedK, topK,
  // legacy and the file names) are those of this configuration, so nothing that reads them may
  // move above this call.
  varnel_input(config);
  std::ifstream debugStream(debug);
  if (!debugStream) failFileCannotBeOpened(debug);
  const RecordedRun run = parseDebug(debugStream, dir);
  debugStream.close();
  // The window is not full until noOfBucket buckets have been seen. With noOfBucket 5, curBucketNo
  // 2 gives 3 rows and curBucketNo 9 gives 5. The 1LL makes the addition 64-bit, so it cannot
  // overflow int.
  const int rows = static_cast<int>(std::min<std::int64_t>(noOfBucket, curBucketNo + 1LL));
  checkAgainstConfig(run, rows);

  // A relative data file name is taken from the run directory, not from the working directory of
  // this process.
  const std::string data =
      !dataFile.empty() && dataFile[0] == '/' ? dataFile : dir + "/" + dataFile;
  // Checked before any mining, since the two tables later replace whatever stands under their
  // names: neither may be the run's data, output or configuration file.
  for (const char* name : {"answer.tsv", "accuracy.tsv"}) {
    const std::string ours = dir + "/" + name;
    const std::string out = !outFile.empty() && outFile[0] == '/' ? outFile : dir + "/" + outFile;
    if (sameFile(ours, data) || sameFile(ours, out) || sameFile(ours, config)) {
      throw Failure("configSample.txt names " + std::string(name) +
                        " as one of the run's files; varnel_evaluate would overwrite it.\n",
                    1);
    }
  }
  checkDataFileKind(data);

  // The window ends with the last transaction of bucket curBucketNo. With bucketSize 100,
  // curBucketNo 9 and 5 rows it starts at 100 * (9 + 1 - 5) = 500 and covers 500 transactions, 500
  // to 999.
  const WindowRange window{bucketSize * (curBucketNo + 1 - rows), rows * bucketSize};
  const int sizes = expectedK;
  std::vector<int> counts(sizes, 0);
  SizeResults exact = exactTopK(data, window, topK, sizes, legacy, counts);
  // The run's exact result, recomputed in its own setting, must be the recorded one: otherwise
  // the window's transactions (or the parameters that choose them) are no longer those the run
  // saw, and its bounds say nothing about them.
  if (!sameExact(exact, counts, run.exact)) {
    throw Failure("The exact result over the window differs from debug.txt's: " + dataFile +
                      " or configSample.txt changed since the run.\n",
                  1);
  }
  // A legacy run was compared in its own setting above; the figures are measured against the sound
  // setting. This call replaces exact and counts together, so it must come after sameExact and the
  // two must not be mixed between calls.
  if (legacy) exact = exactTopK(data, window, topK, sizes, false, counts);

  return evaluateAnswer(run.answer, exact, counts, data, numItem, window);
}

// Itemsets are compared as sorted item lists, so the differing item orders of the answer and the
// exact result do not matter. All supports come from a single recount, and the second loop over
// the sizes must visit the itemsets in the order in which the first one queued them.
Evaluation evaluateAnswer(const RecordedSizes& answer, const SizeResults& exact,
                          const std::vector<int>& counts, const std::string& data, int numItems,
                          WindowRange window) {
  const int sizes = static_cast<int>(answer.size());
  Evaluation evaluation;
  std::vector<std::set<std::vector<int>>> exactSets(sizes);
  for (int s = 0; s < sizes; ++s) {
    for (int j = 0; j < counts[s]; ++j) exactSets[s].insert(sorted(exact[s][j].items));
  }
  // Recounted together: the answer itemsets, then the exact ones the answer leaves out.
  std::vector<std::vector<int>> queries;
  // missed keeps the itemsets per size because the second loop needs to know how many entries of
  // supports belong to each size.
  std::vector<std::vector<std::vector<int>>> missed(sizes);
  for (int s = 0; s < sizes; ++s) {
    std::set<std::vector<int>> answered;
    for (const RecordedItemset& itemset : answer[s]) {
      queries.push_back(sorted(itemset.items));
      answered.insert(queries.back());
    }
    for (const std::vector<int>& items : exactSets[s]) {
      if (answered.count(items) == 0) missed[s].push_back(items);
    }
  }
  // Splits queries in two: answers lie below answerCount, missed itemsets from there on, both size
  // by size. With 3 and 2 answers and one missed itemset of size 1, answerCount is 5 and
  // supports[5] belongs to the missed one.
  const std::size_t answerCount = queries.size();
  for (int s = 0; s < sizes; ++s) queries.insert(queries.end(), missed[s].begin(), missed[s].end());
  const std::vector<int> supports = recount(data, numItems, window, queries, evaluation.repeats);

  // q walks the answers and m the missed itemsets. Both run on across sizes and are not reset in
  // the loop, matching the layout of queries.
  std::size_t q = 0;
  std::size_t m = answerCount;
  for (int s = 0; s < sizes; ++s) {
    SizeFigures figures;
    figures.size = s + 1;
    figures.exact = counts[s];
    for (const RecordedItemset& itemset : answer[s]) {
      AnswerRow row;
      row.size = s + 1;
      // The row keeps the items as the run printed them; the sorted form in queries[q] is used
      // just for the lookup in exactSets.
      row.items = itemset.items;
      row.min = itemset.min;
      row.max = itemset.max;
      row.support = supports[q];
      row.inExact = exactSets[s].count(queries[q]) != 0;
      // Both bounds are inclusive: with min 10 and max 14, a support of 14 still holds, and the
      // width added below is 4.
      row.withinBounds = row.min <= row.support && row.support <= row.max;
      ++q;
      ++figures.answers;
      figures.both += row.inExact ? 1 : 0;
      figures.withinBounds += row.withinBounds ? 1 : 0;
      figures.widthSum += static_cast<long long>(row.max) - row.min;
      figures.maxWidth = std::max(figures.maxWidth, row.max - row.min);
      evaluation.rows.push_back(row);
    }
    for (std::size_t k = 0; k < missed[s].size(); ++k, ++m) {
      ++figures.missed;
      // The starting value -1 lies below every support, so even a missed itemset with support 0
      // replaces it.
      figures.missedMaxSupport = std::max(figures.missedMaxSupport, supports[m]);
    }
    evaluation.sizes.push_back(figures);
  }
  // Sorting has to wait until the loop is done, since supports and queries follow the recorded
  // order. Items are compared lexicographically in printed order, and rows equal in all three keys
  // keep their recorded order.
  std::stable_sort(evaluation.rows.begin(), evaluation.rows.end(),
                   [](const AnswerRow& a, const AnswerRow& b) {
                     if (a.size != b.size) return a.size < b.size;
                     if (a.support != b.support) return a.support > b.support;
                     return a.items < b.items;
                   });
  evaluation.windowTransactions = window.count;
  return evaluation;
}

namespace {

// The names of the row's items as the tools write names (name_list.h).
std::string namesOf(const AnswerRow& row, const std::vector<std::string>& map) {
  // The item number is the index into map, without a range check, so map needs an entry for every
  // item of the row.
  std::vector<std::string> names;
  for (int item : row.items) names.push_back(map[static_cast<std::size_t>(item)]);
  return tools::nameList(names);
}

// A ratio over nothing is undefined and becomes null rather than 0; 3 of 4 gives 0.7500.
std::string ratioJson(int count, int whole) {
  if (whole == 0) return "null";
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(count) / whole);
  return text;
}

// none is the text for a ratio over nothing: the TSV passes an empty string to leave the cell
// blank, the summary a dash.
void printRatio(FILE* out, int count, int whole, const char* none) {
  if (whole == 0) {
    std::fputs(none, out);
  } else {
    std::fprintf(out, "%.4f", static_cast<double>(count) / whole);
  }
}

// Divides the sum of max - min over the answers by their number, so widths 4 and 1 give 2.5000.
void printMeanWidth(FILE* out, const SizeFigures& f, const char* none) {
  if (f.answers == 0) {
    std::fputs(none, out);
  } else {
    std::fprintf(out, "%.4f", static_cast<double>(f.widthSum) / f.answers);
  }
}

}  // namespace

void writeAnswerRow(FILE* out, const AnswerRow& row, const std::vector<std::string>& map,
                    int windowTransactions) {
  std::fprintf(out, "%d\t", row.size);
  for (std::size_t k = 0; k < row.items.size(); ++k) {
    std::fprintf(out, k == 0 ? "%d" : " %d", row.items[k]);
  }
  std::fprintf(out, "\t%d\t%d\t%d", row.min, row.max, row.support);
  // The optional cell brings its own leading tab, so without a positive window size the whole
  // column is absent instead of blank.
  if (windowTransactions > 0) {
    std::fprintf(out, "\t%.6f", static_cast<double>(row.support) / windowTransactions);
  }
  std::fprintf(out, "\t%d\t%d", row.inExact ? 1 : 0, row.withinBounds ? 1 : 0);
  if (!map.empty()) std::fprintf(out, "\t%s", namesOf(row, map).c_str());
}

// The header must list the columns in the order in which writeAnswerRow prints them, and both add
// the names column on the same condition, a non-empty map.
void writeAnswerTsv(FILE* out, const Evaluation& evaluation, const std::vector<std::string>& map) {
  std::fputs("size\titems\tmin\tmax\tsupport\trelative_support\tin_exact\twithin_bounds", out);
  std::fputs(map.empty() ? "\n" : "\toriginal_items\n", out);
  for (const AnswerRow& row : evaluation.rows) {
    writeAnswerRow(out, row, map, evaluation.windowTransactions);
    std::fputs("\n", out);
  }
}

// The order must match writeAccuracyRow cell by cell. The array has external linkage through the
// extern declaration in evaluate.h; a const at namespace scope would otherwise be local to this
// source file.
const char kAccuracyColumns[] =
    "size\tanswers\texact\tboth\tprecision\trecall\twithin_bounds\tmean_width\tmax_width\t"
    "missed\tmissed_max_support";

void writeAccuracyTsv(FILE* out, const Evaluation& evaluation) {
  std::fprintf(out, "%s\n", kAccuracyColumns);
  for (const SizeFigures& f : evaluation.sizes) {
    writeAccuracyRow(out, f);
    std::fputs("\n", out);
  }
}

// Every row has the same number of tabs, whatever is undefined, so columns stay aligned. With no
// answers, precision, mean_width and max_width are blank, while recall is still 0.0000 if exact
// itemsets exist.
void writeAccuracyRow(FILE* out, const SizeFigures& f) {
  std::fprintf(out, "%d\t%d\t%d\t%d\t", f.size, f.answers, f.exact, f.both);
  printRatio(out, f.both, f.answers, "");
  std::fputs("\t", out);
  printRatio(out, f.both, f.exact, "");
  std::fprintf(out, "\t%d\t", f.withinBounds);
  printMeanWidth(out, f, "");
  if (f.answers == 0) {
    std::fputs("\t", out);
  } else {
    std::fprintf(out, "\t%d", f.maxWidth);
  }
  std::fprintf(out, "\t%d\t", f.missed);
  // The placeholder -1 is not printed; without missed itemsets the last cell stays empty.
  if (f.missed > 0) std::fprintf(out, "%d", f.missedMaxSupport);
}

std::string sizeJson(const SizeFigures& f) {
  std::string text =
      "{\"size\": " + std::to_string(f.size) + ", \"answers\": " + std::to_string(f.answers) +
      ", \"exact\": " + std::to_string(f.exact) + ", \"both\": " + std::to_string(f.both) +
      ", \"precision\": " + ratioJson(f.both, f.answers) +
      ", \"recall\": " + ratioJson(f.both, f.exact) +
      ", \"within_bounds\": " + std::to_string(f.withinBounds) + ", \"mean_width\": ";
  // Without answers there is no width, so both width fields are null; maxWidth would otherwise
  // show its initial 0 as if it had been measured.
  if (f.answers == 0) {
    text += "null, \"max_width\": null";
  } else {
    char mean[32];
    std::snprintf(mean, sizeof mean, "%.4f", static_cast<double>(f.widthSum) / f.answers);
    text += std::string(mean) + ", \"max_width\": " + std::to_string(f.maxWidth);
  }
  text += ", \"missed\": " + std::to_string(f.missed) + ", \"missed_max_support\": " +
          (f.missed > 0 ? std::to_string(f.missedMaxSupport) : std::string("null")) + "}";
  return text;
}

std::string answerJson(const AnswerRow& row, const std::vector<std::string>& map,
                       int windowTransactions) {
  std::string text = "{\"size\": " + std::to_string(row.size) + ", \"items\": [";
  for (std::size_t k = 0; k < row.items.size(); ++k) {
    text += (k == 0 ? "" : ", ") + std::to_string(row.items[k]);
  }
  text += "]";
  // namesOf already yields the complete array text, so it is inserted without brackets or quotes.
  if (!map.empty()) text += ", \"original_items\": " + namesOf(row, map);
  text += ", \"min\": " + std::to_string(row.min) + ", \"max\": " + std::to_string(row.max) +
          ", \"support\": " + std::to_string(row.support);
  if (windowTransactions > 0) {
    char relative[32];
    std::snprintf(relative, sizeof relative, "%.6f",
                  static_cast<double>(row.support) / windowTransactions);
    text += std::string(", \"relative_support\": ") + relative;
  }
  text += std::string(", \"in_exact\": ") + (row.inExact ? "true" : "false") +
          ", \"within_bounds\": " + (row.withinBounds ? "true" : "false") + "}";
  return text;
}

// The comma goes before each element except the first, so an empty list still gives valid JSON.
void printJson(FILE* out, const Evaluation& evaluation, const std::vector<std::string>& map) {
  std::fprintf(out, "{\"window_transactions\": %d,\n \"sizes\": [", evaluation.windowTransactions);
  for (std::size_t k = 0; k < evaluation.sizes.size(); ++k) {
    std::fprintf(out, "%s\n  %s", k == 0 ? "" : ",", sizeJson(evaluation.sizes[k]).c_str());
  }
  std::fputs("],\n \"answers\": [", out);
  for (std::size_t k = 0; k < evaluation.rows.size(); ++k) {
    std::fprintf(out, "%s\n  %s", k == 0 ? "" : ",",
                 answerJson(evaluation.rows[k], map, evaluation.windowTransactions).c_str());
  }
  std::fputs("]}\n", out);
}

// Uses the same helpers as the TSV, so the rounding agrees, with a dash where a figure is
// undefined.
void printSummary(FILE* out, const Evaluation& evaluation) {
  for (const SizeFigures& f : evaluation.sizes) {
    std::fprintf(out, "size %d: %d answers, %d exact, %d in both, precision ", f.size, f.answers,
                 f.exact, f.both);
    printRatio(out, f.both, f.answers, "-");
    std::fputs(", recall ", out);
    printRatio(out, f.both, f.exact, "-");
    std::fprintf(out, ", bounds hold for %d of %d, mean width ", f.withinBounds, f.answers);
    printMeanWidth(out, f, "-");
    std::fprintf(out, ", %d exact missed", f.missed);
    if (f.missed > 0) std::fprintf(out, " (largest support %d)", f.missedMaxSupport);
    std::fputs("\n", out);
  }
}

void printNotes(FILE* out, const Evaluation& evaluation) {
  if (evaluation.repeats > 0) {
    std::fprintf(out,
                 "note: %d transactions of the window list an item twice; each counts once in "
                 "the supports above, the program's miners count every occurrence\n",
                 evaluation.repeats);
  }
}

}  // namespace varnel::evaluate
