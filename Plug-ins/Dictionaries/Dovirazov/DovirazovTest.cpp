// A test placeholder.
#include <gtest/gtest.h>
TEST(Dovirazov, Builds) {}
