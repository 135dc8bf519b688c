// The desktop's menu icons in the sizes of the hicolor icon theme, made
// from the loading screen's art as the web page's icons are.
// usage: little-surgeon-icons BACKGROUND.png TITLE.png OUT_DIR NAME
// writes OUT_DIR/hicolor/SxS/apps/NAME.png for each size S.
#include "../web_pack/icons.hpp"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: little-surgeon-icons BACKGROUND.png TITLE.png OUT_DIR NAME\n";
        return 2;
    }
    const std::filesystem::path out = argv[3];
    const std::string name = argv[4];
    std::vector<IconFile> icons;
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string side = std::to_string(size);
        icons.emplace_back(size, out / "hicolor" / (side + "x" + side) / "apps" / (name + ".png"));
    }
    return writeIcons(argv[1], argv[2], icons) ? 0 : 1;
}
