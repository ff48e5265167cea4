/*
 * Hands the command line to convertMain inside runGuarded, whose result becomes the exit status.
 */
#include "convert.h"
#include "varnel.h"

int main(int argc, char** argv) {
  return varnel::runGuarded([&] { return varnel::convert::convertMain(argc, argv); });
}
