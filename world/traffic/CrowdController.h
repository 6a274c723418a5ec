#pragma once
// A group of pedestrians in a street section, with the path they may walk.

#include <vector>

#include "engine/core/Ref.h"
#include "engine/resources/Serializable.h"
#include "world/ResetOnCopy.h"

namespace engine {
class Spline;
}
class PedestrianController;

/// Its pedestrians register when their section is generated; each frame it switches them on
/// inside the window around the rider and off outside it.
class CrowdController : public engine::Serializable<CrowdController> {
public:
    void VisitFields(engine::FieldVisitor& v);

    /// The path its pedestrians walk back and forth; none makes them stand at home.
    engine::Ref<engine::Spline> path;
    /// Each pedestrian draws its starting direction.
    bool randomiseDirection = true;

    void Register(PedestrianController& pedestrian) { pedestrians_->emplace_back(&pedestrian); }
    [[nodiscard]] const std::vector<engine::Ref<PedestrianController>>& GetPedestrians() const { return *pedestrians_; }
    /// Index in the crowd / (count + 1); 0 for a pedestrian not in it.
    [[nodiscard]] float GetStartTF(const PedestrianController& pedestrian) const;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override { pedestrians_->clear(); }

private:
    ResetOnCopy<std::vector<engine::Ref<PedestrianController>>> pedestrians_;
};
