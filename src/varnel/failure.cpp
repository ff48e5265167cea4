// Every failure line of the program, and the one place that turns a failure into its line on
// standard output and its exit status.
#include <cstdio>
#include <new>

#include "varnel.h"

namespace varnel {

namespace {

// Builds the text of each failure and throws it as a Failure, which runGuarded catches around the
// whole run. The helpers share fail(), which gives status 1; only the case where standard output
// is itself one of the run's files throws directly. Each text must end in its own newline, because
// it is printed exactly as thrown. The throw unwinds the stack, so cleanup objects in the body run
// before the line is printed.
[[noreturn]] void fail(const std::string& line) { throw Failure(line, 1); }

}  // namespace

void failCantOpenDataFile(const std::string& path) {
  fail("Can't open data file, " + path + ".\n");
}

void failCantOpenConfig(const std::string& path) {
  fail("Can't open config. file, " + path + ".\n");
}

void failCantOpenOutputFile(const std::string& name) {
  fail("Can't open output file, " + name + ".\n");
}

void failConfigKind(const std::string& path, const std::string& reason) {
  fail("Can't open config. file, " + path + ": " + reason + ".\n");
}

void failDataFileKind(const std::string& path, const std::string& reason) {
  fail("Can't open data file, " + path + ": " + reason + ".\n");
}

void failOutputFileKind(const std::string& name, const std::string& reason) {
  fail("Can't open output file, " + name + ": " + reason + ".\n");
}

void failDataFileIsReport(const std::string& path, const std::string& report) {
  fail("Can't open data file, " + path + ": it is the report " + report + ".\n");
}

void failConfigIsReport(const std::string& path, const std::string& report) {
  fail("Can't open config. file, " + path + ": it is the report " + report + ".\n");
}

void failStandardOutputIsRunFile(const std::string& name, const std::string& use) {
  // The extra true makes runGuarded choose standard error: on standard output the line would land
  // in the very file it complains about.
  throw Failure("standard output is " + name + ", a file the run " + use + "\n", 1, true);
}

void failCantRemoveOldTimes() { fail("Can't remove time.txt, left by an earlier run.\n"); }

void failConfigChanged(const std::string& path) { fail(path + " changed during the run\n"); }

void failCantWriteOutputFile(const std::string& name) {
  fail("Can't write output file, " + name + ".\n");
}

void failOutputIsInput(const std::string& name, const std::string& what) {
  fail("Can't open output file, " + name + ": it is " + what + ".\n");
}

void failFileCannotBeOpened(const std::string& path) {
  fail("File " + path + " cannot be opened!\n");
}

// The caller supplies the complete line, newline included; nothing is added here.
void failInvalidConfig(const std::string& line) { fail(line); }

void failInvalidDataFile(const std::string& path, int transaction, const std::string& reason) {
  fail("Invalid data file, " + path + ", transaction " + std::to_string(transaction) + ": " +
       reason + ".\n");
}

void failHeldItem(int transaction, int item, int numItems) {
  // The bound shown is the last valid item, so numItems 5 reads "0 .. 4".
  fail("Invalid transaction " + std::to_string(transaction) + ": item " + std::to_string(item) +
       " is not within 0 .. " + std::to_string(numItems - 1) + ".\n");
}

// Returns the body's own status, or the one belonging to the failure it threw. The bad_alloc
// handler must stay ahead of the std::exception one, its base class, or it would never be reached.
int runGuarded(const std::function<int()>& body) {
  try {
    return body();
  } catch (const Failure& failure) {
    std::fputs(failure.line(), failure.onStandardError() ? stderr : stdout);
    return failure.status();
  } catch (const std::bad_alloc&) {
    // A fixed text, so reporting exhausted memory builds no string that would need more of it.
    std::fputs("out of memory\n", stdout);
    return 1;
  } catch (const std::exception& error) {
    // Nothing the program throws on purpose ends here; a message of several lines stays one.
    std::string line = error.what();
    for (char& c : line) {
      if (c == '\n') c = ' ';
    }
    std::fputs(("internal error: " + line + "\n").c_str(), stdout);
    return 1;
  }
}

}  // namespace varnel
