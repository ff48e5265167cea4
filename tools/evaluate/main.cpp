/*
 * Hands the command line to evaluateMain inside runGuarded, whose result becomes the exit status.
 */
#include "evaluate.h"
#include "varnel.h"

int main(int argc, char** argv) {
  return varnel::runGuarded([&] { return varnel::evaluate::evaluateMain(argc, argv); });
}
