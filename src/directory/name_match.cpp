// Attributes the entries of a batched account search to the names it asked for, keeping only
// what is certain: byte-equal common names count, plain texts differing beyond case do not.
#include "directory/name_match.hpp"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>

#include "records/attribute_description.hpp"

namespace {

// Hash and equality that ignore ASCII case, so one look-up finds every name a plain value
// could match on the server.
struct FoldedHash {
  std::size_t operator()(std::string_view text) const {
    std::size_t hash = 14695981039346656037ull;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(FoldASCII(c))) * 1099511628211ull;
    return hash;
  }
};
struct FoldedEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    return EqualsIgnoringASCIICase(a, b);
  }
};

// True for an attribute description whose type is cn, with or without options: the server's
// equality match on cn also matches the values of its subtypes such as cn;lang-de.
bool IsCommonName(std::string_view description) {
  return IsAttribute(AttributeType(description), "cn");
}

// True when some attribute of `entry` has a type that is none of `requested` (types compared
// ignoring ASCII case, options aside).
bool HasUnrequestedType(const DirectoryEntry& entry, std::span<const std::string> requested) {
  return std::ranges::any_of(entry.attributes, [requested](const DirectoryAttribute& attribute) {
    return std::ranges::none_of(requested, [&attribute](const std::string& type) {
      return EqualsIgnoringASCIICase(AttributeType(attribute.name), type);
    });
  });
}

}  // namespace

bool IsPlainName(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  char previous = 0;
  for (char c : text) {
    if (c < 0x20 || c > 0x7e || (c == ' ' && previous == ' ')) return false;
    previous = c;
  }
  return true;
}

BatchAttribution AttributeBatch(std::span<const std::string_view> names,
                                const std::vector<DirectoryEntry>& entries,
                                std::span<const std::string> requested) {
  // The names equal but for ASCII case form a chain: the map holds the last of them, and
  // earlier_of each one's predecessor, so that no name costs a list of its own.
  constexpr std::size_t kEndOfChain = SIZE_MAX;
  std::unordered_map<std::string_view, std::size_t, FoldedHash, FoldedEqual> last_of;
  last_of.reserve(names.size());
  std::vector<std::size_t> earlier_of(names.size(), kEndOfChain);
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto [last, added] = last_of.try_emplace(names[i], i);
    if (!added) earlier_of[i] = std::exchange(last->second, i);
  }

  BatchAttribution result;
  result.entry_of_name.assign(names.size(), BatchAttribution::kNoEntry);
  std::vector<bool> uncertain(names.size(), false);
  std::vector<std::size_t> counted;  // names the current entry counts for
  std::vector<std::size_t> near;     // names equal to one of its values but for ASCII case
  for (std::size_t e = 0; e < entries.size(); ++e) {
    counted.clear();
    near.clear();
    bool all_plain = true;
    for (const DirectoryAttribute& attribute : entries[e].attributes) {
      if (!IsCommonName(attribute.name)) continue;
      for (const std::string_view value : attribute.values) {
        if (!IsPlainName(value)) all_plain = false;
        auto found = last_of.find(value);
        if (found == last_of.end()) continue;
        for (std::size_t i = found->second; i != kEndOfChain; i = earlier_of[i]) {
          (names[i] == value ? counted : near).push_back(i);
        }
      }
    }
    if (counted.empty() || HasUnrequestedType(entries[e], requested)) {
      result.unexplained_entry = true;
      return result;
    }
    auto counts = [&counted](std::size_t i) {
      return std::ranges::find(counted, i) != counted.end();
    };
    std::ranges::sort(counted);
    auto last = std::ranges::unique(counted);
    counted.erase(last.begin(), last.end());
    for (std::size_t i : counted) {
      std::size_t& entry = result.entry_of_name[i];
      if (entry != BatchAttribution::kNoEntry) uncertain[i] = true;  // a second entry counts
      entry = e;
    }
    // A value that is not plain may match any name on the server; a plain one only the names
    // that equal it but for ASCII case.
    if (!all_plain) {
      for (std::size_t i = 0; i < names.size(); ++i) uncertain[i] = uncertain[i] || !counts(i);
    } else {
      for (std::size_t i : near) uncertain[i] = uncertain[i] || !counts(i);
    }
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (uncertain[i]) result.entry_of_name[i] = BatchAttribution::kUncertain;
  }
  return result;
}
