/*
 * The writer keeps its JSON document public, so tests can add or change entries between calls, and
 * gathers the binary data in one private buffer. Floats and indices go through the same path:
 * bytes are appended as a buffer view, an accessor is added over it, and the accessor's index is
 * returned for use in meshes or elsewhere in the document. The buffer is described only when
 * output is produced, on a copy of the document, so writing does not end the building.
 */
#pragma once

// Helpers for the scene tests: a unit cube geometry and a small glTF writer that builds
// documents as JSON text with base64 data URIs (or as a binary .glb container).

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Geometry.h"

namespace scene::test {

// A cube from (-h, -h, -h) to (h, h, h) with one element and one material.
inline GeometryPtr makeBox(float h = 1.0f) {
    auto g = Geometry::make("box");
    VertexData v;
    // Bits 0, 1 and 2 of the index choose the sign of x, y and z: corner 5 is (h, -h, h). The
    // index list below relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        v.positions.emplace_back((i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h);
    }
    g->setVertices(v);
    // Two triangles for each of the six faces, 36 indices in all, in the order -z, +z, -y, +y, -x,
    // +x.
    GeometryElement e;
    e.setIndices({0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5,
                  2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7});
    g->setElements({e});
    g->setMaterials({Material::make("box")});
    return g;
}

// Each three bytes become four characters of six bits; a shorter rest is filled up with "=" so
// that the length stays a multiple of four.
inline std::string base64(const std::vector<std::uint8_t>& data) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // The test is written as i + 2 < size because size - 2 would wrap around for an empty vector.
    for (; i + 2 < data.size(); i += 3) {
        std::uint32_t n = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        // Highest six bits first: bytes 1, 2, 3 give the table positions 0, 16, 8, 3, which is
        // "AQID".
        for (int k = 3; k >= 0; --k)
            out += table[(n >> (6 * k)) & 63];
    }
    // One byte left: its 8 bits need two characters, and the unused low bits are zero. A single
    // byte 1 gives "AQ==".
    if (i + 1 == data.size()) {
        std::uint32_t n = data[i] << 16;
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        // Two bytes left: 16 bits need three characters, so 1, 2 gives "AQI=".
        std::uint32_t n = data[i] << 16 | data[i + 1] << 8;
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += table[(n >> 6) & 63];
        out += "=";
    }
    return out;
}

// Builds a glTF document: accessors are appended to one buffer.
class GltfWriter {
public:
    // Starts with one scene without nodes, which is the list addNode() appends roots to. Lists not
    // created here, such as accessors and meshes, come into being at their first push_back,
    // because a null JSON value turns into an array.
    GltfWriter() {
        doc["asset"] = {{"version", "2.0"}};
        doc["scenes"] = nlohmann::json::array({nlohmann::json{{"nodes", nlohmann::json::array()}}});
        doc["scene"] = 0;
        doc["nodes"] = nlohmann::json::array();
    }

    nlohmann::json doc;

    // A float accessor ("SCALAR", "VEC2", "VEC3", "VEC4"); returns its index.
    int addFloats(const std::vector<float>& values, const std::string& type) {
        // Any type name not listed counts as four components.
        int components = type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : 4;
        std::vector<std::uint8_t> bytes(values.size() * 4);
        std::memcpy(bytes.data(), values.data(), bytes.size());
        int view = addView(bytes);
        // The count is in elements, not floats: 12 floats of type VEC3 make 4.
        nlohmann::json acc = {{"bufferView", view},
                              {"componentType", 5126},
                              {"count", values.size() / components},
                              {"type", type}};
        // glTF requires bounds on position accessors. The writer cannot tell positions from
        // normals here, so each VEC3 gets them.
        if (type == "VEC3") {
            // Limits far outside ordinary coordinates, so the first value of each component
            // replaces them.
            std::vector<float> lo(3, 1e30f), hi(3, -1e30f);
            for (std::size_t i = 0; i < values.size(); ++i) {
                lo[i % 3] = std::min(lo[i % 3], values[i]);
                hi[i % 3] = std::max(hi[i % 3], values[i]);
            }
            acc["min"] = lo;
            acc["max"] = hi;
        }
        doc["accessors"].push_back(acc);
        return static_cast<int>(doc["accessors"].size()) - 1;
    }

    // Indices share the accessor list with the floats, so the number returned continues the same
    // sequence.
    int addIndices(const std::vector<std::uint16_t>& indices) {
        std::vector<std::uint8_t> bytes(indices.size() * 2);
        std::memcpy(bytes.data(), indices.data(), bytes.size());
        int view = addView(bytes);
        doc["accessors"].push_back({{"bufferView", view},
                                    {"componentType", 5123},
                                    {"count", indices.size()},
                                    {"type", "SCALAR"}});
        return static_cast<int>(doc["accessors"].size()) - 1;
    }

