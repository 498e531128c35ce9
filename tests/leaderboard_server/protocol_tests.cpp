// The leaderboard protocol in-process, on a throw-away SQLite board: routing, codes, name decoding,
// score parsing and the read format; on a scripted store: store failures and the read limit.
#include <gtest/gtest.h>

#include "board_protocol.h"
#include "sqlite_board_store.h"

namespace Quillmoor {
namespace {

const BoardCodes kCodes{"Write1code", "read2code"};

class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store_ = SqliteBoardStore::Open(":memory:", error);
    ASSERT_TRUE(store_) << error;
  }

  BoardReply Send(const std::string& target) { return HandleBoardRequest(target, kCodes, *store_); }
  BoardReply Add(const std::string& escaped_name, const std::string& score) {
    return Send("/lb/Write1code/add-pipe/" + escaped_name + "/" + score);
  }
  std::string Board() {
    const BoardReply reply = Send("/lb/read2code/pipe");
    EXPECT_EQ(reply.status, 200);
    return reply.body;
  }

  std::unique_ptr<SqliteBoardStore> store_;
};

TEST_F(ProtocolTest, AddsRaisesAndKeepsTheHigherScoreBestFirst) {
  EXPECT_EQ(Board(), "");
  EXPECT_EQ(Add("Ann", "12").status, 200);
  EXPECT_EQ(Add("Bob", "30").status, 200);
  EXPECT_EQ(Add("Ann", "20").status, 200);  // raised
  EXPECT_EQ(Add("Ann", "5").status, 200);   // lower: kept at 20
  EXPECT_EQ(Add("bob", "20").status, 200);  // another name than Bob
  EXPECT_EQ(Add("Cy", "-4").status, 200);
  // Equal scores come in name order, bytewise ("A" before "b").
  EXPECT_EQ(Board(), "Bob|30\nAnn|20\nbob|20\nCy|-4\n");
}

TEST_F(ProtocolTest, RefusesWrongCodesAndMalformedRequestsWithoutTouchingTheBoard) {
  const std::string long_name(65, 'x');
  const struct {
    std::string target;
    int status;
  } cases[] = {
      {"/lb/wrong/pipe", 403},
      {"/lb/Write1code/pipe", 403},                    // the write code does not read
      {"/lb/read2code/add-pipe/Ann/1", 403},           // nor the read code write
      {"/lb/Write1code0/add-pipe/Ann/1", 403},         // code with a byte more
      {"/lb/Write1cod/add-pipe/Ann/1", 403},           // and a byte less
      {"/lb//add-pipe/Ann/1", 403},
      {"/lb/wrong/add-pipe/%zz/x", 403},               // code checked before anything else
      {"/lb/Write1code/add-pipe/Ann", 400},
      {"/lb/Write1code/add-pipe", 400},
      {"/lb/Write1code/add-pipe/Ann/1/2", 400},
      {"/lb/Write1code/add-pipe/Ann/1/", 400},
      {"/lb/read2code/pipe/", 400},
      {"/lb/read2code/pipe/more", 400},
      {"/lb/Write1code/add-pipe//1", 400},             // empty name
      {"/lb/Write1code/add-pipe/A%7cB/1", 400},        // field separator
      {"/lb/Write1code/add-pipe/A|B/1", 400},
      {"/lb/Write1code/add-pipe/A%0aB/1", 400},        // control bytes
      {"/lb/Write1code/add-pipe/A%0DB/1", 400},
      {"/lb/Write1code/add-pipe/%00/1", 400},
      {"/lb/Write1code/add-pipe/A%7fB/1", 400},
      {"/lb/Write1code/add-pipe/" + long_name + "/1", 400},
      {"/lb/Write1code/add-pipe/A%4/1", 400},          // broken escapes
      {"/lb/Write1code/add-pipe/A%/1", 400},
      {"/lb/Write1code/add-pipe/A%g1/1", 400},
      {"/lb/Write1code/add-pipe/Ann/", 400},           // scores that are not whole numbers
      {"/lb/Write1code/add-pipe/Ann/1.5", 400},
      {"/lb/Write1code/add-pipe/Ann/+5", 400},
      {"/lb/Write1code/add-pipe/Ann/-", 400},
      {"/lb/Write1code/add-pipe/Ann/1e3", 400},
      {"/lb/Write1code/add-pipe/Ann/%31", 400},
      {"/lb/Write1code/add-pipe/Ann/%205", 400},
      {"/lb/Write1code/add-pipe/Ann/twelve", 400},
      {"/lb/Write1code/add-pipe/Ann/9223372036854775808", 400},
      {"/lb/read2code/unknown", 404},
      {"/lb/read2code", 404},
      {"/lb/", 404},
      {"/read2code/pipe", 404},
      {"/LB/read2code/pipe", 404},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Send(c.target).status, c.status) << c.target;
  }
  EXPECT_EQ(Board(), "");
}

