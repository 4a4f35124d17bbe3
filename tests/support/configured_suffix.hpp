// The domain components this build searches below (ZELK_DOMAIN_COMPONENTS), where the test
// directories serve their entries. Only its source includes the organisation's header, so the
// test sources that start directories compile the same whatever names the build carries.
#pragma once

namespace testsupport {

const char* ConfiguredDomainComponents();

}  // namespace testsupport
