/*
 * Runs evaluateMain under runTool, whose result becomes the exit status.
 */
#include "evaluate.h"
#include "tool_main.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool([&] { return varnel::evaluate::evaluateMain(argc, argv); });
}
