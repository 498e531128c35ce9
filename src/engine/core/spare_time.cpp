/*
 * Keeps one process-wide list of works as plain pointers and shares a time budget among them. Each
 * run starts from the front and measures what remains before every work, so those late in the list
 * may get no turn.
 */
#include "engine/core/spare_time.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace Quillmoor::SpareTime {
namespace {

struct State {
  std::vector<SpareTimeWork*> works;
  bool driven = false;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void Add(SpareTimeWork& work) {
  std::vector<SpareTimeWork*>& works = S().works;
  if (std::find(works.begin(), works.end(), &work) == works.end()) works.push_back(&work);
}

void Remove(SpareTimeWork& work) {
  std::vector<SpareTimeWork*>& works = S().works;
  works.erase(std::remove(works.begin(), works.end(), &work), works.end());
}

bool Driven() { return S().driven; }
void SetDriven(bool driven) { S().driven = driven; }

void Run(double seconds) {
  const auto start = std::chrono::steady_clock::now();
  // By index: a work may remove itself once it has nothing left to do.
  for (std::size_t i = 0; i < S().works.size(); ++i) {
    const double left = seconds - std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (left <= 0.0) return;
    SpareTimeWork* work = S().works[i];
    work->UseSpareTime(left);
    // The next work has moved into slot i, so visit it again; from 0 the index wraps and ++i
    // restores it.
    if (i < S().works.size() && S().works[i] != work) --i;
  }
}

}  // namespace Quillmoor::SpareTime
