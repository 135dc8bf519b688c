// Finding files and image sizes: the art folder wins over the generated
// placeholders, which win over the project's own files; a real image's own
// size wins over the catalog; unknown and broken things warn once.
#include <engine/assets.hpp>
#include <engine/log.hpp>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace fs = std::filesystem;
using engine::Assets;
using engine::Size;

namespace {

// Gives each test its own folder tree in the temporary directory and points the one shared Assets
// object at it: art, gen for the placeholders, and project. Since that object outlives the test,
// TearDown puts its default setup back before the tree is deleted.
class AssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two checkouts' runs at the same time apart.
        root_ = fs::temp_directory_path() /
                ("ls_assets_" + std::to_string(::getpid()) + "_" +
                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that was cut short may have left under the same name.
        fs::remove_all(root_);
        for (const char* d : {"art", "gen", "project", "project/fonts"}) {
            fs::create_directories(root_ / d);
        }
        engine::setWarningsQuiet(true);
        // Comes before the folders are set, so the test begins without the catalog of an earlier
        // one.
        assets().reset();
        assets().setArtFolder(root_ / "art");
        assets().setPlaceholderFolder(root_ / "gen");
        assets().setProjectFolder(root_ / "project");
    }
    void TearDown() override {
        assets().reset();
        assets().setupDefaults();
        engine::setWarningsQuiet(false);
        fs::remove_all(root_);
    }
    // The same object for the fixture and the helpers, so a catalog loaded through load() is what
    // find() and imageSize() see.
    static Assets& assets() { return Assets::instance(); }
    // Creates the folders it needs and returns the full path, so the result can go straight into
    // loadCatalog. The stream is a temporary that closes at the end of its statement, which means
    // the file is complete on return. Binary mode keeps the bytes as given.
    fs::path write(const fs::path& rel, const std::string& text) const {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    // Writes a real picture of w by h pixels with four bytes each, all of one value, as only the
    // size matters. It returns nothing because ASSERT_NE may only be used in a void function; when
    // that fails it leaves this helper and not the calling test.
    void writePng(const fs::path& rel, int w, int h) const {
        std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4), 200);
        ASSERT_NE(0, stbi_write_png((root_ / rel).string().c_str(), w, h, 4, pixels.data(), w * 4));
    }
    // Overwrites the same catalog.json on each call and passes on whether the loader accepted all
    // of it.
    bool load(const std::string& json) const {
        return assets().loadCatalog(write("catalog.json", json));
    }

    fs::path root_;
};

TEST_F(AssetsTest, FormattedNamesExpandToExactlyTheirValues) {
    // The two ways to fill in a number: "for" lists the exact values, and "range" gives the first
    // and last, both included. So [1, 3] leaves out 2 under "for", while [2, 4] takes in 3 under
    // "range".
    ASSERT_TRUE(load(R"({
        "images": [{"name": "Char%iLip.png", "for": [1, 3], "size": [768, 1024]},
                   {"name": "Frame%d.png", "range": [2, 4], "size": [30, 40]}],
        "sounds": [{"name": "cheer_%d.mp3", "range": [1, 12], "kind": "voice"}]})"));
    const struct {
        const char* name;
        bool catalogued;
    } cases[] = {
        {"Char1Lip.png", true},   {"Char3Lip.png", true},  {"Char2Lip.png", false},
        {"Char%iLip.png", false}, {"Frame2.png", true},    {"Frame4.png", true},
        {"Frame1.png", false},    {"Frame5.png", false},   {"cheer_1.mp3", true},
        {"cheer_12.mp3", true},   {"cheer_13.mp3", false}, {"cheer_0.mp3", false},
    };
    // The pattern itself must not count as a name, and neither may the values just outside a
    // range, such as 1 and 5 for [2, 4].
    for (const auto& c : cases) {
        EXPECT_EQ(c.catalogued, assets().isCatalogued(c.name)) << c.name;
    }
    // Each expanded name takes the size of the entry it came from.
    EXPECT_EQ(Size(768, 1024), assets().imageSize("Char3Lip.png"));
    EXPECT_EQ(Size(30, 40), assets().imageSize("Frame3.png"));
}

