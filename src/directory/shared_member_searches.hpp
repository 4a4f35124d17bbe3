// Runs account searches that each ask for many member names at once (an OR of their equality
// terms), keeping a window of them outstanding, and hands each answer over with its names.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "common/error.hpp"
#include "connection/ldap_session.hpp"
#include "records/directory_entry.hpp"

// What a shared search answered: the indices (into the names) of the names it asked for, those
// names, and the entries in the server's order.
using SharedAnswerHandler =
    std::function<void(std::span<const std::size_t>, std::span<const std::string_view>,
                       const std::vector<DirectoryEntry>&)>;

// Searches the names `asked` (indices into `names`, in that order) `per_search` at a time, with
// up to `window` searches outstanding, and hands each answer to `take` in search order. A
// search that the server refuses (a size or time limit, say) is skipped: its names stay for the
// caller to search otherwise. Returns the error of a broken connection, after which nothing
// more is sent.
std::optional<Error> SearchMemberNamesShared(LDAPSession& session,
                                             std::span<const std::string_view> names,
                                             std::span<const std::size_t> asked,
                                             std::size_t per_search, std::size_t window,
                                             const SharedAnswerHandler& take);
