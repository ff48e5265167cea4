// varnel_pipeline_bench: the whole program on a stream, timed as a process.
//   varnel_pipeline_bench VARNEL FILE NUM_ITEMS TRANSACTIONS [--name NAME] [--reps R] [--json]
//                         [--sizes K] [--last-bucket B] [--legacy]
// Each of R runs (default 5) takes place in a fresh scratch directory with bucketSize 1,000,
// noOfBucket 4, topK 10, expectedK K (default 3), epsilon 0.5 and curBucketNo B (default 199), or
// the last whole bucket of a shorter file; --legacy adds the word that asks for the
// first-described rules. Reports the medians of the wall and CPU seconds, the largest peak resident
// memory, and the medians of the per-bucket user seconds that time2.txt gives for buckets 2, 50,
// 100 and the last one, with the last one's ratio to bucket 2.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config_text.h"
#include "flags.h"
#include "tool_main.h"

namespace {

// Goes into the configuration and also decides how many whole buckets a file holds, so the two
// stay in step.
constexpr int kBucketSize = 1000;
constexpr int kLastBucket = 199;

struct Run {
  double wall = 0;
  double cpu = 0;
  long peakKb = 0;
  // The index is the bucket number; a bucket that time2.txt skips below the highest one stays 0.
  std::vector<double> buckets;  // time2.txt, by bucket number
};

// Takes a copy, since sorting must not reorder the caller's values. An even count gives the mean
// of the middle two: 1, 2, 4, 8 gives 3. An empty list gives 0.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs program in dir with standard output and error discarded; false when it fails.
bool runOnce(const std::string& program, const std::string& dir, Run& run) {
  // Started before fork, so the wall time includes creating the process and loading the program.
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // The program is started without arguments and finds configSample.txt through its working
    // directory. The child leaves with _exit on failure, so it neither returns into the
    // benchmark's loop nor flushes output buffers copied from the parent.
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::FILE* null = std::fopen("/dev/null", "w");
    if (null != nullptr) {
      dup2(fileno(null), 1);
      dup2(fileno(null), 2);
    }
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child; getrusage over all children would add up the earlier
  // repetitions.
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  // Read right after the wait, so that parsing time2.txt does not count.
  run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A signal, a nonzero status and the 127 of a failed chdir or exec all count as a failed run.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  run.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  run.peakKb = usage.ru_maxrss;
  std::ifstream times(dir + "/time2.txt");
  int bucket = 0;
  double value = 0;
  // Reads pairs of bucket number and seconds up to the end or the first text that does not fit. A
  // missing file leaves buckets empty, which the caller's size check turns into a failed run.
  while (times >> bucket >> value) {
    if (bucket >= 0) {
      // Grows to the highest number seen, so the final size is that number plus one.
      if (run.buckets.size() <= static_cast<std::size_t>(bucket)) run.buckets.resize(bucket + 1);
      run.buckets[bucket] = value;
    }
  }
  return true;
}

}  // namespace

