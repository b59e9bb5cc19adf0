#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class SettingsStore;
}

// The preference functions: thin static functions over the settings store for
// progress (integers, texts and a boolean kept as an integer), and the names of
// the keys that several components share. Nothing is kept here; every call
// acts at once on the store and none of them saves the store to disk.
class Constants {
public:
    Constants() = delete;

    // Key names. Callers may pass these or literal copies of the same texts.
    static constexpr std::string_view Cash = "Cash";
    static constexpr std::string_view CurrentShovel = "CurrentShovel";
    static constexpr std::string_view SelectedMode = "SelectedMode";
    static constexpr std::string_view CurrentLevel = "CurrentLevel";
    // Prefix: "ColorShape" followed by the picture number in decimal.
    static constexpr std::string_view ColorShape = "ColorShape";
    static constexpr std::string_view CurrentTutorialNum = "CurrentTutorialNum";

    // Stores an integer under the key, replacing whatever it held.
    static void SetPref(engine::SettingsStore& store, std::string_view KeyName, std::int32_t Value);
    // The integer under the key; 0 when the key is absent (or holds no integer).
    static std::int32_t Getprefs(const engine::SettingsStore& store, std::string_view KeyName);
    static void SetPrefstring(engine::SettingsStore& store, std::string_view KeyName, std::string_view _val);
    // The text under the key; empty when the key is absent (or holds no text).
    static std::string Getprefstring(const engine::SettingsStore& store, std::string_view KeyName);
    // Adds `coins` (a reward, 0 or more) to the stored "Cash" and returns the
    // new amount. The sum stops at the largest 32-bit integer rather than
    // wrapping to a negative balance.
    static std::int32_t AddCash(engine::SettingsStore& store, std::int32_t coins);
    // Stores 1 for true and 0 for false. False when the value could not be
    // stored; the key then keeps what it held before.
    static bool SetBoolpref(engine::SettingsStore& store, std::string_view name, bool value);
    // True exactly when the integer under the key is 1.
    static bool GetBoolpref(const engine::SettingsStore& store, std::string_view name);
    // Removes the key and its value; an absent key is left alone.
    static void DeletePref(engine::SettingsStore& store, std::string_view pref);
};
