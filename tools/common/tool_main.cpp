#include "tool_main.h"

#include <cstdio>
#include <new>
#include <string>

#include "varnel.h"

namespace varnel::tools {

int runTool(const std::function<int()>& body) {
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

}  // namespace varnel::tools
