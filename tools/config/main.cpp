/*
 * Runs configMain() under runGuarded(), whose result becomes the exit status.
 */
#include "config_tool.h"
#include "varnel.h"

int main(int argc, char** argv) {
  return varnel::runGuarded([&] { return varnel::config::configMain(argc, argv); });
}
