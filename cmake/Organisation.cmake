# The organisation's names, chosen when the build is configured:
#   ZELK_DOMAIN_COMPONENTS  the directory's domain components, such as dc=example,dc=org
#   ZELK_DEFAULT_SERVER     the server name used when no setting names one
# The search base, the bind DN of the configuration template and the manual page follow
# from them. Both values end up inside C++ string literals and mdoc text, so only the
# characters that cannot break either are accepted: values are refused here, before a build.
set(ZELK_DOMAIN_COMPONENTS "dc=example,dc=org" CACHE STRING
    "Domain components of the directory, such as dc=example,dc=org")
set(ZELK_DEFAULT_SERVER "ldap.example.org" CACHE STRING
    "Directory server used when no setting names one: a host name, IPv4 or bracketed IPv6 address")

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

set(ZELK_SEARCH_BASE "ou=unix,ou=IDM,${ZELK_DOMAIN_COMPONENTS}")
set(ZELK_TEMPLATE_BIND_DN "uid=EDIT-THIS-ENTRY,ou=ProxyUser,ou=IDM,${ZELK_DOMAIN_COMPONENTS}")
message(STATUS "Organisation: search base ${ZELK_SEARCH_BASE}, default server ${ZELK_DEFAULT_SERVER}")

configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/organisation.hpp.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/organisation.hpp @ONLY)

# The manual page shows the same names, and the release in its footer.
set(ZELK_MANUAL_PAGE ${CMAKE_CURRENT_BINARY_DIR}/man/zelk-ldap-query.1)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/man/zelk-ldap-query.1.in ${ZELK_MANUAL_PAGE} @ONLY)
