/*
 * Keeps one process-wide registry of fonts and the sprite atlas and answers look-ups by name from
 * it. Load empties the registry, builds four variants from each font file it can read, then reads
 * the atlas, gathering messages instead of stopping at the first failure. Pointers handed out lead
 * into the registry and must be dropped at the next Load or Clear; Generation and HoldsFont let a
 * holder notice that.
 */
#include "engine/assets/Assets.hpp"

#include <filesystem>
#include <map>

namespace pk {

namespace {

struct Registry {
    SpriteAtlas atlas;
    // Map nodes stay put while fonts are added, so pointers from Font hold until the map is
    // cleared.
    std::map<std::string, BitmapFont, std::less<>> fonts;
    unsigned generation = 0;
};

Registry& Reg() {
    static Registry registry;
    return registry;
}

void Note(std::string* error, const std::string& message) {
    if (!error) return;
    if (!error->empty()) *error += "\n";
    *error += message;
}

}  // namespace

bool Assets::Load(const std::string& contentDir, const std::string& generatedDir,
                  std::string* error) {
    namespace fs = std::filesystem;
    // Clearing first raises the generation once per Load, even when the load then fails.
    Clear();
    bool ok = true;
    std::error_code ec;
    fs::path fontDir = fs::path(contentDir) / "fonts";
    // With `ec`, a missing directory gives an empty loop and is reported after it.
    for (const auto& entry : fs::directory_iterator(fontDir, ec)) {
        if (entry.path().extension() != ".font") continue;
        BitmapFont font;
        std::string message;
        if (!BitmapFont::LoadFile(entry.path().string(), font, message)) {
            Note(error, message);
            ok = false;
            continue;
        }
        // All four are built before the moves below empty `font` and `outlined`. Outlining comes
        // before scaling, so the doubled outline has a rim two pixels thick.
        BitmapFont outlined = font.Outlined();
        BitmapFont big = font.Scaled(2);
        BitmapFont bigOutlined = outlined.Scaled(2);
        for (BitmapFont* f : {&font, &outlined, &big, &bigOutlined})
            Reg().fonts[f->name] = std::move(*f);
    }
    if (ec) {
        Note(error, fontDir.string() + ": " + ec.message());
        ok = false;
    }
    if (!Reg().fonts.count("default")) {
        Note(error, fontDir.string() + ": no font named 'default'");
        ok = false;
    }
    std::string message;
    if (!Reg().atlas.Load((fs::path(generatedDir) / "atlas" / "atlas.json").string(), message)) {
        Note(error, message);
        ok = false;
    }
    return ok;
}

void Assets::Clear() {
    ++Reg().generation;
    Reg().atlas.Clear();
    Reg().fonts.clear();
}

const pk::Sprite* Assets::Sprite(const std::string& name) {
    return Reg().atlas.Find(name);
}

const std::vector<const pk::Sprite*>* Assets::Animation(const std::string& name) {
    return Reg().atlas.Animation(name);
}

const SpriteAnimation* Assets::AnimationInfo(const std::string& name) {
    return Reg().atlas.AnimationInfo(name);
}

const BitmapFont* Assets::Font(const std::string& name) {
    auto it = Reg().fonts.find(name);
    return it == Reg().fonts.end() ? nullptr : &it->second;
}

const SpriteAtlas& Assets::Atlas() {
    return Reg().atlas;
}

unsigned Assets::Generation() {
    return Reg().generation;
}

bool Assets::HoldsFont(const BitmapFont* font) {
    // Compares addresses, not contents, so an equal copy or null gives false.
    for (const auto& [name, f] : Reg().fonts)
        if (&f == font) return true;
    return false;
}

// Works on the atlas passed in, not the registry. Messages follow the input order, sprites first,
// and a name listed twice is reported twice.
std::vector<std::string> CheckSpriteNames(const SpriteAtlas& atlas,
                                          const std::vector<std::string>& spriteNames,
                                          const std::vector<std::string>& animationNames) {
    std::vector<std::string> problems;
    for (const std::string& name : spriteNames)
        if (!atlas.Find(name)) problems.push_back("sprite '" + name + "' is not in the atlas");
    for (const std::string& name : animationNames) {
        const auto* frames = atlas.Animation(name);
        if (!frames)
            problems.push_back("frame list '" + name + "' is not in the atlas");
        else if (frames->empty())
            problems.push_back("frame list '" + name + "' has no frames");
    }
    return problems;
}

}  // namespace pk
