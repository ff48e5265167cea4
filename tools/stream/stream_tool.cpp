/*
 * Turns a stream of baskets into printed window answers. streamMain fills a ToolOptions from the
 * command line and hands it to runStream, which takes one basket at a time from the input, pushes
 * it into the miner and, when a push completes a bucket, has answerLines format the miner's answer
 * and deliver write it. Item names are fetched just before they are needed, so the name list grows
 * with the stream. A reader that has gone travels back as false and stops the loop, while refused
 * options or baskets end the run as a Failure.
 */
#include "stream_tool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "basket_stream.h"
#include "flags.h"
#include "fptN20.h"
#include "item_map.h"
#include "name_list.h"
#include "safe_file.h"
#include "varnel.h"

namespace varnel::stream {

namespace {

// Adds the line end itself, so callers pass the message without one. Being [[noreturn]], it can
// close a catch block in a lambda that must return a value.
[[noreturn]] void fail(const std::string& line) { throw Failure(line + "\n", 1); }

// A negative ratio stands for "no value" and adds nothing, which leaves an empty field in the
// table. Others are rounded to four places: 2.0 / 3 gives 0.6667.
void appendRatio(std::string& out, double ratio) {
  if (ratio < 0) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", ratio);
  out += text;
}

// A JSON key needs a value after it, so a missing ratio becomes null here where the table leaves a
// gap.
void appendJsonRatio(std::string& out, double ratio) {
  if (ratio < 0) {
    out += "null";
    return;
  }
  appendRatio(out, ratio);
}

// The names of items 0 .. count - 1 as known now, into names (those it holds kept).
void nameUpTo(const convert::BasketInput& input, int count, std::vector<std::string>& names) {
  // Starts at the first item without a name: with 3 names held and a count of 5, only items 3 and
  // 4 are looked up.
  for (int k = static_cast<int>(names.size()); k < count; ++k) names.push_back(input.nameOf(k));
}

// Writes text to standard output and flushes it. Returns false when the reader has gone (a
// closed pipe): standard output then leads to /dev/null, so that nothing more fails there.
bool deliver(const std::string& text) {
  // The result of fwrite is not needed: a failed write sets the stream's error flag, which is
  // tested together with the flush.
  std::fwrite(text.data(), 1, text.size(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  // A closed pipe shows up as EPIPE only because streamMain ignores SIGPIPE; otherwise the signal
  // would end the process before this test. Other errors, such as a full disk, end the run.
  if (errno != EPIPE) throw Failure("Can't write standard output.\n", 1);
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    // Descriptor 1 becomes a second handle on /dev/null, so the first one can be closed at once.
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  // The error flag outlasts the redirection; left set, it would make later checks of stdout fail.
  std::clearerr(stdout);
  return false;
}

}  // namespace

// Seven columns, or eleven with exact. Their order must stay that of the fields answerLines
// writes.
std::string tsvHeader(bool exact) {
  return std::string("bucket\tsize\titems\tmin\tmax\tunlisted_max\tcomplete") +
         (exact ? "\tsupport\tin_exact\tprecision\trecall\n" : "\n");
}

std::string answerLines(const BucketAnswer& answer, const std::vector<std::string>& names,
                        bool named, Print print, bool exact) {
  std::string out;
  // unlistedMax, complete, precision and recall belong to the whole size and are repeated on each
  // of its lines. A size without itemsets gives no line, so its figures don't appear either.
  for (const SizeAnswer& size : answer.sizes) {
    for (const AnswerItemset& itemset : size.itemsets) {
      const std::string bucket = std::to_string(answer.bucket);
      if (print == Print::kTsv) {
        out += bucket + "\t" + std::to_string(size.size) + "\t";
        if (named) {
          std::vector<std::string> itemNames;
          for (const int item : itemset.items) itemNames.push_back(names[item]);
          out += tools::nameList(itemNames);
        } else {
          for (std::size_t k = 0; k < itemset.items.size(); ++k) {
            out += (k > 0 ? " " : "") + names[itemset.items[k]];
          }
        }
        out += "\t" + std::to_string(itemset.min) + "\t" + std::to_string(itemset.max) + "\t" +
               std::to_string(size.unlistedMax) + "\t" + (size.complete() ? "1" : "0");
        if (exact) {
          out += "\t" + std::to_string(itemset.support) + "\t" + (itemset.inExact ? "1" : "0");
          // The tabs are written even when a ratio adds nothing, so the columns after it keep
          // their places.
          out += "\t";
          appendRatio(out, size.precision);
          out += "\t";
          appendRatio(out, size.recall);
        }
        out += "\n";
        continue;
      }
      // The JSON branch treats both kinds of names alike; named matters only for the table.
      out +=
          "{\"bucket\": " + bucket + ", \"size\": " + std::to_string(size.size) + ", \"items\": [";
      for (std::size_t k = 0; k < itemset.items.size(); ++k) {
        out += (k > 0 ? ", " : "") + tools::jsonString(names[itemset.items[k]]);
      }
      out += "], \"min\": " + std::to_string(itemset.min) +
             ", \"max\": " + std::to_string(itemset.max) +
             ", \"unlisted_max\": " + std::to_string(size.unlistedMax) +
             ", \"complete\": " + (size.complete() ? "true" : "false");
      if (exact) {
        out += ", \"support\": " + std::to_string(itemset.support) +
               ", \"in_exact\": " + (itemset.inExact ? "true" : "false") + ", \"precision\": ";
        appendJsonRatio(out, size.precision);
        out += ", \"recall\": ";
        appendJsonRatio(out, size.recall);
      }
      out += "}\n";
    }
  }
  return out;
}

namespace {

// Reads the whole input through the miner and prints the answers. Returns false when the reader
// of standard output has gone.
bool runStream(const ToolOptions& o) {
  // Calling the lambda on the spot lets the constructor run inside a try while miner itself lives
  // to the end of the function. It also comes before the input is set up, so refused options are
  // reported first.
  StreamMiner miner = [&] {
    try {
      return StreamMiner(o.stream);
    } catch (const std::invalid_argument& refused) {
      fail(refused.what() + std::string("."));
    }
  }();
  convert::BasketInput input(o.input, o.varnelFormat, o.format);
  std::vector<std::string> names;
  auto print = [&](const BucketAnswer& answer) {
    // answerLines indexes names by item number, so the list must reach the miner's present item
    // count before each answer is formatted.
    nameUpTo(input, miner.itemCount(), names);
    return deliver(answerLines(answer, names, !o.varnelFormat, o.print, o.stream.exact));
  };
  // Goes out before the first basket is read, so even an empty stream yields a table with a
  // header.
  if (o.print == Print::kTsv && !deliver(tsvHeader(o.stream.exact))) return false;
  std::vector<int> items;
  // Starts true so that a stream ending before its first full bucket doesn't ask for an answer
  // after the loop.
  bool lastShown = true;
  long long baskets = 0;
  while (input.next(items)) {
    // Counted before the push, so the first basket is called "Basket 1" in a message.
    ++baskets;
    bool mined = false;
    try {
      mined = miner.push(items);
    } catch (const std::invalid_argument& refused) {
      fail("Basket " + std::to_string(baskets) + ": " + refused.what() + ".");
    }
    if (!mined) continue;
    // The 0-based number of the bucket just completed. With every = 5, buckets 0, 5 and 10 are
    // printed; if the stream then ends after bucket 12, lastShown is false and bucket 12 is
    // answered after the loop.
    const int q = miner.buckets() - 1;
    lastShown = q % o.every == 0;
    if (lastShown && !print(miner.answer())) return false;
  }
  // The last full bucket is always answered; a last short one when asked.
  if (!lastShown && !print(miner.answer())) return false;
  // finish mines the leftover baskets and so changes the window; it has to come after the last
  // full bucket has been answered. Without --last-partial it isn't called at all.
  if (o.lastPartial && miner.finish() && !print(miner.answer())) return false;
  if (!o.mapPath.empty()) {
    // Items may have turned up since the last printed answer, for example in buckets that --every
    // passed over, so the names are completed once more.
    nameUpTo(input, miner.itemCount(), names);
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
      text += tools::itemMapLine(static_cast<long long>(k), names[k]);
    }
    tools::writeWholeFile(o.mapPath, text);
  }
  return true;
}

}  // namespace

// Flags store into o and a few locals through pointers and references, so all of these are
// declared before the command and outlive the parsing. The setting and epsilon are copied into
// o.stream only afterwards.
int streamMain(int argc, char** argv) {
  // A reader that goes away ends the run quietly, as head expects of its writer.
  std::signal(SIGPIPE, SIG_IGN);
  ToolOptions o;
  bool legacySetting = false;
  std::string epsilon = "0.5";
  tools::Command command;
  command.program = "varnel_stream";
  command.synopsis = "[FILE|-] [options]";
  command.about =
      "Runs the stream method on the baskets of FILE (default: standard input) as they come:\n"
      "buckets of B baskets, a window of the last W buckets' summaries, and after buckets 0, Q,\n"
      "2Q, ... and the last full one the window's answer: per size 1 .. S the itemsets that may\n"
      "be among the K most frequent, with lower and upper bounds on their support, flushed at\n"
      "once. Each line also says whether its size's answer is complete: the most support an\n"
      "itemset no window bucket lists can have (unlisted_max) is below the answer's K-th lower\n"
      "bound. Items are numbered as they come; only the window's summaries (with --exact, also\n"
      "its baskets) are kept.\n";
  command.example =
      "  varnel_stream retail.dat --top 10 --sizes 3 --bucket-size 1000 --window 10\n"
      "  generate | varnel_stream - --format comma --every 5 --print json | head\n";
  command.arguments = {"FILE"};
  command.required = 0;
  command.flags = {
      tools::wholeFlag("top", 'n', &o.stream.top, 1, "K", "itemsets per size"),
      tools::wholeFlag("sizes", 'k', &o.stream.sizes, 1, "S", "largest itemset size"),
      tools::wholeFlag("bucket-size", 0, &o.stream.bucketSize, 1, "B", "baskets per bucket"),
      tools::wholeFlag("window", 0, &o.stream.window, 1, "W", "buckets in the window"),
      tools::choiceFlag(
          "setting", 0, "setting",
          {{"sound", [&] { legacySetting = false; }}, {"legacy", [&] { legacySetting = true; }}},
          {"sound", "legacy"}, "S", "sound bounds, or the method as first described", "sound"),
      tools::positiveTextFlag("epsilon", &epsilon, "E", "error parameter of the bounds"),
      convert::inputFormatFlag(&o.format, &o.varnelFormat,
                               "how FILE lists its baskets: the converter's formats (in pairs, a "
                               "basket's lines together), or the program's transaction format"),
      tools::wholeFlag("items", 0, &o.stream.items, 0, "N",
                       "items the stream may name (0: as many as it names); with a "
                       "configuration's numItem the answers are the program's"),
      tools::textFlag("map", 0, &o.mapPath, "FILE",
                      "writes the items' numbers and names there at the end"),
      tools::wholeFlag("every", 0, &o.every, 1, "Q",
                       "answers after buckets 0, Q, 2Q, ... only (and the last)"),
      tools::switchFlag("exact", 0, &o.stream.exact,
                        "keeps the window's baskets and adds the exact top K (support, in_exact, "
                        "precision, recall)"),
      tools::switchFlag("last-partial", 0, &o.lastPartial,
                        "at the end, mines a last bucket of fewer than B baskets and answers it"),
      tools::choiceFlag(
          "print", 0, "layout",
          {{"tsv", [&o] { o.print = Print::kTsv; }}, {"json", [&o] { o.print = Print::kJson; }}},
          {"tsv", "json"}, "L", "a table under a header, or one JSON object a line", "tsv"),
  };
  std::vector<std::string> arguments;
  if (!tools::parseCommandLine(command, argc, argv, 1, arguments)) return 0;
  // FILE is optional; without it o.input keeps its default "-", standard input.
  if (!arguments.empty()) o.input = arguments[0];
  o.stream.legacy = legacySetting;
  o.stream.epsilon = std::stod(epsilon);
  if (!o.mapPath.empty()) {
    if (o.mapPath == "-") fail("--map -: the map is a file; standard output holds the answers.");
    // Done before the run starts, because the map is written only at its end, when the input has
    // long been read.
    tools::refuseOverlap({{"the input file", o.input == "-" ? "" : o.input}},
                         {{"the map file", o.mapPath}});
  }
  // The result is dropped on purpose: a reader that closes the pipe early counts as a normal end,
  // with status 0.
  runStream(o);
  return 0;
}

}  // namespace varnel::stream
