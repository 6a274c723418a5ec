/*
 * Writes small asset files, loads them back through Resources and compares the results with the
 * values in the text. The good files refer to one another, from template to mesh and material to
 * texture, so one load exercises several readers. Bad files must throw a LoadError that names the
 * file and the trouble, while a path with no file just gives null.
 */
#include "engine/render/RenderAssetFiles.h"

#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/LoadError.h"
#include "engine/resources/ResourcesTestSupport.h"

namespace engine {
namespace {

class RenderAssets : public testing::ResourcesTest {
protected:
    void WritePng(const std::string& relative, int w, int h) {
        Texture2D t(w, h);
        t.SetPixel(0, 0, Color::red());
        const auto png = t.EncodeToPNG();
        // Built from a pair of iterators, so zero bytes inside the image do not cut it short.
        Write(relative, std::string(png.begin(), png.end()));
    }
    // Writes a texture, a material using it, a mesh, and a template whose two children use both.
    // The LOD levels name their renderers by child, "Near" and "Far", and paths inside the files
    // carry no extension.
    void WriteProp() {
        WritePng("Textures/Atlas.png", 4, 2);
        Write("Materials/World.json", R"({"shader": "Custom/VertexColor", "color": [1, 0.5, 0.25],
            "mainTexture": "Textures/Atlas", "mainTextureScale": [2, 2], "floats": {"_Glow": 3}})");
        Write("Meshes/Tri.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 2, 0]],
            "colors": [[1, 0, 0, 1], [0, 1, 0, 1], [0, 0, 1, 1]], "triangles": [0, 1, 2]})");
        Write("Props/Lamp.prefab.json", R"({
            "components": [{"type": "LODGroup", "size": 3,
                            "lods": [{"screenRelativeTransitionHeight": 0.3, "renderers": ["Near"]},
                                     {"screenRelativeTransitionHeight": 0.05, "renderers": ["Far"]}]},
                           {"type": "ParticleSystem", "main": {"duration": 2, "maxParticles": 7,
                                                               "startColor": {"mode": 1, "colorMin": [1, 0, 0],
                                                                              "colorMax": [0, 0, 1]}},
                            "emission": {"bursts": [{"time": 0.5, "count": {"constant": 4}}]}}],
            "children": [
                {"name": "Near", "components": [{"type": "MeshFilter", "mesh": "Meshes/Tri"},
                                               {"type": "MeshRenderer", "materials": ["Materials/World"]}]},
                {"name": "Far", "components": [{"type": "MeshFilter", "mesh": "Meshes/Tri"},
                                              {"type": "MeshRenderer", "materials": ["Materials/World"]}]}]})");
    }
};

TEST_F(RenderAssets, MaterialsMeshesAndTexturesLoadByResourcePath) {
    WriteProp();
    auto mat = Resources::Load<Material>("Materials/World");
    ASSERT_TRUE(mat);
    EXPECT_EQ(mat->name(), "World");
    EXPECT_EQ(mat->kind(), ShaderKind::VertexColor);
    // The file gives three components, so the alpha of 1 is filled in by the reader.
    EXPECT_EQ(mat->color(), Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(mat->mainTextureScale(), glm::vec2(2));
    EXPECT_EQ(mat->GetFloat("_Glow"), 3.0f);
    ASSERT_TRUE(mat->mainTexture());
    // Compares pointers: the material must hold the same texture object that a direct load
    // returns, not a second copy.
    EXPECT_EQ(mat->mainTexture(), Resources::Load<Texture2D>("Textures/Atlas"));
    EXPECT_EQ(mat->mainTexture()->width(), 4);
    auto mesh = Resources::Load<Mesh>("Meshes/Tri");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 3);
    // The file's 0..1 green of the second vertex comes back as 255 in bytes.
    EXPECT_EQ(mesh->colors32()[1], Color32(0, 255, 0, 255));
    // No bounds are given in the file, so the box comes from the vertices, whose largest x is 1
    // and largest y is 2.
    EXPECT_EQ(mesh->bounds().max(), glm::vec3(1, 2, 0));
    // A path with no file is not an error at this level, unlike a malformed file.
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/None"), nullptr);
}

