/*
 * Builds the settings store on the default file or on an empty path.
 */
#include "app/SettingsStore.hpp"

std::unique_ptr<engine::Settings> settingsStoreFor(bool windowed) {
    return std::make_unique<engine::Settings>(windowed ? engine::Settings::defaultFile()
                                                       : std::filesystem::path{});
}
