#include <gtest/gtest.h>
TEST(FrameLoop, Placeholder) {}
