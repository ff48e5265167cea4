// What runGuarded makes of everything that can end a run: one line on standard output and the
// status, whatever was thrown.
#include <new>
#include <stdexcept>
#include <string>

#include "test_support.h"
#include "varnel.h"

namespace varnel {
namespace {

// Each body is a lambda without captures, as a plain function pointer requires, so a case carries
// all it throws in its own text. The expected line is compared whole, its newline included.
struct GuardCase {
  const char* name;
  void (*body)();
  const char* line;
  int status;
};

class RunGuardedTest : public ::testing::TestWithParam<GuardCase> {};

TEST_P(RunGuardedTest, OneLineAndItsStatus) {
  const GuardCase& c = GetParam();
  // The 0 is reached only when the body throws nothing, and no case expects that status.
  auto run = testing::runCaptured([&c] {
    c.body();
    return 0;
  });
  EXPECT_EQ(run.out, c.line);
  EXPECT_EQ(run.status, c.status);
}

// A Failure's line is expected unchanged, while other exceptions but bad_alloc get a prefix and a
// newline. A break inside a message becomes a space, which keeps the output to one line.
INSTANTIATE_TEST_SUITE_P(
    Throws, RunGuardedTest,
    ::testing::Values(
        GuardCase{"Failure", [] { failInvalidConfig("N > numItem\n"); }, "N > numItem\n", 1},
        GuardCase{"ChangedConfiguration", [] { failConfigChanged("configSample.txt"); },
                  "configSample.txt changed during the run\n", 1},
        GuardCase{"MemoryExhausted", [] { throw std::bad_alloc(); }, "out of memory\n", 1},
        GuardCase{"VectorTooLong", [] { throw std::length_error("vector::_M_default_append"); },
                  "internal error: vector::_M_default_append\n", 1},
        GuardCase{"MessageOfTwoLines", [] { throw std::runtime_error("first\nsecond"); },
                  "internal error: first second\n", 1}),
    [](const ::testing::TestParamInfo<GuardCase>& paramInfo) { return paramInfo.param.name; });

}  // namespace
}  // namespace varnel
