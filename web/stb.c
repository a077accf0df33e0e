/* The stb libraries' code for the browser build. The desktop links Debian's libstb, which holds
   the same code compiled; the browser has no such library, so it is compiled here once. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>
#include <stb_vorbis.h>
