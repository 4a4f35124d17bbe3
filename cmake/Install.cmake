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
zelk_gzip(${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog changelog.gz)

add_custom_target(zelk_installed_files ALL DEPENDS
  ${zelk_share_dir}/zelk-ldap-query.bash ${zelk_share_dir}/_zelk-ldap-query
  ${zelk_share_dir}/zelk-ldap-query.fish ${zelk_share_dir}/zelk-ldap-query.yaml
  ${zelk_share_dir}/zelk-ldap-query.1.gz ${zelk_share_dir}/changelog.gz)

install(TARGETS zelk-ldap-query RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${zelk_share_dir}/zelk-ldap-query.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${zelk_share_dir}/zelk-ldap-query.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME zelk-ldap-query)
install(FILES ${zelk_share_dir}/_zelk-ldap-query
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${zelk_share_dir}/zelk-ldap-query.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
install(FILES README.md LICENSE packaging/copyright ${zelk_share_dir}/changelog.gz
        DESTINATION ${zelk_doc_dir})
install(FILES ${zelk_share_dir}/zelk-ldap-query.yaml DESTINATION ${zelk_doc_dir}/examples)
