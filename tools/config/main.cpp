/*
 * Runs configMain through runTool, whose result becomes the exit status.
 */
#include "config_tool.h"
#include "safe_file.h"

int main(int argc, char** argv) {
  return varnel::tools::runTool(varnel::config::configMain, argc, argv);
}