TEST_F(AssetsTest, ArtFolderWinsThenPlaceholdersThenProject) {
    // Each row says which folders hold the file and which one must win. With none of them holding
    // it, nothing may be found.
    const struct {
        bool art, gen, project;
        const char* expectedFolder;
    } cases[] = {
        {true, true, true, "art"},  {false, true, true, "gen"},     {false, false, true, "project"},
        {true, false, true, "art"}, {false, false, false, nullptr},
    };
    int n = 0;
    // Every row uses a new file name, so files written for an earlier row cannot answer for this
    // one.
    for (const auto& c : cases) {
        const std::string name = "thing" + std::to_string(n++) + ".plist";
        if (c.art)
            write(fs::path("art") / name, "a");
        if (c.gen)
            write(fs::path("gen") / name, "g");
        if (c.project)
            write(fs::path("project") / name, "p");
        const auto found = assets().find(name);
        if (c.expectedFolder == nullptr) {
            EXPECT_FALSE(found) << name;
        } else {
            // Stops the test before the line below looks into an empty result.
            ASSERT_TRUE(found) << name;
            EXPECT_EQ(root_ / c.expectedFolder / name, *found) << name;
        }
    }
}

TEST_F(AssetsTest, ProjectStandInServesAMissingFileUntilTheRealOneExists) {
    // The font entry names another project file to serve under the asked-for name, until a file of
    // that name turns up in the art folder.
    ASSERT_TRUE(load(R"({
        "fonts": [{"name": "fonts/digital.ttf", "file": "fonts/Bundled.ttf"}],
        "particles": [{"name": "Burst%d.plist", "range": [1, 2]}]})"));
    write("project/fonts/Bundled.ttf", "bundled");
    write("project/particles/Burst2.plist", "<plist/>");

    EXPECT_EQ(root_ / "project/fonts/Bundled.ttf", assets().find("fonts/digital.ttf"));
    // Particle and skeleton files live in their own folders but are asked for by plain name.
    EXPECT_EQ(root_ / "project/particles/Burst2.plist", assets().find("Burst2.plist"));
    // Being in the catalog is not enough: range [1, 2] covers this name, but only the second file
    // was written.
    EXPECT_FALSE(assets().find("Burst1.plist"));
    EXPECT_EQ("<plist/>", assets().readText("Burst2.plist"));

    write("art/fonts/digital.ttf", "real");
    assets().setArtFolder(root_ / "art");  // a new folder forgets earlier answers
    EXPECT_EQ(root_ / "art/fonts/digital.ttf", assets().find("fonts/digital.ttf"));
    // The content tells the two fonts apart, so this shows that reading follows the new answer and
    // not the earlier one.
    const auto bytes = assets().readBytes("fonts/digital.ttf");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string("real"), std::string(bytes->begin(), bytes->end()));
    // A name with no file gives an empty result, which the caller must test before use.
    EXPECT_FALSE(assets().readBytes("nothing.ttf"));
}

TEST_F(AssetsTest, RealImageSizeBeatsTheCatalogAndBrokenOnesFallBack) {
    ASSERT_TRUE(load(R"({"images": [
        {"name": "Real.png", "size": [100, 100]},
        {"name": "Broken.png", "size": [120, 80]},
        {"name": "OnlyGenerated.png", "size": [50, 60]}]})"));
    // 30 by 20 differs from the catalog's 100 by 100, so the check below shows which of the two
    // was used.
    writePng("art/Real.png", 30, 20);
    writePng("art/Unlisted.png", 12, 34);
    write("art/Broken.png", "not a png at all");
    // The eight bytes every PNG starts with, followed by junk. The file passes a look at its start
    // and fails only when the size is read.
    write("art/BrokenUnlisted.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage");
    writePng("gen/OnlyGenerated.png", 7, 7);  // drawn placeholders never override the catalog

    // Taken after the setup and compared as a difference, because the count is shared by all tests
    // in the process.
    const int before = engine::warningCount();
    EXPECT_EQ(Size(30, 20), assets().imageSize("Real.png"));
    EXPECT_EQ(Size(12, 34), assets().imageSize("Unlisted.png"));
    EXPECT_EQ(Size(50, 60), assets().imageSize("OnlyGenerated.png"));
    EXPECT_EQ(before, engine::warningCount());

    // The file is there but unreadable, so the catalog's size is the next choice, with one warning
    // for the file.
    EXPECT_EQ(Size(120, 80), assets().imageSize("Broken.png"));
    EXPECT_EQ(before + 1, engine::warningCount());
    // Neither the file nor the catalog knows a size, so this gives two warnings: one for the
    // broken file and one for the unknown image.
    EXPECT_EQ(Assets::kPlaceholderSize, assets().imageSize("BrokenUnlisted.png"));
    // Asked a second time, the same broken file must not add to the count.
    EXPECT_EQ(Size(120, 80), assets().imageSize("Broken.png"));
    EXPECT_EQ(before + 3, engine::warningCount());  // broken twice, unknown once
}

