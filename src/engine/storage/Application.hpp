#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pk {

// Opens an address in the system browser. The platform installs SDL_OpenURL; tests install a
// recorder.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const std::string& url) = 0;
};

// Told when the game goes to the background or loses focus (paused) and when it returns. The
// platform's audio device implements it to mute; the loop stops the game clock meanwhile.
class PauseListener {
  public:
    virtual ~PauseListener() = default;
    virtual void OnApplicationPause(bool paused) = 0;
};

// Facts about the running build and the machine around it.
class Application {
  public:
    // The build's version, from the project version in CMake ("0.1.0").
    static const char* version();
    // The development environment: on in debug builds and with --dev, off otherwise.
    static bool isDevelopment() { return development_; }
    static void SetDevelopment(bool on) { development_ = on; }
    static bool isHeadless() { return headless_; }
    static void SetHeadless(bool on) { headless_ = on; }

    static bool OpenURL(const std::string& url);
    // Replaces the opener (none: addresses are only logged). Returns the previous one.
    static std::unique_ptr<UrlOpener> SetUrlOpener(std::unique_ptr<UrlOpener> opener);

    static bool isPaused() { return paused_; }
    // Called by the platform on focus loss / background (true) and return (false).
    static void SetPaused(bool paused);
    static void AddPauseListener(PauseListener* l);
    static void RemovePauseListener(PauseListener* l);

    // Asks the loop to end after this frame.
    static void Quit() { quitRequested_ = true; }
    static bool quitRequested() { return quitRequested_; }
    static void ClearQuit() { quitRequested_ = false; }

  private:
    static bool development_;
    static inline bool headless_ = false;
    static inline bool paused_ = false;
    static inline bool quitRequested_ = false;
    static inline std::vector<PauseListener*> pauseListeners_;
};

}  // namespace pk
