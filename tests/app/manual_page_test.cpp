// The manual page against the real binary: every command, option, environment variable,
// default and configuration key that the help texts and the template show must appear in
// the rendered page, and the page must pass mandoc's checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "organisation.hpp"
#include "sandbox.hpp"

namespace {

const std::string kMandoc = "/usr/bin/mandoc";
// The page as the build wrote it, with the configured names filled in.
const std::string kPage = ZELK_MANUAL_PAGE;

testsupport::ProgramResult RunMandoc(const std::vector<std::string>& args) {
  return testsupport::RunProgram(kMandoc, args, testsupport::BaseEnvironment());
}

// The page as a reader sees it, with the overstrike of bold and underlined text removed.
std::string RenderedPage() {
  const auto result = RunMandoc({"-T", "ascii", kPage});
  EXPECT_EQ(result.status, 0) << result.err;
  std::string text;
  for (char c : result.out) {
    if (c == '\b') {
      if (!text.empty()) text.pop_back();
    } else {
      text.push_back(c);
    }
  }
  return text;
}

// True when `word` stands in `text` on its own, not as part of a longer name.
bool HasWord(const std::string& text, const std::string& word) {
  const auto is_name_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) ||
                                                c == '_' || c == '-'; };
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool starts = at == 0 || !is_name_char(text[at - 1]);
    const auto end = at + word.size();
    const bool ends = end == text.size() || !is_name_char(text[end]);
    if (starts && ends) return true;
  }
  return false;
}

// The body lines of one help section ("COMMANDS:", "OPTIONS:"...), without their indent.
std::vector<std::string> SectionLines(const std::string& help, const std::string& heading) {
  std::vector<std::string> lines;
  std::istringstream in(help);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line == heading) {
      inside = true;
    } else if (inside && line.rfind("   ", 0) == 0) {
      lines.push_back(line.substr(3));
    } else if (inside) {
      break;
    }
  }
  return lines;
}

// The names in the first column of help lines, "--server string, -s string" giving
// "--server" and "-s", "groups, showgroups, g" giving all three.
void AddNames(const std::vector<std::string>& lines, std::set<std::string>& names) {
  for (const auto& line : lines) {
    const std::string column = line.substr(0, line.find("  "));
    std::istringstream parts(column);
    std::string part;
    while (std::getline(parts, part, ',')) {
      std::istringstream words(part);
      std::string name;
      words >> name;
      names.insert(name);
    }
  }
}

