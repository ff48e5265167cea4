// CPU-time samples of the calling process.
#include <sys/resource.h>

#include <cstdio>

#include "varnel.h"

namespace varnel {

// Reads the user and system CPU time of the process and turns two such readings into seconds used
// between them. A caller samples once before the work and once after, then hands both to the
// printing routine, start first. The subtraction happens there.
CpuSample takeCpuSample() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  CpuSample sample;
  sample.userSec = usage.ru_utime.tv_sec;
  sample.userUsec = usage.ru_utime.tv_usec;
  sample.sysSec = usage.ru_stime.tv_sec;
  sample.sysUsec = usage.ru_stime.tv_usec;
  return sample;
}

namespace {

float seconds(long startSec, long startUsec, long endSec, long endUsec) {
  const long sec = endSec - startSec;
  // Negative when the end sample has the smaller microsecond part: from 1 s 900000 to 3 s 100000
  // gives 2 and -800000, which sum to 1.2.
  const long usec = endUsec - startUsec;
  return static_cast<float>(static_cast<double>(sec) + static_cast<double>(usec) * 1e-6);
}

}  // namespace

float userSeconds(const CpuSample& start, const CpuSample& end) {
  return seconds(start.userSec, start.userUsec, end.userSec, end.userUsec);
}

float systemSeconds(const CpuSample& start, const CpuSample& end) {
  return seconds(start.sysSec, start.sysUsec, end.sysSec, end.sysUsec);
}

void printCpuTimes(FILE* fp, const char* heading, const CpuSample& start, const CpuSample& end) {
  if (fp == nullptr) return;
  std::fputs(heading, fp);
  std::fprintf(fp, "User time : %f seconds\n", static_cast<double>(userSeconds(start, end)));
  std::fprintf(fp, "System time : %f seconds\n\n", static_cast<double>(systemSeconds(start, end)));
}

}  // namespace varnel
