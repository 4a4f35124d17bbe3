# Install rules: the program, its manual page, the shell completions and the documentation.
# The completions and the example configuration are written at build time by the built
# program itself, so the installed files always match what the program prints.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(zelk_share_dir ${CMAKE_CURRENT_BINARY_DIR}/share)
set(zelk_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/zelk-ldap-query)
set(zelk_write_output ${CMAKE_CURRENT_SOURCE_DIR}/cmake/WriteCommandOutput.cmake)

# Runs the built program with a HOME of its own, so no user configuration file of the
# machine that builds can stop or change the output.
function(zelk_program_output output)
  add_custom_command(
    OUTPUT ${zelk_share_dir}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zelk_share_dir}/home
    COMMAND ${CMAKE_COMMAND} -E env HOME=${zelk_share_dir}/home
            ${CMAKE_COMMAND} "-DCOMMAND=$<TARGET_FILE:zelk-ldap-query>;${ARGN}"
            -DOUTPUT=${zelk_share_dir}/${output} -P ${zelk_write_output}
    DEPENDS zelk-ldap-query ${zelk_write_output}
    COMMENT "Writing ${output} with zelk-ldap-query ${ARGN}"
    VERBATIM)
endfunction()

# Compresses `source` for the installed tree the way Debian expects (gzip -9n: no time stamp).
function(zelk_gzip source output)
  find_program(GZIP_PROGRAM gzip REQUIRED)
  add_custom_command(
    OUTPUT ${zelk_share_dir}/${output}
    COMMAND ${CMAKE_COMMAND} "-DCOMMAND=${GZIP_PROGRAM};-9n;-c" -DINPUT=${source}
            -DOUTPUT=${zelk_share_dir}/${output} -P ${zelk_write_output}
    DEPENDS ${source} ${zelk_write_output}
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()

zelk_program_output(zelk-ldap-query.bash completion bash)
zelk_program_output(_zelk-ldap-query completion zsh)
zelk_program_output(zelk-ldap-query.fish completion fish)
zelk_program_output(zelk-ldap-query.yaml dumpconfigyaml)
zelk_gzip(${ZELK_MANUAL_PAGE} zelk-ldap-query.1.gz)

# The installed README names this build's organisation names and contact, never the defaults
# (cmake/InstalledReadme.cmake).
set(zelk_readme_script ${CMAKE_CURRENT_SOURCE_DIR}/cmake/InstalledReadme.cmake)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/readme_organisation.md.in
               ${zelk_share_dir}/readme_organisation.md @ONLY)
add_custom_command(
  OUTPUT ${zelk_share_dir}/README.md
  COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_CURRENT_SOURCE_DIR}/README.md
          -DSECTION=${zelk_share_dir}/readme_organisation.md -DOUTPUT=${zelk_share_dir}/README.md
          -DDEFAULT_COMPONENTS=${zelk_default_domain_components}
          -DCOMPONENTS=${ZELK_DOMAIN_COMPONENTS}
          -DDEFAULT_SERVER=${zelk_default_server} -DSERVER=${ZELK_DEFAULT_SERVER}
          -P ${zelk_readme_script}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md ${zelk_share_dir}/readme_organisation.md
          ${zelk_readme_script}
  COMMENT "Writing the installed README.md"
  VERBATIM)
zelk_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog changelog.gz)

add_custom_target(zelk_installed_files ALL DEPENDS
  ${zelk_share_dir}/zelk-ldap-query.bash ${zelk_share_dir}/_zelk-ldap-query
  ${zelk_share_dir}/zelk-ldap-query.fish ${zelk_share_dir}/zelk-ldap-query.yaml
  ${zelk_share_dir}/zelk-ldap-query.1.gz ${zelk_share_dir}/changelog.gz
  ${zelk_share_dir}/README.md)

set(zelk_bash_dir ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
set(zelk_fish_dir ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# zsh: a package (prefix /usr) uses Debian's vendor-completions; any other prefix, such as
# /usr/local, the site-functions folder below it, which Debian's zsh searches for /usr/local
# by default. The prefix is known only when installing (cmake --install --prefix, CPack).

# Runs first: notes the folders this install creates, for the uninstall target.
install(CODE "set(ZELK_BINARY_DIR [[${CMAKE_CURRENT_BINARY_DIR}]])
  set(ZELK_INSTALL_DIRS [[${CMAKE_INSTALL_BINDIR};${CMAKE_INSTALL_MANDIR}/man1;${zelk_bash_dir};${zelk_fish_dir};${zelk_doc_dir}/examples]])
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(zelk_zsh_dir [[${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions]])
  else()
    set(zelk_zsh_dir [[${CMAKE_INSTALL_DATADIR}/zsh/site-functions]])
  endif()
  list(APPEND ZELK_INSTALL_DIRS \${zelk_zsh_dir})
  include([[${CMAKE_CURRENT_SOURCE_DIR}/cmake/InstallDirectories.cmake]])")

install(TARGETS zelk-ldap-query RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${zelk_share_dir}/zelk-ldap-query.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${zelk_share_dir}/zelk-ldap-query.bash DESTINATION ${zelk_bash_dir}
        RENAME zelk-ldap-query)
install(CODE "file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/\${zelk_zsh_dir}\"
  TYPE FILE FILES [[${zelk_share_dir}/_zelk-ldap-query]])")
install(FILES ${zelk_share_dir}/zelk-ldap-query.fish DESTINATION ${zelk_fish_dir})
install(FILES ${zelk_share_dir}/README.md LICENSE packaging/copyright ${zelk_share_dir}/changelog.gz
        DESTINATION ${zelk_doc_dir})
install(FILES ${zelk_share_dir}/zelk-ldap-query.yaml DESTINATION ${zelk_doc_dir}/examples)

# Runs last: mkdir applies the umask to the mode CMake asks for, so under umask 077 the folders
# this install created would be closed to everyone but their owner; give them 0755.
install(CODE "foreach(dir IN LISTS ZELK_CREATED_DIRS)
    file(CHMOD \"\$ENV{DESTDIR}\${dir}\" DIRECTORY_PERMISSIONS
         OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endforeach()")

# Removes what the last install from this build folder wrote, and the folders it created.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DZELK_BINARY_DIR=${CMAKE_CURRENT_BINARY_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/Uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
