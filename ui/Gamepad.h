#pragma once
// Logical buttons and axes for the touch screen's phone keys, TV remotes and game controllers.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/input/KeyCode.h"
#include "engine/resources/Serializable.h"
#include "ui/BriskoStandaloneInputModule.h"

namespace engine {
class Button;
class Selectable;
}

/// The gamepad layer, on the "Global" object for the whole process. Each frame it lists the
/// devices, switches to the one the player last used (a mapped key held or an axis beyond 0.5)
/// and maps `Button` and `Axis` to that device's keys and axes; a touch or the escape key
/// returns to the plain map. While a gamepad is in use it drives the interface's input module
/// and keeps a control selected, starting from the first button that dialogs push and pop.
class Gamepad : public engine::Serializable<Gamepad> {
public:
    enum class Button { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, ACTION = 4, BACK = 5, CAMERA = 6, MENU = 7, SCREENSHOT = 8, COUNT = 9 };
    enum class Axis { L_JOYSTICK_X = 0, L_JOYSTICK_Y = 1, R_JOYSTICK_X = 2, R_JOYSTICK_Y = 3, D_PAD_X = 4, D_PAD_Y = 5, COUNT = 6 };
    enum class BriskoSecretCodeInput { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

    using KeyMap = std::array<engine::KeyCode, static_cast<std::size_t>(Button::COUNT)>;
    using AxisMap = std::array<std::string, static_cast<std::size_t>(Axis::COUNT)>;
    using InversionMap = std::array<bool, 3>;

    /// Marks a button the map leaves unbound (the print-screen key).
    static constexpr engine::KeyCode BUTTON_NOT_BOUND = engine::KeyCode::Print;
    /// Marks an axis the map leaves unbound.
    static inline const std::string AXIS_NOT_BOUND;

    static const KeyMap keyMappingsAndroid;
    static const KeyMap keyMappingsAndroidRemote;
    /// The desktop keyboard: arrows move, Return acts, Escape goes back.
    static const KeyMap keyMappingsKeyboard;
    static const KeyMap keyMappingsAndroidController;
    static const AxisMap axisMappingsAndroidController;
    static const InversionMap axisInversionMappingsAndroidController;

    /// One entry of the device list.
    struct InputDevice {
        std::string name;
        const AxisMap* axisMapping = nullptr;
        const InversionMap* axisInversionMapping = nullptr;
        const KeyMap* keyMapping = nullptr;
        BriskoStandaloneInputModule::CustomDirectionLogic axisLogic1;
        BriskoStandaloneInputModule::CustomDirectionLogic axisLogic2;
    };

    Gamepad() = default;
    Gamepad(const Gamepad&);
    ~Gamepad() override;
    void VisitFields(engine::FieldVisitor&) {}

    static inline Gamepad* instance = nullptr;
    /// The hidden-mode listener runs (never switched on in this game).
    static inline bool bListenForBriskoSecretCode = false;
    /// Raised when the whole hidden-mode sequence was entered.
    static inline engine::Event<> OnBriskoSecretCodeCode;

    /// Adds the component to the "Global" object and stores it as the instance.
    static void Create();
    /// The current map's key for `button` went down this frame; false when it is unbound.
    [[nodiscard]] static bool GetButtonDown(Button button);
    [[nodiscard]] static bool GetButton(Button button);
    [[nodiscard]] static bool GetButtonUp(Button button);
    /// The axis of the current map (inverted where the map says), or for the d-pad axes of a
    /// map without axis names the arrow buttons; 0 otherwise.
    [[nodiscard]] static float GetAxis(Axis axis);
    /// A device other than the plain map is in use.
    [[nodiscard]] static bool UsingGamepad();

    static void SetFirstButtonForNavigation(engine::Selectable* button);
    static void PushFirstButtonForNavigation(engine::Selectable* button);
    static void PopFirstButtonForNavigation();
    [[nodiscard]] static engine::Selectable* GetFirstButtonForNavigation();
    [[nodiscard]] static engine::GameObject* GetCurrentlySelected();
    static void SetCurrentlySelected(engine::Selectable* button);
    /// Explicit left/right navigation between the active buttons of a row, by x position.
    static void LinkButtonsHorizontally(const std::vector<engine::Selectable*>& buttons);

    /// The device in use; none for the plain map.
    [[nodiscard]] const std::optional<std::string>& currentDeviceName() const { return currentDeviceName_; }
    [[nodiscard]] const std::vector<InputDevice>& inputDevices() const { return devices_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    [[nodiscard]] engine::KeyCode KeyOf(Button button) const;
    void UsePlainMap();
    void SwitchTo(const InputDevice& device);
    void ResetModuleForTouch(bool force);
    void ConfigureModule();
    void KeepSelection();
    void ListenForSecretCode();
    [[nodiscard]] static bool IsSecretCodeInputDown(BriskoSecretCodeInput input);

    std::optional<std::string> currentDeviceName_;
    const KeyMap* currentKeyMapping_ = nullptr;
    const AxisMap* currentAxisMapping_ = nullptr;
    const InversionMap* currentAxisInversionMapping_ = nullptr;
    BriskoStandaloneInputModule::CustomDirectionLogic axisLogic1_;
    BriskoStandaloneInputModule::CustomDirectionLogic axisLogic2_;
    std::vector<InputDevice> devices_;
    engine::Ref<BriskoStandaloneInputModule> inputModule_;
    engine::Ref<engine::Selectable> firstSelected_;
    std::vector<engine::Ref<engine::Selectable>> firstSelectedStack_;
    bool bHighlightSelected_ = false;
    static inline bool bAlreadyDisabledInputModule_ = false;
    std::array<BriskoSecretCodeInput, 8> secretCode_{
        BriskoSecretCodeInput::UP,   BriskoSecretCodeInput::UP,    BriskoSecretCodeInput::DOWN, BriskoSecretCodeInput::DOWN,
        BriskoSecretCodeInput::LEFT, BriskoSecretCodeInput::RIGHT, BriskoSecretCodeInput::LEFT, BriskoSecretCodeInput::RIGHT};
    int secretCodeNum_ = 0;
    bool bBlockSecretCodeInput_ = false;
};
