// The program entry: start-up loading, the command tree, and its run on the process arguments.
#include "app/program.hpp"

#include <malloc.h>

#include <csignal>
#include <new>
#include <string>
#include <vector>

#include "app/build_metadata.hpp"
#include "app/command_tree.hpp"
#include "app/process_guard.hpp"
#include "cli/runner.hpp"
#include "common/log.hpp"
#include "common/standard_output.hpp"
#include "config/config.hpp"
#include "report/terminal_report.hpp"

namespace {

int RunProgramSteps(int argc, char** argv, std::chrono::seconds silence_bound) {
  const bool output_closed = OpenMissingStandardDescriptors();
  DisableCoreDumps();
  // A reader that goes away early (a pager, `head`) shows as a failed write, which ends the
  // run quietly, not as a death by signal; other failed writes end it with their cause, and so
  // does output for a standard output that was closed.
  std::signal(SIGPIPE, SIG_IGN);
  CheckStandardOutputWrites(output_closed);
  // Blocks of a megabyte and more (a long description, a large answer) come straight from
  // the system and go back to it when freed. Without a fixed threshold the allocator raises
  // it after the first such block is freed and keeps later ones in its heap, where freed
  // copies still count towards the peak memory.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // The terminal is measured before the configuration is loaded; the tree needs the loaded
  // configuration for its option defaults.
  InitTerminalReport();
  StoreBuildMetadata();
  LoadStartupConfig();
  QueryOptions query_options;
  const cli::App app = BuildCommandTree(GlobalConfig(), query_options, silence_bound);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  cli::RunContext context = cli::ProcessRunContext();
  // A password given as an option is blanked in the argument memory once read; `args` holds
  // the arguments after argv[0].
  context.hide_secret = [&args, argv](const std::string& argument, std::size_t offset) {
    BlankArgumentText(argv[&argument - args.data() + 1] + offset);
  };
  const cli::RunOutcome outcome = cli::RunCommandLine(app, args, context);
  if (outcome.status == 1) LogFatal(outcome.diagnostic);
  if (!outcome.diagnostic.empty()) LogWarning(outcome.diagnostic);
  if (auto written = FlushStandardOutput(); !written) LogFatal(written.error().text);
  return outcome.status;
}

}  // namespace

int RunProgram(int argc, char** argv, std::chrono::seconds silence_bound) {
  // The steps with failures of their own (the lookups) turn memory that runs out into their
  // own failure line; anywhere else, such as while parsing or printing, it ends the run here,
  // once unwinding has released what the step held.
  try {
    return RunProgramSteps(argc, argv, silence_bound);
  } catch (const std::bad_alloc&) {
    LogFatal(OutOfMemory().text);
  }
}
