/*
 * Function-local statics are constructed on first call, so registrations during static
 * initialization work in any order.
 */
#include "app/AppMode.hpp"

namespace pk::app {

std::vector<SceneMode>& SceneModes() {
    static std::vector<SceneMode> modes;
    return modes;
}

std::vector<CommandMode>& CommandModes() {
    static std::vector<CommandMode> modes;
    return modes;
}

}  // namespace pk::app
