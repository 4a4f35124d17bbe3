// Tests that the renderer decides depth and background once, and the background only for colour.
#include "report/renderer.hpp"

#include <gtest/gtest.h>

namespace {

TEST(RendererTest, DecidesOnceOnFirstUse) {
  int depth_calls = 0;
  int dark_calls = 0;
  // The comma expressions count the call and then yield the answer. Construction must call neither
  // function, and the second Render, though in another style, must reuse both answers.
  Renderer renderer([&] { return ++depth_calls, ColorDepth::TrueColor; },
                    [&] { return ++dark_calls, false; });
  EXPECT_EQ(depth_calls, 0);
  EXPECT_EQ(renderer.Render(TableHeaderStyle, "x"), "\x1b[1;38;2;40;40;40mx\x1b[0m");
  EXPECT_EQ(renderer.Render(NoticeStyle, "y"), "\x1b[38;2;146;131;116my\x1b[0m");
  EXPECT_EQ(depth_calls, 1);
  EXPECT_EQ(dark_calls, 1);
}

TEST(RendererTest, NeverAsksForTheBackgroundWithoutColor) {
  int dark_calls = 0;
  Renderer renderer([] { return ColorDepth::None; }, [&] { return ++dark_calls, false; });
  // Without colour the style adds no codes, yet the tab is still turned into four blanks.
  EXPECT_EQ(renderer.Render(TableHeaderStyle, "a\tb"), "a    b");
  EXPECT_EQ(dark_calls, 0);
}

}  // namespace
