// One search hit as the directory delivers it: a distinguished name and ordered attributes.
#pragma once

#include <string>
#include <vector>

struct DirectoryAttribute {
  std::string name;
  std::vector<std::string> values;  // in the order the server sent them
};

struct DirectoryEntry {
  std::string dn;
  std::vector<DirectoryAttribute> attributes;  // in the order the server sent them
};
