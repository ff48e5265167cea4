/*
 * Runs topnMain under runGuarded and returns the result as exit status.
 */
#include "topn.h"
#include "varnel.h"

int main(int argc, char** argv) {
  return varnel::runGuarded([&] { return varnel::topn::topnMain(argc, argv); });
}
