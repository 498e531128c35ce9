// The body of stb_image_write (PNG captures): the desktop links Debian's libstb for it, the browser
// build compiles it from the same header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
