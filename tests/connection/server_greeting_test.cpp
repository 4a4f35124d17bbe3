// The reading of a server's first bytes: TLS or not, the version its hello chooses, or the alert
// it sends instead.
#include "connection/server_greeting.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Builds TLS greetings byte by byte and checks what the reader makes of them. The helpers nest
// from the inside out: extensions go into a hello body, the body into a handshake message, and
// that into one or more records, with each layer adding its own length. The tests then cut, split
// or corrupt the result and compare the reader's findings. Recorded greetings and one longer than
// the reading limit complete the set.
std::string Bytes(std::initializer_list<unsigned> values) {
  std::string bytes;
  // The cast keeps only the low eight bits, so wider numbers must be split by the caller.
  for (unsigned value : values) bytes += static_cast<char>(value);
  return bytes;
}

// High byte first: 0x0304 becomes 03 04. A value above 65535 would lose its upper bits, so lengths
// written this way must stay within that.
std::string Big16(std::size_t value) { return Bytes({unsigned(value >> 8), unsigned(value & 0xff)}); }

// A server hello body choosing `legacy` in its version field, with `extensions` (each a type
// and its data) after the cipher suite and compression method; no extension block at all when
// `extensions` is nullopt.
std::string HelloBody(unsigned legacy, std::optional<std::string> extensions) {
  // The fixed part is 41 bytes: 2 for the version, 32 of filler, 1 for the session id length, 3
  // for the id, 2 for the cipher suite and 1 for the compression method.
  std::string body = Big16(legacy) + std::string(32, 'r') + Bytes({3}) + "sid" +
                     Bytes({0x13, 0x01, 0});
  // An empty string would still write a block length of zero; only nullopt leaves the length out
  // too.
  if (extensions) body += Big16(extensions->size()) + *extensions;
  return body;
}

std::string Extension(unsigned type, const std::string& data) {
  return Big16(type) + Big16(data.size()) + data;
}

std::string HandshakeMessage(unsigned type, const std::string& body) {
  // The length takes three bytes here, not two: a 41-byte body gives 0, 0, 41 after the type.
  return Bytes({type, unsigned(body.size() >> 16), unsigned((body.size() >> 8) & 0xff),
                unsigned(body.size() & 0xff)}) +
         body;
}

std::string Record(unsigned type, const std::string& body) {
  return Bytes({type, 3, 3}) + Big16(body.size()) + body;
}

TEST(ServerGreetingTest, ReadsTheChosenVersionAsFarAsTheBytesGo) {
  // The version field says 0x0303 but extension 43 says 0x0304, and the extension must win.
  // Extension 51 comes first so that the reader has to step over it.
  const std::string tls13 = HandshakeMessage(
      2, HelloBody(0x0303, Extension(51, "key") + Extension(43, Big16(0x0304))));
  const std::string tls11 = HandshakeMessage(2, HelloBody(0x0302, std::nullopt));
  const std::string tls12 = HandshakeMessage(2, HelloBody(0x0303, Extension(65281, Bytes({0}))));
  struct Case {
    const char* what;
    std::string bytes;
    bool tls;
    std::optional<unsigned> version;
    bool complete;
    std::optional<unsigned> alert = std::nullopt;
  };
  // Here `complete` means that more bytes would not change the answer: plain LDAP is settled at
  // once, a record cut short is not. The 30-byte cut already contains the version field, yet no
  // version is reported, because the extensions that could override it have not arrived. The split
  // hello breaks after 2 bytes, inside the 4-byte message header, so the reader must join records
  // before parsing.
  const Case kCases[] = {
      {"nothing yet", "", false, std::nullopt, false},
      {"plain LDAP", Bytes({0x30, 0x0c, 0x02, 0x01}), false, std::nullopt, true},
      {"TLS 1.3 through supported_versions", Record(22, tls13), true, 0x0304, true},
      {"TLS 1.1 without extensions", Record(22, tls11), true, 0x0302, true},
      {"TLS 1.2 with another extension", Record(22, tls12), true, 0x0303, true},
      {"hello spread over records", Record(22, tls11.substr(0, 2)) +
                                        Record(22, tls11.substr(2, 7)) + Record(22, tls11.substr(9)),
       true, 0x0302, true},
      {"hello followed by more", Record(22, tls11 + HandshakeMessage(11, "cert")) + "\x17", true,
       0x0302, true},
      {"record cut short", Record(22, tls13).substr(0, 30), true, std::nullopt, false},
      {"header cut short", Record(22, tls13).substr(0, 3), true, std::nullopt, false},
      {"alert instead", Record(21, Bytes({2, 70})), true, std::nullopt, true, 70},
      {"alert cut short", Record(21, Bytes({2, 70})).substr(0, 6), true, std::nullopt, false},
      {"alert without a description", Record(21, Bytes({2})), true, std::nullopt, true},
      {"other message first", Record(22, HandshakeMessage(11, "cert")), true, std::nullopt, true},
      {"other record after part of the hello", Record(22, tls11.substr(0, 9)) + Record(21, "xx"),
       true, std::nullopt, true},
      {"record longer than any", Bytes({22, 3, 3, 0xff, 0xff}), true, std::nullopt, true},
      {"extension longer than its block",
       Record(22, HandshakeMessage(2, HelloBody(0x0303, Big16(43) + Big16(9) + "xx"))), true,
       std::nullopt, true},
      {"bytes after the extensions",
       Record(22, HandshakeMessage(2, HelloBody(0x0303, Extension(43, Big16(0x0304))) + "x")),
       true, std::nullopt, true},
      {"supported_versions of three bytes",
       Record(22, HandshakeMessage(2, HelloBody(0x0303, Extension(43, "abc")))), true,
       std::nullopt, true},
  };
  for (const auto& c : kCases) {
    const ServerGreeting greeting = ReadServerGreeting(c.bytes);
    EXPECT_EQ(greeting.tls, c.tls) << c.what;
    EXPECT_EQ(greeting.version, c.version) << c.what;
    EXPECT_EQ(greeting.complete, c.complete) << c.what;
    EXPECT_EQ(greeting.alert, c.alert) << c.what;
  }
}

// First flights that OpenSSL servers sent, kept as the fuzzer's seeds.
TEST(ServerGreetingTest, ReadsRealServersFirstFlights) {
  struct Case {
    const char* file;
    unsigned version;
  };
  constexpr Case kCases[] = {
      {"tls1_1-hello", 0x0302}, {"tls1_2-hello", 0x0303}, {"tls1_3-hello", 0x0304}};
  for (const auto& c : kCases) {
    std::ifstream file(std::string(ZELK_SOURCE_DIR) + "/fuzz/corpus/server_greeting/" + c.file,
                       std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    // A file that cannot be opened also reads as empty, so this catches a missing seed before the
    // version check.
    ASSERT_FALSE(bytes.empty()) << c.file;
    EXPECT_EQ(ReadServerGreeting(bytes).version, c.version) << c.file;
  }
}

// Bytes past the limit are never read, so a hello that ends beyond it stays unread.
TEST(ServerGreetingTest, LooksNoFurtherThanTheLimit) {
  // The padding alone is as long as the limit, so the headers around it push the hello's end past
  // it.
  const std::string padding(kServerGreetingBytes, 'p');
  const std::string hello = Record(
      22, HandshakeMessage(2, HelloBody(0x0302, Extension(21, padding))));
  const ServerGreeting greeting = ReadServerGreeting(hello);
  EXPECT_TRUE(greeting.tls);
  EXPECT_EQ(greeting.version, std::nullopt);
  EXPECT_FALSE(greeting.complete);
}

}  // namespace
