// The text atlas: pages separated by blank lines, each its image file name
// and "key: value" lines, then its regions, each a name followed by its own
// indented "key: value" lines. Newer "bounds:" / "offsets:" lines are read
// too; keys we do not know are skipped.
#include "skeleton_data.hpp"

#include <charconv>
#include <vector>

namespace engine {
namespace {

// Inclusive limit: 16384 is accepted, 16385 is refused.
constexpr int kMaxSide = 16384;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// Reads integers separated by commas or blanks and stops at the first thing that is not one,
// keeping what came before: "12, 34" gives {12, 34}, "12,x" gives {12}. A number too large for int
// also ends the list.
std::vector<int> ints(std::string_view s) {
    std::vector<int> out;
    while (!s.empty()) {
        // from_chars does not skip leading blanks itself, so they must go first.
        s = trim(s);
        int v = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        if (ec != std::errc()) {
            break;
        }
        out.push_back(v);
        s.remove_prefix(static_cast<std::size_t>(end - s.data()));
        s = trim(s);
        if (!s.empty() && s.front() == ',') {
            s.remove_prefix(1);
        }
    }
    return out;
}

// Applies one key to the open region. Lines with too few numbers leave its coordinates untouched,
// and finish judges the result later.
void regionValue(AtlasRegion& r, std::string_view key, std::string_view value) {
    const auto v = ints(value);
    auto pair = [&](int& a, int& b) {
        if (v.size() >= 2) {
            a = v[0];
            b = v[1];
        }
    };
    if (key == "rotate") {
        r.rotated = value == "true" || value == "90";
    } else if (key == "xy") {
        pair(r.x, r.y);
    } else if (key == "size") {
        pair(r.width, r.height);
        // A short line such as "size: 64" leaves the region unsized, which makes finish refuse it.
        r.sized = v.size() >= 2;
    } else if (key == "orig") {
        pair(r.origWidth, r.origHeight);
    } else if (key == "offset") {
        pair(r.offsetX, r.offsetY);
    } else if (key == "bounds" && v.size() >= 4) {
        r.x = v[0];
        r.y = v[1];
        r.width = v[2];
        r.height = v[3];
        r.sized = true;
    } else if (key == "offsets" && v.size() >= 4) {
        // One line carries the offset first, then the original size: "offsets: 2,3,60,70" means
        // offset 2,3 within a 60 x 70 image.
        r.offsetX = v[0];
        r.offsetY = v[1];
        r.origWidth = v[2];
        r.origHeight = v[3];
    }
}

bool finish(AtlasRegion& r, std::string& error) {
    if (!r.sized) {
        error = "region \"" + r.name + "\" has no size";
        return false;
    }
    // With no original size given, nothing was trimmed, so the packed size is the original one.
    if (r.origWidth == 0 && r.origHeight == 0) {
        r.origWidth = r.width;
        r.origHeight = r.height;
    }
    for (int v : {r.x, r.y, r.width, r.height, r.origWidth, r.origHeight}) {
        if (v < 0 || v > kMaxSide) {
            error = "region \"" + r.name + "\" has an absurd place or size";
            return false;
        }
    }
    return true;
}

}  // namespace

// Linear search; the first of several equal names wins. The pointer leads into the regions vector
// and lasts only as long as that is unchanged.
const AtlasRegion* AtlasData::region(std::string_view name) const {
    for (const auto& r : regions) {
        if (r.name == name) {
            return &r;
        }
    }
    return nullptr;
}

// Walks the text line by line with two pieces of state: whether a bare name starts a page, and
// which region is open. "hero.png", "size: 64,64", "head", "size: 10,10" gives one 64 x 64 page
// holding one 10 x 10 region. On nullopt, error says why.
std::optional<AtlasData> parseAtlas(std::string_view text, std::string& error) {
    AtlasData atlas;
    bool pageNext = true;
    // Points into atlas.regions, where push_back may move the elements; closeRegion therefore
    // clears it before the next region is added.
    AtlasRegion* region = nullptr;
    bool ok = true;
    auto closeRegion = [&] {
        if (region != nullptr) {
            ok = finish(*region, error) && ok;
            region = nullptr;
        }
        return ok;
    };
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = trim(text.substr(at, end - at));
        // On the last line this steps beyond text.size(), which ends the loop.
        at = end + 1;
        if (line.empty()) {
            pageNext = true;
            if (!closeRegion()) {
                return std::nullopt;
            }
            continue;
        }
        // The colon alone tells a key line from a name; indentation has been trimmed away and
        // plays no part.
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            if (!closeRegion()) {
                return std::nullopt;
            }
            if (pageNext) {
                atlas.pages.push_back({std::string(line), 0, 0});
                pageNext = false;
            } else {
                atlas.regions.push_back({});
                region = &atlas.regions.back();
                region->name = std::string(line);
                // Zero-based, and never -1: pageNext turns false only once a page exists.
                region->page = static_cast<int>(atlas.pages.size()) - 1;
            }
            continue;
        }
        if (atlas.pages.empty()) {
            continue;  // a stray key before the first page
        }
        // Keys after a blank line belong to the latest page, so the next bare name is a region
        // rather than a new page.
        pageNext = false;
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (region != nullptr) {
            regionValue(*region, key, value);
        } else if (key == "size") {
            const auto v = ints(value);
            if (v.size() >= 2) {
                atlas.pages.back().width = v[0];
                atlas.pages.back().height = v[1];
            }
        }
    }
    // The last region may have no blank line or name after it to close it.
    if (!closeRegion()) {
        return std::nullopt;
    }
    if (atlas.pages.empty() || atlas.regions.empty()) {
        error = "no page with regions";
        return std::nullopt;
    }
    for (const auto& p : atlas.pages) {
        // Zero passes, as a page without a size line keeps 0 x 0.
        if (p.width < 0 || p.height < 0 || p.width > kMaxSide || p.height > kMaxSide) {
            error = "page \"" + p.file + "\" has an absurd size";
            return std::nullopt;
        }
    }
    return atlas;
}

}  // namespace engine
