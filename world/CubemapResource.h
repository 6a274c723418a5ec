#pragma once

#include "engine/routines/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Cubemap;
}

/// Loads a cube map from six JPEG faces, the raw byte resources path + "0.jpg" to path + "5.jpg"
/// (faces +X, -X, +Y, -Y, +Z, -Z).
class CubemapResource {
public:
    using Callback = std::function<void(std::shared_ptr<engine::Cubemap>)>;

    /// Loads into `existing` (or a new cube map without mipmaps): edge `size` in 24-bit colour,
    /// or with `shrink` edge size / 2 in 16-bit (5-6-5) colour. With `loadAsync` one face is read
    /// per frame by a routine on the application object (at once when there is none). A face of
    /// another size is scaled to the edge; a face that is missing or no image stays as it was
    /// (black in a new cube map), so a broken sky never stops a level. `done` gets the cube map.
    static void LoadFromResources(const std::string& path, int size, bool shrink,
                                  std::shared_ptr<engine::Cubemap> existing, bool loadAsync, Callback done);

private:
    static std::shared_ptr<engine::Cubemap> Prepare(int size, bool shrink,
                                                    std::shared_ptr<engine::Cubemap> existing);
    static void LoadFace(const std::string& path, int face, engine::Cubemap& cube);
    static engine::Routine LoadRoutine(std::string path, std::shared_ptr<engine::Cubemap> cube,
                                       Callback done);
};
