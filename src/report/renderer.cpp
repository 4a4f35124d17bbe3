// Makes the colour decisions at most once per process, only when styled text is produced.
#include "report/renderer.hpp"

#include <utility>

#include "report/background.hpp"
#include "report/color_depth.hpp"
#include "report/terminal.hpp"

Renderer::Renderer(std::function<ColorDepth()> decide_depth, std::function<bool()> decide_dark)
    : decide_depth_(std::move(decide_depth)), decide_dark_(std::move(decide_dark)) {}

void Renderer::Decide() {
  if (!depth_) depth_ = decide_depth_();
  // Without colour no variant is chosen, so the terminal is never asked.
  if (*depth_ != ColorDepth::None && !dark_) dark_ = decide_dark_();
}

std::string Renderer::Render(const Style& style, std::string_view text) {
  Decide();
  return RenderStyled(style, text, *depth_, dark_.value_or(true));
}

void Renderer::AppendRendered(std::string& out, const Style& style, std::string_view text) {
  Decide();
  if (*depth_ == ColorDepth::None && !HasLineBreaksOrTabs(text)) {
    out += text;
    return;
  }
  out += RenderStyled(style, text, *depth_, dark_.value_or(true));
}

Renderer& StdoutRenderer() {
  static Renderer renderer(
      [] { return DecideColorDepth(ProcessEnvironment, IsTerminal(1)); },
      [] {
        const std::unique_ptr<Terminal> terminal = OpenStdoutTerminal();
        return DecideDarkBackground(ProcessEnvironment, IsTerminal(1), *terminal);
      });
  return renderer;
}
