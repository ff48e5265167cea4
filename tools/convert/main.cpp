/*
 * Runs the convert command inside the guard that catches its failures.
 */
#include "convert.h"
#include "safe_file.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool(varnel::convert::convertMain, argc, argv);
}
