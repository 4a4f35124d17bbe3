// A clock that always reads the same instant.
#pragma once

#include "report/clock.hpp"

class FixedClock final : public Clock {
 public:
  explicit FixedClock(TimeValue now) : now_(now) {}
  TimeValue Now() const override { return now_; }

 private:
  TimeValue now_;
};
