// The framework's usage-problem texts, in the wording users' scripts already match.
#include "cli/usage_messages.hpp"

#include "cli/quote.hpp"

namespace cli {

// Composes the usage-problem texts and returns them without writing anything. Parsed values and
// environment variable names are quoted by QuoteText, while the other pieces go in as given.
// Messages about a bad value end with a reason the caller has already built.
std::string InvalidSyntaxReason(std::string_view parser, std::string_view value) {
  return std::string(parser) + ": parsing " + QuoteText(value) + ": invalid syntax";
}

std::string OutOfRangeReason(std::string_view parser, std::string_view value) {
  return std::string(parser) + ": parsing " + QuoteText(value) + ": value out of range";
}

// Takes the name without dashes and puts one before it, whatever its length: "port" gives "-port".
std::string FlagNotDefinedMessage(std::string_view name) {
  return "flag provided but not defined: -" + std::string(name);
}

// Adds no dash, unlike the message above, so the argument must bring its own.
std::string FlagNeedsArgumentMessage(std::string_view argument) {
  return "flag needs an argument: " + std::string(argument);
}

// With value "x", name "port" and reason "bad" the text is: invalid value "x" for flag -port: bad.
std::string InvalidFlagValueMessage(std::string_view value, std::string_view name,
                                    std::string_view reason) {
  return "invalid value " + QuoteText(value) + " for flag -" + std::string(name) + ": " +
         std::string(reason);
}

std::string EnvironmentValueMessage(std::string_view value, std::string_view kind,
                                    std::string_view variable, std::string_view name,
                                    std::string_view reason) {
  return "could not parse " + QuoteText(value) + " as " + std::string(kind) +
         " value from environment variable " + QuoteText(variable) + " for flag " +
         std::string(name) + ": " + std::string(reason);
}

// The first newline ends the line, the second makes the empty line that sets the report's head
// apart.
std::string IncorrectUsageMessage(std::string_view problem) {
  return "Incorrect Usage: " + std::string(problem) + "\n\n";
}

std::string NoHelpTopicMessage(std::string_view topic) {
  return "No help topic for '" + std::string(topic) + "'";
}

std::string NoShellMessage(std::string_view shells) {
  return "no shell provided for completion command. available shells are " + std::string(shells);
}

std::string UnknownShellMessage(std::string_view shell, std::string_view shells) {
  return "unknown shell " + std::string(shell) + ", available shells are " + std::string(shells);
}

}  // namespace cli
