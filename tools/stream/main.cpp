/*
 * Runs streamMain inside runTool, whose result becomes the exit status.
 */
#include "stream_tool.h"
#include "tool_main.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return varnel::stream::streamMain(argc, argv); });
}
