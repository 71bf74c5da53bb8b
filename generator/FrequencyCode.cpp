#include "generator/FrequencyCode.h"

#include <cmath>
#include <cstdio>

namespace vx {

std::string EncodeFrequency(double frequency, long digits, long decimals) {
    const double scale = std::pow(10.0, static_cast<double>(decimals));
    // nearbyint under the default rounding mode rounds a half to the even neighbour.
    const double units = std::nearbyint(frequency * scale);
    // Infinite and undefined values are out of range like any other.
    if (units == 0 || !(units <= kHighestCodedFrequency * scale) || !std::isfinite(units))
        return std::string(kZeroCode);

    // The exact decimal digits of the whole number of units.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(units));
    std::string all = buffer;
    const long length = static_cast<long>(all.size());
    long exponent = length - digits;

    std::string mantissa;
    if (length <= digits) {
        mantissa = all + std::string(static_cast<std::size_t>(digits - length), '0');
    } else {
        mantissa = all.substr(0, static_cast<std::size_t>(digits));
        if (all[static_cast<std::size_t>(digits)] >= '5') {
            std::size_t i = mantissa.size();
            while (i > 0 && mantissa[i - 1] == '9') mantissa[--i] = '0';
            if (i == 0) {
                // 99999999.5 rounds to 100000000: one digit more, so one more in the exponent.
                mantissa.insert(mantissa.begin(), '1');
                mantissa.pop_back();
                ++exponent;
            } else {
                ++mantissa[i - 1];
            }
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0' && exponent < 9) {
        mantissa.pop_back();
        ++exponent;
    }
    if (exponent < 0) return std::string(kZeroCode);
    if (exponent > 9) exponent = 9;
    return (units < 0 ? "-" : "") + mantissa + static_cast<char>('0' + exponent);
}

double ShiftByOctaves(double frequency, double low, double high) {
    if (!(frequency > 0) || !std::isfinite(frequency)) return frequency; // halving infinity never ends
    while (frequency < low) frequency += frequency;
    while (frequency > high) frequency /= 2;
    return frequency;
}

} // namespace vx
