// The program's run: report files, configuration, the stream pipeline, the answer and its CPU
// times.
#include <cstdio>
#include <string>
#include <vector>

#include "trans.h"
#include "varnel.h"

namespace varnel {

FILE* debugFilePtr = nullptr;
FILE* countFilePtr = nullptr;

namespace {

// Closes whatever report stream is still open when a run ends by a failure, so the files hold
// what they would hold had the process ended there.
struct ReportStreamsGuard {
  ~ReportStreamsGuard() {
    for (FILE** stream : {&debugFilePtr, &countFilePtr}) {
      if (*stream != nullptr) std::fclose(*stream);
      *stream = nullptr;
    }
    // The files kept for the output file's checks are this run's only.
    forgetRunFiles();
  }
};

}  // namespace

int varnelMain() {
  ReportStreamsGuard guard;
  const std::string config = "configSample.txt";
  // Nothing is opened for writing before the files the run writes are known to be its own: the
  // reports by their names at once, the transaction file once the configuration names it.
  checkFixedRunFiles(config);
  try {
    varnel_input(config);
  } catch (const Failure&) {
    // A run that cannot start leaves both reports empty, as one that fails later does.
    debugFilePtr = createOutputFile("debug.txt");
    countFilePtr = createOutputFile("count.txt");
    throw;
  }
  checkDataFileIsNoReport();
  debugFilePtr = createOutputFile("debug.txt");
  countFilePtr = createOutputFile("count.txt");
  checkRunFiles(config);

  std::vector<double> weights(expectedK, 1.0);
  std::vector<int> counts(expectedK, 0);

  const CpuSample start = takeCpuSample();
  std::printf("Processing data...\n");
  const Answer answer = processData(config, noOfTrans, noOfItem, noOfBucket, bucketSize,
                                    curBucketNo, topK, expectedK, weights, counts);
  const CpuSample end = takeCpuSample();

  printTopOutput(debugFilePtr, answer, counts, expectedK);

  printCpuTimes(stdout, "build tree time:\n", start, end);
  printCpuTimes(debugFilePtr, "build tree time:\n", start, end);

  FILE* debug = debugFilePtr;
  debugFilePtr = nullptr;
  closeOutputFile(debug, "debug.txt");
  FILE* count = countFilePtr;
  countFilePtr = nullptr;
  closeOutputFile(count, "count.txt");
  return 0;
}

}  // namespace varnel
