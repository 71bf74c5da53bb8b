#pragma once
// The folded search texts of a program table side by side in table order, in blocks of about a
// megabyte, so that a search scans them in one pass instead of visiting a text per program, and a
// large table keeps them without an allocation each. A program's text lies wholly in one block,
// a NUL after it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class SearchTexts {
public:
    struct Block {
        std::string text;
        std::size_t first = 0; // the index of its first program, counted from 0
    };

    std::size_t size() const { return starts_.size(); }
    void Clear();
    // A text of the searched columns, each followed by a NUL but the last.
    void Append(std::string_view folded);
    // A text no longer than the one it replaces; NULs fill the rest of its place.
    void Replace(std::size_t program, std::string_view folded);

    // The columns joined in the program's text hold no NUL, so the NULs alone part them.
    bool NulsPartColumns(std::size_t program) const { return nulsPart_[program]; }

    const std::vector<Block>& Blocks() const { return blocks_; }
    // Where the program's place begins in its block, and where the next one begins (or the block ends).
    std::size_t Start(std::size_t program) const { return starts_[program]; }
    std::size_t End(const Block& block, std::size_t program) const;
    // The program whose place holds the block position, searched from the program `from` on, which
    // begins at or before the position.
    std::size_t ProgramAt(const Block& block, std::size_t from, std::size_t position) const;

private:
    const Block& BlockOf(std::size_t program) const;

    std::vector<Block> blocks_;
    std::vector<std::uint32_t> starts_;
    std::vector<bool> nulsPart_;
};

} // namespace vx
