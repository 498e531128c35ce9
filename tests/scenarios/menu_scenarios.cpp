// Scenarios of the menus through input scripts: choosing a leaderboard name against a real board
// server and a level that raises the player's entry; buying and choosing a ball in the shop; a
// daily reward claimed again after the clock moves a day. Relies on the headless runner, the view
// fixture and quillmoor-leaderboard-server started on loopback.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <optional>
#include <thread>

#include "engine/core/engine_system.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/ingame_manager.h"
#include "platform/headless/headless_runner.h"
#include "platform/http/http_client.h"
#include "progression/character_infor_controller.h"
#include "progression/character_manager.h"
#include "progression/preference_keys.h"
#include "raw_http.h"
#include "server_process.h"
#include "services/leaderboard_manager.h"
#include "ui/character_view_controller.h"
#include "ui/daily_reward_view_controller.h"
#include "ui/leaderboard_view_controller.h"
#include "ui/view_support.h"
#include "views_fixture.h"

namespace Quillmoor::testing {
namespace {

const char* kWrite = "ScenarioWriteCode0000000000000000000000000000";
const char* kRead = "scenarioreadcode00000000";

// Polls the HTTP client at the start of every frame, as the app does. While requests are pending
// it first waits a little for the network, so that answers arrive within a few frames of play
// even though headless frames take no real time.
class PollingHttpSystem : public EngineSystem {
 public:
  explicit PollingHttpSystem(HttpClient& client) : client_(client) {}
  void PollInput() override {
    if (client_.PendingCount() > 0) client_.WaitForActivity(20);
    client_.Poll();
  }

 private:
  HttpClient& client_;
};

class MenuScenario : public ViewsTest {
 protected:
  MenuScenario() : physics(engine) {
    StartTrace();
    engine.AddSystem(httpSystem);
    LeaderboardManager::SetHttpClient(&http);
  }
  ~MenuScenario() override {
    LeaderboardManager::SetHttpClient(nullptr);
    engine.RemoveSystem(httpSystem);
  }

  // Runs `script` for `frames` frames (its frame numbers count from this call).
  void Play(const std::string& script, long frames) {
    ScriptParseResult parsed = ParseInputScript(script);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    HeadlessOptions options;
    options.frames = frames;
    options.script = std::move(parsed.script);
    options.findElement = FindShownElementCenter;
    const HeadlessResult result = HeadlessRunner(engine).Run(options);
    EXPECT_TRUE(result.ok) << result.error;
  }

  HttpClient http;
  PollingHttpSystem httpSystem{http};
  PhysicsWorld physics;
};

class LeaderboardScenario : public MenuScenario {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("qm-scen-lb-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    LeaderboardServerOptions o;
    o.db_path = (dir_ / "board.db").string();
    o.write_code = kWrite;
    o.read_code = kRead;
    std::string error;
    server_ = LeaderboardServerProcess::Start(o, error);
    ASSERT_TRUE(server_) << error;
  }
  void TearDown() override {
    if (server_) server_->Stop();
    std::filesystem::remove_all(dir_);
  }
  // One request straight to the server, outside the game; the body, or nullopt on failure.
  std::optional<std::string> Fetch(const std::string& path) {
    std::optional<bool> ok;
    std::string body;
    http.Get(server_->BaseUrl() + path, [&](bool success, std::string b) {
      ok = success;
      body = std::move(b);
    });
    for (int i = 0; i < 500 && !ok; ++i) {
      http.WaitForActivity(10);
      http.Poll();
    }
    if (!ok || !*ok) return std::nullopt;
    return body;
  }
  InputField& NameField() { return *views().LeaderboardViewController()->usernameInputField; }
  std::string OwnLine() { return TextIn(views().LeaderboardViewController(), "LocalUsernameText"); }
  std::string ErrorLine() {
    return Active("UsernameErrorText") ? TextIn(views().LeaderboardViewController(), "UsernameErrorText") : "";
  }
  // From Home: the settings bring the side buttons in, then the board opens.
  void OpenBoard() {
    if (!Shown("LeaderboardButton")) Play("0 click SettingButton\n", 40);
    Play("0 click LeaderboardButton\n", 60);
    ASSERT_EQ(views().ActiveViewType(), ViewType::LEADERBOARD_VIEW);
  }
  // Types `name` into the emptied field and confirms it; answers are in by the end.
  void TryName(const std::string& name) {
    NameField().SetText("");
    Play("0 click UsernameInputField\n2 text " + name + "\n", 4);
    EXPECT_EQ(NameField().text(), name) << "typed as it stands";
    Play("0 click ConfirmButton\n", 40);
  }

