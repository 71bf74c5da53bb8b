#include "database/DatabaseLines.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "cipher/LineBatch.h"

namespace vx {

// Who touches what. The reader is the thread that made the object and calls AtEnd, Take and Stop
// (the window thread); the workers run Work.
// - file_, fileEnded_, batches_ (the deque itself) and workers_: the reader alone.
// - enciphered_ and rangeLines_: set before the workers start, only read afterwards.
// - waiting_ and stopping_: under mutex_, by both.
// - A batch's raw, tooLong and readError: written by the reader before the batch goes into
//   waiting_; from then on raw is only read, by the one worker that takes the batch, and tooLong,
//   readError and taken belong to the reader.
// - A batch's lines, workError and done: written once by its worker under mutex_; the reader reads
//   them after it has seen done under mutex_ (Take). A batch of a plain file, or one without raw
//   lines, never reaches a worker: the reader fills it itself.
// - A batch leaves batches_ only when all its lines are taken, so no worker holds it then.

namespace {
constexpr std::size_t kBatchLines = 128;   // the cipher's best batches are larger; a stop waits for little
constexpr std::size_t kBatchesAhead = 8;   // the bound of the read-ahead: two batches a worker
// A batch of long lines ends early, so that the read-ahead holds some MiB, never kBatchesAhead
// full batches of lines as long as a line may be.
constexpr std::size_t kBatchBytes = std::size_t{1} << 20;
constexpr unsigned kMostWorkers = 4;      // enough to keep ahead of the window thread

unsigned WorkerCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMostWorkers);
}
} // namespace

DatabaseLine ClassifyLine(std::string text, bool rangeLines) {
    DatabaseLine line;
    if (IsCommentLine(text) || (rangeLines && IsRangeLine(text))) {
        line.kind = DatabaseLine::Kind::Skipped;
        return line;
    }
    FieldSeparators commas;
    if (!FindSeparators(text, commas)) {
        line.kind = DatabaseLine::Kind::FormatError;
        line.Text = std::move(text);
        return line;
    }
    line.kind = DatabaseLine::Kind::Program;
    line.Record = ProgramRecordOf(text, commas);
    return line;
}

DatabaseLines::DatabaseLines(LineFile& file, bool enciphered, bool rangeLines)
    : file_(file), enciphered_(enciphered), rangeLines_(rangeLines) {
    if (!enciphered_) return; // a plain file needs no help: its lines are taken as they are read
    const unsigned count = WorkerCount();
    for (unsigned i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

DatabaseLines::~DatabaseLines() { Stop(); }

void DatabaseLines::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    workCv_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    fileEnded_ = true;
}

// Reads batches of lines while the read-ahead has room, and hands them to the workers.
void DatabaseLines::ReadAhead() {
    while (!fileEnded_ && batches_.size() < kBatchesAhead) {
        auto batch = std::make_unique<Batch>();
        try {
            for (std::size_t bytes = 0; batch->raw.size() < kBatchLines && bytes < kBatchBytes;) {
                if (file_.AtEnd()) {
                    fileEnded_ = true;
                    break;
                }
                batch->raw.emplace_back();
                if (!file_.ReadLine(batch->raw.back())) {
                    // A format error, whatever it holds; nothing after it is read.
                    batch->tooLong = std::move(batch->raw.back());
                    batch->raw.pop_back();
                    fileEnded_ = true;
                    break;
                }
                bytes += batch->raw.back().size();
            }
        } catch (const RunTimeError&) {
            batch->readError = std::current_exception();
            fileEnded_ = true;
        }
        std::lock_guard lock(mutex_);
        if (enciphered_ && !batch->raw.empty()) {
            waiting_.push_back(batch.get());
            workCv_.notify_one();
        } else {
            for (std::string& text : batch->raw) {
                if (text.empty()) batch->lines.emplace_back();
                else batch->lines.push_back(ClassifyLine(std::move(text), rangeLines_));
            }
            batch->done = true;
        }
        batches_.push_back(std::move(batch));
    }
}

void DatabaseLines::Work() {
    std::vector<std::string_view> views;
    std::vector<LineResult> results;
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            workCv_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            batch = waiting_.front();
            waiting_.pop_front();
        }
        std::vector<DatabaseLine> lines(batch->raw.size());
        std::exception_ptr error;
        try {
            views.assign(batch->raw.begin(), batch->raw.end());
            results.resize(views.size());
            DecryptLines(views, results);
            for (std::size_t i = 0; i < views.size(); ++i) {
                if (views[i].empty()) continue; // an empty line is never deciphered
                if (results[i].Error) {
                    lines[i].kind = DatabaseLine::Kind::Unreadable;
                    lines[i].Error = std::move(results[i].Error);
                } else {
                    lines[i] = ClassifyLine(std::move(results[i].Text), rangeLines_);
                }
            }
        } catch (...) {
            error = std::current_exception(); // taken to the reader, which raises it at this batch
        }
        {
            std::lock_guard lock(mutex_);
            batch->lines = std::move(lines);
            batch->workError = error;
            batch->done = true;
        }
        doneCv_.notify_all();
    }
}

bool DatabaseLines::AtEnd() {
    while (!batches_.empty()) {
        Batch& front = *batches_.front();
        if (front.taken < front.size()) return false;
        if (front.readError) {
            const std::exception_ptr error = front.readError;
            front.readError = nullptr;
            std::rethrow_exception(error);
        }
        std::lock_guard lock(mutex_);
        batches_.pop_front();
    }
    ReadAhead();
    return batches_.empty() || AtEnd();
}

DatabaseLine DatabaseLines::Take() {
    ReadAhead();
    Batch& front = *batches_.front();
    if (front.taken == front.raw.size()) {
        ++front.taken;
        DatabaseLine line;
        line.kind = DatabaseLine::Kind::FormatError;
        line.Text = std::move(*front.tooLong);
        return line;
    }
    {
        std::unique_lock lock(mutex_);
        doneCv_.wait(lock, [&front] { return front.done; });
    }
    if (front.workError) std::rethrow_exception(front.workError);
    return std::move(front.lines[front.taken++]);
}

} // namespace vx
