// Sets the options every handle of the tool has, before it connects.
#include "connection/client_options.hpp"

#include <ldap.h>

#include <vector>

#include "connection/result_error.hpp"
#include "connection/timeval_of.hpp"

// Applies one table of options to a handle in order and stops at the first one refused, leaving
// those before it set. It has to run before the handle connects, since the network timeout and the
// callbacks act on connecting.
Result<void> SetClientOptions(LDAP* handle, std::chrono::seconds connect_bound,
                              std::initializer_list<ldap_conncb*> callbacks) {
  const int version = LDAP_VERSION3;
  const int deref = LDAP_DEREF_ALWAYS;
  const int no_limit = 0;
  const int demand = LDAP_OPT_X_TLS_DEMAND;
  const timeval timeout = TimevalOf(connect_bound);
  struct Setting {
    int option;
    const void* value;
  };
  // Numbers and the timeout go in by address and are copied by the client, so locals suffice;
  // LDAP_OPT_ON and LDAP_OPT_OFF are themselves the pointer values.
  std::vector<Setting> settings = {
      {LDAP_OPT_PROTOCOL_VERSION, &version},
      {LDAP_OPT_DEREF, &deref},
      {LDAP_OPT_SIZELIMIT, &no_limit},
      {LDAP_OPT_TIMELIMIT, &no_limit},
      {LDAP_OPT_REFERRALS, LDAP_OPT_OFF},
      {LDAP_OPT_RESTART, LDAP_OPT_ON},
      {LDAP_OPT_X_SASL_NOCANON, LDAP_OPT_ON},
      {LDAP_OPT_NETWORK_TIMEOUT, &timeout},
      {LDAP_OPT_X_TLS_REQUIRE_CERT, &demand},
  };
  // The client keeps these pointers rather than copies, so each callback must outlive its use by
  // the handle.
  for (ldap_conncb* callback : callbacks) settings.push_back({LDAP_OPT_CONNECT_CB, callback});
  for (const auto& setting : settings) {
    const int rc = ldap_set_option(handle, setting.option, setting.value);
    if (rc != LDAP_OPT_SUCCESS) {
      return std::unexpected(
          NetworkError("cannot set up the TLS client: " + DescribeClientError(handle, rc)));
    }
  }
  return {};
}
