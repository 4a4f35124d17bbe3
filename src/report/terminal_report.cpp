// Start-up of the terminal reports and the pieces both table printers use.
#include "report/terminal_report.hpp"

#include "common/environment.hpp"
#include "report/style.hpp"
#include "report/terminal.hpp"
#include "text/display_width.hpp"

// Gathers the process-wide inputs of the table reports. InitTerminalReport has to run before
// StdoutReportTools, which copies the width, so a later change does not reach tools already handed
// out.
int TermWidth = 160;

void InitTerminalReport() {
  TermWidth = TerminalColumns(0).value_or(160);
  SetWidthMode(DecideWidthMode(ProcessEnvironment));
}

ReportTools StdoutReportTools() { return ReportTools{StdoutRenderer(), SystemClock(), TermWidth}; }

HeadingFormatter StyledHeadingFormatter(Renderer& renderer) {
  // Holds the renderer by reference, so the renderer must outlive the returned formatter.
  return [&renderer](std::string_view format, const std::vector<std::string>& cells) {
    return FillFormat(format, cells, [&renderer](std::string& line, std::string_view cell) {
      renderer.AppendRendered(line, TableHeaderStyle, cell);
    });
  };
}
