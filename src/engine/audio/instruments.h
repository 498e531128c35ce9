// Instruments for generated music and jingles: each renders one note (or drum hit) into a Canvas.
// Relies on synth.h; notes are rendered while clips are built, never by the mixer. Each has a form
// in slices (a stop every kSliceFrames frames; the note is copied, the canvas must outlive the
// slices) for builds spread over frames, and a plain one that runs it through.
#pragma once

#include <cstdint>

#include "engine/audio/synth.h"

namespace Quillmoor::synth {

struct Note {
  double start = 0.0;     // seconds from the canvas start
  float hold = 0.25f;     // seconds the key is held; the release rings on after it
  float midi = 60.0f;
  float velocity = 1.0f;  // 0..1
  float pan = 0.0f;       // -1..1
};

// Round bass: saw and sine under a low-pass whose opening falls after the attack.
void PluckBass(Canvas& canvas, const Note& note);
// Two-operator FM piano: a bright tine on the attack mellowing into a sine-like body.
void ElectricPiano(Canvas& canvas, const Note& note);
// Three detuned saws, slow attack, dark low-pass: a bed for chords.
void SoftPad(Canvas& canvas, const Note& note);
// Square and triangle lead with a vibrato that comes in after the attack.
void Lead(Canvas& canvas, const Note& note);
// Plucked string (Karplus-Strong): marimba-to-guitar depending on brightness 0..1.
void Pluck(Canvas& canvas, const Note& note, float brightness);
// FM bell; ratio sets the character (3.5 glassy, 1.4 chime, 2 or 1 harmonic), brightness 0..1 how rich the
// strike is.
void Bell(Canvas& canvas, const Note& note, float ratio, float brightness = 1.0f);
// Brass-like stab: saws through a filter that opens and closes with the note.
void Brass(Canvas& canvas, const Note& note);

void Kick(Canvas& canvas, double start, float velocity);
void Snare(Canvas& canvas, double start, float velocity, uint32_t seed);
void HiHat(Canvas& canvas, double start, float velocity, bool open, float pan);
void Shaker(Canvas& canvas, double start, float velocity, uint32_t seed, float pan);

Slices PluckBassInSlices(Canvas& canvas, Note note);
Slices ElectricPianoInSlices(Canvas& canvas, Note note);
Slices SoftPadInSlices(Canvas& canvas, Note note);
Slices LeadInSlices(Canvas& canvas, Note note);
Slices PluckInSlices(Canvas& canvas, Note note, float brightness);
Slices BellInSlices(Canvas& canvas, Note note, float ratio, float brightness = 1.0f);
Slices BrassInSlices(Canvas& canvas, Note note);
Slices KickInSlices(Canvas& canvas, double start, float velocity);
Slices SnareInSlices(Canvas& canvas, double start, float velocity, uint32_t seed);
Slices HiHatInSlices(Canvas& canvas, double start, float velocity, bool open, float pan);
Slices ShakerInSlices(Canvas& canvas, double start, float velocity, uint32_t seed, float pan);

}  // namespace Quillmoor::synth
