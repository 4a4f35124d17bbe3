// Asks the terminal for its background colour (OSC 11) and reads its replies.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/background.hpp"
#include "report/terminal.hpp"

// How long the query waits for each byte of a reply.
inline constexpr int kReplyByteTimeoutMs = 5000;

// Returns one reply read from `terminal`: ESC "]" up to BEL or ESC "\", or ESC "[" up to "R".
// Returns nothing when a byte does not arrive in time, the reply does not start with ESC and
// one of those two kinds, or it reaches 26 bytes without its end; such a long reply is still
// read up to its end and dropped.
std::optional<std::string> ReadTerminalReply(Terminal& terminal);

// Returns the colour in an OSC 11 reply of 24 or 25 bytes, ESC "]11;rgb:" and three
// "/"-separated hexadecimal components (the first two digits of each count), or nothing for
// any other text.
std::optional<RGB> ParseBackgroundReply(std::string_view reply);

// Returns the background colour the terminal reports, or nothing when it does not answer in
// kind. Echo and canonical input are off during the exchange and restored afterwards, also
// when a signal ends the process meanwhile. Bytes before a reply (keys typed ahead) and broken
// replies are dropped through the cursor position report, so none of them reach the shell.
std::optional<RGB> QueryBackgroundColor(Terminal& terminal);
