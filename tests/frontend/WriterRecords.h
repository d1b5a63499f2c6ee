// Records as concurrent writers append them in the records file tests: each names its writer and
// its place in that writer's sequence, and carries a note longer than a pipe's atomic write and
// than a page, so that a line written in pieces would show.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "frontend/RecordsReader.h"

namespace ardel::test {

constexpr size_t kWriterNoteBytes = 9000;

inline std::string writerNote(int writer) { return std::string(kWriterNoteBytes, static_cast<char>('a' + writer)); }

inline std::string writerLine(int writer, int sequence) {
    const nlohmann::ordered_json r = {{"schema", 1},
                                      {"id", std::to_string(writer) + "-" + std::to_string(sequence)},
                                      {"started", "2021-05-04T10:52:20.123Z"},
                                      {"writer", writer},
                                      {"sequence", sequence},
                                      {"note", writerNote(writer)}};
    return r.dump();
}

// Every line whole and there once, each writer's lines in the order it wrote them.
inline void expectEveryLineOnceInOrder(const RecordsRead& read, int writers, int each) {
    EXPECT_TRUE(read.skipped.empty()) << read.skipped.size() << " torn or interleaved lines";
    ASSERT_EQ(read.records.size(), static_cast<size_t>(writers * each));
    std::map<int, std::vector<int>> sequences;
    std::set<std::string> ids;
    for (const StoredRecord& r : read.records) {
        const int writer = r.fields["writer"].get<int>();
        sequences[writer].push_back(r.fields["sequence"].get<int>());
        ids.insert(r.fields["id"].get<std::string>());
        EXPECT_EQ(r.fields["note"].get<std::string>(), writerNote(writer));
    }
    EXPECT_EQ(ids.size(), read.records.size()) << "a line written twice";
    std::vector<int> expected(static_cast<size_t>(each));
    for (int i = 0; i < each; ++i) expected[static_cast<size_t>(i)] = i;
    for (const auto& [writer, sequence] : sequences) EXPECT_EQ(sequence, expected) << "writer " << writer;
}

}  // namespace ardel::test
