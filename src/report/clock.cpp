// The real-time clock of the system.
#include "report/clock.hpp"

#include <ctime>

namespace {

class RealTimeClock final : public Clock {
 public:
  TimeValue Now() const override {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return TimeValue{static_cast<std::int64_t>(now.tv_sec), static_cast<std::int32_t>(now.tv_nsec),
                     TimeZoneKind::UTC};
  }
};

}  // namespace

const Clock& SystemClock() {
  // Built once, on the first call, even when several threads arrive together, and kept until exit,
  // so callers may hold the reference.
  static const RealTimeClock clock;
  return clock;
}