TEST_F(RenderAssets, TemplatesWireRenderComponentsIntoTheirClone) {
    WriteProp();
    GameObject* lamp = Resources::LoadTemplate("Props/Lamp");
    ASSERT_TRUE(lamp);
    GameObject* copy = Instantiate(*lamp);
    auto* group = copy->GetComponent<LODGroup>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->size, 3.0f);
    ASSERT_EQ(group->lodCount(), 2);
    // The level has to point at the renderer inside the copy. If the reference still led to the
    // template's child, the pointers would differ.
    EXPECT_EQ(group->GetLODs()[1].renderers[0].get(), copy->transform().Find("Far")->gameObject().GetComponent<MeshRenderer>());
    auto* near = copy->transform().Find("Near")->gameObject().GetComponent<MeshRenderer>();
    // Unlike the renderers, the material is not cloned; the copy shares the loaded asset.
    EXPECT_EQ(near->sharedMaterial(), Resources::Load<Material>("Materials/World"));
    EXPECT_EQ(copy->transform().Find("Near")->gameObject().GetComponent<MeshFilter>()->sharedMesh->vertexCount(), 3);
    auto* ps = copy->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->main.duration, 2.0f);
    EXPECT_EQ(ps->main.maxParticles, 7);
    // The template stores the mode as the number 1, so the order of the enum's values is part of
    // the file format.
    EXPECT_EQ(ps->main.startColor.mode, MinMaxGradient::Mode::TwoColors);
    ASSERT_EQ(ps->emission.bursts.size(), 1u);
    EXPECT_EQ(ps->emission.bursts[0].count.Evaluate(0), 4.0f);
}

TEST_F(RenderAssets, ASkinnedMeshKeepsItsWeightsBindPosesAndGivenBounds) {
    // The second vertex is split evenly between bones 0 and 1. The second bind pose has -1 as its
    // entry 13, which is the y translation when columns are written one after another.
    Write("Meshes/Arm.json", R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1, 2],
        "boneWeights": [[[0, 0, 0, 0], [1, 0, 0, 0]], [[0, 1, 0, 0], [0.5, 0.5, 0, 0]], [[1, 0, 0, 0], [1, 0, 0, 0]]],
        "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]],
        "bounds": {"center": [0, 0, 0], "size": [4, 4, 4]}})");
    auto mesh = Resources::Load<Mesh>("Meshes/Arm");
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->boneWeights().size(), 3u);
    EXPECT_EQ(mesh->boneWeights()[1].boneIndex[1], 1);
    EXPECT_EQ(mesh->boneWeights()[1].weight[1], 0.5f);
    ASSERT_EQ(mesh->bindposes().size(), 2u);
    EXPECT_EQ(mesh->bindposes()[1][3], glm::vec4(0, -1, 0, 1)) << "column-major: the translation is the last column";
    // Size 4 around the origin reaches 2 on every axis, whereas the vertices alone would give (1,
    // 1, 0).
    EXPECT_EQ(mesh->bounds().max(), glm::vec3(2, 2, 2)) << "the given bounds, not the vertices'";
}

TEST_F(RenderAssets, MalformedFilesNameTheFileAndField) {
    // The message is a fragment that must occur in the error text, not the whole text.
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    // Each case breaks one rule, in order: vector length, index range, channel length, bone
    // without bind pose, matrix length, missing texture, colour type and image data. The rest of
    // each file is valid, so no earlier check can fail in its place.
    for (const Case& c : {Case{"Meshes/Bad.json", R"({"vertices": [[0, 0]]})", "vertices"},
                          Case{"Meshes/Bad.json", R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 5]})", "index out of range"},
                          Case{"Meshes/Bad.json", R"({"vertices": [[0, 0, 0]], "normals": [[0, 1, 0], [0, 1, 0]]})", "one entry per vertex"},
                          Case{"Meshes/Bad.json", R"({"vertices": [[0, 0, 0]], "boneWeights": [[[0, 0, 0, 0], [1, 0, 0, 0]]]})",
                               "bone index without a bind pose"},
                          Case{"Meshes/Bad.json", R"({"vertices": [[0, 0, 0]], "bindposes": [[1, 0, 0]]})", "16 numbers"},
                          Case{"Materials/Bad.json", R"({"mainTexture": "Textures/None"})", "no texture"},
                          Case{"Materials/Bad.json", R"({"color": "red"})", "color"},
                          Case{"Textures/Bad.png", "not a png", "not a readable image"}}) {
        Write(c.file, c.text);
        // Resource paths have no extension, so "Meshes/Bad.json" is requested as "Meshes/Bad".
        const std::string path = std::filesystem::path(c.file).replace_extension().string();
        try {
            // The folder decides the type to ask for, and with it the reader that is tested.
            if (std::string(c.file).starts_with("Meshes"))
                (void)Resources::Load<Mesh>(path);
            else if (std::string(c.file).starts_with("Materials"))
                (void)Resources::Load<Material>(path);
            else
                (void)Resources::Load<Texture2D>(path);
            // Reached only when the load returned without throwing. It records the failure without
            // leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << c.file << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // The dot shows that the message names the file with its extension and not merely the
            // resource path.
            EXPECT_NE(std::string(e.what()).find("Bad."), std::string::npos) << e.what();
        }
        // Clears the file before the next case, so only one bad file exists at a time.
        std::filesystem::remove(root_ / c.file);
    }
}

} // namespace
} // namespace engine
