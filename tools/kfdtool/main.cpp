// kfdtool encipher|decipher INPUT OUTPUT
// kfdtool synth COUNT OUTPUT
// Enciphers a plain Windows-1252 text file into RC3 v3 lines, one per line, or deciphers such a
// file back. The output is written only when every line succeeded; its lines end with CR LF.
// synth writes the enciphered synthetic main database of COUNT programs, for measuring.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/kfdtool/KfdFile.h"
#include "tools/kfdtool/SyntheticDatabase.h"

namespace {

constexpr int kLineFailed = 1;
constexpr int kUsage = 2;
constexpr int kNoFile = 3;

int Usage() {
    std::cerr << "usage: kfdtool encipher|decipher INPUT OUTPUT\n       kfdtool synth COUNT OUTPUT\n";
    return kUsage;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Usage();
    const std::string mode = argv[1];
    if (mode != "encipher" && mode != "decipher" && mode != "synth") return Usage();
    const bool encrypt = mode != "decipher";

    std::string contents;
    if (mode == "synth") {
        char* end = nullptr;
        const unsigned long count = std::strtoul(argv[2], &end, 10);
        if (*end != '\0' || end == argv[2]) return Usage();
        for (const std::string& line : vx::kfd::SyntheticDatabase(count)) contents += line + "\n";
    } else {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::cerr << "kfdtool: cannot read " << argv[2] << "\n";
            return kNoFile;
        }
        contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    vx::LineCrypt crypt;
    std::string result;
    try {
        // The cipher object is made first, so that a failure there is not blamed on a line.
        crypt.EncryptDecrypt("", encrypt);
        result = vx::kfd::TransformFile(contents, encrypt, crypt);
    } catch (const vx::kfd::LineError& e) {
        std::cerr << "kfdtool: " << argv[2] << ": " << e.what() << "\n";
        return kLineFailed;
    } catch (const vx::RunTimeError& e) {
        std::cerr << "kfdtool: cannot create the cipher object: " << vx::kfd::DescribeError(0, e) << "\n";
        return kLineFailed;
    }

    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    if (!(out << result) || !out.flush()) {
        std::cerr << "kfdtool: cannot write " << argv[3] << "\n";
        return kNoFile;
    }
    return 0;
}
