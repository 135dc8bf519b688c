// Every file name the game's code spells out must be in the asset catalog, so
// a typo fails here instead of showing a grey placeholder in the middle of a
// level; and every catalogued file the project ships a stand-in for opens.
#include <engine/assets.hpp>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The asset folder must be given without a trailing slash: parent_path of "x/assets/" is
// "x/assets", not "x".
const fs::path kSourceRoot = fs::path(LS_PROJECT_ASSET_DIR).parent_path();
const std::regex kAssetExtension(R"(\.(png|mp3|plist|ttf|json|atlas)$)");

struct Literal {
    std::string text;
    std::size_t begin, end;  // in the line, quotes included
};

// An escaped quote does not end a literal, and the text keeps its backslashes as written. In
// play("a.mp3") the literal begins at 5 and ends at 12, one past its closing quote. Quoted names
// inside comments are found as well.
std::vector<Literal> literalsOf(const std::string& line) {
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::vector<Literal> out;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), literal);
         it != std::sregex_iterator(); ++it) {
        const auto at = static_cast<std::size_t>(it->position(0));
        out.push_back({(*it)[1].str(), at, at + static_cast<std::size_t>(it->length(0))});
    }
    return out;
}

// Tells whether the current literal is the tail of a name begun by the previous one. The order of
// the tests matters: a previous literal that is already a file name settles it before the leading
// dot is looked at. In "a", "b.png" the last sign between the two is a comma, so they stay apart.
bool joinsPrevious(const std::string& line, const Literal& previous, const Literal& current) {
    if (std::regex_search(previous.text, kAssetExtension)) {
        return false;  // a whole name of its own, not the front of this one
    }
    if (!current.text.empty() && current.text[0] == '.') {
        return true;  // numbered("EventParticle", n, ".plist")
    }
    const std::string between = line.substr(previous.end, current.begin - previous.end);
    const auto last = between.find_last_not_of(" \t");
    return last != std::string::npos && between[last] == '+';  // "Char" + n + "Body.png"
}

// The names a line asks for, as printf-style formats; a name glued together
// from pieces gets %s where the code fills something in.
std::vector<std::string> namesOnLine(const std::string& line) {
    std::vector<std::string> names;
    const auto literals = literalsOf(line);
    // Only the literal directly before is considered as a front part, and whatever code stands
    // between the two becomes a single %s.
    for (std::size_t i = 0; i < literals.size(); ++i) {
        if (!std::regex_search(literals[i].text, kAssetExtension)) {
            continue;
        }
        std::string name = literals[i].text;
        if (i > 0 && joinsPrevious(line, literals[i - 1], literals[i])) {
            name = literals[i - 1].text + "%s" + name;
        } else if (name[0] == '.') {
            continue;  // only an extension, glued to a name held elsewhere
        }
        names.push_back(name);
    }
    return names;
}

// Turns a format into a pattern for the whole name: "vac_snd_%d.mp3" becomes
// "vac_snd_[0-9]+\.mp3". %s needs at least one character, and %% comes out as a plain percent
// sign.
std::regex formatToRegex(const std::string& format) {
    std::string re;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            const char k = format[++i];
            re += k == 'i' || k == 'd' ? "[0-9]+" : k == 's' ? ".+" : std::string(1, k);
        } else if (std::string_view(R"(\^$.|?*+()[]{})").find(c) != std::string_view::npos) {
            // Without the backslash the dot before an extension would match any character.
            re += std::string("\\") + c;
        } else {
            re += c;
        }
    }
    return std::regex(re);
}

struct Use {
    std::string name;
    std::string where;
};

// Reads line by line, so a name is joined only from pieces that stand on the same source line.
// Folders that do not exist are skipped, which is why the caller checks that something was found
// at all.
std::vector<Use> namesInGameSources() {
    std::vector<Use> uses;
    for (const char* dir : {"app", "ads", "toolkit", "screens", "surgery"}) {
        if (!fs::exists(kSourceRoot / dir)) {
            continue;
        }
        for (const auto& e : fs::recursive_directory_iterator(kSourceRoot / dir)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".hpp") {
                continue;
            }
            std::ifstream in(e.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                for (auto& name : namesOnLine(line)) {
                    uses.push_back({name, fs::relative(e.path(), kSourceRoot).string() + ":" +
                                              std::to_string(n)});
                }
            }
        }
    }
    return uses;
}

