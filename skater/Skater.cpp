#include "skater/Skater.h"

#include "engine/core/GameObject.h"
#include "engine/resources/Fields.h"
#include "skater/Board.h"
#include "skater/SkateController.h"

void Skater::VisitFields(engine::FieldVisitor& v) {
    engine::Field(v, "bGhost", bGhost);
}

void Skater::Awake() {
    if (!Instance) Instance = this;
    movement_ = gameObject().GetComponent<SkateController>();
    board_ = gameObject().GetComponentInChildren<Board>(true);
}

void Skater::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}