TEST_F(AssetsTest, UnknownImageGetsThePlaceholderSizeAndOneWarning) {
    const int before = engine::warningCount();
    // Three requests may raise one warning in all. The name must not be used by any other test,
    // since the warning is remembered beyond a reset and would already have been given.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Assets::kPlaceholderSize, assets().imageSize("NoSuchImage_8d1f.png"));
    }
    assets().reset();  // even a fresh lookup does not repeat the warning
    EXPECT_EQ(Assets::kPlaceholderSize, assets().imageSize("NoSuchImage_8d1f.png"));
    EXPECT_EQ(before + 1, engine::warningCount());
    EXPECT_FALSE(assets().isCatalogued("NoSuchImage_8d1f.png"));
    EXPECT_FALSE(assets().find(""));
}

TEST_F(AssetsTest, BrokenCatalogEntriesAreSkippedWithAWarningAndTheRestLoads) {
    // Each row puts one bad entry behind a good one. The load must report failure with exactly one
    // warning and still keep the good entry.
    const struct {
        const char* what;
        const char* badEntry;
    } cases[] = {
        {"no size", R"({"name": "Bad.png"})"},
        {"zero size", R"({"name": "Bad.png", "size": [0, 10]})"},
        {"huge size", R"({"name": "Bad.png", "size": [100000, 10]})"},
        {"format without values", R"({"name": "Bad%i.png", "size": [10, 10]})"},
        {"reversed range", R"({"name": "Bad%i.png", "range": [3, 1], "size": [10, 10]})"},
        {"values not numbers", R"({"name": "Bad%i.png", "for": ["a"], "size": [10, 10]})"},
        {"no name", R"({"size": [10, 10]})"},
    };
    for (const auto& c : cases) {
        // Drops the good entry of the previous row, which would otherwise count as a twin in this
        // one.
        assets().reset();
        const int before = engine::warningCount();
        const std::string doc =
            std::string(R"({"images": [{"name": "Good.png", "size": [5, 6]}, )") + c.badEntry +
            "]}";
        // False means that something was refused, not that nothing was loaded, as the next checks
        // show.
        EXPECT_FALSE(assets().loadCatalog(write(std::string("bad_") + c.what + ".json", doc)))
            << c.what;
        EXPECT_EQ(before + 1, engine::warningCount()) << c.what;
        EXPECT_EQ(Size(5, 6), assets().imageSize("Good.png")) << c.what;
        // Comparing the whole list also catches a bad entry that was taken in under some other
        // name, such as an unexpanded pattern.
        EXPECT_EQ(std::vector<std::string>{"Good.png"}, assets().cataloguedNames()) << c.what;
    }
}

TEST_F(AssetsTest, UnreadableCatalogsFailWithAWarning) {
    const int before = engine::warningCount();
    // Four ways to fail as a whole: JSON that breaks off, valid JSON that is not an object, a path
    // that does not exist, and a folder with no catalogs in it. Each adds one warning.
    EXPECT_FALSE(assets().loadCatalog(write("broken.json", "{ \"images\": [")));
    EXPECT_FALSE(assets().loadCatalog(write("array.json", "[1, 2]")));
    EXPECT_FALSE(assets().loadCatalog(root_ / "missing.json"));
    EXPECT_FALSE(assets().loadCatalog(root_ / "project/fonts"));  // a folder without catalogs
    EXPECT_EQ(before + 4, engine::warningCount());
    // A document that breaks off must leave nothing behind from the part already read.
    EXPECT_TRUE(assets().cataloguedNames().empty());
}

// What a catalog folder holds under a .json name may be anything: what is
// not a readable file is skipped with one warning, and the rest loads.
TEST_F(AssetsTest, CatalogEntriesThatAreNotFilesAreSkipped) {
    write("cat/a.json", R"({"images": [{"name": "Good.png", "size": [1, 2]}]})");
    // A folder whose name ends like a catalog, so judging by the name alone would try to read it.
    fs::create_directories(root_ / "cat/extra.json");
#ifndef __EMSCRIPTEN__
    // This device delivers zero bytes without end, so a loader that read it to its end would never
    // return. The link is left out under Emscripten, which is why the expected counts differ
    // below.
    fs::create_symlink("/dev/zero", root_ / "cat/zero.json");
#endif
    const int before = engine::warningCount();
    // False because entries were skipped, although the good file has been loaded.
    EXPECT_FALSE(assets().loadCatalog(root_ / "cat"));
#ifndef __EMSCRIPTEN__
    EXPECT_EQ(before + 2, engine::warningCount());
#else
    EXPECT_EQ(before + 1, engine::warningCount());
#endif
    EXPECT_EQ(Size(1, 2), assets().imageSize("Good.png"));
}

