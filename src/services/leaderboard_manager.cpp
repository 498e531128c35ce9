// Leaderboard client: addresses, the read routine and what the view asks of the board.
#include "services/leaderboard_manager.h"

#include <memory>

#include "engine/core/debug_log.h"
#include "engine/core/time.h"
#include "engine/storage/preference_store.h"
#include "platform/http/http_client.h"
#include "progression/preference_keys.h"
#include "progression/saved_level.h"
#include "services/leaderboard_wire.h"

namespace Quillmoor {
namespace {

// Talks to the board through one HTTP client shared by every LeaderboardManager. All reads go
// through CRGetPlayerLeaderboardData, which sends the request, polls a shared result each frame
// and hands the body to a callback; the name checks, the connection check and the board listing
// differ only in that callback. Publishing is a single request whose answer is ignored.
// SetHttpClient has to run before Configure, or the codes are not registered for redaction.
HttpClient* g_http = nullptr;

// The state shared by a request and the routine waiting for it. A result that is finished but not
// ok stands for a failed request and for a board that is not configured.
struct PendingRead {
  bool finished = false;
  bool ok = false;
  std::string body;
};

}  // namespace

void LeaderboardManager::SetHttpClient(HttpClient* client) { g_http = client; }

void LeaderboardManager::Configure(std::string base, std::string writeCode, std::string readCode) {
  baseUrl = std::move(base);
  leaderboardPrivateCode = std::move(writeCode);
  leaderboardPublicCode = std::move(readCode);
  if (g_http) {
    if (!leaderboardPrivateCode.empty()) g_http->AddSecret(leaderboardPrivateCode);
    if (!leaderboardPublicCode.empty()) g_http->AddSecret(leaderboardPublicCode);
  }
}

bool LeaderboardManager::IsSetUsername() const {
  // A missing key and a stored empty name both count as not set.
  return !PreferenceStore::Instance().GetString(PreferenceKeys::PPK_SAVED_USER_NAME, "").empty();
}

Routine LeaderboardManager::CRGetPlayerLeaderboardData(std::function<void(bool, std::string)> callback) {
  // The request's completion may outlive this routine (its object can be destroyed first), so
  // the two share the outcome rather than the routine's frame.
  auto read = std::make_shared<PendingRead>();
  // Reading needs the base address and the read code only; the write code plays no part.
  if (g_http && IsConfigured()) {
    g_http->Get(GetLeaderboardDataUrl() + "/pipe", [read](bool ok, std::string body) {
      read->finished = true;
      read->ok = ok;
      read->body = std::move(body);
    });
  } else {
    read->finished = true;  // an unconfigured board reads as a failure
  }
  while (!read->finished) co_await NextFrame{};
  double waited = 0.0;
  while (!read->finished && waited < kReadGraceSeconds) {
    co_await NextFrame{};
    waited += Time::DeltaTime();
  }
  if (read->ok) {
    callback(true, std::move(read->body));
  } else {
    callback(false, std::string());
  }
}

Routine LeaderboardManager::CRConnectLeaderboardServices(std::function<void(bool)> callback) {
  // Returns the read routine itself, with the body dropped, so a connection check costs a full
  // board read.
  return CRGetPlayerLeaderboardData([cb = std::move(callback)](bool ok, const std::string&) { cb(ok); });
}

void LeaderboardManager::CheckConnectedToLeaderboardServices(std::function<void(bool)> callback) {
  StartRoutine(CRConnectLeaderboardServices(std::move(callback)));
}

void LeaderboardManager::CheckUsernameExists(std::string username, std::function<void(bool)> callback) {
  CheckUsername(std::move(username),
                [cb = std::move(callback)](NameCheck found) { cb(found != NameCheck::kFree); });
}

void LeaderboardManager::CheckUsername(std::string username, std::function<void(NameCheck)> callback) {
  StartRoutine(CRGetPlayerLeaderboardData(
      [name = std::move(username), cb = std::move(callback)](bool ok, const std::string& body) {
        // An empty board has every name free; only a failed read leaves the name unknown.
        if (!ok) {
          cb(NameCheck::kBoardUnreadable);
          return;
        }
        // The lines and names are views into body, so they must not be kept after this callback.
        // The comparison is exact: "Ann" does not match "ann".
        for (std::string_view line : SplitBoardLines(body)) {
          const std::string_view entry = BoardLineName(line);
          std::string log(entry);
          log += ' ';
          log += name;
          DebugLog(log);
          if (entry == name) {
            // Returning at the first match keeps the callback to one call, even if the board lists
            // the name twice.
            cb(NameCheck::kTaken);
            return;
          }
        }
        cb(NameCheck::kFree);
      }));
}

void LeaderboardManager::SetPlayerLeaderboardData() {
  // Publishing needs the write code, so IsConfigured(), which tests the read code, is not the
  // right test here.
  if (!g_http || baseUrl.empty() || leaderboardPrivateCode.empty()) return;
  PreferenceStore& prefs = PreferenceStore::Instance();
  const std::string name = prefs.GetString(PreferenceKeys::PPK_SAVED_USER_NAME, "");
  // No key: 0, as before any level was played; a stored value is sent as the game plays it.
  const int level = prefs.HasKey(PreferenceKeys::PPK_SAVED_LEVEL) ? ReadSavedLevel(prefs) : 0;
  // For the name Ann at level 12 the path after the write code is /add-pipe/Ann/12. The empty
  // completion means a failed publish goes unreported.
  g_http->Get(SetLeaderboardDataUrl() + "/add-pipe/" + EscapeLeaderboardName(name) + "/" + std::to_string(level),
              [](bool, const std::string&) {});
}

void LeaderboardManager::GetPlayerLeaderboardData(std::function<void(std::vector<LeaderboardParams>)> callback) {
  // Copied so that the callback does not need this object; a later change of maxUserAmount does
  // not affect a read already started.
  const int limit = maxUserAmount;
  StartRoutine(CRGetPlayerLeaderboardData([limit, cb = std::move(callback)](bool ok, const std::string& body) {
    std::vector<LeaderboardParams> entries;
    // A failed read passes on an empty list, which the caller cannot tell from a board without
    // entries.
    if (ok) {
      entries = ParseBoard(body);
      SortAndTrimBoard(entries, limit);
    }
    cb(std::move(entries));
  }));
}

}  // namespace Quillmoor
