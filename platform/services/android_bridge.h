#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::services {

// A handle on an object of the Android runtime; released when the last copy goes.
class AndroidObject {
public:
    virtual ~AndroidObject() = default;
    virtual std::string_view className() const = 0;
};

// A handle on a class of the Android runtime, found by name.
class AndroidClass {
public:
    virtual ~AndroidClass() = default;
    virtual std::string_view name() const = 0;
};

using AndroidArgument = std::variant<std::string, std::shared_ptr<AndroidObject>>;

// Thrown by a bridge call that fails on the runtime's side (no runtime, no such
// class or method, the call itself failed); the message says what failed.
class BridgeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bridge to the Android runtime's classes: the running activity, objects
// made by class name with arguments, methods called on them, classes found by
// name and their static methods. Called on the main thread; every call may
// throw BridgeError.
class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;

    virtual std::shared_ptr<AndroidObject> currentActivity() = 0;
    virtual std::shared_ptr<AndroidObject> newObject(std::string_view className,
                                                     const std::vector<AndroidArgument>& arguments) = 0;
    virtual void callMethod(const AndroidObject& target, std::string_view method,
                            const std::vector<AndroidArgument>& arguments) = 0;
    virtual std::shared_ptr<AndroidClass> findClass(std::string_view className) = 0;
    virtual void callStatic(const AndroidClass& target, std::string_view method,
                            const std::vector<AndroidArgument>& arguments) = 0;
};

}  // namespace engine::services
