/*
 * Runs topnMain through runTool, whose result becomes the exit status.
 */
#include "safe_file.h"
#include "topn.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool(varnel::topn::topnMain, argc, argv);
}
