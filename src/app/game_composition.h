// GameComposition: the one wiring of a run that the desktop (window and headless) and the browser
// share. The backend brings what only it can make (its window or canvas system, the renderer, the
// sound output, how preferences reach lasting storage, the share sheet, notifications and the URL
// opener); this loads the designer data and release settings, creates the simulated ads, the UI
// system and its render bridge, preferences, HTTP, physics, audio, notifications and sharing in
// frame order, registers the scenes and opens the first one. The backend then drives engine().
// Relies on engine and platform interfaces only: no window, GL, physics or HTTP library here.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_system.h"
#include "engine/ui/ui_system.h"
#include "platform/notifications/local_notifications.h"
#include "platform/share/share_sheet.h"
#include "ui/view_support.h"

namespace Quillmoor {

class AudioSystem;
class Engine;
class PreferenceStore;
class RenderSystem;
class SimulatedAds;

// What a backend's sound output gives back: an engine system the run keeps (added after the audio
// system; destroyed after the scenes, before the mixer), or null and why there is no sound.
struct SoundOutputResult {
  std::unique_ptr<EngineSystem> output;
  std::string error;
};

struct GameBackend {
  std::string contentDir;  // designer data
  std::string dataDir;     // preferences, notifications, release.json override
  std::string cacheDir;    // screenshots for sharing (must exist)
  // Polls first, so its events reach the input system in the same frame. Null in headless runs.
  EngineSystem* window = nullptr;
  // Draws the frame (GL or headless); required, not owned, and must outlive the composition.
  RenderSystem* renderer = nullptr;
  UiSystemOptions ui;  // fonts and the screen's size at start
  // Synthesise the sound effects on a worker thread, so a window's first frame does not wait for them
  // (their sounds are silent until they exist); headless runs keep them in step.
  bool soundsInBackground = false;
  // Opens the sound output on the audio system's mixer; null or a null output: the game runs silent.
  std::function<SoundOutputResult(AudioSystem& audio)> openSound;
  // Where saved preferences go further (the browser's copy to IndexedDB): added to the engine after
  // the preference system, and told after each save. Both may be empty.
  EngineSystem* preferenceStorage = nullptr;
  std::function<void()> preferencesSaved;
  NotificationPresentation notifications = NotificationPresentation::TraceOnly;
  NotificationPresenter notificationPresenter;  // empty: the layer's own presentation
  SharePresentation share = SharePresentation::RecordOnly;
  SharePresenter sharePresenter;  // empty: the layer's own presentation
  UrlOpener urlOpener;            // empty: links are traced only
  std::string storeUrlFallback;   // the store page when the release names none (the browser: the page)
  // Scenes beside the game's own that only this backend offers (the desktop's demo and tower
  // showcase); the browser leaves them out, so its code does not carry them over a phone's line.
  std::function<void(Engine&)> registerExtraScenes;
};

struct GameRunOptions {
  std::string firstScene;          // empty: the game's first scene
  bool autoplay = false;           // the in-game bot plays each level
  bool autoplayGoesOn = false;     // and goes on to the next one (a session, not one level)
  std::vector<std::string> prefs;  // KEY=VALUE, set before the first scene opens
};

class GameComposition {
 public:
  struct Result {
    std::unique_ptr<GameComposition> game;  // null when the run cannot start
    std::vector<std::string> problems;      // then one line each: refused data, unknown scene, ...
  };
  // Call with the shared random source already seeded (the ads take their seed from it). Problems
  // that do not stop the run (release settings, fonts, damaged preferences, no sound) go to stderr.
  static Result Compose(const GameBackend& backend, const GameRunOptions& options);

  // The same start in steps, for a window or a page that should show something at once: this
  // builds the engine's systems and shows the loading view, with no designer data or release
  // settings read yet (the backend's files may still be arriving) and no ads until the first step.
  // Then call NextStartStep once a frame, before it.
  static Result StartInSteps(const GameBackend& backend, const GameRunOptions& options);
  enum class StartStep { kGoing, kDone, kFailed };
  // Builds the next part (release settings and sound, physics, designer data, scenes) and moves
  // the loading view's bar; the last step closes that view and opens the first scene (kDone, and
  // kDone again afterwards). kFailed with one line each in `problems` when the run cannot go on
  // (refused data, unknown scene).
  StartStep NextStartStep(std::vector<std::string>& problems);
  // Whether the next step reads the designer data in contentDir (all of it but release.json, which
  // comes with the page): the steps before it (the release settings and the ads, the sound output,
  // the physics world, the first view's pictures) can go on while it is arriving.
  bool NextStartStepReadsData() const;
  // Whether the next step opens the first scene: a frame with work of its own already (building the
  // scene and drawing it first), best begun as a frame of its own.
  bool NextStartStepOpensScene() const;
  // Until the data is read: the bar at `amount` (0 to 1) for what the backend waits for; the
  // steps then fill the rest of it.
  void ShowStartProgress(float amount);

  // Ends the run in order: the scenes while every system they use exists, then the systems, then
  // the engine, then the ads that outlive every wrapper.
  ~GameComposition();
  GameComposition(const GameComposition&) = delete;
  GameComposition& operator=(const GameComposition&) = delete;

  Engine& engine();
  UiSystem& ui();
  // Ends the run's frames as quitting the app does (the store saves). Returns why progress could
  // not be saved, empty when all of it is on disk. Later calls only report.
  std::string Quit();
  // Screen-pixel centre of a shown element by object name: the ad overlay's close button while
  // an ad is up (the game below stands still), else a shown UI element. For scripts and tests.
  std::optional<glm::vec2> FindElement(std::string_view name) const;

 private:
  struct Parts;
  GameComposition();
  static constexpr int kStartSteps = 8;
  static constexpr int kFirstStepReadingData = 4;
  static Result Begin(const GameBackend& backend, const GameRunOptions& options, bool inSteps);
  // release.json (the page brings it at once), then the ads built from it.
  void ReadReleaseSettings();
  void OpenSound();
  bool RegisterScenes(std::vector<std::string>& problems);
  std::string FirstScene() const;
  void OpenFirstScene();
  // Bakes a slice of the glyphs of the first scene's views (from their templates); true while some are left.
  bool BakeFirstViews();
  // Paints a slice of the pictures the first scene's first view shows at once; true while some are left.
  bool PaintFirstViewPictures() const;
  // The start's loading view shows its ball once the icon painter has painted it.
  void ShowStartBallOncePainted();
  std::unique_ptr<Parts> parts_;
};

}  // namespace Quillmoor
