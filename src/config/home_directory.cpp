// Placeholder: returns paths unchanged until home expansion lands.
#include "config/home_directory.hpp"

Result<std::string> ExpandHomeDirectory(const std::string& path) { return path; }