// An art name taken by a folder or a device is said once, and the search
// goes on to the placeholder as for a missing file.
TEST_F(AssetsTest, ArtThatIsNotAFileIsSaidAndPassedOver) {
    writePng("gen/Chair.png", 3, 4);
    writePng("gen/Title.png", 5, 6);
    // A folder takes the picture's name in the place that is searched first. A check for mere
    // existence would return it.
    fs::create_directories(root_ / "art/Chair.png");
#ifndef __EMSCRIPTEN__
    fs::create_symlink("/dev/zero", root_ / "art/Title.png");
#endif
    const int before = engine::warningCount();
    // Each name is looked up once and must cost one warning. The answer comes from the next place
    // in the search order, where a proper picture lies.
    EXPECT_EQ(root_ / "gen/Chair.png", assets().find("Chair.png"));
    EXPECT_EQ(root_ / "gen/Title.png", assets().find("Title.png"));
#ifndef __EMSCRIPTEN__
    EXPECT_EQ(before + 2, engine::warningCount());
#else
    EXPECT_EQ(before + 1, engine::warningCount());
#endif
}

// Values of the wrong type or beyond an int are a broken entry, never a
// thrown exception.
TEST_F(AssetsTest, CatalogValuesOfTheWrongTypeAreRefused) {
    // The last field says whether any name should be left in the catalog. A wrong optional value,
    // such as a sound's file or kind, keeps the entry, while a wrong size or number loses it.
    // 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits, giving a false S1.png. The full
    // int range would mean 2^32 names, and 1e300 is far above the largest float.
    const struct {
        const char* what;
        const char* json;
        bool catalogued;
    } cases[] = {
        {"a file that is a number", R"({"sounds": [{"name": "S.mp3", "file": 5}]})", true},
        {"a kind that is a list", R"({"sounds": [{"name": "S.mp3", "kind": []}]})", true},
        {"a range past int",
         R"({"images": [{"name": "S%i.png", "range": [-2147483648, 2147483647], "size": [1, 1]}]})",
         false},
        {"values past int",
         R"({"images": [{"name": "S%i.png", "for": [4294967297], "size": [1, 1]}]})", false},
        {"a size past float", R"({"images": [{"name": "S.png", "size": [1e300, 1]}]})", false},
    };
    for (const auto& c : cases) {
        // Adds the row's description to any failure in this turn of the loop, including one inside
        // a helper.
        SCOPED_TRACE(c.what);
        assets().reset();
        assets().setProjectFolder(root_ / "project");
        EXPECT_NO_THROW(load(c.json));
        // The list is checked as well because a pattern wrongly expanded would give names like
        // S1.png, which the two direct questions do not cover.
        EXPECT_EQ(c.catalogued, assets().isCatalogued("S.mp3") || assets().isCatalogued("S.png") ||
                                    !assets().cataloguedNames().empty());
    }
}

TEST_F(AssetsTest, FolderCatalogMergesItsFilesAndKeepsTheFirstOfTwins) {
    write("cat/a.json", R"({"images": [{"name": "Same.png", "size": [1, 2]}]})");
    write("cat/b.json", R"({"images": [{"name": "Same.png", "size": [3, 4]},
                                       {"name": "Other.png", "size": [5, 6]}]})");
    write("cat/notes.txt", "ignored");
    // The load fails because of the repeated name, yet both files are used: the first size for
    // Same.png is kept, and Other.png from the second file is added.
    EXPECT_FALSE(assets().loadCatalog(root_ / "cat"));  // the twin is a mistake
    EXPECT_EQ(Size(1, 2), assets().imageSize("Same.png"));
    EXPECT_EQ(Size(5, 6), assets().imageSize("Other.png"));
    // Loading a file the folder load has already read must succeed, without its own entries being
    // taken for twins.
    EXPECT_TRUE(assets().loadCatalog(root_ / "cat/a.json"));  // read once, not twice
}

