#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Entity;

// The entities of one loaded scene file, or of the persistent set that
// survives scene loads.
class Scene {
public:
    Scene(std::string name, int buildIndex, bool persistent)
        : name_(std::move(name)), buildIndex_(buildIndex), persistent_(persistent) {}

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool persistent() const { return persistent_; }
    const std::vector<std::shared_ptr<Entity>>& roots() const { return roots_; }

    void addRoot(std::shared_ptr<Entity> entity);
    void reserveRoots(std::size_t count) { roots_.reserve(count); }
    std::shared_ptr<Entity> removeRoot(Entity& entity);

private:
    std::string name_;
    int buildIndex_;
    bool persistent_;
    std::vector<std::shared_ptr<Entity>> roots_;
};

}  // namespace engine
