// Completion scripts for bash, zsh, fish and PowerShell. Each one calls the program with the
// words before the cursor, one word for the cursor's position and the completion marker,
// and offers the lines it prints. The cursor's word is passed as typed when it starts with
// a dash, so that options are offered; as "-" when it is "--", which would turn the marker
// into an argument; and as "" otherwise, which ends the argument list, so that a finished
// option before it is read as such and not taken for the word being completed.
#include "cli/completion_scripts.hpp"

#include <array>

#include "cli/usage_messages.hpp"

namespace cli {
namespace {

constexpr std::string_view kBash =
    R"(# bash completion for @PROGRAM@; load with: source <(@PROGRAM@ completion bash)
@FUNCTION@() {
  local cur="${COMP_WORDS[COMP_CWORD]}"
  local -a args=("${COMP_WORDS[@]:1:COMP_CWORD-1}")
  if [[ "$cur" == -- ]]; then
    args+=(-)
  elif [[ "$cur" == -* ]]; then
    args+=("$cur")
  else
    args+=("")
  fi
  COMPREPLY=()
  local candidate
  while IFS= read -r candidate; do
    if [[ "$candidate" == "$cur"* ]]; then
      COMPREPLY+=("$candidate")
    fi
  done < <("${COMP_WORDS[0]}" "${args[@]}" --generate-shell-completion 2>/dev/null)
}
complete -o bashdefault -o default -F @FUNCTION@ @PROGRAM@
)";

constexpr std::string_view kZsh = R"(#compdef @PROGRAM@
# zsh completion for @PROGRAM@; load with: source <(@PROGRAM@ completion zsh)
@FUNCTION@() {
  local -a args candidates
  args=("${(@)words[2,CURRENT-1]}")
  if [[ "${words[CURRENT]}" == -- ]]; then
    args+=(-)
  elif [[ "${words[CURRENT]}" == -* ]]; then
    args+=("${words[CURRENT]}")
  else
    args+=("")
  fi
  candidates=("${(@f)$("${words[1]}" "${(@)args}" --generate-shell-completion 2>/dev/null)}")
  if [[ -n "${candidates[1]}" ]]; then
    _describe 'values' candidates
  else
    _files
  fi
}
# Autoloaded from fpath as _@PROGRAM@, this file is the completion function itself and
# must complete at once; sourced, it registers the function for later.
if [[ "${funcstack[1]}" == _@PROGRAM@ ]]; then
  @FUNCTION@ "$@"
else
  compdef @FUNCTION@ @PROGRAM@
fi
)";

constexpr std::string_view kFish =
    R"(# fish completion for @PROGRAM@; load with: @PROGRAM@ completion fish | source
function @FUNCTION@
    set -l args (commandline -opc)
    set -l program $args[1]
    set -e args[1]
    set -l current (commandline -ct)
    if test "$current" = --
        set -a args -
    else if string match -q -- '-*' "$current"
        set -a args $current
    else
        set -a args ''
    end
    $program $args --generate-shell-completion 2>/dev/null
end
complete -c @PROGRAM@ -f -a '(@FUNCTION@)'
)";

constexpr std::string_view kPwsh =
    R"(# PowerShell completion for @PROGRAM@; load with: @PROGRAM@ completion pwsh | Out-String | Invoke-Expression
Register-ArgumentCompleter -Native -CommandName '@PROGRAM@' -ScriptBlock {
    param([string]$wordToComplete, $commandAst, $cursorPosition)
    $program = $commandAst.CommandElements[0].Extent.Text
    $words = @($commandAst.CommandElements | Select-Object -Skip 1 |
        Where-Object { $_.Extent.EndOffset -lt $cursorPosition } |
        ForEach-Object { $_.Extent.Text })
    if ($wordToComplete -eq '--') {
        $words += '-'
    } elseif ($wordToComplete.StartsWith('-')) {
        $words += $wordToComplete
    } else {
        $words += ''
    }
    & $program @words '--generate-shell-completion' 2>$null |
        Where-Object { $_.StartsWith($wordToComplete) } |
        ForEach-Object { [System.Management.Automation.CompletionResult]::new($_, $_, 'ParameterValue', $_) }
}
)";

struct Script {
  std::string_view shell;
  std::string_view text;
};
constexpr std::array<Script, 4> kScripts{
    {{"bash", kBash}, {"fish", kFish}, {"pwsh", kPwsh}, {"zsh", kZsh}}};

// "[bash fish pwsh zsh]": the shells in ascending order.
std::string ShellList() {
  std::string list;
  for (const Script& script : kScripts) {
    list += (list.empty() ? "" : " ") + std::string(script.shell);
  }
  return "[" + list + "]";
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  for (std::size_t pos = 0;;) {
    const std::size_t hit = text.find(from, pos);
    out.append(text.substr(pos, hit - pos));
    if (hit == std::string_view::npos) return out;
    out.append(to);
    pos = hit + from.size();
  }
}

// A shell function name made from the program name: "_<name>_complete" with every
// character other than a letter, digit or "_" replaced by "_".
std::string FunctionName(std::string_view program) {
  std::string name = "_";
  for (char c : program) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    name.push_back(keep ? c : '_');
  }
  return name + "_complete";
}

}  // namespace

Result<std::string> CompletionScript(std::span<const std::string> args, std::string_view program) {
  if (args.empty()) return std::unexpected(Error::Plain(NoShellMessage(ShellList())));
  for (const Script& script : kScripts) {
    if (args[0] == script.shell) {
      return ReplaceAll(ReplaceAll(script.text, "@FUNCTION@", FunctionName(program)), "@PROGRAM@",
                        program);
    }
  }
  return std::unexpected(Error::Plain(UnknownShellMessage(args[0], ShellList())));
}

}  // namespace cli
