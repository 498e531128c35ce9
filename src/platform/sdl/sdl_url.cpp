// SDL_OpenURL behind a scheme check: the address comes from release settings, not from code.
#include "platform/sdl/sdl_url.h"

#include <SDL.h>

namespace Quillmoor {

bool OpenUrlWithSystem(const std::string& url) {
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!web) return false;
  return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace Quillmoor
