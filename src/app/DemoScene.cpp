/*
 * Builds a self-contained scene in code and registers it as a scene mode during static
 * initialization. The builder draws one small sprite sheet on first use, then creates objects
 * whose sprite renderers point into that static art. Once the scene runs, updates turn the
 * spinners, and pointer events reach the button, which rewrites the counter text, spawns particles
 * and plays a click when sound is available. The counter text has to be created before the button,
 * because the button's handler is given a pointer to it.
 */
#include "app/DemoScene.hpp"

#include <cmath>
#include <memory>

#include "app/AppMode.hpp"
#include "engine/input/EventDispatcher.hpp"
#include "engine/math/Curve.hpp"
#include "engine/math/Gradient.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleBurst.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TextRenderer.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Time.hpp"

#if __has_include("engine/audio/Audio.hpp")
#include "engine/audio/Audio.hpp"
#include "engine/audio/AudioSource.hpp"
// Defined only when the audio header exists, so the demo also builds without sound. The same macro
// guards both adding the AudioSource and playing through it; the two must stay in step.
#define PK_DEMO_AUDIO 1
#endif

namespace pk::app {

namespace {

// The demo's own little pictures, drawn in code so it needs no content.
struct DemoArt {
    // Shared by all three sprites, which differ in the 16-pixel cell they cut from it; the
    // hologram card uses it directly as a texture.
    std::shared_ptr<Image> sheet;
    Sprite seed, tile, leaf;
};

// Draws the art on the first call and returns the same object afterwards; a set sheet marks it as
// done. Sprite renderers keep pointers to these sprites, so the storage has to be static: a local
// DemoArt would leave them dangling.
DemoArt& Art() {
    static DemoArt art;
    if (art.sheet) return art;
    // A 48 x 16 sheet: a seed at x 0, a soil tile at x 16, a leaf at x 32.
    auto img = std::make_shared<Image>(48, 16);
    // Writes one opaque pixel. The x counts from the left edge of the whole sheet, so the tile and
    // the leaf add their own 16 and 32.
    auto put = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = img->At(x, y);
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Ellipse around (7.5, 8.5) with radii 6 and 7.5. At x 13, y 8 the sum is about 0.84,
            // inside; at x 14 it is about 1.18, outside.
            float dx = (x - 7.5f) / 6.f, dy = (y - 8.5f) / 7.5f;
            if (dx * dx + dy * dy <= 1.f) put(x, y, 255, 255, 255);  // white: tinted at draw
            // Unlike the seed and leaf this has no shape test, so the cell is filled to its edges
            // and repeats without gaps. Pixel (0, 0) passes both tests and gets the dark red 92
            // and green 64; (1, 0) passes neither and gets 120 and 80.
            put(16 + x, y, (x + y) % 5 == 0 ? 92 : 120, (x * 3 + y) % 7 == 0 ? 64 : 80, 48);
            // A diamond: the 1.6 weight on y makes it flatter than wide, 14 pixels across and 10
            // high.
            if (std::abs(x - 7.5f) + std::abs(y - 7.5f) * 1.6f < 8.f) put(32 + x, y, 96, 200, 80);
        }
    for (int y = 3; y < 6; ++y) put(5, y, 255, 255, 255), put(6, y - 1, 255, 255, 255);
    art.sheet = img;
    auto make = [&](Sprite& s, const char* name, int x) {
        s.name = name;
        s.sheet = img;
        s.x = x, s.y = 0, s.width = 16, s.height = 16;
    };
    make(art.seed, "demoSeed", 0);
    make(art.tile, "demoSoil", 16);
    make(art.leaf, "demoLeaf", 32);
    art.leaf.pivot = {0.5f, 0.f};
    return art;
}

class Spinner : public Component {
  public:
    float degreesPerSecond = 45.f;