// Assets is one object shared by the whole process. Each test starts it from a reset with only the
// project's folder and catalog, and the teardown sets up the defaults again for tests that run
// later in the same process.
class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& a = engine::Assets::instance();
        a.reset();
        a.setProjectFolder(LS_PROJECT_ASSET_DIR);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // catalog that did not load.
        ASSERT_TRUE(a.loadCatalog(fs::path(LS_PROJECT_ASSET_DIR) / "catalog"));
    }
    void TearDown() override {
        engine::Assets::instance().reset();
        engine::Assets::instance().setupDefaults();
    }
    static const engine::Assets& assets() { return engine::Assets::instance(); }
};

// Tests the scanner itself and needs no assets. In the ".json", ".atlas" case the first has
// nothing before it, the second follows a literal that already ends in an extension, and both
// start with a dot, so no name is left.
TEST(CatalogScan, GluedAndFormattedNamesComeOutAsFormats) {
    const struct {
        const char* line;
        std::vector<std::string> names;
    } cases[] = {
        {R"(GetSprite(this, "UI_Next.png", {1, 2});)", {"UI_Next.png"}},
        {R"(play(numbered("EventCompleteSFX", randomIn(1, 12), ".mp3"));)",
         {"EventCompleteSFX%s.mp3"}},
        {R"(s = "ZEL_110620_S1Char" + std::to_string(CHAR_NO) + "Body.png";)",
         {"ZEL_110620_S1Char%sBody.png"}},
        {R"(create(base + ".json", base + ".atlas", 1);)", {}},
        {R"(format("ZEL_110620_S1Char%iLip4.png", CHAR_NO); log("done");)",
         {"ZEL_110620_S1Char%iLip4.png"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.names, namesOnLine(c.line)) << c.line;
    }
    EXPECT_TRUE(std::regex_match("vac_snd_16.mp3", formatToRegex("vac_snd_%d.mp3")));
    EXPECT_FALSE(std::regex_match("vac_snd_x.mp3", formatToRegex("vac_snd_%d.mp3")));
    EXPECT_FALSE(std::regex_match("Tap Button.mp3", formatToRegex("Tap Button+mp3")));
}

TEST_F(CatalogTest, EveryFileNameInTheGameSourcesIsCatalogued) {
    const auto names = assets().cataloguedNames();
    ASSERT_FALSE(names.empty()) << "the project catalog did not load";
    const auto uses = namesInGameSources();
    // Without this check a wrong source root would leave nothing to compare, and the test would
    // pass.
    ASSERT_FALSE(uses.empty()) << "no asset names found under " << kSourceRoot;
    std::string missing;
    for (const auto& use : uses) {
        const auto re = formatToRegex(use.name);
        // One fitting catalog entry is enough for a format: "S1Char%iLip4.png" does not show that
        // every number the code may fill in has its file.
        const bool found = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
            return std::regex_match(n, re);
        });
        if (!found) {
            missing += "  " + use.where + ": \"" + use.name + "\"\n";
        }
    }
    EXPECT_TRUE(missing.empty()) << "not in assets/catalog/:\n" << missing;
}

