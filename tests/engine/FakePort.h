// A scripted SerialPort for the retry logic of the worker: counts every call, answers reads
// from a queue, and can make any call fail.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "link/uRS232.h"

namespace ardel::test {

struct FakeWire {
    std::vector<std::vector<uint8_t>> writes;  // bytes of each write call
    std::vector<std::chrono::steady_clock::time_point> writeTimes;
    std::deque<std::vector<uint8_t>> answers;  // one per read call; empty queue = time-out
    int reads = 0;
    bool failClear = false, failPurge = false, failWrite = false, failRead = false;
    size_t writeShortBy = 0;  // written = count - writeShortBy
    bool closed = false;
    std::function<void(int readNo)> onRead;  // runs before read number readNo (from 1)

    void answer(const std::vector<uint8_t>& bytes) { answers.push_back(bytes); }
    void answer(const std::string& text) { answers.emplace_back(text.begin(), text.end()); }
    std::string written(size_t i) const { return std::string(writes.at(i).begin(), writes.at(i).end()); }
};

class FakePort : public SerialPort {
public:
    explicit FakePort(std::shared_ptr<FakeWire> wire) : FWire(std::move(wire)) {}
    ~FakePort() override { FWire->closed = true; }

    bool clearError() override { return !FWire->failClear; }
    bool purge() override { return !FWire->failPurge; }
    bool write(const uint8_t* data, size_t count, size_t& written) override {
        if (FWire->failWrite) return false;
        written = count >= FWire->writeShortBy ? count - FWire->writeShortBy : 0;
        FWire->writes.emplace_back(data, data + written);
        FWire->writeTimes.push_back(std::chrono::steady_clock::now());
        return true;
    }
    bool read(uint8_t* data, size_t count, size_t& received) override {
        ++FWire->reads;
        if (FWire->onRead) FWire->onRead(FWire->reads);
        if (FWire->failRead) return false;
        received = 0;
        if (FWire->answers.empty()) return true;
        std::vector<uint8_t> a = std::move(FWire->answers.front());
        FWire->answers.pop_front();
        received = std::min(count, a.size());
        std::copy_n(a.begin(), received, data);  // an empty answer has no data pointer for memcpy
        return true;
    }

private:
    std::shared_ptr<FakeWire> FWire;
};

}  // namespace ardel::test
