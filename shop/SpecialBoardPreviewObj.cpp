/*
 * Hands preview calls on to one cached BoardSkin; Skin has no effect until Initialize has found
 * it.
 */
#include "shop/SpecialBoardPreviewObj.h"

#include "engine/core/GameObject.h"

void SpecialBoardPreviewObj::Initialize() {
    skin = gameObject().GetComponentInChildren<BoardSkin>(true);
    if (BoardSkin* s = skin.get()) s->Setup();
}

void SpecialBoardPreviewObj::Skin(int index) {
    if (BoardSkin* s = skin.get()) s->SetSpecialBoard(index);
}
