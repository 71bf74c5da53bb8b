#pragma once
// The lines of one database file as the loader takes them, one at a time in file order, each
// already classified and, for a program line, made into its table row. For an enciphered file that
// work, deciphering included, runs ahead on worker threads in batches, a bounded number of lines
// ahead of the reader; the window thread only takes the results in order.

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "database/LineFile.h"
#include "database/ProgramTable.h"
#include "shell/RunTimeError.h"

namespace vx {

struct DatabaseLine {
    enum class Kind {
        Empty,       // not deciphered, not counted
        Skipped,     // a comment, or a range line where those are skipped
        Program,     // a line of 7 separating commas; Record is empty when its field 5 is
        FormatError, // Text holds the line as the message shows it
        Unreadable,  // Error holds why the line could not be deciphered
    };
    Kind kind = Kind::Empty;
    std::optional<ProgramRecord> Record;
    std::string Text;
    std::optional<RunTimeError> Error;
};

// What a line of text, deciphered where its file is enciphered, is to the loader.
DatabaseLine ClassifyLine(std::string text, bool rangeLines);

class DatabaseLines {
public:
    // Reads the file; enciphered lines are deciphered by worker threads.
    DatabaseLines(LineFile& file, bool enciphered, bool rangeLines);
    // Stops the workers at once.
    ~DatabaseLines();
    DatabaseLines(const DatabaseLines&) = delete;
    DatabaseLines& operator=(const DatabaseLines&) = delete;

    // True once every line has been taken. A failed read of the file raises its run-time error
    // here, when every line before the failure has been taken.
    bool AtEnd();
    // The next line in file order; only after AtEnd() gave false.
    DatabaseLine Take();
    // Ends the work ahead at once: workers finish at most the batch in their hands and no further
    // line is read.
    void Stop();

private:
    struct Batch {
        std::vector<std::string> raw;
        std::vector<DatabaseLine> lines;
        std::size_t taken = 0;
        std::optional<std::string> tooLong; // a line after the raw lines, longer than LineFile holds
        std::exception_ptr readError; // the file failed after the raw lines
        std::exception_ptr workError;
        bool done = false;
        std::size_t size() const { return raw.size() + (tooLong ? 1 : 0); }
    };

    void ReadAhead();
    void Work();

    LineFile& file_;
    bool enciphered_;
    bool rangeLines_;
    bool fileEnded_ = false;

    std::mutex mutex_;
    std::condition_variable doneCv_; // a batch is done
    std::condition_variable workCv_; // a batch waits, or the workers must stop
    std::deque<std::unique_ptr<Batch>> batches_; // in file order; the front is being taken
    std::deque<Batch*> waiting_;                 // not yet in a worker's hands
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace vx
