#pragma once

#include "engine/resources/Serializable.h"

/// The missions facade for the rest of the game (statistics, rounds, rewards).
class BriskoCompass : public engine::Serializable<BriskoCompass> {
public:
    void VisitFields(engine::FieldVisitor&) {}

    static inline BriskoCompass* instance = nullptr;

    /// Starts a new missions round; an active round is ended first.
    static void StartRound();
    /// Rounds started since the facade was added.
    [[nodiscard]] int roundsStarted() const { return roundsStarted_; }

protected:
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    int roundsStarted_ = 0;
};
