// Build step: turns the stand-in manifest into picture files.
//   standin_pictures MANIFEST OUTDIR
// Writes OUTDIR/NAME for every line (folders made as needed) and then OUTDIR/.stamp. Exit 1 on a malformed
// manifest or a file that cannot be written.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "korrin2d/render/Renderer.h"
#include "korrin2d/render/StandIn.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: standin_pictures MANIFEST OUTDIR\n";
        return 2;
    }
    namespace fs = std::filesystem;
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "standin_pictures: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<korrin2d::render::StandIn> pictures;
    std::string error;
    if (!korrin2d::render::parseStandInManifest(text.str(), &pictures, &error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    korrin2d::render::Renderer renderer;
    const fs::path out(argv[2]);
    for (const auto& picture : pictures) {
        fs::path path = out / picture.name;
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (!korrin2d::render::writeStandIn(renderer, picture, path.string(), &error)) {
            std::cerr << "standin_pictures: " << error << "\n";
            return 1;
        }
    }
    std::ofstream stamp(out / ".stamp");
    stamp << pictures.size() << " pictures\n";
    return stamp ? 0 : 1;
}
