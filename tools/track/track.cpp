/*
 * Replays a file's buckets through the stream method and measures its answers against exact mining
 * of the same window. trackStream adds the buckets in order, times each stage and passes a
 * BucketFigures to the caller for the buckets takesBucket picks. The writers and bucketJson turn
 * one such record into table rows or a JSON object, working out the mean relative error from its
 * rows on the way. In its unlistedMax and kthLower, size s stands at index s - 1.
 */
#include "track.h"

#include <sys/resource.h>

#include <cmath>

#include "fptN20.h"
#include "trans.h"

namespace varnel::track {

namespace {

// User and system time together. The microsecond difference may be negative and the seconds make
// up for it: from 1 s 900000 us to 2 s 100000 us is 1 - 0.8 = 0.2 s.
double cpuSeconds(const CpuSample& start, const CpuSample& end) {
  return static_cast<double>(end.userSec - start.userSec + end.sysSec - start.sysSec) +
         static_cast<double>(end.userUsec - start.userUsec + end.sysUsec - start.sysUsec) * 1e-6;
}

// The peak of the whole process so far, exact mining included, so it doesn't fall from one bucket
// to the next. 0 means the figure could not be had.
long peakRssKb() {
  struct rusage usage;
  return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

// Sizes without itemsets keep their empty entry, so an index means the same size in both
// structures.
evaluate::RecordedSizes recordedOf(const Answer& answer) {
  evaluate::RecordedSizes recorded(answer.size());
  for (std::size_t s = 0; s < answer.size(); ++s) {
    for (const BoundedItemset& itemset : answer[s]) {
      evaluate::RecordedItemset& r = recorded[s].emplace_back();
      r.items = itemset.items;
      r.min = itemset.min;
      r.max = itemset.max;
    }
  }
  return recorded;
}

}  // namespace

// With every = 5 and lastBucket = 12 this picks 0, 5, 10 and 12. every must not be 0.
bool takesBucket(int q, int lastBucket, int every) { return q % every == 0 || q == lastBucket; }

void trackStream(const RunParams& params, const std::string& dataPath, int every,
                 const std::function<void(const BucketFigures&)>& take) {
  RunParams run = params;
  // The copy is pointed at dataPath before scope is built from it, so that the exact miner's
  // parameters come from the changed run.
  run.head.dataFile = dataPath;
  const int sizes = run.head.expectedK;
  const int k = run.head.N;
  const int lastBucket = run.curBucketNo;
  StreamScope scope(run, nullptr, nullptr);
  StreamSteps steps(dataPath, run.noOfBucket, run.bucketSize, lastBucket, k, sizes,
                    std::vector<double>(sizes, 1.0));
  BucketProgress progress(lastBucket + 1);
  std::vector<int> counts(sizes, 0);
  std::vector<int> answerCounts;
  std::vector<int> exactCounts;
  for (int q = 0; q <= lastBucket; ++q) {
    BucketFigures figures;
    figures.bucket = q;
    const CpuSample start = takeCpuSample();
    // Each bucket is added, picked or not, since later windows are made up of them; only the
    // answer and its evaluation are skipped.
    steps.addBucket(counts);
    const CpuSample mined = takeCpuSample();
    figures.bucketCpu = cpuSeconds(start, mined);
    if (takesBucket(q, lastBucket, every)) {
      const Answer answer = steps.answer(answerCounts);
      // Each sample ends one stage and starts the next, so no time is counted twice. The
      // evaluation further down falls outside all three figures.
      const CpuSample answered = takeCpuSample();
      figures.answerCpu = cpuSeconds(mined, answered);
      const int first = steps.firstInWindow();
      const int count = steps.windowTransactions();
      // Mines exactly the transactions the window covers now, so that answer and exact result
      // describe the same data.
      const SizeResults exact = mine(scope.minerParams(first, count, k, false), exactCounts);
      figures.exactCpu = cpuSeconds(answered, takeCpuSample());
      // With q = 12 and 10 buckets filled, the window starts at bucket 3.
      figures.windowFirst = q + 1 - steps.filled();
      figures.records = steps.recordsHeld();
      figures.evaluation = evaluate::evaluateAnswer(recordedOf(answer), exact, exactCounts,
                                                    dataPath, run.head.numItem, {first, count});
      for (int s = 0; s < sizes; ++s) {
        figures.unlistedMax.push_back(steps.unlistedMax(s));
        figures.kthLower.push_back(kthLowerOf(answer[s], k));
      }
      figures.peakRssKb = peakRssKb();
      // figures ends with this pass of the loop, so take must copy what it wants to keep.
      take(figures);
    }
    progress.bucketDone(q);
  }
}

// Averages how far the middle of the bounds lies from the support: min 8, max 12 and support 8
// give |10 - 8| / 8 = 0.25. Rows with support 0 are left out, as they would divide by zero. With
// no row left it returns false and doesn't touch mean.
bool meanRelativeError(const std::vector<evaluate::AnswerRow>& rows, int size, double& mean) {
  double sum = 0;
  int n = 0;
  for (const evaluate::AnswerRow& row : rows) {
    if (row.size != size || row.support == 0) continue;
    const double middle = (static_cast<double>(row.min) + row.max) / 2;
    sum += std::fabs(middle - row.support) / row.support;
    ++n;
  }
  if (n == 0) return false;
  mean = sum / n;
  return true;
}

void writeTrackHeader(FILE* out) {
  std::fprintf(out,
               "bucket\t%s\tmean_rel_error\twindow_first\trecords\tbucket_cpu\tanswer_cpu\t"
               "exact_cpu\tpeak_rss_kb\tunlisted_max\tcomplete\n",
               evaluate::kAccuracyColumns);
}

void writeTrackRows(FILE* out, const BucketFigures& f) {
  for (const evaluate::SizeFigures& size : f.evaluation.sizes) {
    std::fprintf(out, "%d\t", f.bucket);
    evaluate::writeAccuracyRow(out, size);
    double mean = 0;
    if (meanRelativeError(f.evaluation.rows, size.size, mean)) {
      std::fprintf(out, "\t%.4f", mean);
    } else {
      // Keeps the column, empty, when the size has no mean error.
      std::fputs("\t", out);
    }
    const std::size_t s = static_cast<std::size_t>(size.size - 1);
    std::fprintf(out, "\t%d\t%d\t%.6f\t%.6f\t%.6f\t%ld\t%d\t%d\n", f.windowFirst, f.records,
                 f.bucketCpu, f.answerCpu, f.exactCpu, f.peakRssKb, f.unlistedMax[s],
                 answerComplete(f.unlistedMax[s], f.kthLower[s]) ? 1 : 0);
  }
}

std::string bucketJson(const BucketFigures& f, const std::vector<std::string>& map) {
  char head[256];
  std::snprintf(head, sizeof head,
                "{\"bucket\": %d, \"window_first\": %d, \"records\": %d, \"bucket_cpu\": %.6f, "
                "\"answer_cpu\": %.6f, \"exact_cpu\": %.6f, \"peak_rss_kb\": %ld,\n \"sizes\": [",
                f.bucket, f.windowFirst, f.records, f.bucketCpu, f.answerCpu, f.exactCpu,
                f.peakRssKb);
  std::string text = head;
  for (std::size_t k = 0; k < f.evaluation.sizes.size(); ++k) {
    const evaluate::SizeFigures& size = f.evaluation.sizes[k];
    std::string object = evaluate::sizeJson(size);
    // Takes off the object's closing brace so that mean_rel_error can go inside; both branches
    // below put it back. This needs sizeJson to end in the brace, with nothing after it.
    object.pop_back();
    double mean = 0;
    if (meanRelativeError(f.evaluation.rows, size.size, mean)) {
      char value[32];
      std::snprintf(value, sizeof value, "%.4f", mean);
      object += std::string(", \"mean_rel_error\": ") + value + "}";
    } else {
      object += ", \"mean_rel_error\": null}";
    }
    // The separator goes before each object, so no comma is left after the last one.
    text += (k == 0 ? "\n  " : ",\n  ") + object;
  }
  text += "],\n \"answers\": [";
  for (std::size_t k = 0; k < f.evaluation.rows.size(); ++k) {
    text += (k == 0 ? "\n  " : ",\n  ") + evaluate::answerJson(f.evaluation.rows[k], map);
  }
  // Ends without a line end, so the caller decides what separates the buckets' objects.
  return text + "]}";
}

void writeAnswersHeader(FILE* out, bool withMap) {
  std::fputs("bucket\tsize\titems\tmin\tmax\tsupport\tin_exact\twithin_bounds", out);
  std::fputs(withMap ? "\toriginal_items\n" : "\n", out);
}

void writeAnswerRows(FILE* out, const BucketFigures& f, const std::vector<std::string>& map) {
  for (const evaluate::AnswerRow& row : f.evaluation.rows) {
    std::fprintf(out, "%d\t", f.bucket);
    evaluate::writeAnswerRow(out, row, map);
    std::fputs("\n", out);
  }
}

}  // namespace varnel::track
