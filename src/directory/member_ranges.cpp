// Fetches the remaining ranges of ranged member lists, overlapping the searches of several
// groups, and checks that the ranges join up without gap, overlap or end.
#include "directory/member_ranges.hpp"

#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "connection/result_error.hpp"
#include "connection/search_pipeline.hpp"
#include "directory/filters.hpp"
#include "directory/value_range.hpp"
#include "records/attribute_description.hpp"

namespace {

constexpr std::string_view kMemberType = "memberUid";

// Where the member names of an entry stand: the attribute's index and, when ranged, its range.
struct MemberAttribute {
  std::size_t index = 0;
  std::optional<ValueRange> range;
};

// The ranged memberUid attribute of `entry`, or none when it has no range. Fails when the range
// is malformed or another memberUid attribute comes beside it.
Result<std::optional<MemberAttribute>> FindRangedMembers(const DirectoryEntry& entry) {
  std::optional<MemberAttribute> ranged;
  std::size_t member_attributes = 0;
  for (std::size_t i = 0; i < entry.attributes.size(); ++i) {
    const std::string& name = entry.attributes[i].name;
    auto range = RangeOf(name, kMemberType);
    if (!range) return std::unexpected(std::move(range.error()));
    if (*range) {
      ranged = MemberAttribute{i, *range};
    } else if (!IsAttribute(name, kMemberType)) {
      continue;
    }
    ++member_attributes;
  }
  if (ranged && member_attributes > 1) {
    return std::unexpected(Error::Plain("memberUid comes more than once"));
  }
  return ranged;
}

// Checks that `range`, holding `count` values, starts at `next`. Returns the position after
// it, or none when it is the last range.
Result<std::optional<std::uint64_t>> Follow(const ValueRange& range, std::size_t count,
                                            std::uint64_t next) {
  const std::string text = "memberUid range " + range.Text();
  if (range.low != next) {
    return std::unexpected(
        Error::Plain(text + " does not start at " + std::to_string(next)));
  }
  if (!range.high) return std::nullopt;
  if (count != *range.high - range.low + 1) {
    return std::unexpected(Error::Plain(text + " holds " + std::to_string(count) + " values"));
  }
  return *range.high + 1;
}

// An entry whose member list still lacks the values from `next` on.
struct OpenList {
  std::size_t entry = 0;
  std::size_t attribute = 0;  // the memberUid attribute collecting the values
  std::uint64_t next = 0;
  std::size_t answers = 1;
};

// Adds `values`, the range `range` of `entry`'s list, and moves `open` on. Returns whether the
// list is complete, having then given its attribute the plain name.
Result<bool> Extend(DirectoryEntry& entry, OpenList& open, const TextList& values,
                    const ValueRange& range) {
  auto after = Follow(range, values.size(), open.next);
  if (!after) return std::unexpected(std::move(after.error()));
  DirectoryAttribute& list = entry.attributes[open.attribute];
  list.values.Append(values);
  if (!*after) {
    list.name = kMemberType;
    return true;
  }
  open.next = **after;
  return false;
}

// Takes the answer to the search for the values from `open.next` on.
Result<bool> TakeAnswer(DirectoryEntry& entry, OpenList& open,
                        Result<std::vector<DirectoryEntry>> answer) {
  const std::string asked = RangeFrom(kMemberType, open.next);
  if (!answer) return std::unexpected(Error::Wrap("fetching " + asked + ": ", answer.error()));
  if (answer->size() != 1) {
    return std::unexpected(Error::Plain(std::to_string(answer->size()) +
                                        " entries answer " + asked));
  }
  // The server answers for the entry the search named; an answer for any other entry would
  // put its names into this group. The DN is compared byte for byte with the one the group's
  // entry came with, as the server writes its own names the same way each time.
  if (answer->front().dn != entry.dn) {
    return std::unexpected(
        Error::Plain("the answer to " + asked + " comes from »" + answer->front().dn + "«"));
  }
  auto members = FindRangedMembers(answer->front());
  if (!members) return std::unexpected(std::move(members.error()));
  if (!*members) {
    return std::unexpected(Error::Plain("the answer to " + asked + " holds no memberUid range"));
  }
  auto complete = Extend(entry, open, answer->front().attributes[(*members)->index].values,
                         *(*members)->range);
  if (!complete || *complete) return complete;
  if (++open.answers >= kMaxRangeAnswers) {
    return std::unexpected(Error::Plain("memberUid ranges do not end after " +
                                        std::to_string(kMaxRangeAnswers) + " answers"));
  }
  return false;
}

// The first failure in entry order.
class FirstFailure {
 public:
  void Add(const DirectoryEntry& entry, std::size_t index, Error cause) {
    if (failure_ && failure_->first <= index) return;
    failure_.emplace(index, Error::Wrap("member list of »" + entry.dn + "«: ", std::move(cause)));
  }
  // Whether entry `index` still matters: no entry before it has failed.
  bool Matters(std::size_t index) const { return !failure_ || index < failure_->first; }
  std::optional<Error> Take() {
    if (!failure_) return std::nullopt;
    return std::move(failure_->second);
  }

