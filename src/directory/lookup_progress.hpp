// How a lookup tells a display how far it has come, without knowing where the display goes.
#pragma once

#include <cstddef>

// Told by a lookup, on its own thread and between its waits, how far it has come. The calls
// come once per answer (never once per name) and must return at once; this base tells nobody.
class LookupProgress {
 public:
  virtual ~LookupProgress() = default;

  // `done` of the `total` member lists that the server sends in ranges are complete, and
  // together they hold `names` member names so far.
  virtual void MemberRangesReceived(std::size_t /*done*/, std::size_t /*total*/,
                                    std::size_t /*names*/) {}

  // `done` of the `total` distinct member names have their account record.
  virtual void MembersResolved(std::size_t /*done*/, std::size_t /*total*/) {}
};

// Returns a progress that tells nobody, for lookups that nobody watches.
inline LookupProgress& NoLookupProgress() {
  static LookupProgress none;
  return none;
}