TEST_F(ProtocolTest, DecodesPlusAndPercentEscapesIntoTheStoredName) {
  const std::string longest(64, 'n');
  const struct {
    std::string escaped;
    std::string stored;
  } cases[] = {
      {"Ann+Lee", "Ann Lee"},
      {"%41%6e%6E", "Ann"},  // either letter case
      {"a%2fb", "a/b"},      // an escaped slash is part of the name, not a path separator
      {"%2B%25", "+%"},
      {"x.y-_~*()", "x.y-_~*()"},
      {"%e2%82%ac", "\xe2\x82\xac"},
      {"%ff%fe", "\xff\xfe"},  // bytes, whatever their encoding
      {longest, longest},
  };
  long long score = 1000;
  std::string expected;
  for (const auto& c : cases) {
    ASSERT_EQ(Add(c.escaped, std::to_string(score)).status, 200) << c.escaped;
    expected += c.stored + "|" + std::to_string(score) + "\n";
    --score;
  }
  EXPECT_EQ(Board(), expected);
}

TEST_F(ProtocolTest, IgnoresAQueryAndAcceptsTheWholeScoreRange) {
  EXPECT_EQ(Add("Ann", "007?x=1").status, 200);
  EXPECT_EQ(Add("Max", "9223372036854775807").status, 200);
  EXPECT_EQ(Add("Min", "-9223372036854775808").status, 200);
  EXPECT_EQ(Send("/lb/read2code/pipe?fresh=1").body,
            "Max|9223372036854775807\nAnn|7\nMin|-9223372036854775808\n");
}

// Answers every call with one status, and remembers the limit it was asked for.
class ScriptedStore final : public BoardStore {
 public:
  explicit ScriptedStore(StoreStatus status) : status_(status) {}
  StoreStatus Submit(std::string_view, std::int64_t) override { return status_; }
  StoreStatus ReadBest(std::size_t limit, std::vector<BoardEntry>& entries) override {
    asked_limit = limit;
    entries.clear();
    if (status_ == StoreStatus::kOk) entries.push_back({"Ann", 3});
    return status_;
  }
  std::size_t asked_limit = 0;

 private:
  StoreStatus status_;
};

TEST(ProtocolStoreTest, TurnsStoreAnswersIntoStatusesAndPassesTheReadLimit) {
  const struct {
    StoreStatus store;
    int read;
    int write;
  } cases[] = {
      {StoreStatus::kOk, 200, 200},
      {StoreStatus::kRefused, 500, 400},  // no store refuses a read; should one, it is a failure
      {StoreStatus::kUnavailable, 503, 503},
      {StoreStatus::kFailed, 500, 500},
  };
  for (const auto& c : cases) {
    ScriptedStore store(c.store);
    const BoardReply read = HandleBoardRequest("/lb/read2code/pipe", kCodes, store, 7);
    EXPECT_EQ(read.status, c.read) << static_cast<int>(c.store);
    EXPECT_EQ(store.asked_limit, 7u);
    EXPECT_EQ(read.body == "Ann|3\n", c.read == 200) << read.body;
    EXPECT_EQ(HandleBoardRequest("/lb/Write1code/add-pipe/Ann/3", kCodes, store).status, c.write)
        << static_cast<int>(c.store);
  }
  ScriptedStore store(StoreStatus::kOk);
  HandleBoardRequest("/lb/read2code/pipe", kCodes, store);
  EXPECT_EQ(store.asked_limit, kDefaultBoardReadLimit);
}

TEST(CodeMatchesTest, IsExactWhateverTheLengths) {
  EXPECT_TRUE(CodeMatches("abc123", "abc123"));
  EXPECT_FALSE(CodeMatches("abc124", "abc123"));
  EXPECT_FALSE(CodeMatches("Abc123", "abc123"));
  EXPECT_FALSE(CodeMatches("abc12", "abc123"));
  EXPECT_FALSE(CodeMatches("abc1234", "abc123"));
  EXPECT_FALSE(CodeMatches("", "abc123"));
  EXPECT_FALSE(CodeMatches(std::string_view("abc123\0", 7), "abc123"));
}

}  // namespace
}  // namespace Quillmoor