  protected:
    // Scaling by the frame's time keeps the speed independent of the frame rate: 45 degrees a
    // second is one turn in 8 seconds.
    void Update() override { transform().localRotation += degreesPerSecond * Time::deltaTime(); }
};

// The seed button: bursts on a click, plays the click sound, recolours on a double click.
class DemoButton : public Component,
                   public IPointerClickHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDoubleClickHandler {
  public:
    // Both pointers are set by the scene builder after the component is added. The handlers test
    // them, so a button without either still works.
    SpriteRenderer* sprite = nullptr;
    TextRenderer* counter = nullptr;
    int clicks = 0;

    void OnPointerClick(const PointerEventData&) override {
        ++clicks;
        if (counter)
            counter->text = "clicks: <color=#FFD040FF>" + std::to_string(clicks) + "</color>";
        // Each click gets its own burst object, so quick clicks overlap instead of restarting one
        // effect. destroyWhenDone is set because nothing here keeps a pointer with which to remove
        // it later.
        GameObject* fx = scene().CreateObject("Burst");
        fx->transform().SetPosition(transform().position());
        auto* burst = fx->AddComponent<ParticleBurst>();
        burst->sortingOrder = 20;
        burst->count = 24;
        burst->startColor = {1.f, 0.85f, 0.3f, 1.f};
        burst->endColor = {1.f, 0.4f, 0.1f, 0.f};
        burst->destroyWhenDone = true;
#ifdef PK_DEMO_AUDIO
        // A missing clip or a missing AudioSource just means a silent click.
        if (const AudioClip* clip = Audio::Clip("click")) {
            if (auto* source = gameObject()->GetComponent<AudioSource>()) source->PlayOneShot(clip);
        }
#endif
    }
    void OnPointerDoubleClick(const PointerEventData&) override {
        // The current colour is the only toggle state. The button starts with green 0.8, so the
        // first double click gives pink with green 0.3, and the next one goes back. Any new colour
        // pair must stay on opposite sides of 0.5.
        if (sprite)
            sprite->color =
                sprite->color.g > 0.5f ? Color{0.9f, 0.3f, 0.6f} : Color{1.f, 0.8f, 0.3f};
    }
    void OnPointerEnter(const PointerEventData&) override {
        // Sets a fixed scale instead of multiplying, so repeated enter events cannot make the
        // button grow. Leaving restores exactly 1, which therefore has to be its resting scale.
        transform().localScale = {1.25f, 1.25f, 1.f};
    }
    void OnPointerExit(const PointerEventData&) override {
        transform().localScale = Vec3::One();
    }
};

// The hologram: a shader stand-in that makes vertices flicker by "_HoloStrength".
void HoloShader(const Material& m, std::span<Vertex> verts) {
    float strength = m.GetFloat("_HoloStrength");
    // Moves between 0 and 1 about once a second. With strength 1 the alpha factor runs from 1 down
    // to 0.4, and with strength 0 it stays 1. The vertices share one wave value, so the mesh fades
    // as a whole.
    float wave = 0.5f + 0.5f * std::sin(static_cast<float>(Time::time()) * 6.f);
    for (auto& v : verts) v.color.a *= 1.f - strength * 0.6f * wave;
}

}  // namespace

