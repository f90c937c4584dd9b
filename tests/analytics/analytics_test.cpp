/*
 * Tests how analytics events are buffered, sent and kept when a send fails. Each test reports
 * events, which wait in memory, then calls SendImmediately and looks at the buffer count, the
 * captured log or what the transport received. One test swaps in a transport that can refuse; the
 * others use the default one, which writes lines to a file in the save folder. The fixture moves
 * that folder to a temporary place and resets the analytics state around each test, since both
 * outlive a single test.
 */
#include "analytics/analytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/file_transport.h"
#include "base/log.h"
#include "save/save_folder.h"

namespace {

using engine::AnalyticsEvent;
using engine::AnalyticsParams;
using engine::LogLevel;
namespace Analytics = engine::Analytics;

// The folder is named after the running test, so tests run side by side in separate processes do
// not touch each other's files.
class AnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 (std::string("heartstring_analytics_") + info->name());
        // Leftovers of an aborted run would upset the tests: the transport appends, so old lines
        // would be counted, and one test expects the folder to be absent.
        std::filesystem::remove_all(folder);
        _previous = engine::SaveFolder::Get();
        engine::SaveFolder::Set(folder);
        Analytics::ResetForTests();
    }
    void TearDown() override {
        Analytics::ResetForTests();
        engine::SaveFolder::Set(_previous);
        std::filesystem::remove_all(folder);
    }
    std::vector<std::string> Lines() const {
        std::ifstream in(folder / engine::FileAnalyticsTransport::kFileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path folder;
    engine::LogCapture log;

  private:
    std::filesystem::path _previous;
};

/// Refuses while `fail` is set; keeps what it was given otherwise.
class FlakyTransport : public engine::AnalyticsTransport {
  public:
    bool Send(std::span<const AnalyticsEvent> events, std::string& error) override {
        ++calls;
        // The comma operator stores the reason first and then returns false; a refused call
        // delivers nothing but is still counted.
        if (fail) return error = "no network", false;
        for (const auto& e : events) delivered.push_back(e.name);
        return true;
    }
    bool fail = true;
    int calls = 0;
    std::vector<std::string> delivered;
};

TEST_F(AnalyticsTest, DefaultTransportAppendsOneOrderedLinePerEventBesideTheSave) {
    Analytics::ReportEvent("level_start", AnalyticsParams().Set("level_number", 3));
    AnalyticsParams finish;
    // Added out of alphabetical order, with one name set twice: the first place is kept.
    finish.Set("level_number", 3)
        .Set("result", std::string("lose"))
        .Set("time", 15)
        .Set("progress", 0.25f);
    finish.Set("result", std::string("win"));
    Analytics::ReportEvent("level_finish", finish);
    EXPECT_EQ(Analytics::BufferedCount(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder));  // nothing is written before a send

    ASSERT_TRUE(Analytics::SendImmediately());
    EXPECT_EQ(Analytics::BufferedCount(), 0u);
    Analytics::ReportEvent("level_start", AnalyticsParams().Set("level_number", 4));
    ASSERT_TRUE(Analytics::SendImmediately());

    const auto lines = Lines();
    // Two lines come from the first send and one from the second, which shows that a send adds to
    // the file. The assertion also stops the test before a missing line is indexed.
    ASSERT_EQ(lines.size(), 3u);
    // Searched as raw text because nlohmann::json sorts object keys when it parses, which would
    // hide the order in which the parameters were written.
    EXPECT_NE(
        lines[1].find(
            R"("event":"level_finish","params":{"level_number":3,"result":"win","time":15,"progress":0.25})"),
        std::string::npos)
        << lines[1];
    const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    const std::regex session("[0-9a-f]{32}");
    for (const std::string& line : lines) {
        const auto j = nlohmann::json::parse(line);
        EXPECT_TRUE(std::regex_match(j["time"].get<std::string>(), time)) << line;
        EXPECT_EQ(j["session"], Analytics::SessionId());
    }
    EXPECT_TRUE(std::regex_match(Analytics::SessionId(), session));
    EXPECT_EQ(nlohmann::json::parse(lines[2])["params"]["level_number"], 4);
}

TEST_F(AnalyticsTest, AFailingTransportKeepsEverythingLogsOnceAndTheNextSendRetries) {
    auto transport = std::make_shared<FlakyTransport>();
    Analytics::SetTransport(transport);
    Analytics::ReportEvent("a");
    EXPECT_FALSE(Analytics::SendImmediately());
    Analytics::ReportEvent("b");
    EXPECT_FALSE(Analytics::SendImmediately());
    EXPECT_EQ(Analytics::BufferedCount(), 2u);
    // Two sends have failed, yet the message and the transport's reason appear once.
    EXPECT_EQ(log.Count(LogLevel::Error, "Analytics: could not send"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "no network"), 1);

    transport->fail = false;
    Analytics::ReportEvent("c");
    EXPECT_TRUE(Analytics::SendImmediately());
    EXPECT_EQ(transport->delivered, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Analytics::BufferedCount(), 0u);

    // A new failure after a success is news again.
    transport->fail = true;
    Analytics::ReportEvent("d");
    EXPECT_FALSE(Analytics::SendImmediately());
    EXPECT_EQ(log.Count(LogLevel::Error, "Analytics: could not send"), 2);
    // With nothing buffered a send does not bother the transport.
    transport->fail = false;
    EXPECT_TRUE(Analytics::SendImmediately());
    // The count is taken after the send that delivered "d", so the buffer is empty for the next
    // one.
    const int calls = transport->calls;
    EXPECT_TRUE(Analytics::SendImmediately());
    EXPECT_EQ(transport->calls, calls);
}

TEST_F(AnalyticsTest, AFileThatCannotBeWrittenLosesNothing) {
    // The save folder's place is taken by a file.
    std::ofstream(folder.string()) << "in the way";
    Analytics::ReportEvent("level_start", AnalyticsParams().Set("level_number", 1));
    EXPECT_FALSE(Analytics::SendImmediately());
    EXPECT_EQ(log.Count(LogLevel::Error, folder.string()), 1);
    EXPECT_EQ(Analytics::BufferedCount(), 1u);

    // With the obstacle gone the same buffered event goes out, and the single line shows it was
    // written once.
    std::filesystem::remove(folder);
    EXPECT_TRUE(Analytics::SendImmediately());
    EXPECT_EQ(Lines().size(), 1u);
}

}  // namespace