  std::filesystem::path dir_;
  std::unique_ptr<LeaderboardServerProcess> server_;
};

TEST_F(LeaderboardScenario, ANameIsChosenSavedTrimmedRankedAndRaisedByACompletedLevel) {
  ASSERT_TRUE(Fetch(std::string(kWrite) + "/add-pipe/Bob+Stone/7")) << "a player already on the board";
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  Open("Home", /*autoplay=*/true);
  Services::Leaderboard()->Configure(server_->BaseUrl(), kWrite, kRead);
  Frames(40);
  OpenBoard();
  ASSERT_TRUE(Shown("UsernameInputField"));

  for (const char* refused : {"A", "1abc", "Ann-Lee"}) {
    SCOPED_TRACE(refused);
    TryName(refused);
    EXPECT_EQ(ErrorLine(), "Please Choose A Different Username !");
    EXPECT_TRUE(Shown("ConfirmButton"));
  }
  TryName("Bob Stone");
  EXPECT_EQ(ErrorLine(), "The Username Already Exists !");
  EXPECT_TRUE(Shown("ConfirmButton"));
  EXPECT_EQ(prefs.GetString(PreferenceKeys::PPK_SAVED_USER_NAME, ""), "");

  // White space at the end passes the pattern and is trimmed afterwards (the script's own
  // trimming would eat ASCII spaces, so these are a no-break and an ideographic space).
  TryName("Ann Lee\u00a0\u3000");
  EXPECT_EQ(ErrorLine(), "");
  EXPECT_EQ(prefs.GetString(PreferenceKeys::PPK_SAVED_USER_NAME, ""), "Ann Lee");
  EXPECT_EQ(NameField().text(), "Ann Lee");
  EXPECT_FALSE(Shown("ConfirmButton"));
  // The read runs beside the write: it may have come back without the new entry.
  const std::string own = OwnLine();
  EXPECT_TRUE(own == "#2. Ann Lee" || own == "N/A. Ann Lee") << own;
  Play("0 click CloseButton\n", 30);
  OpenBoard();
  EXPECT_EQ(OwnLine(), "#2. Ann Lee");
  // The player's own row is marked on the board, and only it.
  const auto& rows = views().LeaderboardViewController()->listLeaderboardItemController;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0]->ownRowMark->gameObject().activeSelf());
  EXPECT_TRUE(rows[1]->ownRowMark->gameObject().activeSelf());
  EXPECT_EQ(Fetch(std::string(kRead) + "/pipe"), "Bob Stone|7\nAnn Lee|1\n");

  Play("0 click CloseButton\n30 click PlayButton\n", 150);
  ASSERT_EQ(engine.activeScene().name(), "Ingame");
  ASSERT_TRUE(RunUntil([] { return IngameManager::Instance()->IngameState() == IngameState::Ingame_CompleteLevel; }, 120.0));
  ASSERT_TRUE(RunUntil([&] { return http.PendingCount() == 0; }, 5.0));
  EXPECT_EQ(Fetch(std::string(kRead) + "/pipe"), "Bob Stone|7\nAnn Lee|2\n");
}

