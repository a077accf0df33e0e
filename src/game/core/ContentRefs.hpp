#pragma once

#include <string>
#include <vector>

namespace pk {

struct Sprite;
struct Template;
class AudioClip;
class AnimationCurve;

// A content record names sprites, clips, templates and curves; the names are kept for the content
// checker and the pointers are filled in once the assets are loaded (none while they are absent).
struct SpriteRef {
    std::string name;
    const Sprite* sprite = nullptr;

    const Sprite* get() const { return sprite; }
    bool empty() const { return name.empty(); }
};

// A list of animation frames, authored either as an atlas animation name or as sprite names.
struct SpriteList {
    std::string animation;           // atlas animation name, when authored as one
    std::vector<std::string> names;  // sprite names, when authored as a list
    std::vector<const Sprite*> frames;

    bool empty() const { return animation.empty() && names.empty(); }
};

struct ClipRef {
    std::string name;
    const AudioClip* clip = nullptr;

    const AudioClip* get() const { return clip; }
};

// A template built by code (a registered builder), named in content.
struct TemplateRef {
    std::string name;
    const Template* tmpl = nullptr;

    // The resolved template, or the one registered under `name` since (none when there is none).
    const Template* get() const;
};

struct CurveRef {
    std::string name;
    const AnimationCurve* curve = nullptr;

    const AnimationCurve* get() const { return curve; }
};

}  // namespace pk
