#include "tool_main.h"
#include "track.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return varnel::track::trackMain(argc, argv); });
}
