// The one conversion from a span of time to the `timeval` that the client and the sockets take.
#pragma once

#include <sys/time.h>

#include <algorithm>
#include <chrono>

// `span` in whole microseconds, rounded down; a negative span is no time at all.
inline timeval TimevalOf(std::chrono::nanoseconds span) {
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
      std::max(span, std::chrono::nanoseconds::zero()));
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(micros);
  return timeval{static_cast<time_t>(seconds.count()),
                 static_cast<suseconds_t>((micros - seconds).count())};
}
