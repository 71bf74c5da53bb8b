#pragma once
// Random-source double: hands out a fixed byte pattern, counts what is drawn and fails on request
// with a chosen platform code.

#include <cstdint>
#include <memory>

#include "cipher/RandomSource.h"

namespace vx::test {

struct RandomSourceLog {
    int opens = 0;
    int closes = 0;
    std::size_t bytesDrawn = 0;
    std::uint8_t next = 0; // the byte pattern counts up from here
    bool failOpen = false;
    bool failFill = false;
    std::uint32_t errorCode = 0;
};

class FixedRandomSource final : public RandomSource {
public:
    explicit FixedRandomSource(std::shared_ptr<RandomSourceLog> log) : log_(std::move(log)) {}

    bool Open(std::uint32_t& errorCode) override {
        ++log_->opens;
        if (log_->failOpen) errorCode = log_->errorCode;
        return !log_->failOpen;
    }
    bool Fill(std::uint8_t* data, std::size_t count, std::uint32_t& errorCode) override {
        if (log_->failFill) {
            errorCode = log_->errorCode;
            return false;
        }
        for (std::size_t i = 0; i < count; ++i) data[i] = log_->next++;
        log_->bytesDrawn += count;
        return true;
    }
    void Close() noexcept override { ++log_->closes; }

private:
    std::shared_ptr<RandomSourceLog> log_;
};

} // namespace vx::test
