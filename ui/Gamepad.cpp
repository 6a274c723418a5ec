/*
 * Polls the input devices every frame, makes the one in use current by pointing at its key and
 * axis tables, and answers static button and axis queries through those tables. An update finds
 * the input module, rebuilds the device list, picks a device, lets touch or Escape override it,
 * and then either keeps a usable button selected or hands the module back to touch. Screens
 * register the button that navigation starts from, directly or through a stack. The static
 * functions work on a single instance and return neutral results while there is none.
 */
#include "ui/Gamepad.h"

#include <algorithm>
#include <cctype>

#include "core/Global.h"
#include "engine/canvas/EventData.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/ExecuteEvents.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

namespace {

using engine::KeyCode;
constexpr KeyCode NB = Gamepad::BUTTON_NOT_BOUND;
constexpr KeyCode Joy(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + n); }

// The lambda takes an unsigned char because tolower is undefined for most negative values, which a
// plain char can hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsRemote(const std::string& joystick) {
    const std::string name = Lower(joystick);
    // Searched as substrings of the lowered name, so the entries have to be lower case and extra
    // text around them does no harm.
    for (const char* remote : {"google nexus player remote", "android tv remote", "amazon fire tv remote"})
        if (name.find(remote) != std::string::npos) return true;
    return false;
}

float AxisValue(const std::string& name) {
    return !name.empty() && engine::Input::HasAxis(name) ? engine::Input::GetAxis(name) : 0.0f;
}

/// Without focus (the store's sheet or an ad in front of the game) the buttons read as up, as
/// the interface's own input modules do.
bool Focused() {
    const engine::EventSystem* events = engine::EventSystem::current();
    // No event system counts as focused, so buttons work before one exists.
    return events == nullptr || events->isFocused();
}

bool Usable(const engine::Selectable* s) {
    return s && s->gameObject().activeInHierarchy() && s->isActiveAndEnabled() && s->IsInteractable();
}

} // namespace

// Order: UP, DOWN, LEFT, RIGHT, ACTION, BACK, CAMERA, MENU, SCREENSHOT.
const Gamepad::KeyMap Gamepad::keyMappingsAndroid{NB, NB, NB, NB, NB, KeyCode::Escape, NB, KeyCode::Menu, NB};
const Gamepad::KeyMap Gamepad::keyMappingsAndroidRemote{KeyCode::UpArrow,     KeyCode::DownArrow, KeyCode::LeftArrow,
                                                        KeyCode::RightArrow,  KeyCode::KeypadEnter, KeyCode::Escape,
                                                        NB,                   KeyCode::Menu,        NB};
const Gamepad::KeyMap Gamepad::keyMappingsKeyboard{KeyCode::UpArrow,    KeyCode::DownArrow, KeyCode::LeftArrow,
                                                   KeyCode::RightArrow, KeyCode::Return,    KeyCode::Escape,
                                                   NB,                  KeyCode::Menu,      NB};
// No direction keys are bound here: the d-pad is read through the axis table instead.
const Gamepad::KeyMap Gamepad::keyMappingsAndroidController{NB, NB, NB, NB, Joy(0), Joy(1), Joy(3), KeyCode::Menu, Joy(2)};
const Gamepad::AxisMap Gamepad::axisMappingsAndroidController{"X axis", "Y axis", "3rd axis", "4th axis", "5th axis", "6th axis"};
// One flag for each vertical axis, in the order of the axis table.
const Gamepad::InversionMap Gamepad::axisInversionMappingsAndroidController{true, true, true};

// Copies the base only; device state, selection and stack are not taken over.
Gamepad::Gamepad(const Gamepad& other) : engine::Serializable<Gamepad>(other) {}

Gamepad::~Gamepad() = default;

void Gamepad::Create() {
    if (instance != nullptr || Global::instance == nullptr) return;
    instance = Global::instance->gameObject().AddComponent<Gamepad>();
}

