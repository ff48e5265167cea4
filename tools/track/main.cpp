/*
 * Hands trackMain to runTool and exits with the status it returns.
 */
#include "safe_file.h"
#include "track.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool(varnel::track::trackMain, argc, argv);
}
