#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/assets/Image.hpp"
#include "engine/render/DrawList.hpp"

namespace pk {

// What a renderer draws with: a main texture and named parameters ("_HoloStrength"). There are
// no GPU shaders under SDL_Renderer, so an effect is a `shader` function that reworks the
// renderer's vertices (colours, positions) each frame, reading the parameters it needs.
struct Material {
    std::shared_ptr<const Image> mainTexture;  // "_MainTex"
    std::map<std::string, float> floats;
    std::map<std::string, std::shared_ptr<const Image>> textures;
    std::function<void(const Material&, std::span<Vertex>)> shader;

    void SetFloat(const std::string& name, float v) { floats[name] = v; }
    // 0 for a parameter never set, as an unset shader property reads.
    float GetFloat(const std::string& name) const {
        auto it = floats.find(name);
        return it == floats.end() ? 0.f : it->second;
    }
    bool HasFloat(const std::string& name) const { return floats.count(name) > 0; }
    void SetTexture(const std::string& name, std::shared_ptr<const Image> tex) {
        if (name == "_MainTex")
            mainTexture = std::move(tex);
        else
            textures[name] = std::move(tex);
    }
    std::shared_ptr<const Image> GetTexture(const std::string& name) const {
        if (name == "_MainTex") return mainTexture;
        auto it = textures.find(name);
        return it == textures.end() ? nullptr : it->second;
    }
};

}  // namespace pk