// Particles, fonts and skeletons have no generated placeholder: the project
// ships them, and what they name must be drawn too.
TEST_F(CatalogTest, ShippedStandInsOpenAndNameCataloguedImages) {
    const std::regex texture(R"(<key>textureFileName</key>\s*<string>([^<]*)</string>)");
    // Matches a line that is nothing but one .png name. The colon is excluded so that attribute
    // lines such as "size: 512,512" are never taken for a page.
    const std::regex atlasPage(R"(^\s*([^\s:]+\.png)\s*$)");
    int particles = 0;
    for (const auto& name : assets().cataloguedNames()) {
        const bool particle = name.ends_with(".plist");
        const bool shipped = particle || name.ends_with(".ttf") || name.ends_with(".json") ||
                             name.ends_with(".atlas");
        if (!shipped) {
            continue;
        }
        const auto text = assets().readText(name);
        // Must be fatal, since the text is dereferenced below.
        ASSERT_TRUE(text && !text->empty()) << name << " has no file to open";
        // Holds positions inside the searched string, not copies, so m[1] has to be used before
        // that string changes; in the atlas loop that is before the next getline.
        std::smatch m;
        if (particle) {
            ++particles;
            ASSERT_TRUE(std::regex_search(*text, m, texture)) << name;
            EXPECT_TRUE(assets().isCatalogued(m[1].str())) << name << " uses " << m[1];
        }
        if (name.ends_with(".atlas")) {
            std::istringstream lines(*text);
            std::string line;
            while (std::getline(lines, line)) {
                if (std::regex_match(line, m, atlasPage)) {
                    EXPECT_TRUE(assets().isCatalogued(m[1].str())) << name << " page " << m[1];
                }
            }
        }
    }
    EXPECT_GT(particles, 0) << "no particle file is catalogued";
    // If the catalog stopped listing the skeleton, the loop above would simply not visit it, so
    // its two files are looked up by name.
    EXPECT_TRUE(assets().find("ZEL_110620_MS_Char.json"));
    EXPECT_TRUE(assets().find("ZEL_110620_MS_Char.atlas"));
}

}  // namespace

namespace {

// Every place of a catalog document that gives words per language: a "say",
// a "label" or a "text" holding an object of language codes.
void collectWords(const nlohmann::json& node, const std::string& where,
                  std::vector<std::pair<std::string, const nlohmann::json*>>& out) {
    if (node.is_object()) {
        // An object without a name of its own passes on the one from around it, so a message can
        // point to the nearest named entry.
        const std::string name = node.value("name", where);
        for (const auto& [key, value] : node.items()) {
            // Only an object counts as words per language. A plain string under the same key goes
            // to the recursion, which ignores it. The pointer stored here refers into the
            // document, which must therefore outlive the list.
            if ((key == "say" || key == "label" || key == "text") && value.is_object()) {
                out.emplace_back(name + " " + key, &value);
            } else {
                collectWords(value, name, out);
            }
        }
    } else if (node.is_array()) {
        for (const auto& item : node) {
            collectWords(item, where, out);
        }
    }
}

}  // namespace

// A line missing in one language would be spoken in English there, and a
// numbered entry with too few lines would fall silent on its last numbers.
TEST_F(CatalogTest, EveryWordedEntryGivesItsWordsInEveryLanguage) {
    const auto codes = assets().languageCodes();
    ASSERT_GE(codes.size(), 11u);
    // All documents are loaded before the first pointer into them is taken; a later push_back
    // could move them and leave the pointers dangling.
    std::vector<nlohmann::json> docs;
    for (const auto& file : fs::directory_iterator(fs::path(LS_PROJECT_ASSET_DIR) / "catalog")) {
        if (file.path().extension() == ".json") {
            std::ifstream in(file.path());
            docs.push_back(nlohmann::json::parse(in));
        }
    }
    std::vector<std::pair<std::string, const nlohmann::json*>> words;
    for (const auto& doc : docs) {
        collectWords(doc, "", words);
    }
    ASSERT_FALSE(words.empty());
    for (const auto& [where, byLanguage] : words) {
        // English sets the shape for the others. at() throws when it is absent, which fails the
        // test.
        const auto& english = byLanguage->at("en");
        for (const auto& code : codes) {
            // Fatal because operator[] on a const json object may not be used with a key that is
            // not there.
            ASSERT_TRUE(byLanguage->contains(code)) << where << " has no " << code;
            const auto& w = (*byLanguage)[code];
            EXPECT_EQ(w.type(), english.type()) << where << " in " << code;
            // Numbered entries are arrays: if English has 12 lines, each language needs 12.
            if (w.is_array()) {
                EXPECT_EQ(w.size(), english.size()) << where << " in " << code;
            }
            EXPECT_FALSE(w.empty()) << where << " in " << code;
        }
        // Every listed code was found above, so an equal count leaves no room for an extra one.
        EXPECT_EQ(byLanguage->size(), codes.size()) << where << " names a language not listed";
    }
}
