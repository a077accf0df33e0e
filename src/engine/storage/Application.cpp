/*
 * Keeps process-wide state in statics and routes two kinds of event: addresses go to the installed
 * opener, and pause changes go to the registered listeners. The opener is owned here, while
 * listeners are plain pointers that must be removed before they are destroyed.
 */
#include "engine/storage/Application.hpp"

#include <algorithm>

#include "engine/log/Log.hpp"

#ifndef PELKIRA_VERSION
#define PELKIRA_VERSION "0.0.0"
#endif

namespace pk {

#ifdef NDEBUG
bool Application::development_ = false;
#else
bool Application::development_ = true;
#endif

namespace {
// A local static is built on first use, so this works even during static initialisation. The
// reference lets SetUrlOpener replace the pointer in place.
std::unique_ptr<UrlOpener>& Opener() {
    static std::unique_ptr<UrlOpener> opener;
    return opener;
}
}  // namespace

const char* Application::version() {
    return PELKIRA_VERSION;
}

bool Application::OpenURL(const std::string& url) {
    auto& opener = Opener();
    if (!opener) {
        LogInfo("OpenURL (no browser here): " + url);
        return false;
    }
    return opener->Open(url);
}

std::unique_ptr<UrlOpener> Application::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
    auto previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

void Application::SetPaused(bool paused) {
    // Repeated reports of the same state stop here, so listeners hear changes only.
    if (paused == paused_) return;
    // Stored before the calls, so a listener that asks isPaused() gets the new state.
    paused_ = paused;
    // A copy: a listener may remove itself while being told.
    auto listeners = pauseListeners_;
    for (PauseListener* l : listeners) l->OnApplicationPause(paused);
}

void Application::AddPauseListener(PauseListener* l) {
    // Null and already registered listeners are ignored, so nobody is told twice of one change.
    if (l && std::find(pauseListeners_.begin(), pauseListeners_.end(), l) == pauseListeners_.end())
        pauseListeners_.push_back(l);
}

void Application::RemovePauseListener(PauseListener* l) {
    pauseListeners_.erase(std::remove(pauseListeners_.begin(), pauseListeners_.end(), l),
                          pauseListeners_.end());
}

}  // namespace pk
