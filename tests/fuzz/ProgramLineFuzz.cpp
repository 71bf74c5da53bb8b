// Splitting a database line into the eight fields of a program: the split keeps every character
// (the fields joined by commas give the line back) and the record made from it holds no double
// quote, no "*", at most four minute characters and frequencies without trailing commas.

#include "database/ProgramTable.h"
#include "FuzzInput.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line = AsText(data, size);
    IsCommentLine(line);
    IsRangeLine(line);
    const auto fields = SplitProgramLine(line);
    if (!fields) return 0;
    std::string joined = (*fields)[0];
    for (std::size_t i = 1; i < fields->size(); ++i) joined += "," + (*fields)[i];
    Check(joined == line, "the fields give the line back");

    const auto record = MakeProgramRecord(*fields);
    if (!record) return 0;
    for (const std::string& column : record->Columns)
        Check(column.find_first_of("\"*\x93\x94") == std::string::npos, "quotes and stars removed");
    Check(record->Minutes().size() <= 4, "minutes cut to four characters");
    // Frequencies of commas alone pass the empty test and are kept empty.
    Check(record->Frequencies().empty() || record->Frequencies().back() != ',', "frequencies without trailing commas");
    return 0;
}
