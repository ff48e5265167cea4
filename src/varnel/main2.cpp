/*
 * Runs main2 under the guard that turns failures into exit statuses.
 */
#include "varnel.h"

int main() { return varnel::runGuarded(varnel::main2); }
