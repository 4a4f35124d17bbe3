// One search hit as the directory delivers it: a distinguished name and ordered attributes.
#pragma once

#include <string>
#include <vector>

#include "records/text_list.hpp"

struct DirectoryAttribute {
  std::string name;
  TextList values;  // in the order the server sent them
};

struct DirectoryEntry {
  std::string dn;
  std::vector<DirectoryAttribute> attributes;  // in the order the server sent them
};
