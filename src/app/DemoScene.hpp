#pragma once

namespace pk::app {

struct AppContext;

// A small scene that shows every renderer: tinted, flipped, rotated and tiled sprites, a line with
// a width curve and colour bands, meshes with a material parameter, coloured text, and a seed
// button that bursts particles and plays a sound when clicked (a double click recolours it).
// `--demo` shows it.
void BuildDemoScene(AppContext& ctx);

}  // namespace pk::app
