#pragma once

class WorldSection;

/// The baking of a street section: the merge of its static meshes into a few vertex-lit meshes
/// per material, taken from the per-theme bake cache where it holds them, and the re-dressing of
/// pooled sections when the theme changes.
///
/// Until the baked-mesh cache and the mesh combiner exist this bakes nothing: a section keeps
/// drawing its own meshes, `BakeLighting` only marks it baked and generates its rule props, and
/// the theme operations rebuild the rule props and the bake objects ("Bake_0", "Bake_1"...).
class SectionBaker {
public:
    /// Bakes `section` (once, unless forced): marks it baked and generates its rule props.
    /// Nothing without a street builder.
    static void BakeLighting(WorldSection& section, bool forceRebake);
    /// For a pooled section when the theme changed: generates its rule props afresh and remakes
    /// its bake objects. False, changing nothing, when a bake of the new theme is missing.
    [[nodiscard]] static bool TryRegenerate(WorldSection& section);
    /// Tears down every rule prop of the section and destroys its bake objects; the section
    /// stays marked baked.
    static void ThemeTearDown(WorldSection& section);

private:
    /// Destroys the children "Bake_0", "Bake_1"... up to the first missing number.
    static void DestroyBakeObjects(WorldSection& section);
};
