// Reading data/balls.json into ball definitions. Relies on DataReader.
#include "designer_data/ball_data.h"

#include <set>

#include "engine/data/data_reader.h"

namespace Quillmoor {

// Turns the ball list into BallDefinition records in file order, and checks the shop's prices in a
// separate pass. Parsing stops at the first failure, held by the DataReader, and then hands back
// no balls at all. CheckBallRules works on records already parsed, so it can report each price
// that breaks a rule instead of only the first.
BallDataResult ParseBallData(const std::string& text, const std::string& fileName) {
  BallDataResult result;
  DataReader r(fileName);
  DataJson doc;
  if (!r.Parse(text, doc) || !r.Object(doc, "") || !r.OnlyKnown(doc, "", {"balls"})) {
    result.error = r.error();
    return result;
  }
  const DataJson* list = r.Require(doc, "", "balls");
  if (list && !list->is_array()) r.Fail("balls", "expected a list");
  if (list && list->is_array() && list->empty()) r.Fail("balls", "needs at least one ball");
  std::set<std::string> names;
  // r.ok() is tested before list is touched: a missing "balls" leaves list null, and the loop
  // relies on Require having recorded that as a failure.
  for (std::size_t i = 0; r.ok() && i < list->size(); ++i) {
    const DataJson& item = (*list)[i];
    const std::string path = DataReader::Index("balls", i);
    BallDefinition ball;
    // Starting from the name of the default look lets a record without "look" go through the same
    // lookup below and keep its default.
    std::string look = std::string(BallLookName(ball.style.look));
    if (!r.Object(item, path) ||
        !r.OnlyKnown(item, path, {"name", "price", "look", "primary", "secondary", "lockedColor", "unlockedColor"})) {
      break;
    }
    if (!r.Require(item, path, "name") || !r.Require(item, path, "price")) break;
    if (!r.String(item, path, "name", ball.name) || !r.Int(item, path, "price", ball.price, 0) ||
        !r.String(item, path, "look", look) || !r.Color(item, path, "primary", ball.style.primary) ||
        !r.Color(item, path, "secondary", ball.style.secondary) || !r.Color(item, path, "lockedColor", ball.lockedColor) ||
        !r.Color(item, path, "unlockedColor", ball.unlockedColor)) {
      break;
    }
    // The name is the ball's persistent unlock key: it must be there and belong to one ball only.
    if (ball.name.empty()) {
      r.Fail(DataReader::Join(path, "name"), "must not be empty");
    } else if (!names.insert(ball.name).second) {
      r.Fail(DataReader::Join(path, "name"), "\"" + ball.name + "\" is already the name of an earlier ball");
    } else if (ball.name.rfind("QMOOR_", 0) == 0) {
      r.Fail(DataReader::Join(path, "name"), "must not start with QMOOR_ (the game's own keys)");
    }
    const std::optional<BallLook> parsedLook = BallLookFromName(look);
    // r.ok() comes first so that a look error is not raised on top of a name error. Past the break
    // below, parsedLook is sure to hold a value.
    if (r.ok() && !parsedLook) r.Fail(DataReader::Join(path, "look"), "unknown look \"" + look + "\"");
    if (!r.ok()) break;
    ball.style.look = *parsedLook;
    result.balls.push_back(ball);
  }
  if (!r.ok()) {
    result.balls.clear();
    result.error = r.error();
    return result;
  }
  result.ok = true;
  return result;
}

BallDataResult LoadBallData(const std::string& contentDir) {
  const std::string path = contentDir + "/" + kBallDataFile;
  std::string text, reason;
  if (!ReadDataFile(path, text, reason)) {
    BallDataResult result;
    result.error = path + ": (file): " + reason;
    return result;
  }
  return ParseBallData(text, path);
}

std::vector<std::string> CheckBallRules(const std::vector<BallDefinition>& balls, const std::string& fileName) {
  std::vector<std::string> problems;
  if (!balls.empty() && balls[0].price != 0) problems.push_back(fileName + ": balls[0].price: the first ball must be free");
  for (std::size_t i = 1; i < balls.size(); ++i) {
    // Each price is compared with its neighbour only, and equal prices count as a problem: 0, 100,
    // 100 reports balls[2].
    if (balls[i].price <= balls[i - 1].price) {
      problems.push_back(fileName + ": " + DataReader::Index("balls", i) + ".price: must be above the price of the ball before");
    }
  }
  return problems;
}

}  // namespace Quillmoor
