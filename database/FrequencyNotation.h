#pragma once
// The frequency notations of the databases and their value in Hz: plain Hz, wavelength "L" (nm),
// base pairs "B" with the flags "L", "R" and "m", mass "M" (u), a bracketed chemical formula, an
// amino-acid letter in parentheses and a nucleobase letter in braces, each possibly enciphered
// ("~" or grave accent first) and carrying the markers "T+" and "T-", which change nothing.
// Every result depends only on the text and the conversion constants.

#include <string_view>

#include "cipher/FreqCrypt2.h"
#include "database/NotationConstants.h"
#include "shell/ErrorLog.h"

namespace vx {

// The frequency in Hz of one notation. An empty or all-space text gives 0; a letter that the
// amino-acid or nucleobase table lacks gives -1. Any run-time error on the way (an overflow, a
// failed decoding) is logged under a tag that tells the stage reached and gives 0.
// The optional PRF deciphers grave-accent values; empty means the cipher module's own.
double ConvDbaseFreq(std::string_view notation, const NotationConstants& constants, ErrorLog& log,
                     const Freq2PrfHex& prf = {});

// The earlier converter, kept for reference and called by nothing: the same trimming, decoding,
// markers and log line, without the amino-acid, nucleobase and wavelength forms.
double ConvDbaseFreqOld(std::string_view notation, const NotationConstants& constants, ErrorLog& log,
                        const Freq2PrfHex& prf = {});

// One amino-acid letter (either case) in Hz, or -1 for a letter that is none of the 20; inverted
// mirrors the mass between the lightest (g) and the heaviest (w) residue.
double AminoAcidFreq(std::string_view letter, bool inverted, const NotationConstants& constants);

// One nucleobase letter (C, T, U, A, G, either case) in Hz, or -1 for anything else, a text of two
// or more characters among it; inverted mirrors the mass about half the sum of the five masses.
double NucleobaseFreq(std::string_view letter, bool inverted, const NotationConstants& constants);

// The leading-number value of the text's characters among "0123456789.", kept in order: signs,
// letters and commas are dropped, so B1,234R gives 1234; 0 when there are none.
double ValOfDigits(std::string_view text);

} // namespace vx
