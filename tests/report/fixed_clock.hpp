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

// The instant the report tests read as now: 2025-03-01 08:30:00 UTC.
inline constexpr TimeValue kReportTestNow{1740817800, 0, TimeZoneKind::UTC};
