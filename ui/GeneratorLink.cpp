/*
 * Builds the generator link in member order (port list, port, exchange, search), so each member
 * finds the ones it uses already built.
 */
#include "ui/GeneratorLink.h"

namespace vx {

GeneratorLink::GeneratorLink(GeneratorState& state, Clock& clock, Screen& screen, ErrorLog& log)
    : ports_(LinuxPortList::FromEnvironment()),
      port_([this](int com) { return ports_.DevicePath(com); }),
      exchange_(port_, clock, log),
      search_(exchange_, ports_, state, screen, log) {}

} // namespace vx
