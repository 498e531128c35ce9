// quillmoor-sound-dump: writes every synthesised clip of the game to <dir>/<name>.wav, so the sounds can be
// heard and inspected (for example `sox x.wav -n spectrogram -o x.png`). Relies on the content sound bank.
#include <CLI/CLI.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/audio/wav_file.h"
#include "sound/sound_bank.h"

namespace {

// Builds the sound bank, then writes each clip to its own WAV file and prints its level figures to
// stdout, while errors go to stderr. A clip that fails is reported and counted but does not stop
// the others, and one failure is enough to make the exit status 1.
int Dump(int argc, char** argv) {
  CLI::App app{"Writes every synthesised game clip to WAV files"};
  std::string dir = "sounds";
  int loops = 1;
  app.add_option("dir", dir, "output folder (created when missing)");
  app.add_option("--music-passes", loops, "times each music loop is written end to end, to hear the seam")
      ->check(CLI::Range(1, 8));
  // The macro returns from Dump itself on a bad option or --help, so nothing below runs then.
  CLI11_PARSE(app, argc, argv);

  std::error_code ec;
  // A folder that already exists leaves ec clear, so repeated runs work.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "sound-dump: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const Quillmoor::SoundBank bank;
  const auto effectsDone = Clock::now();
  bank.BuildAllMusic();
  const auto musicDone = Clock::now();
  std::printf("effects built in %.3f s, %d music loops in %.3f s\n",
              std::chrono::duration<double>(effectsDone - start).count(), bank.MusicCount(),
              std::chrono::duration<double>(musicDone - effectsDone).count());

  int failures = 0;
  for (const Quillmoor::AudioClip* clip : bank.All()) {
    const std::string path = dir + "/" + clip->Name() + ".wav";
    // rfind from position 0 can match only at the start, making this a prefix test.
    const bool music = clip->Name().rfind("music_", 0) == 0;
    Quillmoor::WavWriter writer;
    std::string error = writer.Open(path, clip->Channels());
    // With --music-passes 3 a music clip is written three times back to back, any other clip once;
    // the first error ends the loop.
    for (int pass = 0; error.empty() && pass < (music ? loops : 1); ++pass) {
      if (!writer.Write(clip->Data(), clip->Frames())) error = "write failed";
    }
    if (error.empty()) error = writer.Close();
    if (!error.empty()) {
      std::fprintf(stderr, "sound-dump: %s: %s\n", path.c_str(), error.c_str());
      ++failures;
      continue;
    }
    // Doubles keep rounding small over long clips. Samples 0.5 and -0.5 give sum 0 and squares
    // 0.5, so dc 0 and rms 0.5.
    double sum = 0.0;
    double squares = 0.0;
    for (float s : clip->Samples()) {
      sum += s;
      squares += static_cast<double>(s) * s;
    }
    const double n = static_cast<double>(clip->Samples().size());
    std::printf("%-26s %d ch %7.3f s  peak %.3f  rms %.3f  dc %+.5f\n", clip->Name().c_str(), clip->Channels(),
                clip->Seconds(), clip->Peak(), std::sqrt(squares / n), sum / n);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Dump(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sound-dump: %s\n", error.what());
    return 1;
  }
}
