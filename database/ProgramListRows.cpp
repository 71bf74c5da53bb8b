/*
 * Lays out each list row in one 46-character slot of a shared buffer. Format writes a slot in
 * place; Append and AppendUnmade grow the buffer by one slot; Make fills a slot that was reserved
 * earlier; and operator[] reads a slot back.
 */
#include "database/ProgramListRows.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "database/ProgramList.h"

namespace vx {
namespace {
constexpr std::size_t kNameChars = 40;
constexpr std::size_t kNameColumns = 41;
constexpr std::size_t kCountColumns = 4;
} // namespace

std::string_view ProgramListRows::operator[](std::size_t row) const {
    const std::string_view stride = std::string_view(text_).substr(row * kStride, kStride);
    // The slot's last byte is "*", a NUL or the unmade mark, and only "*" belongs to the shown
    // row, so any other byte leaves 45 characters.
    return stride.substr(0, stride.back() == '*' ? kStride : kStride - 1);
}

void ProgramListRows::Format(char* row, std::string_view name, std::int32_t fieldCount, std::string_view tag) {
    static_assert(kStride == kNameColumns + kCountColumns + 1);
    // The spaces pad the name to 41 columns and the count to 4. For example, "Alpha" with count 12
    // gives "Alpha", 36 spaces, "12" and 2 spaces.
    std::fill_n(row, kStride, ' ');
    name = name.substr(0, kNameChars);
    std::copy(name.begin(), name.end(), row);
    // Four columns hold the count; a larger one gets a mark of the same width so the "*" keeps its place.
    if (fieldCount < 10000) std::to_chars(row + kNameColumns, row + kNameColumns + kCountColumns, fieldCount);
    else std::copy_n("10k+", kCountColumns, row + kNameColumns);
    row[kStride - 1] = IsMarkedTag(tag) ? '*' : '\0';
}

void ProgramListRows::Append(std::string_view name, std::int32_t fieldCount, std::string_view tag) {
    // The buffer grows before Format runs, because Format writes through data() into the new last
    // slot.
    text_.resize(text_.size() + kStride);
    Format(text_.data() + text_.size() - kStride, name, fieldCount, tag);
}

void ProgramListRows::AppendUnmade() {
    text_.resize(text_.size() + kStride);
    // resize leaves the slot all NULs; Made looks only at its last byte.
    text_.back() = kUnmade;
}

void ProgramListRows::Make(std::size_t row, std::string_view name, std::int32_t fieldCount, std::string_view tag) {
    Format(text_.data() + row * kStride, name, fieldCount, tag);
}

void ProgramListRows::AppendCopy(const ProgramListRows& other, std::size_t row) {
    // The whole slot is copied, last byte included, so a "*" or an unmade mark carries over
    // unchanged.
    text_.append(other.text_, row * kStride, kStride);
}

} // namespace vx
