#include "varnel.h"

int main() { return varnel::runGuarded(varnel::varnelMain); }