void Gamepad::Awake() {
    if (!instance) instance = this;
}

void Gamepad::OnDestroy() {
    if (instance == this) instance = nullptr;
}

engine::KeyCode Gamepad::KeyOf(Button button) const {
    // COUNT would index past the table, so it is treated as unbound, as is any button when no map
    // is set.
    if (!currentKeyMapping_ || button == Button::COUNT) return BUTTON_NOT_BOUND;
    return (*currentKeyMapping_)[static_cast<std::size_t>(button)];
}

bool Gamepad::GetButtonDown(Button button) {
    if (!instance || !Focused()) return false;
    const KeyCode key = instance->KeyOf(button);
    return key != BUTTON_NOT_BOUND && engine::Input::GetKeyDown(key);
}

bool Gamepad::GetButton(Button button) {
    if (!instance || !Focused()) return false;
    const KeyCode key = instance->KeyOf(button);
    return key != BUTTON_NOT_BOUND && engine::Input::GetKey(key);
}

bool Gamepad::GetButtonUp(Button button) {
    if (!instance || !Focused()) return false;
    const KeyCode key = instance->KeyOf(button);
    return key != BUTTON_NOT_BOUND && engine::Input::GetKeyUp(key);
}

float Gamepad::GetAxis(Axis axis) {
    if (!instance || axis == Axis::COUNT) return 0;
    const auto index = static_cast<int>(axis);
    bool inverted = false;
    // Only the vertical (odd) axes can be inverted: axis a uses flag (a + 1) / 2 - 1.
    if (instance->currentAxisInversionMapping_ && index % 2 == 1)
        inverted = (*instance->currentAxisInversionMapping_)[static_cast<std::size_t>((index + 1) / 2 - 1)];
    float value = 0;
    const std::string* name =
        instance->currentAxisMapping_ ? &(*instance->currentAxisMapping_)[static_cast<std::size_t>(index)] : nullptr;
    // A named axis wins; without one the d-pad axes are built from keys, where opposite keys held
    // together cancel to 0.
    if (name && !name->empty()) {
        value = AxisValue(*name);
    } else if (axis == Axis::D_PAD_X) {
        value = (GetButton(Button::LEFT) ? -1.0f : 0.0f) + (GetButton(Button::RIGHT) ? 1.0f : 0.0f);
    } else if (axis == Axis::D_PAD_Y) {
        value = (GetButton(Button::DOWN) ? -1.0f : 0.0f) + (GetButton(Button::UP) ? 1.0f : 0.0f);
    } else {
        return 0;
    }
    return inverted ? -value : value;
}

bool Gamepad::UsingGamepad() { return instance && instance->currentDeviceName_.has_value(); }

void Gamepad::SetFirstButtonForNavigation(engine::Selectable* button) {
    if (!instance) return;
    instance->firstSelected_ = button;
    // The request is remembered even with no pad in use; KeepSelection acts on it once one is.
    instance->bHighlightSelected_ = true;
    if (UsingGamepad()) SetCurrentlySelected(button);
}

void Gamepad::PushFirstButtonForNavigation(engine::Selectable* button) {
    if (!instance) return;
    // A null first button is pushed too, so that each push has a matching pop.
    instance->firstSelectedStack_.push_back(instance->firstSelected_);
    SetFirstButtonForNavigation(button);
}

void Gamepad::PopFirstButtonForNavigation() {
    if (!instance) return;
    engine::Selectable* previous = nullptr;
    if (!instance->firstSelectedStack_.empty()) {
        previous = instance->firstSelectedStack_.back().get();
        instance->firstSelectedStack_.pop_back();
    }
    // With an empty stack this clears the first button.
    SetFirstButtonForNavigation(previous);
}

engine::Selectable* Gamepad::GetFirstButtonForNavigation() { return instance ? instance->firstSelected_.get() : nullptr; }

