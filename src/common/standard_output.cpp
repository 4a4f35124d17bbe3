// Replaces std::cout's buffer with one that writes to descriptor 1 and keeps the first failure.
#include "common/standard_output.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <streambuf>

namespace {

class CheckedOutputBuffer final : public std::streambuf {
 public:
  CheckedOutputBuffer() { setp(buffer_.begin(), buffer_.end()); }

  // The errno value of the first failed write, or 0.
  int failure() const { return failure_; }

  // Fails the first write with EBADF instead of writing: descriptor 1 only stands in for a
  // closed one.
  void FailWrites() { closed_ = true; }

 protected:
  int_type overflow(int_type c) override {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override { return Drain() ? 0 : -1; }

 private:
  // Writes and empties the buffer; after a failure the buffer is emptied unwritten.
  bool Drain() {
    const char* next = pbase();
    const char* const end = pptr();
    setp(buffer_.begin(), buffer_.end());
    if (closed_ && next != end && failure_ == 0) failure_ = EBADF;
    while (failure_ == 0 && next != end) {
      const ssize_t written = write(STDOUT_FILENO, next, static_cast<std::size_t>(end - next));
      if (written > 0) {
        next += written;
      } else if (written == 0) {
        failure_ = EIO;
      } else if (errno != EINTR) {
        failure_ = errno;
      }
    }
    return failure_ == 0;
  }

  std::array<char, 1 << 16> buffer_{};
  int failure_ = 0;
  bool closed_ = false;
};

// Never destroyed: the streams flush std::cout once more when the process ends.
CheckedOutputBuffer& Buffer() {
  static CheckedOutputBuffer& buffer = *new CheckedOutputBuffer;
  return buffer;
}

}  // namespace

void CheckStandardOutputWrites(bool was_closed) {
  if (was_closed) Buffer().FailWrites();
  std::cout.rdbuf(&Buffer());
}

Result<void> FlushStandardOutput() {
  std::cout.flush();
  const int failure = Buffer().failure();
  if (failure == 0 || failure == EPIPE) return {};
  return std::unexpected(
      Error::Wrap("error writing to standard output: ", Error::Plain(std::strerror(failure))));
}

void WriteStandardOutput(std::string_view piece) {
  std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
}
