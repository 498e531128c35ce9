// Small helpers the views share: the click sound, showing and hiding parts, number texts in the
// forms the views print, and opening a web address with the system's handler (the app installs
// the opener; without one the request is only traced). Relies on the service holder and the trace.
#pragma once

#include <functional>
#include <string>

namespace Quillmoor {

class Component;
class GameObject;

// Plays the Button clip on the sound service (nothing without one).
void PlayClickSound();

// SetActive on the component's object; null is ignored.
void SetShown(Component* part, bool shown);
bool IsShown(const Component* part);

// A whole number in plain decimal.
std::string IntegerText(long long value);
// The shortest text that reads back as the same float (5 reads "5", 5.5 reads "5.5", -0.5 "-0.5").
std::string ShortestNumberText(float value);

// Opens `url` with the system's handler; traced as open_url.
using UrlOpener = std::function<void(const std::string& url)>;
void SetUrlOpener(UrlOpener opener);
void OpenUrl(const std::string& url);

}  // namespace Quillmoor
