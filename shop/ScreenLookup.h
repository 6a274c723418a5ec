#pragma once
// Small lookups and switches the shop's screens share.

#include "engine/canvas/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <utility>

namespace shopui {

/// The component T on the object at `path` below `root`; null when either is missing.
template <class T>
T* Under(engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

/// The object at `path` below `root`; null when missing.
inline engine::GameObject* ObjectAt(engine::Transform& root, const char* path) {
    engine::Transform* t = root.Find(path);
    return t ? &t->gameObject() : nullptr;
}

/// The button at `path` below `root` with `onClick` added; null (and nothing added) when missing.
template <class F>
engine::Button* BindButton(engine::Transform& root, const char* path, F&& onClick) {
    engine::Button* b = Under<engine::Button>(root, path);
    if (b) b->onClick.AddListener(std::forward<F>(onClick));
    return b;
}

inline void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.get()) button->SetInteractable(on);
}

inline void SetShown(const engine::Ref<engine::Button>& b, bool on) {
    if (engine::Button* button = b.get()) button->gameObject().SetActive(on);
}

/// The coin price: white while below the balance, red otherwise.
inline engine::Color CoinPriceColour(int cost, int balance) {
    return cost < balance ? engine::Color{1, 1, 1, 1} : engine::Color{1, 0, 0, 1};
}

}  // namespace shopui
