#include "tool_main.h"
#include "topn.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return varnel::topn::topnMain(argc, argv); });
}
