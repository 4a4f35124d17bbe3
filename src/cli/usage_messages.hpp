// Every text the framework shows for a usage problem. Users' scripts match these texts,
// so they change only deliberately and only here.
#pragma once

#include <string>
#include <string_view>

namespace cli {

// The reasons why a text is not a value of an option's kind.
std::string InvalidSyntaxReason(std::string_view parser, std::string_view value);
std::string OutOfRangeReason(std::string_view parser, std::string_view value);

// The problems of an argument list.
std::string FlagNotDefinedMessage(std::string_view name);
std::string FlagNeedsArgumentMessage(std::string_view argument);
std::string InvalidFlagValueMessage(std::string_view value, std::string_view name,
                                    std::string_view reason);
std::string EnvironmentValueMessage(std::string_view value, std::string_view kind,
                                    std::string_view variable, std::string_view name,
                                    std::string_view reason);

// The head of a usage-problem report on standard error, followed by an empty line.
std::string IncorrectUsageMessage(std::string_view problem);

// The diagnostic for a command word or help topic that names no command.
std::string NoHelpTopicMessage(std::string_view topic);

// The diagnostics of the completion command; `shells` is the list of supported shells.
std::string NoShellMessage(std::string_view shells);
std::string UnknownShellMessage(std::string_view shell, std::string_view shells);

}  // namespace cli
