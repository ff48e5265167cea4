// The stream pipeline: every bucket through bucket mining and the window, the final answer, and
// the exact comparison run over the window with its reports.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "trans.h"

namespace varnel {

namespace {

struct FileCloser {
  void operator()(FILE* fp) const { std::fclose(fp); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// The window rows in use, as the dumps before and after a switch list them.
void dumpRows(const char* title, int filled, int sizes) {
  std::printf("%s", title);
  std::fprintf(debugFilePtr, "%s", title);
  for (int r = 0; r < filled; ++r) {
    std::printf("   ### Bucket %d\n", r);
    std::fprintf(debugFilePtr, "   ### Bucket %d\n", r);
    printBucket(debugFilePtr, windowResults[r], noOfEntry[r], sizes);
  }
}

// Appends value as "%d" writes it.
void appendNumber(std::string& text, int value) {
  char digits[16];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The exact result over the window: all of it to debug.txt, each size's smallest support to
// count.txt. An itemset's line is put together in memory and written whole: a formatted write
// for every number cost more than the rest of the listing, which runs to thousands of lines
// when N passes 4096.
void writeExactResult(const SizeResults& exact, const std::vector<int>& exactCounts, int sizes) {
  std::fprintf(debugFilePtr, "~~~~ ZEPO Result ~~~~~~~\n");
  std::fprintf(countFilePtr, "Top %d\n", sizes);
  std::string line;
  for (int s = 0; s < sizes; ++s) {
    std::fprintf(debugFilePtr, "   Size %d: %d\n", s, exactCounts[s]);
    for (int j = 0; j < exactCounts[s]; ++j) {
      const Itemset& itemset = exact[s][j];
      line.assign("      ");
      for (int t = 0; t < s + 1; ++t) {
        appendNumber(line, itemset.items[t]);
        line += ' ';
      }
      line += '\t';
      appendNumber(line, itemset.support);
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), debugFilePtr);
      if (j == exactCounts[s] - 1) {
        std::fprintf(countFilePtr, "Size %d\n", s);
        std::fprintf(countFilePtr, "%d\n", itemset.support);
      }
    }
  }
}

}  // namespace

Answer processData(const std::string& path, int /*transCount*/, int /*itemCount*/, int windowRows,
                   int transPerBucket, int lastBucket, int k, int sizes,
                   const std::vector<double>& weights, std::vector<int>& counts) {
  // Rows that no bucket can fill stay empty and count 0: only the rows of the buckets processed
  // (at most lastBucket + 1 of them) are allocated, so a window larger than the stream costs no
  // memory.
  const int allocatedRows =
      static_cast<int>(std::min<std::int64_t>(windowRows, std::int64_t{lastBucket} + 1));
  noOfEntry.assign(allocatedRows, std::vector<int>(sizes, 0));
  windowResults.assign(allocatedRows, SizeResults(sizes));
  windowFloors.assign(allocatedRows, std::vector<int>(sizes, 0));
  std::vector<int> floors(sizes, 0);
  int filled = 0;

  // A bucket's time starts where the one before it ended: one sample serves as both.
  CpuSample runMark = takeCpuSample();
  CpuSample bucketMark = runMark;
  File time2(createOutputFile("time2.txt"));
  BucketProgress progress(lastBucket + 1);

  std::printf("*************************** Bucket 0 ***************************\n");
  std::fprintf(debugFilePtr, "****** Bucket 0...\n");
  windowResults[0] =
      createNewBucket(path, 0, transPerBucket - 1, k, sizes, weights, windowResults, noOfEntry, 0,
                      windowRows, counts, transPerBucket, &floors, &windowFloors);
  noOfEntry[0].assign(counts.begin(), counts.begin() + sizes);
  windowFloors[0].assign(floors.begin(), floors.begin() + sizes);
  CpuSample end = takeCpuSample();
  std::fprintf(time2.get(), "0\t%f\n", userSeconds(bucketMark, end));
  bucketMark = end;
  filled = 1;
  std::fprintf(debugFilePtr, "  Bucket 0\n");
  printBucket(debugFilePtr, windowResults[0], counts, sizes);

  std::printf("Finding the second buckets or later buckets...\n");
  for (int q = 1; q <= lastBucket; ++q) {
    std::printf("*************************** Bucket %d ***************************\n", q);
    std::fprintf(debugFilePtr, "****** Bucket %d...\n", q);
    // The configuration bounds (lastBucket + 1) * transPerBucket by the largest int.
    const int first = transPerBucket * q;
    const int last = first + transPerBucket - 1;
    SizeResults summary =
        createNewBucket(path, first, last, k, sizes, weights, windowResults, noOfEntry, filled,
                        windowRows, counts, transPerBucket, &floors, &windowFloors);
    std::printf("----- Bucket No. %d (count from the start)\n", q);
    std::fprintf(debugFilePtr, "  Bucket %d\n", q);
    printBucket(debugFilePtr, summary, counts, sizes);

    dumpRows("#### Before Switching...\n", filled, sizes);
    switchBucket(windowResults, filled, windowRows, summary, counts, sizes, noOfEntry, &floors,
                 &windowFloors);
    if (filled < windowRows) ++filled;
    dumpRows("#### After Switching...\n", filled, sizes);

    end = takeCpuSample();
    std::fprintf(time2.get(), "%d\t%f\n", q, userSeconds(bucketMark, end));
    bucketMark = end;
    progress.bucketDone(q);
  }

  std::printf("Finding itemsets...\n");
  Answer answer = findItemset(windowResults, filled, noOfEntry, k, sizes, counts, &windowFloors);
  end = takeCpuSample();
  printCpuTimes(stdout, "build tree time:\n", runMark, end);
  File time(createOutputFile("time.txt"));
  printCpuTimes(time.get(), "Data Stream\n-----------\n", runMark, end);

  runMark = takeCpuSample();
  std::printf("Finding ZEPO...\n");
  const int firstInWindow = transPerBucket * (lastBucket + 1 - filled);
  std::vector<int> exactCounts(sizes, 0);
  const SizeResults exact =
      processZEPO(path, firstInWindow, filled * transPerBucket, k, sizes, exactCounts);
  writeExactResult(exact, exactCounts, sizes);
  end = takeCpuSample();
  printCpuTimes(stdout, "build tree time:\n", runMark, end);
  printCpuTimes(time.get(), "ZEPO\n-----------\n", runMark, end);
  closeOutputFile(time.release(), "time.txt");
  closeOutputFile(time2.release(), "time2.txt");

  std::fprintf(debugFilePtr, "============FALSE POSITIVE(BEGIN)==============\n");
  for (int s = 0; s < sizes; ++s) {
    std::fprintf(debugFilePtr, "   Size %d - %d\n", s, counts[s] - exactCounts[s]);
  }
  std::fprintf(debugFilePtr, "============FALSE POSITIVE(END)==============\n");

  memoryUsage = evaluateNoOfEntryBucket(windowResults, allocatedRows, sizes, noOfEntry);
  std::printf("Memory Usage : %d\n", memoryUsage);
  std::fprintf(debugFilePtr, "Memory Usage : %d\n", memoryUsage);
  return answer;
}

}  // namespace varnel