// Everything one help text shows: names, defaults without their quotes, variables.
void AddShownWords(const std::string& help, const std::string& heading,
                   std::set<std::string>& words) {
  const auto lines = SectionLines(help, heading);
  AddNames(lines, words);
  static const std::regex kDefault(R"re(\(default: "?([^")]*)"?\))re");
  static const std::regex kVariable(R"(\[\$([A-Z_]+)\])");
  for (const auto& line : lines) {
    std::smatch match;
    if (std::regex_search(line, match, kDefault)) words.insert(match[1]);
    if (std::regex_search(line, match, kVariable)) words.insert(match[1]);
  }
}

TEST(ManualPageTest, PassesMandocLint) {
  ASSERT_TRUE(std::filesystem::exists(kMandoc)) << "mandoc is missing; scripts/setup.sh installs it";
  // No warning or error; style notes make the status 1 and are judged one by one below.
  const auto warnings = RunMandoc({"-T", "lint", "-W", "warning", kPage});
  EXPECT_EQ(warnings.status, 0) << warnings.out << warnings.err;
  const auto result = RunMandoc({"-T", "lint", kPage});
  // Every message but those about the pages that SEE ALSO names: whether these are
  // installed, and indexed, depends on the machine and not on this page. And the style note
  // on `.Os` with an argument: the footer names the program and its release on purpose, as
  // an empty `.Os` would show the building machine's system instead.
  std::istringstream messages(result.out + result.err);
  for (std::string line; std::getline(messages, line);) {
    const bool about_machine = line.find("mandoc.db lacks") != std::string::npos ||
                               line.find("referenced manual not found") != std::string::npos;
    const bool named_footer = line.find("STYLE: operating system explicitly specified: Os "
                                        "zelk-ldap-query") != std::string::npos;
    EXPECT_TRUE(about_machine || named_footer) << line;
  }
}

TEST(ManualPageTest, ShowsEverythingTheHelpAndTheTemplateShow) {
  ASSERT_TRUE(std::filesystem::exists(kMandoc)) << "mandoc is missing; scripts/setup.sh installs it";
  apptest::Sandbox sandbox;
  std::set<std::string> shown;

  const auto root = sandbox.Run({"--help"});
  ASSERT_EQ(root.status, 0) << root.err;
  AddShownWords(root.out, "COMMANDS:", shown);
  AddShownWords(root.out, "GLOBAL OPTIONS:", shown);
  std::set<std::string> commands;
  AddNames(SectionLines(root.out, "COMMANDS:"), commands);
  ASSERT_TRUE(commands.contains("members")) << root.out;
  for (const auto& command : commands) {
    if (command == "help" || command == "h") continue;
    const auto help = sandbox.Run({command, "--help"});
    ASSERT_EQ(help.status, 0) << command << ": " << help.err;
    AddShownWords(help.out, "OPTIONS:", shown);
    // The configuration files named in a description, with the user's home written as "~".
    for (const auto& line : SectionLines(help.out, "DESCRIPTION:")) {
      static const std::regex kPath(R"((/[^ ]+\.yaml))");
      for (std::sregex_iterator it(line.begin(), line.end(), kPath), end; it != end; ++it) {
        std::string path = (*it)[1];
        if (path.rfind(sandbox.home(), 0) == 0) path = "~" + path.substr(sandbox.home().size());
        shown.insert(path);
      }
    }
  }

  // The hidden completion command and the shells it names in its usage error.
  const auto completion = sandbox.Run({"completion"});
  ASSERT_EQ(completion.status, 1);
  shown.insert("completion");
  static const std::regex kShells(R"(\[([a-z ]+)\])");
  std::smatch shells;
  ASSERT_TRUE(std::regex_search(completion.err, shells, kShells)) << completion.err;
  std::istringstream shell_names(shells[1]);
  for (std::string shell; shell_names >> shell;) shown.insert(shell);

  // The configuration keys of the template.
  const auto tmpl = sandbox.Run({"dumpconfigyaml"});
  ASSERT_EQ(tmpl.status, 0) << tmpl.err;
  std::istringstream tmpl_lines(tmpl.out);
  for (std::string line; std::getline(tmpl_lines, line);) shown.insert(line.substr(0, line.find(':')));

  // A sample of what must be among them, so a change of the help layout cannot empty the list.
  for (const char* expected : {"--server", "-s", "ZELK_LDAP_BINDPASS", "*redacted*", "--wildcard",
                               "showmembers", "pwsh", "binddn", "/etc/zelk-ldap-query.yaml",
                               "~/.config/zelk-ldap-query.yaml"}) {
    EXPECT_TRUE(shown.contains(expected)) << expected;
  }

  const std::string page = RenderedPage();
  for (const auto& word : shown) EXPECT_TRUE(HasWord(page, word)) << "missing in the page: " << word;
}

// The names the build was configured with and the release, where an administrator reads them:
// the template block is what dumpconfigyaml prints, byte for byte; the search base stands in
// DIRECTORY; the footer names the program and the version that --version prints, and the
// header is the page's own, not a system's generic one.
TEST(ManualPageTest, ShowsTheConfiguredNamesAndTheRelease) {
  ASSERT_TRUE(std::filesystem::exists(kMandoc)) << "mandoc is missing; scripts/setup.sh installs it";
  apptest::Sandbox sandbox;
  const auto result = RunMandoc({"-T", "utf8", kPage});
  ASSERT_EQ(result.status, 0) << result.err;
  std::string page;
  for (char c : result.out) {
    if (c == '\b') {
      if (!page.empty()) page.pop_back();
    } else {
      page.push_back(c);
    }
  }

  const auto tmpl = sandbox.Run({"dumpconfigyaml"});
  ASSERT_EQ(tmpl.status, 0) << tmpl.err;
  const std::string intro = "dumpconfigyaml writes this template:\n\n";
  const auto at = page.find(intro);
  ASSERT_NE(at, std::string::npos) << page;
  std::istringstream block(page.substr(at + intro.size()));
  std::string shown;
  for (std::string line; std::getline(block, line) && !line.empty();) {
    const auto text = line.find_first_not_of(' ');
    shown += (text == std::string::npos ? "" : line.substr(text)) + "\n";
  }
  EXPECT_EQ(shown, tmpl.out);
  EXPECT_NE(tmpl.out.find(kDefaultServername), std::string::npos) << tmpl.out;

  EXPECT_NE(page.find("\n           " + std::string(kSearchBaseDN) + "\n"), std::string::npos)
      << "the search base is not shown on a line of its own";

  const auto version = sandbox.Run({"--version"});
  ASSERT_EQ(version.status, 0) << version.err;
  const std::string footer_name = version.out.substr(0, version.out.find(" version "));
  const std::string release = version.out.substr(version.out.rfind(' ') + 1);
  std::string last_line = page.substr(page.rfind('\n', page.size() - 2) + 1);
  EXPECT_EQ(last_line.rfind(footer_name + " " + release.substr(0, release.size() - 1), 0), 0)
      << last_line;
  const std::string first_line = page.substr(0, page.find('\n'));
  EXPECT_EQ(first_line.find("BSD General Commands Manual"), std::string::npos) << first_line;
  EXPECT_NE(first_line.find("General Commands Manual"), std::string::npos) << first_line;
}

// Bug reports go to whom the help names as the author (the contact the build was configured
// with), name and mail address, however the page wraps the sentence.
TEST(ManualPageTest, SendsBugReportsToTheHelpsAuthor) {
  apptest::Sandbox sandbox;
  const auto help = sandbox.Run({"--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  const auto authors = SectionLines(help.out, "AUTHOR:");
  ASSERT_EQ(authors.size(), 1u) << help.out;
  static const std::regex kContact(R"(^(.+) <([^<>]+)>$)");
  std::smatch contact;
  ASSERT_TRUE(std::regex_match(authors[0], contact, kContact)) << authors[0];

  std::istringstream words(RenderedPage());
  std::string flat;
  for (std::string word; words >> word;) flat += (flat.empty() ? "" : " ") + word;
  const std::string expected = "REPORTING BUGS Report bugs to " + contact[1].str() + ", " +
                               contact[2].str() + ". Include the output of";
  EXPECT_NE(flat.find(expected), std::string::npos) << expected;
}

}  // namespace