// The renderer draws a texture over the box the catalog gave, so a
// placeholder drawn at any other size would come out stretched.
TEST(GeneratedPlaceholders, EveryCataloguedImageIsDrawnAtItsCataloguedSize) {
    // Both directories in this test are macros set by the build. It checks the project's real
    // catalog against the pictures the build has drawn, not files made here.
    const fs::path drawn = fs::path(LS_GENERATED_DIR) / "placeholders";
    if (!fs::exists(drawn)) {
        GTEST_SKIP() << "no placeholders drawn yet: build the placeholder_art target";
    }
    // Runs without the fixture, so it has to reset the shared object itself and restore the
    // defaults afterwards.
    auto& a = Assets::instance();
    a.reset();
    ASSERT_TRUE(a.loadCatalog(fs::path(LS_PROJECT_ASSET_DIR) / "catalog"));
    // Gathers every mismatch, so a single run lists all pictures to redraw instead of stopping at
    // the first.
    std::string wrong;
    int images = 0;
    for (const auto& name : a.cataloguedNames()) {
        // The catalog names sounds and other files too, and only the PNG pictures have a size to
        // compare.
        if (!name.ends_with(".png")) {
            continue;
        }
        ++images;
        int w = 0, h = 0, n = 0;
        const Size want = a.imageSize(name);
        // Reads the picture's header without decoding its pixels. It returns 0 for a file that is
        // absent or cannot be read, and both are listed as not drawn.
        if (stbi_info((drawn / name).string().c_str(), &w, &h, &n) == 0) {
            wrong += "  " + name + ": not drawn\n";
        } else if (Size(static_cast<float>(w), static_cast<float>(h)) != want) {
            wrong += "  " + name + ": " + std::to_string(w) + " x " + std::to_string(h) + "\n";
        }
    }
    a.reset();
    a.setupDefaults();
    // Keeps the test from passing on a catalog without pictures, where the list of mismatches
    // would be empty as well.
    EXPECT_GT(images, 0);
    EXPECT_TRUE(wrong.empty()) << wrong;
}

}  // namespace

namespace {

// The chosen language's folder sits between real art and the placeholders:
// a real picture still wins, a line the language has is its own, and a file
// no language has is the placeholder.
TEST_F(AssetsTest, TheLanguageFolderComesBetweenArtAndPlaceholders) {
    ASSERT_TRUE(load(R"({"languages": [{"code": "en", "name": "English"},
                                       {"code": "de", "name": "Deutsch", "voice": "de+f3",
                                        "wordsPerMinute": 140, "pitch": 60}],
                         "sounds": [{"name": "Cheer.mp3", "kind": "voice",
                                     "say": {"en": "Yay!", "de": "Juhu!"}}]})"));
    // The codes keep the order of the catalog, and before any choice is made the first one, "en",
    // is in use.
    EXPECT_EQ(assets().languageCodes(), (std::vector<std::string>{"en", "de"}));
    // Must hold before the second language is looked at, so a shorter list ends the test here.
    ASSERT_EQ(assets().languages().size(), 2u);
    EXPECT_EQ(assets().languages()[1].name, "Deutsch");
    // The files hold only their own path as text, since just their places matter. Title.png lies
    // in all three folders, Caption.png and Cheer.wav in the language folder and the placeholders,
    // and Click.wav in the placeholders alone.
    for (const char* f : {"gen/Title.png", "gen/Cheer.wav", "gen/Click.wav", "art/Title.png",
                          "de/Cheer.wav", "de/Title.png", "de/Caption.png", "gen/Caption.png"}) {
        write(f, f);
    }
    EXPECT_EQ(assets().language(), "en");
    // Asked before the language changes so that an answer has already been given. The same
    // question after the switch must lead to the new folder, so useLanguage may not leave an old
    // answer standing.
    EXPECT_EQ(assets().find("Caption.png"), root_ / "gen/Caption.png");
    assets().useLanguage("de", root_ / "de");
    EXPECT_EQ(assets().language(), "de");
    // Present in all three places, so this shows that real art still comes before the language's
    // own file.
    EXPECT_EQ(assets().find("Title.png"), root_ / "art/Title.png");
    EXPECT_EQ(assets().find("Caption.png"), root_ / "de/Caption.png");
    EXPECT_EQ(assets().find("Cheer.wav"), root_ / "de/Cheer.wav");
    // The language folder has no such file, so the search has to go on to the placeholders.
    EXPECT_EQ(assets().find("Click.wav"), root_ / "gen/Click.wav");
}

}  // namespace
