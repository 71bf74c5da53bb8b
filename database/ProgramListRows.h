#pragma once
// Program list rows (ProgramListRow each) side by side in one buffer, a fixed stride apart, so that
// a list of a whole large table takes no allocation per row. The table keeps every program's row
// this way too, and a fill copies the rows it lists from there.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class ProgramListRows {
public:
    std::size_t size() const { return text_.size() / kStride; }
    bool empty() const { return text_.empty(); }
    std::string_view operator[](std::size_t row) const;
    void reserve(std::size_t rows) { text_.reserve(rows * kStride); }
    void Clear() { text_ = {}; }
    void Append(std::string_view name, std::int32_t fieldCount, std::string_view tag);
    // Room for a row that Make makes later.
    void AppendUnmade();
    bool Made(std::size_t row) const { return text_[row * kStride + kStride - 1] != kUnmade; }
    void Make(std::size_t row, std::string_view name, std::int32_t fieldCount, std::string_view tag);
    // Appends the other's row as it stands.
    void AppendCopy(const ProgramListRows& other, std::size_t row);

private:
    // Name and count columns, then "*" for a marked tag, a NUL that is not part of the row, or the
    // mark of a row not made yet.
    static constexpr std::size_t kStride = 46;
    static constexpr char kUnmade = '\1';
    static void Format(char* row, std::string_view name, std::int32_t fieldCount, std::string_view tag);

    std::string text_;
};

} // namespace vx
