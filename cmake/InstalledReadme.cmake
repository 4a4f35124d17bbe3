# Script mode (cmake -P): writes the README that an install puts into the documentation folder.
# It is the repository's README with its "Organisation names" section, which explains the
# build options, replaced by SECTION (the names and the contact this build was configured
# with), and the default names in the other sections replaced by the configured ones, so the
# installed README never presents the defaults as the organisation's.
#   cmake -DREADME=<README.md> -DSECTION=<file> -DOUTPUT=<file>
#         -DDEFAULT_COMPONENTS=<dc=...> -DCOMPONENTS=<dc=...>
#         -DDEFAULT_SERVER=<host> -DSERVER=<host> -P InstalledReadme.cmake
foreach(variable README SECTION OUTPUT DEFAULT_COMPONENTS COMPONENTS DEFAULT_SERVER SERVER)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "InstalledReadme: ${variable} is required")
  endif()
endforeach()

file(READ "${README}" text)
set(heading "\n## Organisation names\n")
string(FIND "${text}" "${heading}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "InstalledReadme: ${README} has no \"Organisation names\" section")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${text}" 0 ${start} before)
string(SUBSTRING "${text}" ${start} -1 rest)
# The section ends where the next one begins.
string(FIND "${rest}" "\n## " end)
if(end EQUAL -1)
  set(after "")
else()
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${rest}" ${end} -1 after)
endif()

# Active Directory writes the components in capitals (DC=example,DC=org).
string(REPLACE "dc=" "DC=" default_components_upper "${DEFAULT_COMPONENTS}")
string(REPLACE "dc=" "DC=" components_upper "${COMPONENTS}")
foreach(part before after)
  string(REPLACE "${DEFAULT_COMPONENTS}" "${COMPONENTS}" ${part} "${${part}}")
  string(REPLACE "${default_components_upper}" "${components_upper}" ${part} "${${part}}")
  string(REPLACE "${DEFAULT_SERVER}" "${SERVER}" ${part} "${${part}}")
endforeach()

file(READ "${SECTION}" section)
file(WRITE "${OUTPUT}.part" "${before}${section}\n${after}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