void BuildDemoScene(AppContext& ctx) {
    Scene& scene = ctx.scene;
    DemoArt& art = Art();

    GameObject* camObj = scene.CreateObject("Camera");
    camObj->transform().localPosition = {0.f, 0.f, -10.f};
    auto* cam = camObj->AddComponent<Camera>();
    cam->backgroundColor = {0.12f, 0.16f, 0.24f, 1.f};

    // Soil: a tiled strip along the bottom.
    GameObject* soil = scene.CreateObject("Soil");
    soil->transform().localPosition = {0.f, -1.9f, 0.f};
    auto* soilSprite = soil->AddComponent<SpriteRenderer>();
    soilSprite->sprite = &art.tile;
    soilSprite->size = {2.7f, 0.6f};
    soilSprite->tiled = true;

    // Tinted seeds in a row; the last one flipped and spinning.
    const Color tints[] = {
        {1.f, 0.3f, 0.3f}, {0.3f, 1.f, 0.4f}, {0.35f, 0.55f, 1.f}, {1.f, 1.f, 1.f}};
    // Places the seeds at x -0.9, -0.3, 0.3 and 0.9. The count must match the tints array; the
    // last tint is white, which leaves that seed's own colour.
    for (int i = 0; i < 4; ++i) {
        GameObject* s = scene.CreateObject("Seed" + std::to_string(i));
        s->transform().localPosition = {-0.9f + i * 0.6f, 1.6f, 0.f};
        auto* r = s->AddComponent<SpriteRenderer>();
        r->sprite = &art.seed;
        r->color = tints[i];
        if (i == 3) {
            r->flipX = true;
            s->AddComponent<Spinner>();
        }
    }
    GameObject* leaf = scene.CreateObject("Leaf");
    leaf->transform().localPosition = {0.9f, -1.6f, 0.f};
    leaf->transform().localScale = {2.f, 2.f, 1.f};
    leaf->AddComponent<SpriteRenderer>()->sprite = &art.leaf;

    // A root: a line that narrows along its length, in three fixed colour bands.
    GameObject* root = scene.CreateObject("Root");
    auto* line = root->AddComponent<LineRenderer>();
    // 61 points for 60 segments, so t reaches exactly 1 and the line ends at x 1.1, mirroring its
    // start at -1.1.
    for (int i = 0; i <= 60; ++i) {
        float t = i / 60.f;
        line->positions.push_back({-1.1f + 2.2f * t, 0.55f + 0.25f * std::sin(t * 9.f), 0.f});
    }
    line->widthMultiplier = 0.08f;
    // Multiplied by the 0.08 above, the width goes from 0.08 at the start to 0.02 at the tip.
    line->widthCurve = AnimationCurve::Linear(0.f, 1.f, 1.f, 0.25f);
    line->colorGradient = Gradient::Bands(
        {{{0.45f, 0.3f, 0.2f}, 0.4f}, {{0.85f, 0.7f, 0.45f}, 0.75f}, {{0.4f, 0.8f, 1.f}, 1.f}});
    line->sortingOrder = 2;

    // Meshes: a hexagon of vertex colours, and a textured hologram card.
    GameObject* hex = scene.CreateObject("Hexagon");
    hex->transform().localPosition = {-0.8f, -0.55f, 0.f};
    auto* hexMesh = hex->AddComponent<MeshRenderer>();
    hexMesh->mesh.vertices.push_back({0.f, 0.f, 0.f});
    hexMesh->mesh.colors.push_back(Color::White());
    // Vertex 0 is the centre and the rim takes 1 to 6, one every 60 degrees. The modulo closes the
    // fan: the last triangle, i 5, is 0, 6, 1. Each vertex needs its colour pushed with it to keep
    // the two arrays parallel.
    for (int i = 0; i < 6; ++i) {
        float a = i * 3.14159265f / 3.f;
        hexMesh->mesh.vertices.push_back({0.3f * std::cos(a), 0.3f * std::sin(a), 0.f});
        hexMesh->mesh.colors.push_back(i % 2 ? Color{0.9f, 0.5f, 0.2f} : Color{0.3f, 0.6f, 0.9f});
        hexMesh->mesh.triangles.insert(hexMesh->mesh.triangles.end(), {0, 1 + i, 1 + (i + 1) % 6});
    }
    hex->AddComponent<Spinner>()->degreesPerSecond = -20.f;

    GameObject* holo = scene.CreateObject("Hologram");
    holo->transform().localPosition = {0.8f, -0.55f, 0.f};
    auto* card = holo->AddComponent<MeshRenderer>();
    card->mesh.vertices = {
        {-0.3f, -0.3f, 0.f}, {-0.3f, 0.3f, 0.f}, {0.3f, 0.3f, 0.f}, {0.3f, -0.3f, 0.f}};
    // u from 2/3 to 1 covers x 32 to 48 of the 48-pixel sheet, which is the leaf. The order
    // follows the vertices above: lower corners take v 1, upper corners v 0.
    card->mesh.uvs = {{2.f / 3.f, 1.f}, {2.f / 3.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}};
    card->mesh.triangles = {0, 1, 2, 0, 2, 3};
    card->material.SetTexture("_MainTex", art.sheet);
    card->material.SetFloat("_HoloStrength", 1.f);
    card->material.shader = HoloShader;
    card->color = {0.6f, 1.f, 0.9f, 1.f};

    // Text with colour tags.
    GameObject* title = scene.CreateObject("Title");
    title->transform().localPosition = {0.f, 2.1f, 0.f};
    auto* text = title->AddComponent<TextRenderer>();
    text->text = "Pelkira <color=#FFD040FF>demo</color>";
    text->fontSize = 22.f;  // twice the font's own size
    text->sortingOrder = 10;

    GameObject* hint = scene.CreateObject("Hint");
    hint->transform().localPosition = {0.f, 1.15f, 0.f};
    auto* hintText = hint->AddComponent<TextRenderer>();
    hintText->text = "Click the <color=#60C0FFFF>seed</color>!\nDouble click: new colour";
    hintText->sortingOrder = 10;

    GameObject* count = scene.CreateObject("Counter");
    count->transform().localPosition = {0.f, -1.2f, 0.f};
    auto* countText = count->AddComponent<TextRenderer>();
    // Same markup as OnPointerClick writes, so the first click changes only the number.
    countText->text = "clicks: <color=#FFD040FF>0</color>";
    countText->sortingOrder = 10;

    // The seed button.
    GameObject* button = scene.CreateObject("DemoButton");
    button->transform().localPosition = {0.f, -0.05f, 0.f};
    button->transform().localScale = Vec3::One();
    auto* buttonSprite = button->AddComponent<SpriteRenderer>();
    buttonSprite->sprite = &art.seed;
    buttonSprite->size = {0.32f, 0.32f};
    buttonSprite->color = {1.f, 0.8f, 0.3f};
    buttonSprite->sortingOrder = 5;
    // Half of the 0.32 sprite size, so the clickable circle just fits inside the sprite's square.
    button->AddComponent<CircleCollider>(0.16f);
#ifdef PK_DEMO_AUDIO
    // Has to sit on the button's own object, where OnPointerClick looks it up.
    button->AddComponent<AudioSource>();
#endif
    auto* handler = button->AddComponent<DemoButton>();
    handler->sprite = buttonSprite;
    handler->counter = countText;
}

namespace {
// The constructor runs before main and adds the mode to the list that option parsing and the usage
// text read. devOnly is left at false, so the demo is not limited to the development environment.
AppModeRegistration demoMode{SceneMode{"--demo", "the renderer demo scene", BuildDemoScene}};
}

}  // namespace pk::app
