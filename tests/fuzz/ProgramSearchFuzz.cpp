// The program list search over the table's folded texts lists exactly the programs that matching
// each searched column on its own lists. The first piece of the input is the search, every six
// pieces after it are the searched columns of one program (the last one's missing columns empty).

#include "database/ProgramList.h"
#include "FuzzInput.h"
#include "shell/TextHelpers.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> pieces = Pieces(AsText(data, size));
    const std::string search(pieces[0]);
    ProgramTable table;
    std::vector<std::int32_t> expected{0};
    for (std::size_t first = 1; first < pieces.size(); first += kSearchedColumns.size()) {
        ProgramRecord program;
        bool match = search.empty();
        for (std::size_t k = 0; k < kSearchedColumns.size(); ++k) {
            std::string& column = program.Column(kSearchedColumns[k]);
            if (first + k < pieces.size()) column = pieces[first + k];
            match = match || MatchText(LowerCaseAnsi(column), LowerCaseAnsi(search));
        }
        table.Add(std::move(program));
        if (match) expected.push_back(table.ProgramCount());
    }
    ProgramListMap map;
    FillProgramList(table, search, map, nullptr);
    Check(map.ListRowProgram == expected, "the search lists what the column-by-column search lists");
    return 0;
}
