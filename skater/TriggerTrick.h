#pragma once
// A trigger zone in the street that asks the player's skater for a trick.

#include "engine/resources/Serializable.h"
#include "skater/SkaterTrick.h"

class TrickData;

/// Entering with a one-shot trick requests it; staying inside with a held trick requests it every
/// physics step; leaving clears a held trick that is still the request. Any collider that the
/// zone's layer lets in counts; the requests go to `Skater::Instance`'s trick controller.
class TriggerTrick final : public engine::Serializable<TriggerTrick> {
public:
    void VisitFields(engine::FieldVisitor& v);

    SkaterTrick trick = SkaterTrick::None;

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    /// The trick's asset from the player's trick controller, looked up at each use (a cached
    /// pointer would outlive the skater that owns the asset); null when unknown.
    [[nodiscard]] const TrickData* Data() const;
};
