// Masks the modification times of reports from a domain controller, which sets them itself when
// the entries are loaded: what remains of a report can be compared byte for byte.
#pragma once

#include <regex>
#include <string>

namespace sambatest {

// What a masked time reads.
inline constexpr const char* kTime = "‹time›";

// A table report with every relative-and-absolute time text (an age of zero or more, in UTC)
// replaced by kTime, and the spaces at the ends of lines removed: their number follows from the
// width of the last column, which the times decide. The age field is matched at its exact width
// (four characters for seconds and minutes, at least four for the others), so the spaces that
// fill the column before it stay in the text. An absent time ("∅") is not a time and stays.
inline std::string MaskTableTimes(const std::string& report) {
  static const std::regex kTimeText(
      "(?:(?: {3}\\d| {2}\\d\\d| \\d{3}|\\d{4,}) (?:seconds|minutes) ago"
      "|(?: \\d\\.\\d|\\d{2,}\\.\\d) (?:hours|days) ago"
      "|(?: \\d\\.\\d|\\d{2,}\\.\\d) years ago  )"
      " \\(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\\)");
  static const std::regex kLineEndSpaces(" +\n");
  return std::regex_replace(std::regex_replace(report, kTimeText, kTime), kLineEndSpaces, "\n");
}

// A JSON report with every modifyTimestamp of this century (RFC 3339 in UTC) replaced by kTime;
// the Unix epoch of missing accounts stays.
inline std::string MaskJSONTimes(const std::string& report) {
  static const std::regex kTimestamp(
      "\"modifyTimestamp\": \"20\\d\\d-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(?:\\.\\d+)?Z\"");
  return std::regex_replace(report, kTimestamp,
                            std::string("\"modifyTimestamp\": \"") + kTime + "\"");
}

}  // namespace sambatest
