#include "platform/runtime/Log.h"
#include "platform/store/PreferenceStore.h"

namespace engine {
namespace {

PreferenceStore* g_installed = nullptr;
bool g_fallbackAnnounced = false;

}  // namespace

void Prefs::Install(PreferenceStore* store) {
    g_installed = store;
    if (store) g_fallbackAnnounced = false;  // announce the stand-in again if it is needed again
}

PreferenceStore* Prefs::Installed() { return g_installed; }

PreferenceStore* Prefs::Current() {
    if (g_installed) return g_installed;
    if (!g_fallbackAnnounced) {
        g_fallbackAnnounced = true;
        Log::Warning(
            "STORE: no preference store is installed; using a temporary one in memory, "
            "nothing will be saved");
    }
    // Never destroyed: objects torn down at exit may still read preferences.
    static PreferenceStore* const fallback = PreferenceStore::Open(":memory:").release();
    // Null here stays null for the rest of the run, since the static is set once; getters then
    // give the caller's default and setters return false.
    return fallback;
}

int Prefs::GetInt(std::string_view key, int def) {
    PreferenceStore* store = Current();
    return store ? store->GetInt(key, def) : def;
}

float Prefs::GetFloat(std::string_view key, float def) {
    PreferenceStore* store = Current();
    return store ? store->GetFloat(key, def) : def;
}

std::string Prefs::GetString(std::string_view key, std::string_view def) {
    PreferenceStore* store = Current();
    return store ? store->GetString(key, def) : std::string(def);
}

bool Prefs::HasKey(std::string_view key) {
    PreferenceStore* store = Current();
    return store && store->HasKey(key);
}

bool Prefs::Saves() { return g_installed && g_installed->Saves(); }

bool Prefs::ReadsWithoutSaving() { return g_installed && g_installed->ReadsWithoutSaving(); }

bool Prefs::SetInt(std::string_view key, int value) {
    PreferenceStore* store = Current();
    return store && store->SetInt(key, value);
}

bool Prefs::SetFloat(std::string_view key, float value) {
    PreferenceStore* store = Current();
    return store && store->SetFloat(key, value);
}

bool Prefs::SetString(std::string_view key, std::string_view value) {
    PreferenceStore* store = Current();
    return store && store->SetString(key, value);
}

PreferenceStore::WriteGroup Prefs::BeginGroup() {
    PreferenceStore* store = Current();
    if (store) return store->BeginGroup();
    // With a null store, Commit returns false and the destructor does nothing.
    return PreferenceStore::WriteGroup(nullptr, 0, {});
}

}  // namespace engine
