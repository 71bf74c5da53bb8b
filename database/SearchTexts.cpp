#include "database/SearchTexts.h"

#include <algorithm>

namespace vx {
namespace {
// Large enough that a scan rarely changes blocks, small enough that the last one wastes little.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;
constexpr std::size_t kColumnNuls = 5; // between the six searched columns

bool OnlyPartingNuls(std::string_view folded) {
    return static_cast<std::size_t>(std::count(folded.begin(), folded.end(), '\0')) == kColumnNuls;
}
} // namespace

void SearchTexts::Clear() {
    blocks_ = {};
    starts_ = {};
    nulsPart_ = {};
}

void SearchTexts::Append(std::string_view folded) {
    const std::size_t place = folded.size() + 1;
    if (blocks_.empty() || blocks_.back().text.size() + place > blocks_.back().text.capacity()) {
        blocks_.push_back({{}, starts_.size()});
        blocks_.back().text.reserve(std::max(kBlockBytes, place));
    }
    std::string& text = blocks_.back().text;
    starts_.push_back(static_cast<std::uint32_t>(text.size()));
    nulsPart_.push_back(OnlyPartingNuls(folded));
    text += folded;
    text += '\0'; // so that a text without NULs found in the block lies within one program's text
}

void SearchTexts::Replace(std::size_t program, std::string_view folded) {
    Block& block = const_cast<Block&>(BlockOf(program));
    const std::size_t start = starts_[program];
    const std::size_t end = End(block, program);
    const std::size_t length = std::min(folded.size(), end - start);
    nulsPart_[program] = OnlyPartingNuls(folded);
    block.text.replace(start, length, folded.substr(0, length));
    std::fill(block.text.begin() + static_cast<std::ptrdiff_t>(start + length),
              block.text.begin() + static_cast<std::ptrdiff_t>(end), '\0');
}

std::size_t SearchTexts::End(const Block& block, std::size_t program) const {
    const bool lastOfBlock = program + 1 == starts_.size() || (&block != &blocks_.back() && program + 1 == (&block + 1)->first);
    return lastOfBlock ? block.text.size() : starts_[program + 1];
}

std::size_t SearchTexts::ProgramAt(const Block& block, std::size_t from, std::size_t position) const {
    // A scan asks in ascending order, so stepping on costs it no more than one step per program.
    const std::size_t last = &block == &blocks_.back() ? starts_.size() : (&block + 1)->first;
    while (from + 1 < last && starts_[from + 1] <= position) ++from;
    return from;
}

const SearchTexts::Block& SearchTexts::BlockOf(std::size_t program) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), program,
                                        [](std::size_t p, const Block& b) { return p < b.first; });
    return *(after - 1);
}

} // namespace vx
