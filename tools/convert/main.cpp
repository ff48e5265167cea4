#include "convert.h"
#include "tool_main.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return varnel::convert::convertMain(argc, argv); });
}
