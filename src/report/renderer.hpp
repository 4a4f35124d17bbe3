// The process-wide renderer bound to standard output, deciding depth and background lazily.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "report/style.hpp"

// Renders styles with a colour depth and background that are decided once, on first use.
class Renderer {
 public:
  Renderer(std::function<ColorDepth()> decide_depth, std::function<bool()> decide_dark);

  // Returns `text` rendered with `style` (see RenderStyled). The first call decides the depth
  // and, unless the depth is None, the background. Never fails.
  std::string Render(const Style& style, std::string_view text);
  // Appends what Render returns to `out`; a plain single line is appended without a copy.
  void AppendRendered(std::string& out, const Style& style, std::string_view text);

  // Decides depth and background now, as the first Render would; a report written in pieces
  // calls it before its first piece, so that the terminal query comes before the report.
  void Decide();

 private:
  std::function<ColorDepth()> decide_depth_;
  std::function<bool()> decide_dark_;
  std::optional<ColorDepth> depth_;
  std::optional<bool> dark_;
};

// Returns the renderer for standard output: its depth comes from the process environment and
// whether descriptor 1 is a terminal; its background from the terminal query and COLORFGBG.
Renderer& StdoutRenderer();
