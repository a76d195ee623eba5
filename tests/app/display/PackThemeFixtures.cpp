// Builds the test themes' bundle: copies a folder tree and packs every glTF text file into a
// glTF binary of the same name with the ".glb" extension, the form the theme loader reads. The
// text's buffers stay data URIs inside the JSON chunk, so the binary has no BIN chunk.
//
//   pack-theme-fixtures SOURCE DESTINATION

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

std::string glb(std::string json) {
    while (json.size() % 4)
        json += ' ';
    std::string out;
    put32(out, 0x46546C67);  // "glTF"
    put32(out, 2);
    put32(out, static_cast<std::uint32_t>(12 + 8 + json.size()));
    put32(out, static_cast<std::uint32_t>(json.size()));
    put32(out, 0x4E4F534A);  // "JSON"
    return out + json;
}

bool copyFile(const fs::path& from, const fs::path& to) {
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return false;
    fs::path target = to;
    if (from.extension() == ".gltf") {
        target.replace_extension(".glb");
        bytes = glb(std::move(bytes));
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pack-theme-fixtures SOURCE DESTINATION\n";
        return 2;
    }
    fs::path source = argv[1];
    fs::path destination = argv[2];
    std::error_code ec;
    fs::remove_all(destination, ec);
    fs::create_directories(destination, ec);
    for (const auto& entry : fs::recursive_directory_iterator(source, ec)) {
        fs::path target = destination / fs::relative(entry.path(), source);
        if (entry.is_directory()) {
            fs::create_directories(target, ec);
        } else if (entry.is_regular_file() && !copyFile(entry.path(), target)) {
            std::cerr << "pack-theme-fixtures: cannot copy " << entry.path() << "\n";
            return 1;
        }
    }
    if (ec) {
        std::cerr << "pack-theme-fixtures: " << ec.message() << "\n";
        return 1;
    }
    return 0;
}
