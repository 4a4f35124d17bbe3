// The configured domain components, kept out of the headers the test sources include.
#include "support/configured_suffix.hpp"

#include "organisation.hpp"

namespace testsupport {

const char* ConfiguredDomainComponents() { return kDomainComponents; }

}  // namespace testsupport
