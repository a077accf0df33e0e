/*
 * Keeps template builders in one map by name; a TemplateRef looks there only when it holds no
 * direct pointer.
 */
#include "game/core/TemplateRegistry.hpp"

#include "game/core/ContentRefs.hpp"

namespace pk {

namespace {
std::map<std::string, Template>& Registry() {
    // Made on first use, so a registration during static initialisation finds it ready.
    static std::map<std::string, Template> r;
    return r;
}
}  // namespace

void TemplateRegistry::Register(const std::string& name, std::function<void(GameObject&)> build) {
    // Registering a name again overwrites its entry in place, so pointers from Find stay valid.
    Registry()[name] = Template{name, std::move(build)};
}

const Template* TemplateRegistry::Find(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

const std::map<std::string, Template>& TemplateRegistry::All() {
    return Registry();
}

const Template* TemplateRef::get() const {
    return tmpl ? tmpl : (name.empty() ? nullptr : TemplateRegistry::Find(name));
}

void TemplateRegistry::Clear() {
    // Pointers obtained from Find dangle after this.
    Registry().clear();
}

}  // namespace pk
