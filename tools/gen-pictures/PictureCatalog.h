#pragma once

// Every picture the generator makes: its name, which bundle holds it, its size in points and
// the scales it is written at, and how to draw it. Pictures are looked up by name with a scale
// suffix ("button-7@3x.png"); a texture with an exact pixel size ("noise-perlin-1024") is
// written once, without suffix.
//
// Where they live in the bundle:
//   pictures/                            the app's pictures
//   Keystone_Keystone.bundle/pictures/   the shared framework's pictures

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/assetgen/Image.h"
#include "tools/gen-pictures/Font.h"

namespace assetgen::pictures {

inline constexpr std::string_view kAppPictureFolder = "pictures";
inline constexpr std::string_view kFrameworkPictureFolder = "Keystone_Keystone.bundle/pictures";

enum class PictureBundle { app, framework };

struct PictureSpec {
    std::string name;
    PictureBundle bundle = PictureBundle::app;
    double width = 0;  // points (pixels for a texture written at scale 1)
    double height = 0;
    std::vector<int> scales;
    // Draws the picture at one scale; template pictures come out white with the shape in alpha.
    std::function<Image(const Font& keyFont, int scale)> render;
};

const std::vector<PictureSpec>& pictureCatalog();

std::string pictureFileName(std::string_view name, int scale);
// The picture's path relative to the bundle folder.
std::filesystem::path picturePath(const PictureSpec& spec, int scale);

}  // namespace assetgen::pictures
