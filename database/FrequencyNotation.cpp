#include "database/FrequencyNotation.h"

namespace vx {

double ConvDbaseFreq(std::string_view, const NotationConstants&, ErrorLog&, const Freq2PrfHex&) { return 0; }
double ConvDbaseFreqOld(std::string_view, const NotationConstants&, ErrorLog&, const Freq2PrfHex&) { return 0; }
double AminoAcidFreq(std::string_view, bool, const NotationConstants&) { return -1; }
double NucleobaseFreq(std::string_view, bool, const NotationConstants&) { return -1; }
double ValOfDigits(std::string_view) { return 0; }

} // namespace vx
