// Starts the scriptable directory server of the tests and reads back what it received.
#include "support/hostile_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/slapd_server.hpp"

namespace testsupport {

namespace {

// Runs a Python directory server as a child process and reports what it recorded. The constructor
// writes the scenario to a temporary directory, spawns the child and takes the port from the first
// line of its standard output. Later queries parse the record file afresh, so they work while the
// child is still running.
constexpr const char* kPython = "/usr/bin/python3";

// The first line the child writes on `fd`, waiting at most 20 seconds for it.
std::string ReadFirstLine(int fd) {
  // Polls in steps of 100 ms so that the deadline is checked even when nothing arrives, and
  // collects pieces until a newline is seen. At end of file or after 20 seconds it returns what it
  // has, possibly nothing, which the constructor's number parsing then rejects.
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{fd, POLLIN, 0};
    if (poll(&readable, 1, 100) != 1) continue;
    char buffer[64];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    line.append(buffer, static_cast<size_t>(got));
  }
  return line;
}

std::vector<nlohmann::json> ReadEvents(const std::string& path) {
  std::vector<nlohmann::json> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    auto event = nlohmann::json::parse(line, nullptr, false);  // a line being written is skipped
    if (!event.is_discarded()) events.push_back(std::move(event));
  }
  return events;
}

bool AllConnectionsEnded(const std::vector<nlohmann::json>& events) {
  // Each "connected" adds one and each "end" takes one away, so connected, end, connected leaves 1
  // and gives false. An empty record also gives false, since the server may not have written yet.
  int open = 0;
  for (const auto& event : events) {
    if (event["event"] == "connected") ++open;
    if (event["event"] == "end") --open;
  }
  return open == 0 && !events.empty();
}

}  // namespace

const HostileCertificates& HostileServerCertificates() {
  // Made once per process and shared by its servers. The directory is a static too, so the
  // returned paths stay valid until the process exits.
  static const TempDir dir;
  static const HostileCertificates certificates = [] {
    ProgramResult made = RunProgram("/bin/bash", {FixturePath("slapd.sh"), "certs", dir.path()},
                                    BaseEnvironment(), "", 60);
    if (made.status != 0) throw std::runtime_error("cannot make certificates: " + made.err);
    return HostileCertificates{dir.path() + "/ca.pem", dir.path() + "/server.pem",
                               dir.path() + "/server.key"};
  }();
  return certificates;
}

HostileServer::HostileServer(const nlohmann::json& scenario) {
  const HostileCertificates& certificates = HostileServerCertificates();
  const std::string scenario_file = dir_.WriteFile("scenario.json", scenario.dump());
  const std::string log_file = dir_.path() + "/server.log";
  std::vector<std::string> args = {kPython,      FixturePath("hostile_ldap_server.py"),
                                   "--cert",     certificates.cert_file,
                                   "--key",      certificates.key_file,
                                   "--scenario", scenario_file,
                                   "--record",   dir_.path() + "/record.jsonl"};
  // These pointers refer into the strings of `args`, which must stay unchanged until the spawn
  // call has returned.
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  std::vector<char*> envp;
  for (auto& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int out[2];
  // Close-on-exec keeps both original descriptors out of the child; the copy made on descriptor 1
  // lacks the flag and survives.
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, log_file.c_str(), O_WRONLY | O_CREAT, 0600);
  int rc = posix_spawn(&pid_, kPython, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a child that exits early produces end of file instead of a
  // wait for the full deadline.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    throw std::runtime_error("cannot start the hostile directory server");
  }
  const std::string line = ReadFirstLine(out[0]);
  close(out[0]);
  try {
    port_ = std::stoi(line);
  } catch (const std::exception&) {
    // A throwing constructor gets no destructor call, so the child is killed and reaped here.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    std::ifstream log(log_file);
    throw std::runtime_error("hostile directory server did not start: " +
                             std::string(std::istreambuf_iterator<char>(log), {}));
  }
}

HostileServer::~HostileServer() {
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

Environment HostileServer::Settings() const {
  return {{"LDAPTLS_CACERT", HostileServerCertificates().ca_file},
          {"ZELK_LDAP_SERVER", "127.0.0.1"},
          {"ZELK_LDAP_SERVER_PORT", std::to_string(port_)},
          {"ZELK_LDAP_BINDDN", "cn=reader,dc=example,dc=org"},
          {"ZELK_LDAP_BINDPASS", "reader-secret"}};
}

std::vector<nlohmann::json> HostileServer::Events() const {
  const std::string path = dir_.path() + "/record.jsonl";
  // A client can exit before the server has logged the end of its connection, hence the wait of up
  // to five seconds. After that the events recorded so far are returned.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto events = ReadEvents(path);
  while (!AllConnectionsEnded(events) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    events = ReadEvents(path);
  }
  return events;
}

std::vector<std::string> HostileServer::RequestKinds(int connection) const {
  std::vector<std::string> kinds;
  for (const auto& event : Events()) {
    if (event["event"] == "request" && event["connection"] == connection) {
      kinds.push_back(event["op"]);
    }
  }
  return kinds;
}

std::string HostileServer::Ending(int connection) const {
  for (const auto& event : Events()) {
    if (event["event"] == "end" && event["connection"] == connection) return event["how"];
  }
  // Reached when no end was recorded for this connection before the wait ran out.
  return "";
}

}  // namespace testsupport