    // A node; returns its index. Root nodes are listed in the scene.
    int addNode(nlohmann::json node, int parent = -1) {
        doc["nodes"].push_back(std::move(node));
        int index = static_cast<int>(doc["nodes"].size()) - 1;
        if (parent < 0) {
            doc["scenes"][0]["nodes"].push_back(index);
        } else {
            // The child list is created on first use. The parent has to be an index that an
            // earlier call returned.
            doc["nodes"][parent]["children"].push_back(index);
        }
        return index;
    }

    // A one-triangle-pair quad mesh in the xy plane from (x0, y0) to (x1, y1).
    int addQuadMesh(float x0, float y0, float x1, float y1, int material = -1) {
        // Corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1, matching the +z
        // normals; the two triangles share the diagonal from corner 0 to corner 2.
        int pos = addFloats({x0, y0, 0, x1, y0, 0, x1, y1, 0, x0, y1, 0}, "VEC3");
        int nor = addFloats({0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
        int uv = addFloats({0, 0, 1, 0, 1, 1, 0, 1}, "VEC2");
        int idx = addIndices({0, 1, 2, 0, 2, 3});
        nlohmann::json prim = {
            {"attributes", {{"POSITION", pos}, {"NORMAL", nor}, {"TEXCOORD_0", uv}}},
            {"indices", idx}};
        // A negative index leaves the key out, so the primitive names no material.
        if (material >= 0) prim["material"] = material;
        doc["meshes"].push_back({{"primitives", nlohmann::json::array({prim})}});
        return static_cast<int>(doc["meshes"].size()) - 1;
    }

    // Embeds the buffer as a data URI. byteLength is the number of raw bytes, not the longer
    // base64 text, and a document without data gets no buffer entry.
    std::string text() const {
        auto d = doc;
        if (!bin_.empty()) {
            d["buffers"] = nlohmann::json::array(
                {{{"byteLength", bin_.size()},
                  {"uri", "data:application/octet-stream;base64," + base64(bin_)}}});
        }
        return d.dump();
    }
    std::vector<std::uint8_t> textBytes() const {
        auto t = text();
        return std::vector<std::uint8_t>(t.begin(), t.end());
    }

    std::vector<std::uint8_t> glb() const {
        auto d = doc;
        // No URI here: the bytes follow in the binary chunk. The length is taken before padding,
        // so the chunk may be up to three bytes longer.
        if (!bin_.empty()) d["buffers"] = nlohmann::json::array({{{"byteLength", bin_.size()}}});
        std::string json = d.dump();
        // Chunks must end on a four-byte boundary. Spaces keep the JSON valid; the binary part is
        // filled with zeros.
        while (json.size() % 4)
            json += ' ';
        std::vector<std::uint8_t> bin = bin_;
        while (bin.size() % 4)
            bin.push_back(0);
        std::vector<std::uint8_t> out;
        // Writes the lowest byte first, as the container format demands, whatever the byte order
        // of the machine.
        auto put32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        // The file header takes 12 bytes and each chunk header 8: with 100 bytes of JSON and 48 of
        // data the total is 12 + 8 + 100 + 8 + 48 = 176.
        std::size_t total = 12 + 8 + json.size() + (bin.empty() ? 0 : 8 + bin.size());
        put32(0x46546C67);  // "glTF"
        put32(2);
        put32(static_cast<std::uint32_t>(total));
        put32(static_cast<std::uint32_t>(json.size()));
        put32(0x4E4F534A);
        out.insert(out.end(), json.begin(), json.end());
        if (!bin.empty()) {
            put32(static_cast<std::uint32_t>(bin.size()));
            put32(0x004E4942);
            out.insert(out.end(), bin.begin(), bin.end());
        }
        return out;
    }

private:
    // Padding goes in before the offset is recorded, so each view starts at a multiple of four.
    // After a first view of three 16-bit indices, 6 bytes, the next one starts at 8; the padding
    // belongs to neither view.
    int addView(const std::vector<std::uint8_t>& bytes) {
        while (bin_.size() % 4)
            bin_.push_back(0);
        doc["bufferViews"].push_back(
            {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes.size()}});
        bin_.insert(bin_.end(), bytes.begin(), bytes.end());
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }

    // The bytes of all views, back to back apart from the padding. The offsets in the document
    // point into it, so it may only grow at the end.
    std::vector<std::uint8_t> bin_;
};

}  // namespace scene::test
