// wb6gen KEYSET-FILE OUTPUT-FOLDER
// Writes the three generated table modules of one build into OUTPUT-FOLDER.

#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/wb6gen/TableGenerator.h"

namespace {

// Reads the whole file in binary mode, so the key-set text reaches ParseKeySet byte for byte with
// no line-ending translation.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw vx::wb6gen::GeneratorError("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // One check covers both opening and writing: a stream that failed to open stays failed through
    // the write, so its flush also fails and is reported as "cannot write".
    if (!out.flush()) throw vx::wb6gen::GeneratorError("cannot write " + path);
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for a wrong argument count, 1 for any exception, 0 when all three modules are
    // written.
    if (argc != 3) {
        std::cerr << "usage: wb6gen KEYSET-FILE OUTPUT-FOLDER\n";
        return 2;
    }
    try {
        using namespace vx::wb6gen;
        // The key set is parsed and the build is generated and checked before any file is opened,
        // so a bad key set or a failed table check writes nothing.
        const Build build = GenerateBuild(ParseKeySet(ReadFile(argv[1])));
        const std::string folder = argv[2];
        WriteFile(folder + "/WB6DataDec.generated.cpp", ModuleSource(SetKind::Decryption, build));
        WriteFile(folder + "/WB6DataEnc.generated.cpp", ModuleSource(SetKind::Encryption, build));
        WriteFile(folder + "/WB6Mac.generated.cpp", ModuleSource(SetKind::Mac, build));
    } catch (const std::exception& e) {
        std::cerr << "wb6gen: " << argv[1] << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
