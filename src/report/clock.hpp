// The wall clock as a seam, so time stamp texts can be tested at fixed instants.
#pragma once

#include "records/time_value.hpp"

// A source of the current instant.
class Clock {
 public:
  virtual ~Clock() = default;
  // Returns the current instant, held in UTC. Never fails.
  virtual TimeValue Now() const = 0;
};

// Returns the system's real-time clock.
const Clock& SystemClock();
