// Declares the tool's commands and options for the command-line framework.
#include "app/command_tree.hpp"

#include "app/actions.hpp"
#include "build_info.hpp"
#include "common/secret_marker.hpp"
#include "organisation.hpp"

namespace {

// The options with a destination point straight into config. Apart from fieldsep, each of them
// takes its default from the field it writes. json has an action instead of a destination, and
// bindpw supplies a marker as its default text so that the configured password need not be shown.
std::vector<cli::Option> GlobalOptions(Config& config, QueryOptions& query_options) {
  // Designated initialisers must follow the order in which cli::Option declares its members, so a
  // field added to an entry has to go in its declared place; fields left out keep their defaults.
  return {
      {.name = "json",
       .aliases = {"j"},
       .usage = "Output in JSON format",
       .default_value = false,
       // Given at all, even as --json=false, the option selects JSON.
       .action = [&query_options]() -> Result<void> {
         // The format changes only here, and no option in this tree sets it back to the pretty
         // one. The false default above is not tied to Format.
         query_options.Format = OutputFormat::OutputJSON;
         return {};
       }},
      {.name = "server",
       .aliases = {"s"},
       .usage = "ZELK-LDAP server name",
       .default_value = config.Servername,
       .env_var = "ZELK_LDAP_SERVER",
       .destination = &config.Servername},
      {.name = "port",
       .usage = "ZELK-LDAP server port",
       .default_value = config.ServerPort,
       .env_var = "ZELK_LDAP_SERVER_PORT",
       .destination = &config.ServerPort},
      {.name = "binddn",
       .aliases = {"u"},
       .usage = "ZELK-LDAP login username",
       .default_value = config.BindDN,
       .env_var = "ZELK_LDAP_BINDDN",
       .destination = &config.BindDN},
      {.name = "bindpw",
       .aliases = {"p"},
       .usage = "ZELK-LDAP login password",
       .default_value = config.BindPassword,
       .default_text = std::string(kSecretMarker),
       .env_var = "ZELK_LDAP_BINDPASS",
       .destination = &config.BindPassword,
       .secret = true},
      // The separator's default is TAB whatever the configuration files say.
      {.name = "fieldsep",
       .aliases = {"fs", "fieldseparator"},
       .usage = "Separator to use for tabular output",
       .default_value = std::string("\t"),
       .default_text = "TAB",
       .env_var = "ZELK_LDAP_QUERY_FIELDSEP",
       .destination = &config.FieldSeparator},
      {.name = "emptystring",
       .aliases = {"es"},
       .usage = "Replace certain empty output strings with this string",
       .default_value = config.EmptyStringIndicator,
       .env_var = "ZELK_LDAP_QUERY_EMPTYSTRING",
       .destination = &config.EmptyStringIndicator},
  };
}

// Joins the paths with " and ": for two files a and b the text is "Config files are read from a
// and b", and for one file no " and " appears.
std::string ConfigFilesDescription() {
  std::string text = "Config files are read from ";
  for (std::size_t i = 0; i < ConfigFiles().size(); ++i) {
    text += (i == 0 ? "" : " and ") + ConfigFiles()[i];
  }
  return text;
}

}  // namespace

cli::App BuildCommandTree(Config& config, QueryOptions& query_options,
                          std::chrono::seconds silence_bound) {
  // The action runs after this function has returned, so silence_bound is captured by value, as
  // the parameter is gone by then. config and query_options are captured by reference, so the
  // action sees what the options have written to them since the tree was built.
  cli::Command groups{.name = "groups",
                      .aliases = {"showgroups", "g"},
                      .usage = "List all groups an account is a member of",
                      .usage_text = "groups [accountname]",
                      .action = [&config, &query_options,
                                 silence_bound](const cli::Invocation& invocation) {
                        return GroupsAction(invocation, config, query_options, silence_bound);
                      }};
  // Only this command has the wildcard option. It writes to the shared query_options, from which
  // MembersAction passes the flag on to the lookup.
  cli::Command members{.name = "members",
                       .aliases = {"showmembers", "m"},
                       .usage = "List all members of given group",
                       .usage_text = "members [groupname]",
                       .options = {{.name = "wildcard",
                                    .aliases = {"w"},
                                    .usage = "Use a wildcard search for group names",
                                    .default_value = false,
                                    .destination = &query_options.Wildcard}},
                       .action = [&config, &query_options,
                                 silence_bound](const cli::Invocation& invocation) {
                         return MembersAction(invocation, config, query_options, silence_bound);
                       }};
  // The action is used directly, without a lambda, because it needs neither the settings nor the
  // query options. The description is put together whenever the tree is built, whichever command
  // then runs.
  cli::Command dumpconfigyaml{.name = "dumpconfigyaml",
                              .usage = "Write an empty YAML config to stdout and exit",
                              .description = ConfigFilesDescription(),
                              .action = DumpConfigYAMLAction};
  // The three commands are moved into the root, so the local variables must not be used after this
  // point. The options keep their pointers and references to the caller's config and
  // query_options, because the tree holds no copy of either.
  return cli::App{
      .root = {.name = "zelk-ldap-query",
               .usage = "Query ZELK-LDAP",
               .options = GlobalOptions(config, query_options),
               .subcommands = {std::move(groups), std::move(members), std::move(dumpconfigyaml)}},
      .version = build_info::kVersion,
      .author = kContact,
      .copyright = "MIT License. Copyright (c) 2026 ZELK Identity Team"};
}
