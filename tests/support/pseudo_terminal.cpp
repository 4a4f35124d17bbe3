// Forks the program onto the slave side of a pseudo-terminal and plays the terminal on the
// master side: collects the output and answers the background query once.
#include "support/pseudo_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace testsupport {
namespace {

// Owns a descriptor and closes it once.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// A terminal as a shell leaves it for a program, except that LF is written as it is, so the
// output can be compared byte for byte.
termios InitialModes(int slave) {
  termios modes{};
  if (tcgetattr(slave, &modes) != 0) throw std::runtime_error("tcgetattr failed");
  modes.c_lflag |= ECHO | ICANON;
  modes.c_oflag &= ~static_cast<tcflag_t>(ONLCR);
  return modes;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Appends what `fd` has to `sink`; returns false once the other side is gone (end of file, or
// EIO on a master whose slave side is closed).
bool ReadInto(int fd, std::string& sink) {
  char buffer[4096];
  const ssize_t got = read(fd, buffer, sizeof buffer);
  if (got > 0) sink.append(buffer, static_cast<std::size_t>(got));
  return got > 0 || (got < 0 && errno == EINTR);
}

// What the terminal holds as input for the next reader, taken without waiting: the slave side
// is switched to non-canonical input, so a line without its end is returned as well.
std::string PendingInput(int slave) {
  termios modes{};
  if (tcgetattr(slave, &modes) != 0) return "(modes unreadable)";
  modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  tcsetattr(slave, TCSANOW, &modes);
  std::string pending;
  while (ReadInto(slave, pending) && pending.size() < 65536) {
  }
  return pending;
}

}  // namespace

TerminalResult RunZelkOnTerminal(const TerminalRun& run) {
  int master_fd = -1, slave_fd = -1;
  winsize size{};
  size.ws_row = 24;
  size.ws_col = run.columns;
  if (openpty(&master_fd, &slave_fd, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  Descriptor master(master_fd), slave(slave_fd);
  const termios modes = InitialModes(slave.get());
  tcsetattr(slave.get(), TCSANOW, &modes);
  fcntl(master.get(), F_SETFD, FD_CLOEXEC);
  fcntl(slave.get(), F_SETFD, FD_CLOEXEC);

  int err_pipe[2];
  if (pipe2(err_pipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Descriptor err_read(err_pipe[0]), err_write(err_pipe[1]);
  Descriptor input(run.stdin_file.empty() ? fcntl(slave.get(), F_DUPFD_CLOEXEC, 0)
                                          : open(run.stdin_file.c_str(), O_RDONLY | O_CLOEXEC));
  if (input.get() < 0) throw std::runtime_error("cannot open standard input " + run.stdin_file);

  // Everything the child needs is prepared here: after fork it may only make system calls.
  std::vector<std::string> argv_texts{ZelkBinary()};
  argv_texts.insert(argv_texts.end(), run.args.begin(), run.args.end());
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : run.env) env_texts.push_back(name + "=" + value);
  std::vector<char*> argv = Pointers(argv_texts), envp = Pointers(env_texts);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (setsid() < 0 || ioctl(slave.get(), TIOCSCTTY, 0) != 0) _exit(126);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int signal_number : run.ignored_signals) sigaction(signal_number, &ignore, nullptr);
    dup2(input.get(), 0);
    dup2(slave.get(), 1);
    if (run.stderr_on_terminal) {
      // The pipe still tells when the program has ended: it stays open as descriptor 3.
      dup2(slave.get(), 2);
      dup2(err_write.get(), 3);
      fcntl(3, F_SETFD, 0);
    } else {
      dup2(err_write.get(), 2);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // A copy of the slave side stays open, so the input the program leaves unread survives it.
  Descriptor keeper(fcntl(slave.get(), F_DUPFD_CLOEXEC, 0));
  slave.Close();
  input.Close();
  err_write.Close();

  TerminalResult result;
  bool err_open = true, killed = false;
  bool answered = run.answer.empty() && run.signal == 0 && run.resize_columns == 0;
  const std::string trigger = run.trigger.empty() ? std::string(kBackgroundQuery) : run.trigger;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(run.timeout_seconds);
  // The program's standard error closes when it ends; the terminal stays open through the
  // keeper, so its output is collected until then and drained afterwards.
  fcntl(master.get(), F_SETFL, fcntl(master.get(), F_GETFL) | O_NONBLOCK);
  while (err_open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    pollfd fds[2] = {{master.get(), POLLIN, 0}, {err_read.get(), POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    if (fds[0].revents != 0) ReadInto(master.get(), result.out);
    if (fds[1].revents != 0) err_open = ReadInto(err_read.get(), result.err);
    if (!answered && result.out.find(trigger) != std::string::npos) {
      // Typed on the terminal: the program reads it from its standard output's terminal.
      // A lost answer shows in the program's output, so the result of the write is not needed.
      [[maybe_unused]] const ssize_t typed =
          write(master.get(), run.answer.data(), run.answer.size());
      if (run.signal != 0) kill(pid, run.signal);
      if (run.resize_columns != 0) {
        // The terminal tells the program's process group with SIGWINCH.
        size.ws_col = run.resize_columns;
        ioctl(master.get(), TIOCSWINSZ, &size);
      }
      answered = true;
    }
  }
  while (ReadInto(master.get(), result.out)) {
  }

  // The master keeps the pair alive, so it still shows the slave's modes after the program.
  termios after{};
  if (tcgetattr(master.get(), &after) == 0) {
    result.echo = (after.c_lflag & ECHO) != 0;
    result.canonical = (after.c_lflag & ICANON) != 0;
  }
  result.status = WaitForExitStatus(pid, killed);
  ExpectNoSanitizerReport(argv_texts.front(), result.status, result.err);
  result.unread = PendingInput(keeper.get());
  return result;
}

}  // namespace testsupport