int pipelineBench(int argc, char** argv) {
  namespace tools = varnel::tools;
  std::string name;
  int reps = 5;
  bool json = false;
  int sizes = 3;
  int lastBucket = kLastBucket;
  bool legacy = false;
  tools::Command command;
  command.program = "varnel_pipeline_bench";
  command.synopsis = "VARNEL FILE NUM_ITEMS TRANSACTIONS [options]";
  command.about =
      "Runs the program VARNEL on FILE (NUM_ITEMS items, TRANSACTIONS transactions) in buckets of\n"
      "1,000 through a window of 4, timed as a whole process, and prints the medians.\n";
  command.example = "  varnel_pipeline_bench build/varnel T10I4D100K.txt 1000 100000 --reps 3\n";
  command.arguments = {"VARNEL", "FILE", "NUM_ITEMS", "TRANSACTIONS"};
  command.required = 4;
  command.flags = {
      tools::textFlag("name", 0, &name, "NAME", "the name of the rows", "FILE"),
      tools::wholeFlag("reps", 0, &reps, 1, "R", "repetitions"),
      tools::switchFlag("json", 0, &json, "prints the figures as JSON"),
      tools::wholeFlag("sizes", 0, &sizes, 1, "K", "largest itemset size (expectedK)"),
      tools::wholeFlag("last-bucket", 0, &lastBucket, 0, "B", "the last bucket processed",
                       std::to_string(kLastBucket) + ", at most the file's last whole one"),
      tools::switchFlag("legacy", 0, &legacy, "runs the legacy setting"),
  };
  std::vector<std::string> args;
  if (!tools::parseCommandLine(command, argc, argv, 1, args)) return 0;
  // Both paths are made absolute here because the child changes to its scratch directory before it
  // uses them. realpath allocates the strings, which are freed at the end.
  char* program = realpath(args[0].c_str(), nullptr);
  char* data = realpath(args[1].c_str(), nullptr);
  if (program == nullptr || data == nullptr) {
    std::fprintf(stderr, "cannot find %s\n", (program == nullptr ? args[0] : args[1]).c_str());
    return 1;
  }
  const auto items = static_cast<int>(tools::wholeArgument(command, "NUM_ITEMS", args[2], 1));
  const auto transactions =
      static_cast<int>(tools::wholeArgument(command, "TRANSACTIONS", args[3], 1));
  // Bucket numbers start at 0 and a partial bucket is dropped: 100,000 transactions give 100 - 1 =
  // 99, and 3,500 give 3 - 1 = 2.
  const int last = std::min(lastBucket, transactions / kBucketSize - 1);
  // Bucket 2 is the base of the reported ratio, so the run has to reach it.
  if (last < 2) {
    std::fprintf(stderr, "%s holds fewer than 3 buckets of %d\n", data, kBucketSize);
    return 1;
  }
  if (name.empty()) name = args[1];

  std::vector<Run> runs;
  for (int r = 0; r < reps; ++r) {
    // mkdtemp overwrites the X characters in place, so the template has to be made afresh in each
    // repetition.
    char scratch[] = "/tmp/varnel-pipeline-XXXXXX";
    if (mkdtemp(scratch) == nullptr) return 1;
    const std::string dir = scratch;
    // Fields not set here, such as the window length and epsilon, keep the defaults of
    // ConfigFields.
    tools::ConfigFields fields;
    fields.expectedK = sizes;
    fields.numItem = items;
    fields.numTrans = transactions;
    fields.dataFile = data;
    fields.bucketSize = kBucketSize;
    fields.curBucketNo = last;
    fields.legacy = legacy;
    tools::writeConfigFileText(dir + "/configSample.txt", fields);
    Run run;
    const bool ok = runOnce(program, dir, run);
    // Removed before the outcome is checked, so a failed run leaves no directory behind either.
    const std::string cleanup = "rm -rf '" + dir + "'";
    if (std::system(cleanup.c_str()) != 0) std::fprintf(stderr, "left %s behind\n", scratch);
    // A last bucket of 199 needs exactly 200 entries. This catches a program that exits with 0 but
    // stops early, and lets bucketMedian index any bucket up to last.
    if (!ok || run.buckets.size() != static_cast<std::size_t>(last + 1)) {
      std::fprintf(stderr, "the run on %s failed\n", data);
      return 1;
    }
    runs.push_back(run);
  }

  std::vector<double> wall, cpu;
  long peakKb = 0;
  for (const Run& run : runs) {
    wall.push_back(run.wall);
    cpu.push_back(run.cpu);
    // The largest peak is kept, not the median: it tells how much memory a run may need.
    peakKb = std::max(peakKb, run.peakKb);
  }
  // The median over the repetitions for one bucket; q must not exceed last.
  auto bucketMedian = [&runs](int q) {
    std::vector<double> values;
    for (const Run& run : runs) values.push_back(run.buckets[q]);
    return median(values);
  };
  std::vector<int> shown = {2};
  for (int q : {50, 100}) {
    // Buckets 50 and 100 are listed only when they come before the last one, which is added below:
    // last = 199 shows 2, 50, 100 and 199, last = 99 shows 2, 50 and 99.
    if (q < last) shown.push_back(q);
  }
  shown.push_back(last);
  // The floor of a microsecond keeps the division defined when bucket 2 is reported as 0 seconds.
  const double ratio = bucketMedian(last) / std::max(bucketMedian(2), 1e-6);

  std::ostringstream out;
  if (json) {
    out << "{\"name\": \"" << name << "\", \"sizes\": " << sizes << ", \"setting\": \""
        << (legacy ? "legacy" : "sound") << "\", \"last_bucket\": " << last
        << ", \"reps\": " << reps << ", \"wall_s\": " << median(wall)
        << ", \"cpu_s\": " << median(cpu) << ", \"peak_kb\": " << peakKb << ", \"buckets\": {";
    for (std::size_t i = 0; i < shown.size(); ++i) {
      out << (i == 0 ? "" : ", ") << '"' << shown[i] << "\": " << bucketMedian(shown[i]);
    }
    out << "}, \"last_over_2\": " << ratio << "}\n";
  } else {
    out << name << ": sizes up to " << sizes << (legacy ? ", legacy" : "") << ", buckets 0.."
        << last << ", median of " << reps << " runs\n"
        << "  wall " << median(wall) << " s, cpu " << median(cpu) << " s, peak " << peakKb
        << " KB\n";
    for (int q : shown) out << "  bucket " << q << ": " << bucketMedian(q) << " s\n";
    out << "  bucket " << last << " / bucket 2: " << ratio << "\n";
  }
  std::fputs(out.str().c_str(), stdout);
  std::free(program);
  std::free(data);
  return 0;
}

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return pipelineBench(argc, argv); });
}
