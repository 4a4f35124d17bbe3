# The organisation's names, chosen when the build is configured:
#   ZELK_DOMAIN_COMPONENTS  the directory's domain components, such as dc=example,dc=org
#   ZELK_DEFAULT_SERVER     the server name used when no setting names one
#   ZELK_CONTACT            who answers for the tool: "Name <address>"
# The search base, the bind DN of the configuration template, the help's author entry, the
# manual page, the installed README and the package's maintainer follow from them. The values
# end up inside C++ string literals, mdoc text, Markdown and a Debian control file, so only
# the characters that cannot break any of them are accepted: values are refused here, before
# a build.
set(zelk_default_domain_components "dc=example,dc=org")
set(zelk_default_server "ldap.example.org")
set(ZELK_DOMAIN_COMPONENTS "${zelk_default_domain_components}" CACHE STRING
    "Domain components of the directory, such as dc=example,dc=org")
set(ZELK_DEFAULT_SERVER "${zelk_default_server}" CACHE STRING
    "Directory server used when no setting names one: a host name, IPv4 or bracketed IPv6 address")
set(ZELK_CONTACT "ZELK Identity Team <idm@example.org>" CACHE STRING
    "Who answers for the tool, as \"Name <address>\": the author entry, the manual's bug reports, the package's maintainer")

# One DNS label: letters, digits and inner hyphens, 1 to 63 characters.
set(zelk_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")

function(zelk_check_label_lengths value separator variable)
  string(REPLACE "${separator}" ";" labels "${value}")
  foreach(label IN LISTS labels)
    string(REGEX REPLACE "^dc=" "" label "${label}")
    string(LENGTH "${label}" length)
    if(length GREATER 63)
      message(FATAL_ERROR "${variable}: the label \"${label}\" is longer than 63 characters")
    endif()
  endforeach()
endfunction()

if(NOT ZELK_DOMAIN_COMPONENTS MATCHES "^dc=${zelk_label}(,dc=${zelk_label})*$")
  message(FATAL_ERROR "ZELK_DOMAIN_COMPONENTS is \"${ZELK_DOMAIN_COMPONENTS}\": give one or more "
                      "dc=<label> parts joined by commas, each label of letters, digits and inner "
                      "hyphens, such as dc=example,dc=org")
endif()
zelk_check_label_lengths("${ZELK_DOMAIN_COMPONENTS}" "," ZELK_DOMAIN_COMPONENTS)

string(LENGTH "${ZELK_DEFAULT_SERVER}" zelk_server_length)
if(ZELK_DEFAULT_SERVER MATCHES "^\\[[0-9A-Fa-f:.]+\\]$")
  # A bracketed IPv6 address, as the program expects it in a server name.
elseif(ZELK_DEFAULT_SERVER MATCHES "^${zelk_label}(\\.${zelk_label})*$" AND
       zelk_server_length LESS_EQUAL 253)
  zelk_check_label_lengths("${ZELK_DEFAULT_SERVER}" "." ZELK_DEFAULT_SERVER)
else()
  message(FATAL_ERROR "ZELK_DEFAULT_SERVER is \"${ZELK_DEFAULT_SERVER}\": give a host name of "
                      "letters, digits, inner hyphens and dots (at most 253 characters), an IPv4 "
                      "address or an IPv6 address in brackets, such as ldap.example.org")
endif()

# The contact: a name of ASCII letters, digits, single inner spaces and . - ' &, beginning with
# a letter or digit (no comma, which would make a Debian maintainer field two people), then one
# space and a mail address in angle brackets whose domain has at least two labels.
set(zelk_contact_name "[A-Za-z0-9][A-Za-z0-9.'&-]*( [A-Za-z0-9.'&-]+)*")
set(zelk_contact_local "[A-Za-z0-9]([A-Za-z0-9._+-]*[A-Za-z0-9])?")
set(zelk_contact_domain "${zelk_label}(\\.${zelk_label})+")
set(zelk_contact_valid FALSE)
if(ZELK_CONTACT MATCHES "^(${zelk_contact_name}) <(${zelk_contact_local})@(${zelk_contact_domain})>$")
  set(ZELK_CONTACT_NAME "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^.* <(.*)>$" "\\1" ZELK_CONTACT_MAIL "${ZELK_CONTACT}")
  string(REGEX REPLACE "@.*$" "" zelk_contact_local_part "${ZELK_CONTACT_MAIL}")
  string(REGEX REPLACE "^.*@" "" zelk_contact_mail_domain "${ZELK_CONTACT_MAIL}")
  string(LENGTH "${ZELK_CONTACT_NAME}" zelk_contact_name_length)
  string(LENGTH "${zelk_contact_local_part}" zelk_contact_local_length)
  string(LENGTH "${zelk_contact_mail_domain}" zelk_contact_domain_length)
  if(zelk_contact_name_length LESS_EQUAL 64 AND zelk_contact_local_length LESS_EQUAL 64 AND
     zelk_contact_domain_length LESS_EQUAL 253 AND NOT zelk_contact_local_part MATCHES "\\.\\.")
    set(zelk_contact_valid TRUE)
  endif()
endif()
if(NOT zelk_contact_valid)
  message(FATAL_ERROR "ZELK_CONTACT is \"${ZELK_CONTACT}\": give a name and a mail address as "
                      "\"Name <local@domain>\", such as \"ZELK Identity Team <idm@example.org>\": "
                      "a name of at most 64 ASCII letters, digits, single spaces, dots, hyphens, "
                      "apostrophes and ampersands that begins with a letter or digit, one space, "
                      "and in angle brackets an address whose local part has at most 64 letters, "
                      "digits, dots, underscores, plus and minus signs and whose domain is a host "
                      "name with at least one dot")
endif()
zelk_check_label_lengths("${zelk_contact_mail_domain}" "." ZELK_CONTACT)

set(ZELK_SEARCH_BASE "ou=unix,ou=IDM,${ZELK_DOMAIN_COMPONENTS}")
set(ZELK_TEMPLATE_BIND_DN "uid=EDIT-THIS-ENTRY,ou=ProxyUser,ou=IDM,${ZELK_DOMAIN_COMPONENTS}")
message(STATUS "Organisation: search base ${ZELK_SEARCH_BASE}, default server ${ZELK_DEFAULT_SERVER}, "
               "contact ${ZELK_CONTACT}")

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/organisation.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/organisation.hpp @ONLY)

# The manual page shows the same names, and the release in its footer.
set(ZELK_MANUAL_PAGE ${CMAKE_CURRENT_BINARY_DIR}/man/zelk-ldap-query.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/man/zelk-ldap-query.1.in ${ZELK_MANUAL_PAGE} @ONLY)
