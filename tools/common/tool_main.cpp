#include "tool_main.h"

#include <cstdio>
#include <new>
#include <string>

#include "safe_file.h"
#include "varnel.h"

namespace varnel::tools {

namespace {

int runBody(const std::function<int()>& body) {
  try {
    return body();
  } catch (const Failure& failure) {
    std::fflush(stdout);  // results printed before the failure come first
    std::fputs(failure.line(), stderr);
    return failure.status();
  } catch (const std::bad_alloc&) {
    std::fputs("out of memory\n", stderr);
    return 1;
  } catch (const std::exception& error) {
    std::string line = error.what();
    for (char& c : line) {
      if (c == '\n') c = ' ';
    }
    std::fputs(("internal error: " + line + "\n").c_str(), stderr);
    return 1;
  }
}

}  // namespace

int runTool(const std::function<int()>& body) {
  openStandardStreams();
  const int status = runBody(body);
  // A result lost on a full disk or a closed pipe is a failure, not a success.
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  if (std::fclose(stdout) != 0 || failed) {
    std::fputs("Can't write standard output.\n", stderr);
    return 1;
  }
  return status;
}

}  // namespace varnel::tools
