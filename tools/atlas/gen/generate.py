"""Writes every generated sprite source under content/sprites and the art palette.

    python3 tools/atlas/gen/generate.py        (from the repository root)

The build never runs this: it reads the committed .spr texts. Run it again after changing
a generator, look at the contact sheet (cmake --build <dir> --target pk_atlas_sheet) and
commit the texts together with the generator."""
import json
import os
import sys

sys.dont_write_bytecode = True

sys.path.insert(0, os.path.dirname(__file__))
import art  # noqa: E402
import gen_buried  # noqa: E402
import gen_collectibles  # noqa: E402
import gen_icons  # noqa: E402
import gen_interface  # noqa: E402
import gen_surface  # noqa: E402
import gen_underground  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
CONTENT = os.path.join(ROOT, "content")


def write_palette():
    lines = ['{', '  "note": "The art palette: one key character per colour. The greys and whites are '
             'for sprites the game tints (stones, clods, droplets). See docs/art.md.",', '  "colors": [']
    for i, (k, name, hexv) in enumerate(art.PALETTE):
        lines.append('    {"key": %s, "name": "%s", "hex": "%s"}%s' % (json.dumps(k), name, hexv, "," if i + 1 < len(art.PALETTE) else ""))
    lines += ['  ]', '}']
    with open(os.path.join(CONTENT, "art-palette.json"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    os.makedirs(os.path.join(CONTENT, "sprites"), exist_ok=True)
    write_palette()
    only = sys.argv[1:]
    for name, mod in [("underground", gen_underground), ("collectibles", gen_collectibles),
                      ("surface", gen_surface), ("interface", gen_interface),
                      ("buried", gen_buried), ("icons", gen_icons)]:
        if not only or name in only:
            mod.main(os.path.join(CONTENT, "sprites", name + ".spr"))
            print("wrote", name)


if __name__ == "__main__":
    main()
