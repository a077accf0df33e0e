#include "game/core/TemplateRegistry.hpp"

namespace pk {

namespace {
std::map<std::string, Template>& Registry() {
    static std::map<std::string, Template> r;
    return r;
}
}  // namespace

void TemplateRegistry::Register(const std::string& name, std::function<void(GameObject&)> build) {
    Registry()[name] = Template{name, std::move(build)};
}

const Template* TemplateRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

const std::map<std::string, Template>& TemplateRegistry::All() {
    return Registry();
}

void TemplateRegistry::Clear() {
    Registry().clear();
}

}  // namespace pk
