// zelk-ldap-query: looks up POSIX groups and their members in the organisation's directory.
#include "app/program.hpp"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
