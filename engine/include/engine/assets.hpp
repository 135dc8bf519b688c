// Finding the files the game names. A name is looked up in the art folder the
// user names (real art wins), then in the chosen language's folder of voices
// and worded pictures, then in the generated placeholder folder, then
// in the project's own asset folder (fonts, placeholder particles and
// skeletons). The catalog knows every image's size, so headless runs know
// every bounding box without decoding a pixel.
#pragma once

#include <engine/geometry.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets {
public:
    static Assets& instance();

    void setArtFolder(std::filesystem::path dir);
    void setPlaceholderFolder(std::filesystem::path dir);
    void setProjectFolder(std::filesystem::path dir);
    // The language whose voices and worded pictures are looked up, in
    // `folder`; when not given, languages/CODE beside the placeholder folder
    // (a build's generated/languages/CODE, an installed game's own).
    void useLanguage(const std::string& code, std::filesystem::path folder = {});
    const std::string& language() const;
    struct Language {
        std::string code, name;  // "pt-BR", "Português (Brasil)"
    };
    // The languages the catalog lists, in its order.
    const std::vector<Language>& languages() const;
    std::vector<std::string> languageCodes() const;
    // Reads a catalog file, or every *.json in a folder, adding to what is
    // already known; false (and one warning) when missing or broken.
    bool loadCatalog(const std::filesystem::path& file);
    // The project's asset folder, the generated placeholders of this build
    // and the project's whole catalog: where every program of the game starts.
    void setupDefaults();
    // The same from an installed copy: the project's assets in `project`
    // (its catalog in project/catalog), the placeholders in `placeholders`.
    void setupDefaults(const std::filesystem::path& project,
                       const std::filesystem::path& placeholders);
    // Forgets the folders, the catalog and every cached answer.
    void reset();

    // Files that are not here yet but are on their way (the page's data
    // packs still downloading): the platform that fetches them says which.
    // A label waits for such a font rather than falling back for good.
    void setArrivingCheck(std::function<bool(std::string_view)> check);
    // The name, or the project's file that stands in for it, is on its way.
    bool isArriving(std::string_view name) const;
    // New files have arrived: cached answers are forgotten and the count
    // of arrivals, which waiting labels watch, goes up.
    void noteArrivals();
    std::uint64_t arrivals() const;

    // The file to open for a name, or nullopt.
    std::optional<std::filesystem::path> find(std::string_view name) const;
    std::optional<std::string> readText(std::string_view name) const;
    std::optional<std::vector<unsigned char>> readBytes(std::string_view name) const;

    // A real image file's own size wins; then the catalog's; an unknown name
    // gives the placeholder size with one warning.
    Size imageSize(std::string_view name) const;
    bool isCatalogued(std::string_view name) const;
    // Every catalogued file name, sorted.
    std::vector<std::string> cataloguedNames() const;
    static constexpr Size kPlaceholderSize{64, 64};

private:
    struct Impl;
    Assets();
    ~Assets();
    Impl* impl_;
};

}  // namespace engine
