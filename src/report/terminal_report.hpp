// What the table reports share: the terminal width, the renderer, the clock, styled headings.
#pragma once

#include "report/aligned_table.hpp"
#include "report/clock.hpp"
#include "report/renderer.hpp"

// The terminal's column count, fixed by InitTerminalReport; 160 when it cannot be asked.
extern int TermWidth;

// Start-up step before the command line is read: takes TermWidth from the window size of
// standard input (160 when that fails) and the width mode from the locale variables.
void InitTerminalReport();

// The process-wide inputs of a table report, replaceable in tests.
struct ReportTools {
  Renderer& renderer;
  const Clock& clock;
  int term_width = 160;
};

// Returns the tools for standard output: StdoutRenderer, SystemClock and TermWidth.
ReportTools StdoutReportTools();

// Returns the heading formatter of both reports: each filled heading rendered with
// TableHeaderStyle, so its filling spaces lie inside the styled span.
HeadingFormatter StyledHeadingFormatter(Renderer& renderer);
