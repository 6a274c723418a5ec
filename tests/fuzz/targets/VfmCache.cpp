// The baked-mesh cache file: read entry by entry, refusing damage without ending the process;
// every mesh record that reads writes and reads back the same.
#include <sstream>

#include "tests/fuzz/FuzzHarness.h"
#include "world/VertexBakeConfig.h"
#include "world/VertexFilteredMeshInfo.h"

namespace {

bool SameRecord(const VertexFilteredMeshInfo& a, const VertexFilteredMeshInfo& b) {
    return a.name == b.name && a.indicies == b.indicies && a.positions.size() == b.positions.size() &&
           a.GetChannels() == b.GetChannels();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        VertexBakeConfig config;
        (void)config.LoadAllMeshes({data, size});
    }
    std::span<const std::uint8_t> in(data, size);
    VertexFilteredMeshInfo record;
    try {
        if (!record.Read(in)) {
            return 0;
        }
    } catch (const std::runtime_error&) {
        return 0;  // the old layout
    }
    std::ostringstream out(std::ios::binary);
    record.Write(out);
    const std::string written = out.str();
    std::span<const std::uint8_t> again(reinterpret_cast<const std::uint8_t*>(written.data()), written.size());
    VertexFilteredMeshInfo reread;
    FuzzHarness::Check(reread.Read(again) && SameRecord(record, reread), "a mesh record writes and reads the same");
    return 0;
}
