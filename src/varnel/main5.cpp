/*
 * Runs main5 under the guard; it returns nothing, so finishing means status 0.
 */
#include "varnel.h"

int main() {
  return varnel::runGuarded([] {
    varnel::main5();
    return 0;
  });
}
