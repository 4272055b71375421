#pragma once
// Reads and parses an export's lines on a worker thread while the caller writes the rows before
// them: every trade's commit waits on the disk, and the next lines are ready when it returns. The
// caller sees the rows in file order, and whatever reading or parsing threw is thrown to it in its
// place among them, so a run behaves as if it read each line itself.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "import/text_lines.h"

namespace bm::imp {

template <class Row>
class ReadAhead {
public:
    // Runs on the worker, once per line in file order, with the line's number (1 for the first
    // line read here). The row's `position` is then set to that number: a progress bar steps
    // once per line.
    using Parse = std::function<Row(const QString& line, qint64 number)>;

    // The caller leaves `lines` alone until this object is gone.
    ReadAhead(TextLines& lines, Parse parse) : lines_(lines), parse_(std::move(parse)), worker_([this] { work(); }) {}
    ~ReadAhead() {
        {
            std::lock_guard lock(mutex_);
            cancelled_ = true;
        }
        room_.notify_all();
        worker_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next row; false after the last.
    bool next(Row& row) {
        if (taken_ == current_.size()) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !batches_.empty() || finished_; });
            if (batches_.empty()) {
                if (failure_) std::rethrow_exception(failure_);
                return false;
            }
            current_ = std::move(batches_.front());
            batches_.pop_front();
            taken_ = 0;
            lock.unlock();
            room_.notify_one();
        }
        row = std::move(current_[taken_++]);
        return true;
    }

private:
    // Rows travel in batches to keep the two threads from meeting on every line; a few batches
    // ahead at most keep the memory of a run of any length small.
    static constexpr size_t kBatch = 64;
    static constexpr size_t kMaxBatches = 16;

    void work() {
        std::vector<Row> batch;
        std::exception_ptr failure;
        try {
            QString line;
            qint64 number = 0;
            bool more = true;
            while (more) {
                batch.reserve(kBatch);
                while (batch.size() < kBatch && (more = lines_.next(line))) {
                    batch.push_back(parse_(line, ++number));
                    batch.back().position = number;
                }
                if (!more) break;
                if (!hand(batch)) return;
            }
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        if (!batch.empty()) batches_.push_back(std::move(batch));  // the rows before the end or the failure
        failure_ = failure;
        finished_ = true;
        ready_.notify_all();
    }

    // False when the caller is gone.
    bool hand(std::vector<Row>& batch) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return batches_.size() < kMaxBatches || cancelled_; });
        if (cancelled_) return false;
        batches_.push_back(std::move(batch));
        batch = std::vector<Row>();
        lock.unlock();
        ready_.notify_one();
        return true;
    }

    TextLines& lines_;
    Parse parse_;
    std::vector<Row> current_;  // the caller's batch
    size_t taken_ = 0;
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::deque<std::vector<Row>> batches_;  // guarded by mutex_
    std::exception_ptr failure_;            // guarded by mutex_
    bool finished_ = false;                 // guarded by mutex_
    bool cancelled_ = false;                // guarded by mutex_
    std::thread worker_;                    // last: starts when everything above is ready
};

}  // namespace bm::imp
