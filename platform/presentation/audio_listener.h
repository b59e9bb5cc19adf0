#pragma once

namespace engine {

// The one global listener: a master volume over everything that plays, and a
// pause that holds every source and every sound at a point where it is.
class AudioListener {
public:
    float volume() const { return volume_; }
    // Clamped to 0..1; a value that is not a number leaves the volume as it was.
    void setVolume(float volume);
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }

private:
    float volume_ = 1;
    bool paused_ = false;
};

}  // namespace engine