// A board that answers each request in turn with the next status of a list (the last one for good),
// with one entry on it, and closes every connection.
class SequencedBoard {
 public:
  explicit SequencedBoard(std::deque<int> statuses)
      : statuses_(std::move(statuses)), fd_(ListenOnLoopback(port_)) {
    thread_ = std::thread([this] { Serve(); });
  }
  ~SequencedBoard() {
    running_ = false;
    thread_.join();
    close(fd_);
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/lb/"; }

 private:
  void Serve() {
    while (running_) {
      pollfd waiting{fd_, POLLIN, 0};
      if (poll(&waiting, 1, 20) != 1) continue;
      const int client = accept(fd_, nullptr, nullptr);
      if (client < 0) continue;
      char request[4096];
      (void)recv(client, request, sizeof(request), 0);
      const int status = statuses_.front();
      if (statuses_.size() > 1) statuses_.pop_front();
      const std::string body = status == 200 ? "Ann|3\n" : "store unavailable\n";
      const std::string answer = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      (void)send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
      close(client);
    }
  }

  std::deque<int> statuses_;
  int port_ = 0;  // before fd_: the listening socket fills it in
  int fd_ = -1;
  std::atomic<bool> running_{true};
  std::thread thread_;
};

// The connection check gets through, then the name check does not: the view says so rather than
// calling the name taken, keeps the typed name, and a later try saves it.
TEST_F(LeaderboardScenario, AFailedNameCheckSaysTheBoardCannotBeReachedAndKeepsTheName) {
  SequencedBoard board({200, 503, 200, 429, 200});
  prefs.SetInt(PreferenceKeys::PPK_TUTORIAL, 1);
  Open("Home", /*autoplay=*/true);
  Services::Leaderboard()->Configure(board.Base(), kWrite, kRead);
  Frames(40);
  OpenBoard();
  ASSERT_TRUE(Shown("UsernameInputField"));
  for (int attempt = 0; attempt < 2; ++attempt) {  // a 503, then a 429
    TryName("Zed");
    EXPECT_EQ(ErrorLine(), "The Leaderboard Cannot Be Reached, Try Again !") << attempt;
    EXPECT_EQ(NameField().text(), "Zed");
    EXPECT_TRUE(Shown("ConfirmButton"));
    EXPECT_EQ(prefs.GetString(PreferenceKeys::PPK_SAVED_USER_NAME, ""), "");
  }
  TryName("Ann");
  EXPECT_EQ(ErrorLine(), "The Username Already Exists !");
  TryName("Zed");
  EXPECT_EQ(ErrorLine(), "");
  EXPECT_EQ(prefs.GetString(PreferenceKeys::PPK_SAVED_USER_NAME, ""), "Zed");
}

// A swipe to the left across the shop: four 60-pixel steps take the next ball (script frames 0-5).
const char* kSwipeToNext = "0 down 800 900\n1 move 740 900\n2 move 680 900\n3 move 620 900\n4 move 560 900\n5 up\n";

TEST_F(MenuScenario, ABallIsBoughtWithSavedCoinsChosenAndKeptAtHome) {
  prefs.SetInt(PreferenceKeys::PPK_TOTAL_COINS, 600);
  Open("Home");
  Play("40 click CharacterButton\n", 200);
  ASSERT_EQ(engine.activeScene().name(), "Character");
  CharacterManager& shop = *Find<CharacterManager>("CharacterManager");
  Play(kSwipeToNext, 40);
  Play(kSwipeToNext, 40);
  CharacterInforController* lemon = shop.currentCharacterController;
  ASSERT_EQ(lemon->SequenceNumber(), 2);
  EXPECT_EQ(TextIn(views().CharacterViewController(), "CharPriceText"), "500");
  EXPECT_FALSE(lemon->IsUnlocked());
  EXPECT_FALSE(Shown("SelectButton"));
  const std::string lemonKey = lemon->characterName;

  Play("0 click UnlockButton\n", 90);
  EXPECT_TRUE(lemon->IsUnlocked());
  EXPECT_EQ(prefs.GetInt(lemonKey, 0), 1);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_TOTAL_COINS, 0), 100);
  Play("0 click SelectButton\n", 200);
  ASSERT_EQ(engine.activeScene().name(), "Home");
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, 0), 2);

  // Back in the shop the chosen ball stands in the middle, and a locked one cannot be chosen.
  Play("0 click CharacterButton\n", 200);
  ASSERT_EQ(engine.activeScene().name(), "Character");
  CharacterManager& again = *Find<CharacterManager>("CharacterManager");
  EXPECT_EQ(again.currentCharacterController->SequenceNumber(), 2);
  Play(kSwipeToNext, 40);
  ASSERT_EQ(again.currentCharacterController->SequenceNumber(), 3);
  EXPECT_FALSE(again.currentCharacterController->IsUnlocked());
  EXPECT_FALSE(Shown("SelectButton"));
  Play("0 click CloseButton\n", 200);
  ASSERT_EQ(engine.activeScene().name(), "Home");
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_SELECTED_CHARACTER, 0), 2);
}

TEST_F(MenuScenario, ADailyRewardIsClaimedAgainOnceTheClockHasMovedADay) {
  Time::SetLocalClock({2024, 3, 10, 12, 0, 0});
  Open("Home");
  Play("40 click RewardButton\n", 60);
  ASSERT_EQ(views().ActiveViewType(), ViewType::DAILY_REWARD_VIEW);
  DailyRewardViewController* view = views().DailyRewardViewController();
  ASSERT_TRUE(Shown("ClaimButton"));
  Play("0 click ClaimButton\n", 60);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_TOTAL_COINS, 0), 50);
  EXPECT_FALSE(Shown("ClaimButton"));
  EXPECT_EQ(TextIn(view, "NextRewardTimeText"), "23:59:59");
  Play("0 clock +3600\n", 2);
  EXPECT_EQ(TextIn(view, "NextRewardTimeText"), "22:59:59");
  EXPECT_FALSE(Shown("ClaimButton"));

  Play("0 clock +86400\n", 2);
  ASSERT_TRUE(Shown("ClaimButton"));
  EXPECT_EQ(TextIn(view, "RewardCoinText"), "75");
  Play("0 click ClaimButton\n", 60);
  EXPECT_EQ(prefs.GetInt(PreferenceKeys::PPK_TOTAL_COINS, 0), 125);
  EXPECT_FALSE(Shown("ClaimButton"));
  EXPECT_TRUE(IsShown(view->listDailyRewardItemController[1]->claimedPanel));
}

}  // namespace
}  // namespace Quillmoor::testing
