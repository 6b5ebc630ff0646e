// Every texture, material and object template that a shipped scene, template or material names exists
// in the data folder, so nothing ships drawing as a magenta placeholder or failing to instantiate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/io/Application.h"
#include "engine/io/Json.h"
#include "engine/render/PostProcessLayer.h"

namespace vtest {
namespace {

namespace fs = std::filesystem;

struct Reference {
    std::string kind;
    std::string name;
    std::string where;
};

class ShippedAssets : public ::testing::Test {
protected:
    fs::path data = engine::Application::dataPath();

    bool TextureExists(const std::string& name) const {
        if (name == engine::PostProcessLayer::kNeutralStrip) {
            return true;
        }
        // The same places the renderer looks.
        for (const fs::path& candidate : {data / name, data / (name + ".png"), data / "textures" / name,
                                          data / "textures" / (name + ".png")}) {
            if (fs::is_regular_file(candidate)) {
                return true;
            }
        }
        return false;
    }

    // Names by the fields that hold them: templates in "template" and in template, effect and
    // prefab fields holding a path; materials by name; textures of materials, decals, markers and sprites.
    void Collect(const engine::Json& node, const std::string& key, const std::string& component,
                 const std::string& where, std::vector<Reference>& out) const {
        if (node.is_object()) {
            const std::string type = node.contains("type") && node["type"].is_string() ? node["type"].get<std::string>()
                                                                                       : component;
            for (auto it = node.begin(); it != node.end(); ++it) {
                Collect(it.value(), it.key(), type, where, out);
            }
            return;
        }
        if (node.is_array()) {
            for (const engine::Json& item : node) {
                Collect(item, key, component, where, out);
            }
            return;
        }
        if (!node.is_string() || key.empty() || node.get<std::string>().empty()) {
            return;
        }
        const std::string value = node.get<std::string>();
        std::string lower = key;
        for (char& c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        static const std::regex kTemplateField("template|vfx|prefab|effect");
        if (key == "template" || (std::regex_search(lower, kTemplateField) && value.find('/') != std::string::npos)) {
            out.push_back({"template", value, where + " (" + key + ")"});
        }
        if (lower == "material" || lower == "materials") {
            out.push_back({"material", value, where + " (" + key + ")"});
        }
        if (lower == "maintexture" || lower == "texture" || lower == "_hitsprite" || lower == "_catchsprite" ||
            (lower == "sprite" && component == "SpriteRenderer")) {
            out.push_back({"texture", value, where + " (" + key + ")"});
        }
    }

    std::vector<Reference> References() const {
        std::vector<fs::path> files;
        for (const char* folder : {"scenes", "templates", "materials"}) {
            for (const auto& entry : fs::recursive_directory_iterator(data / folder)) {
                if (entry.is_regular_file() && entry.path().extension() == ".json") {
                    files.push_back(entry.path());
                }
            }
        }
        std::vector<Reference> out;
        for (const fs::path& file : files) {
            std::ifstream in(file);
            const engine::Json document = engine::Json::parse(in, nullptr, false);
            const std::string where = fs::relative(file, data).generic_string();
            EXPECT_FALSE(document.is_discarded()) << where << " is no JSON";
            if (!document.is_discarded()) {
                Collect(document, "", "", where, out);
            }
        }
        return out;
    }

    bool Exists(const Reference& reference) const {
        if (reference.kind == "template") {
            return fs::is_regular_file(data / "templates" / (reference.name + ".json"));
        }
        if (reference.kind == "material") {
            return fs::is_regular_file(data / "materials" / (reference.name + ".json"));
        }
        return TextureExists(reference.name);
    }
};

TEST_F(ShippedAssets, EveryNamedTextureMaterialAndTemplateExists) {
    const std::vector<Reference> references = References();
    ASSERT_GT(references.size(), 100u) << "the walk finds the shipped names";
    for (const Reference& reference : references) {
        EXPECT_TRUE(Exists(reference)) << reference.kind << " '" << reference.name << "' named in " << reference.where;
    }
}

TEST_F(ShippedAssets, TheAimLinesPicturesAreShipped) {
    for (const char* name : {"aim_ants", "aim_bounce", "aim_marker_hit", "aim_marker_catch", "aim_floor_bounce"}) {
        EXPECT_TRUE(TextureExists(name)) << name;
    }
}

TEST_F(ShippedAssets, TheCheckCatchesAMissingName) {
    // A name nothing ships must be reported, or the walk above could never fail.
    EXPECT_FALSE(Exists({"texture", "no_such_picture", "test"}));
    EXPECT_FALSE(Exists({"template", "vfx/NoSuchEffect", "test"}));
    EXPECT_FALSE(Exists({"material", "NoSuchMaterial", "test"}));
    std::vector<Reference> found;
    Collect(engine::Json::parse(R"({"components": [{"type": "SpriteRenderer", "fields": {"sprite": "x"}},
                                                    {"type": "Other", "fields": {"_hitVfx": "vfx/Y", "sprite": "z"}}]})"),
            "", "", "fixture", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, "texture");
    EXPECT_EQ(found[1].kind, "template");
}

} // namespace
} // namespace vtest