engine::GameObject* Gamepad::GetCurrentlySelected() {
    engine::EventSystem* es = engine::EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

void Gamepad::SetCurrentlySelected(engine::Selectable* button) {
    if (!UsingGamepad()) return;
    if (engine::EventSystem* es = engine::EventSystem::current()) es->SetSelectedGameObject(button ? &button->gameObject() : nullptr);
}

void Gamepad::LinkButtonsHorizontally(const std::vector<engine::Selectable*>& buttons) {
    std::vector<engine::Selectable*> row;
    // Inactive buttons are left out, so their neighbours link past them.
    for (engine::Selectable* b : buttons)
        if (b && b->gameObject().activeInHierarchy()) row.push_back(b);
    std::stable_sort(row.begin(), row.end(), [](const engine::Selectable* a, const engine::Selectable* b) {
        return a->transform().position().x < b->transform().position().x;
    });
    for (std::size_t i = 0; i < row.size(); ++i) {
        engine::Navigation& nav = row[i]->navigation;
        nav.mode = engine::Navigation::Mode::Explicit;
        // The ends of the row keep whatever outer links they had.
        if (i + 1 < row.size()) nav.selectOnRight = row[i + 1];
        if (i > 0) nav.selectOnLeft = row[i - 1];
    }
}

void Gamepad::UsePlainMap() {
    currentDeviceName_.reset();
    // This table still binds BACK to Escape and MENU to Menu, so those work with no pad in use.
    currentKeyMapping_ = &keyMappingsAndroid;
    currentAxisMapping_ = nullptr;
    currentAxisInversionMapping_ = nullptr;
    axisLogic1_ = nullptr;
    axisLogic2_ = nullptr;
}

void Gamepad::SwitchTo(const InputDevice& device) {
    // The name is copied and the tables are reached by pointer, since the device list is rebuilt
    // every frame.
    currentDeviceName_ = device.name;
    currentKeyMapping_ = device.keyMapping;
    currentAxisMapping_ = device.axisMapping;
    currentAxisInversionMapping_ = device.axisInversionMapping;
    axisLogic1_ = device.axisLogic1;
    axisLogic2_ = device.axisLogic2;
    // Arms the next ResetModuleForTouch, which otherwise does its work once.
    bAlreadyDisabledInputModule_ = false;
}

void Gamepad::ResetModuleForTouch(bool force) {
    BriskoStandaloneInputModule* module = inputModule_.get();
    // Runs once per stretch of pad use, so touch play does not send a deselect again every frame;
    // `force` is for a newly found module.
    if (!module || (bAlreadyDisabledInputModule_ && !force)) return;
    bAlreadyDisabledInputModule_ = true;
    module->horizontalAxis.reset();
    module->verticalAxis.reset();
    module->horizontalAxis2.reset();
    module->verticalAxis2.reset();
    module->verticalAxisInvert = module->verticalAxis2Invert = false;
    module->navigationPad.reset();
    module->axis1Logic = nullptr;
    module->axis2Logic = nullptr;
    module->DEADZONE = 0.25f;
    module->forceModuleActive = false;
    engine::EventSystem* es = module->eventSystem();
    if (engine::GameObject* selected = es ? es->currentSelectedGameObject() : nullptr) {
        engine::BaseEventData data(es);
        engine::ExecuteEvents::Execute(selected, data, &engine::IDeselectHandler::OnDeselect);
        module->DisableMouse();
    }
}

void Gamepad::ConfigureModule() {
    BriskoStandaloneInputModule& module = *inputModule_;
    if (currentAxisMapping_) {
        auto nameOf = [this](Axis a) -> std::optional<std::string> {
            const std::string& n = (*currentAxisMapping_)[static_cast<std::size_t>(a)];
            return n.empty() ? std::nullopt : std::optional<std::string>(n);
        };
        module.horizontalAxis = nameOf(Axis::L_JOYSTICK_X);
        module.verticalAxis = nameOf(Axis::L_JOYSTICK_Y);
        module.horizontalAxis2 = nameOf(Axis::D_PAD_X);
        module.verticalAxis2 = nameOf(Axis::D_PAD_Y);
    }
    // Flags 0 and 2 belong to the left stick and the d-pad, by the same rule as in GetAxis.
    module.verticalAxisInvert = currentAxisInversionMapping_ && (*currentAxisInversionMapping_)[0];
    module.verticalAxis2Invert = currentAxisInversionMapping_ && (*currentAxisInversionMapping_)[2];
    const bool padBound = KeyOf(Button::UP) != BUTTON_NOT_BOUND && KeyOf(Button::DOWN) != BUTTON_NOT_BOUND &&
                          KeyOf(Button::LEFT) != BUTTON_NOT_BOUND && KeyOf(Button::RIGHT) != BUTTON_NOT_BOUND;
    // All four directions or none: a partly bound set would put BUTTON_NOT_BOUND into the array.
    if (padBound)
        module.navigationPad = std::array<KeyCode, 4>{KeyOf(Button::UP), KeyOf(Button::DOWN), KeyOf(Button::LEFT), KeyOf(Button::RIGHT)};
    else
        module.navigationPad.reset();
    module.axis1Logic = axisLogic1_;
    module.axis2Logic = axisLogic2_;
    if (KeyOf(Button::ACTION) != BUTTON_NOT_BOUND) {
        module.submitButton.reset();
        module.submitButtonKC = KeyOf(Button::ACTION);
    }
    // Keys, pad buttons and d-pad keys deflect no axis, so on their own they would leave the
    // touch module beside it in charge after a tap: while a pad is in use the module asks.
    module.forceModuleActive = true;
}

void Gamepad::KeepSelection() {
    BriskoStandaloneInputModule& module = *inputModule_;
    engine::EventSystem* es = module.eventSystem();
    if (!es) return;
    engine::Selectable* first = firstSelected_.get();
    if (!module.enabled()) {
        module.SetEnabled(true);
        if (first) {
            es->SetSelectedGameObject(&first->gameObject());
            module.HighlightSelected();
        }
    }
    module.DisableMouse();
    // The touch module's hand-over clears the selection; the standalone module then starts from
    // the event system's first object, so that is the screen's first button.
    es->firstSelectedGameObject = first ? &first->gameObject() : nullptr;
    engine::GameObject* selected = es->currentSelectedGameObject();
    const engine::Selectable* selectedButton = selected ? selected->GetComponent<engine::Selectable>() : nullptr;
    // Selection is restored when it is missing or unusable, or when a new first button was asked
    // for. The request is dropped only after a usable button takes it, so one that is not active
    // yet is selected as soon as it is.
    if (!selected || !Usable(selectedButton) || bHighlightSelected_) {
        if (Usable(first)) {
            es->SetSelectedGameObject(&first->gameObject());
            module.HighlightSelected();
            bHighlightSelected_ = false;
        }
    }
}

void Gamepad::Update() {
    // The device at the start of the frame, compared below to see whether the module needs new
    // settings.
    std::optional<std::string> remembered = currentDeviceName_;
    if (!inputModule_) {
        if (engine::EventSystem* es = engine::EventSystem::current()) {
            inputModule_ = es->gameObject().GetComponent<BriskoStandaloneInputModule>();
            if (inputModule_) {
                ResetModuleForTouch(true);
                // A new module has none of the settings, so forgetting the old name makes the
                // comparison below configure it even if the device is the same.
                remembered.reset();
            }
        }
    }

    devices_.clear();
    // The game runs on desktops: the keyboard drives the menus like a remote does.
    devices_.push_back({"keyboard", nullptr, nullptr, &keyMappingsKeyboard, {}, {}});
    if (Global::UsingAndroidTV()) devices_.push_back({"remote", nullptr, nullptr, &keyMappingsAndroidRemote, {}, {}});
    for (const std::string& joystick : engine::Input::GetJoystickNames()) {
        if (joystick.empty()) continue;
        if (IsRemote(joystick))
            devices_.push_back({Lower(joystick), nullptr, nullptr, &keyMappingsAndroidRemote, {}, {}});
        else
            devices_.push_back({Lower(joystick), &axisMappingsAndroidController, &axisInversionMappingsAndroidController,
                                &keyMappingsAndroidController, {}, {}});
    }

    // Later entries win when several match: with a remote attached, UpArrow matches the keyboard
    // first and then the remote, which ends up current. An axis has to pass half its travel, so
    // slight stick drift does not switch devices.
    for (const InputDevice& device : devices_) {
        bool used = false;
        if (device.keyMapping)
            for (KeyCode key : *device.keyMapping)
                used = used || (key != BUTTON_NOT_BOUND && engine::Input::GetKey(key));
        if (used) SwitchTo(device);
        if (device.axisMapping) {
            bool pushed = false;
            for (const std::string& name : *device.axisMapping) pushed = pushed || std::abs(AxisValue(name)) > 0.5f;
            if (pushed) SwitchTo(device);
        }
    }

    // Comes after the scan to override it. Holding Escape also matches the keyboard table, but
    // ends on the plain map, which binds BACK to the same key.
    if (engine::Input::touchCount() > 0 || !currentDeviceName_ || engine::Input::GetKey(KeyCode::Escape)) UsePlainMap();

    if (UsingGamepad() && inputModule_) {
        KeepSelection();
        // A name that comes back after a touch counts as a change, so the module is set up again.
        if (currentDeviceName_ != remembered) ConfigureModule();
    } else if (inputModule_) {
        ResetModuleForTouch(false);
    }

    if (bListenForBriskoSecretCode) ListenForSecretCode();
}

bool Gamepad::IsSecretCodeInputDown(BriskoSecretCodeInput input) {
    // GetAxis has applied the inversions, so positive y is up for both sources.
    const float lx = GetAxis(Axis::L_JOYSTICK_X), ly = GetAxis(Axis::L_JOYSTICK_Y);
    const float px = GetAxis(Axis::D_PAD_X), py = GetAxis(Axis::D_PAD_Y);
    switch (input) {
    case BriskoSecretCodeInput::UP: return ly > 0.5f || py > 0.5f;
    case BriskoSecretCodeInput::DOWN: return ly < -0.5f || py < -0.5f;
    case BriskoSecretCodeInput::LEFT: return lx < -0.5f || px < -0.5f;
    case BriskoSecretCodeInput::RIGHT: return lx > 0.5f || px > 0.5f;
    }
    return false;
}

// Each direction counts on release: while the expected one is held the flag is set, and the first
// frame without it advances the position. The same direction twice therefore needs a release in
// between. With the flag clear, any other direction returns the position to 0, while a centred
// stick keeps it.
void Gamepad::ListenForSecretCode() {
    const BriskoSecretCodeInput expected = secretCode_[static_cast<std::size_t>(secretCodeNum_)];
    if (IsSecretCodeInputDown(expected)) {
        bBlockSecretCodeInput_ = true;
        return;
    }
    if (!bBlockSecretCodeInput_) {
        for (auto other : {BriskoSecretCodeInput::UP, BriskoSecretCodeInput::DOWN, BriskoSecretCodeInput::LEFT, BriskoSecretCodeInput::RIGHT})
            if (other != expected && IsSecretCodeInputDown(other)) secretCodeNum_ = 0;
        return;
    }
    bBlockSecretCodeInput_ = false;
    // Wraps to 0 at the end so the next lookup stays inside the sequence.
    if (++secretCodeNum_ == static_cast<int>(secretCode_.size())) {
        secretCodeNum_ = 0;
        OnBriskoSecretCodeCode.Invoke();
    }
}
