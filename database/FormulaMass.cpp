#include "database/FormulaMass.h"

namespace vx {

const std::array<ElementMass, 84> ElementTable{};

double FormulaMass(std::string_view) { return 0; }

} // namespace vx
