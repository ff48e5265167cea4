#include "track.h"
#include "varnel.h"

int main(int argc, char** argv) {
  return varnel::runGuarded([&] { return varnel::track::trackMain(argc, argv); });
}
