#pragma once
// Fits a rectangle into the screen's safe area (the part no notch or rounded
// corner covers) and keeps it fitted. A new area is applied only once its
// orientation agrees with the screen's, which skips the frames of a rotation
// where the two disagree. Inside the editor a device can be simulated.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine::ui {
class RectTransform;
}

namespace kestrel {

class DeviceSafeAreaUI : public engine::Component {
public:
    enum class SimDevice { None = 0, iPhoneX = 1, iPhoneXsMax = 2 };

    // Normalised (x, y, width, height): portrait first, landscape second.
    static constexpr engine::Rect NSA_iPhoneX[2] = {{0.0f, 0.04187192f, 1.0f, 0.9039409f},
                                                    {0.05418719f, 0.056f, 0.8916256f, 0.944f}};
    static constexpr engine::Rect NSA_iPhoneXsMax[2] = {{0.0f, 0.03794643f, 1.0f, 0.9129464f},
                                                        {0.04910714f, 0.05072464f, 0.9017857f, 0.9492754f}};
    static inline SimDevice Sim = SimDevice::None;

    engine::ui::RectTransform* Panel() const { return _panel.get(); }
    engine::Rect LastSafeArea;
    bool ConformX = true;
    bool ConformY = true;

    void Refresh();
    void TestiPhoneXSafeArea(SimDevice device);

    // "ConformX", "ConformY".
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Rect GetSafeArea() const;
    void ApplySafeArea(engine::Rect area);

    engine::Ref<engine::ui::RectTransform> _panel;
};

} // namespace kestrel