 private:
  std::optional<std::pair<std::size_t, Error>> failure_;
};

}  // namespace

Result<void> CompleteMemberRanges(LDAPSession& session, std::vector<DirectoryEntry>& entries,
                                  LookupBudget& budget, LookupProgress& progress) {
  FirstFailure failure;
  std::vector<OpenList> open;
  for (std::size_t i = 0; i < entries.size() && failure.Matters(i); ++i) {
    auto members = FindRangedMembers(entries[i]);
    if (!members) {
      failure.Add(entries[i], i, std::move(members.error()));
    } else if (*members) {
      // The first range is already in place; it only has to start at 0.
      DirectoryAttribute& attribute = entries[i].attributes[(*members)->index];
      auto after = Follow(*(*members)->range, attribute.values.size(), 0);
      if (!after) {
        failure.Add(entries[i], i, std::move(after.error()));
      } else if (!*after) {
        attribute.name = kMemberType;
      } else {
        open.push_back(OpenList{i, (*members)->index, **after});
      }
    }
  }
  const std::size_t ranged = open.size();
  std::size_t completed = 0;
  std::size_t received = 0;
  for (const OpenList& list : open) {
    received += entries[list.entry].attributes[list.attribute].values.size();
  }
  if (ranged > 0) progress.MemberRangesReceived(completed, ranged, received);
  // Each round asks for the next range of every open list, many searches outstanding at once.
  while (!open.empty()) {
    SearchPipeline pipeline(session, open.size(), kRangeSearchWindow, [&](std::size_t k) {
      return SearchRequest{entries[open[k].entry].dn, kAnyEntryFilter,
                           {RangeFrom(kMemberType, open[k].next)}, SearchScope::BaseObject};
    }, &budget);
    std::vector<OpenList> still;
    for (OpenList& list : open) {
      if (!failure.Matters(list.entry)) break;
      DirectoryEntry& entry = entries[list.entry];
      const std::size_t before = entry.attributes[list.attribute].values.size();
      auto answer = pipeline.Next();
      if (!answer && !IsServerRefusal(answer.error())) {
        // Nothing more can be sent: one after another, the first list still open meets it.
        const OpenList& first = still.empty() ? list : still.front();
        failure.Add(entries[first.entry], first.entry,
                    Error::Wrap("fetching " + RangeFrom(kMemberType, first.next) + ": ",
                                std::move(answer.error())));
        still.clear();
        break;
      }
      auto complete = TakeAnswer(entry, list, std::move(answer));
      if (!complete) {
        failure.Add(entry, list.entry, std::move(complete.error()));
      } else {
        received += entry.attributes[list.attribute].values.size() - before;
        if (*complete) {
          ++completed;
        } else {
          still.push_back(list);
        }
        progress.MemberRangesReceived(completed, ranged, received);
      }
    }
    std::erase_if(still, [&](const OpenList& list) { return !failure.Matters(list.entry); });
    open = std::move(still);
  }
  if (auto error = failure.Take()) return std::unexpected(std::move(*error));
  return {};
}
